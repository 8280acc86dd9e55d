#pragma once
// The journal's rows written off the caller's thread: a lock that another
// program holds on the journal costs the screens nothing. The rows go in
// the order they were given, each through WriteJournal (and so through the
// spool when the journal refuses them), one at a time on one worker thread.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "Journal.h"

namespace gmdss {

// How long the program's end waits for rows still being written: the lock's
// wait and some time for a slow network share.
constexpr std::chrono::milliseconds JournalExitWait {5000};

class TJournalWriter {
public:
    // Called on the worker thread once a job is done: its outcome, and
    // whether it carried a row of its own (rather than the spool's alone).
    using TDone = std::function<void(const TJournalOutcome& outcome, bool ownRow)>;

    // `fs` and `clock` must outlive the writer, and its thread: a thread
    // still writing at the bounded end is left to finish with the process.
    TJournalWriter(std::string journal, std::string spool, TDone done, TFileSystem& fs = SystemFileSystem(),
                   IWaitClock& clock = SystemWaitClock(), long long waitMilliseconds = LockWaitMilliseconds);
    // Waits JournalExitWait at most for the rows given; `done` is not
    // called any more.
    ~TJournalWriter();
    TJournalWriter(const TJournalWriter&) = delete;
    TJournalWriter& operator=(const TJournalWriter&) = delete;

    // Appends `record` (CsvRecord's) after the rows waiting in the spool.
    void Append(std::string record);
    // Appends the rows waiting in the spool, if any.
    void Flush();
    // Waits until every job given is done, `limit` at most; whether they are.
    bool WaitIdle(std::chrono::milliseconds limit);

    const std::string& Journal() const;
    const std::string& Spool() const;

private:
    struct TShared;
    void Post(std::string record);
    std::shared_ptr<TShared> shared_;
};

}  // namespace gmdss
