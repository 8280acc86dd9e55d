#pragma once
// Who is testing now: while a test runs, each station keeps a small file
// of its own in the folder «Сейчас» beside the journal it appends to, so
// that the instructor sees the tests under way (gmdss-results' tab
// «Сейчас»). The file is replaced whole after every answer or time-out and
// removed when the test ends; one left behind belongs to a station that
// crashed or was switched off.
//
// The file is UTF-8 text, one "key=value" line each (LF), the keys in
// StatusKeys' order; a value holds no control character ("?" instead). It
// is a few hundred bytes: a reader refuses anything over StatusSizeLimit.
//
// Plain C++: the clock is the caller's.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "FileIo.h"

namespace gmdss {

// A local date and time to the second, as the station's clock gives it.
struct TStatusTime {
    int Year = 2000;
    int Month = 1;
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    bool operator==(const TStatusTime&) const = default;
};
// "YYYY-MM-DD HH:MM:SS".
std::string FormatStatusTime(const TStatusTime& time);
// The same read back; nothing when it is not one.
std::optional<TStatusTime> ParseStatusTime(std::string_view text);
// Seconds from 1970-01-01 00:00 of the same clock, for telling how long
// ago: the stations and the instructor's computer keep one local time.
long long StatusSeconds(const TStatusTime& time);

class IStatusClock {
public:
    virtual ~IStatusClock() = default;
    virtual TStatusTime Now() = 0;
};
// The system's local time.
IStatusClock& SystemStatusClock();

// What the file holds (UTF-8).
struct TStationStatus {
    std::string Station;
    std::string Surname;
    std::string FirstName;
    std::string Patronymic;
    std::string Group;
    int Level = 0;     // 1..3
    std::string Test;  // the journal's «Тест»: TTestLabel::Format
    TStatusTime Start;
    int Question = 0;   // the question being asked, 1..Questions
    int Questions = 0;  // in the test
    TStatusTime Written;
    bool operator==(const TStationStatus&) const = default;
};

// The keys, in the file's order.
const std::vector<std::string>& StatusKeys();
// The file's text.
std::string StatusText(const TStationStatus& status);
// The text read back; nothing when a key is missing, repeated, unknown or
// its value is not one the trainer writes.
std::optional<TStationStatus> ParseStatus(std::string_view text);

// The folder's name, «Сейчас».
const std::string& StatusFolderName();
// The folder beside the journal at `journal` (a file-system path).
std::string StatusFolder(const std::string& journal);
// The file's name for `station` (UTF-8): letters (any UTF-8 past ASCII
// counts as one), digits, "-" and "_" kept, anything else "_", at most
// StatusNameLimit bytes cut at a whole character, ".txt" after it. The host
// name is outside input: no separator, no "..", nothing hidden.
constexpr std::size_t StatusNameLimit = 64;
std::string StatusFileName(std::string_view station);
// Whether a folder's entry is a status file by its name (temporary files
// of a write under way are not).
bool IsStatusFileName(std::string_view name);

// A status file is a few hundred bytes: a larger one is not read.
constexpr long long StatusSizeLimit = 4096;

// Writes `text` to `path` whole or not at all, replacing what stands at the
// name (a link is replaced, never followed); the folder is made when
// missing. 0, or the errno value of the failure.
int WriteStatusFile(const std::string& path, std::string_view text, TFileSystem& fs = SystemFileSystem());
// Removes the file at `path` when it is a plain file or a link (a link
// itself, never what it leads to). 0 also when nothing is there.
int RemoveStatusFile(const std::string& path, TFileSystem& fs = SystemFileSystem());

// A status file read with the care of every planted file: a plain file
// only (a link, a pipe or a device is refused before anything waits),
// StatusSizeLimit bytes at most. Error 0 and Status, or the errno value or
// one of the errors below.
constexpr int StatusLinkError = -10;      // a symbolic link
constexpr int StatusNotPlainError = -11;  // a pipe, a device, a socket or a folder
constexpr int StatusTooLargeError = -12;
constexpr int StatusDamagedError = -13;  // not a status file
struct TStatusRead {
    int Error = 0;
    TStationStatus Status;
};
TStatusRead ReadStatusFile(const std::string& path, TFileSystem& fs = SystemFileSystem());

// The status file's writes off the caller's thread, so that a slow network
// share never holds up the question screen. Only the newest state counts:
// one that comes while another is being written replaces any still
// waiting. Failures are silent: the test goes on, and the next answer
// tries again.
class TStatusWriter {
public:
    // `path`: the station's status file. `fs` must outlive the writer and
    // its thread.
    explicit TStatusWriter(std::string path, TFileSystem& fs = SystemFileSystem());
    // Waits StatusExitWait at most for the last job; a write hung on a
    // network share is left to the end of the process.
    ~TStatusWriter();
    TStatusWriter(const TStatusWriter&) = delete;
    TStatusWriter& operator=(const TStatusWriter&) = delete;

    void Write(std::string text);
    void Remove();
    // Waits until the newest job is done, `limit` at most; whether it is.
    bool WaitIdle(std::chrono::milliseconds limit);
    const std::string& Path() const;

    static constexpr std::chrono::milliseconds StatusExitWait {3000};

private:
    struct TShared;
    void Post(std::optional<std::string> job);
    std::shared_ptr<TShared> shared_;
};

}  // namespace gmdss
