#include "JournalWriter.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace gmdss {

// Shared with the worker thread, which may outlive the writer.
struct TJournalWriter::TShared {
    TShared(std::string journal, std::string spool, TDone done, TFileSystem& fs, IWaitClock& clock, long long wait)
        : Journal(std::move(journal)),
          Spool(std::move(spool)),
          Done(std::move(done)),
          Fs(fs),
          Clock(clock),
          Wait(wait) {}

    const std::string Journal;
    const std::string Spool;
    std::mutex Mutex;
    std::condition_variable Changed;
    std::deque<std::string> Jobs;  // an empty record: the spool alone
    bool Busy = false;
    bool Stop = false;
    TDone Done;
    TFileSystem& Fs;
    IWaitClock& Clock;
    const long long Wait;
    std::thread Worker;

    void Run() {
        std::unique_lock lock(Mutex);
        for (;;) {
            Changed.wait(lock, [&] { return Stop || !Jobs.empty(); });
            if (Jobs.empty()) return;
            const std::string record = std::move(Jobs.front());
            Jobs.pop_front();
            Busy = true;
            lock.unlock();
            const TJournalOutcome outcome = WriteJournal(Journal, Spool, record, Fs, Clock, Wait);
            lock.lock();
            // Under the lock, so that it is never called once the writer has gone.
            if (Done) Done(outcome, !record.empty());
            Busy = false;
            Changed.notify_all();
        }
    }
};

TJournalWriter::TJournalWriter(std::string journal, std::string spool, TDone done, TFileSystem& fs, IWaitClock& clock,
                               long long waitMilliseconds)
    : shared_(std::make_shared<TShared>(std::move(journal), std::move(spool), std::move(done), fs, clock,
                                        waitMilliseconds)) {}

TJournalWriter::~TJournalWriter() {
    WaitIdle(JournalExitWait);
    std::unique_lock lock(shared_->Mutex);
    shared_->Done = nullptr;
    shared_->Stop = true;
    const bool idle = !shared_->Busy && shared_->Jobs.empty();
    shared_->Changed.notify_all();
    lock.unlock();
    if (!shared_->Worker.joinable()) return;
    // A write hung on a network share is left to the end of the process;
    // the thread keeps what it uses.
    if (idle)
        shared_->Worker.join();
    else
        shared_->Worker.detach();
}

void TJournalWriter::Post(std::string record) {
    std::lock_guard lock(shared_->Mutex);
    shared_->Jobs.push_back(std::move(record));
    // Made with the first job: a run whose journal has nothing waiting
    // starts no thread.
    if (!shared_->Worker.joinable()) shared_->Worker = std::thread([shared = shared_] { shared->Run(); });
    shared_->Changed.notify_all();
}

void TJournalWriter::Append(std::string record) {
    if (!record.empty()) Post(std::move(record));
}

void TJournalWriter::Flush() { Post(std::string()); }

bool TJournalWriter::WaitIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(shared_->Mutex);
    return shared_->Changed.wait_for(lock, limit, [&] { return !shared_->Busy && shared_->Jobs.empty(); });
}

const std::string& TJournalWriter::Journal() const { return shared_->Journal; }

const std::string& TJournalWriter::Spool() const { return shared_->Spool; }

}  // namespace gmdss
