/*
 * Turns a station's state into a small key=value text, names the file it goes to, and writes,
 * removes or reads that file. StatusText builds the text from TStationStatus in StatusKeys' order,
 * and ParseStatus takes it back with the same TKey indexes. TStatusWriter hands each text to a
 * worker thread, which calls WriteStatusFile (make the folder, write a temporary file, commit it)
 * or RemoveStatusFile. ReadStatusFile checks the name's type, opens it without waiting, and
 * confirms it is the same plain file within StatusSizeLimit before parsing. The writer and its
 * thread share a TShared under one mutex, and it holds only the newest job.
 */
#include "Status.h"

#include <cerrno>
#include <charconv>
#include <ctime>

#include "OutputFile.h"
#include "Paths.h"

namespace gmdss {

namespace {

std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// A number of `digits` digits at `at` of `text`; -1 when there is none.
int Digits(std::string_view text, std::size_t at, std::size_t digits) {
    // A sign, space or short text gives -1. ParseStatusTime's lower bounds are all 0 or more, so
    // any -1 field is rejected there.
    if (at + digits > text.size()) return -1;
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, long long m, long long d) {
    // The year is counted from March, so the leap day falls last. For 1970-01-01: y=1969, era=4,
    // yoe=369, doy=(153*10+2)/5=306, doe=134685+92-3+306=135080, and 4*146097+135080-719468=0.
    y -= m <= 2 ? 1 : 0;
    // This rounds down for negative years, so that yoe stays in 0..399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

class TSystemStatusClock : public IStatusClock {
public:
    TStatusTime Now() override {
        const std::time_t now = std::time(nullptr);
        std::tm local {};
#ifdef _WIN32
        local = *std::localtime(&now);  // the C runtime's copy is the thread's own there
#else
        localtime_r(&now, &local);
#endif
        return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
    }
};

// A value as the file holds it: no control character breaks a line.
std::string Value(std::string_view utf8) {
    // Only bytes below 0x20 and DEL become '?'. UTF-8 bytes of 0x80 and above are kept, so
    // Cyrillic names pass through unchanged.
    std::string value(utf8);
    for (char& c : value)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') c = '?';
    return value;
}

bool Number(std::string_view text, int low, int high, int& out) {
    int value = 0;
    // from_chars must use up the whole text: "12a" fails, and so does "+3", because from_chars
    // takes no '+'. `out` is left unchanged on any failure.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
    out = value;
    return true;
}

// These indexes follow StatusKeys and the values array of StatusText, eleven keys in all.
// Reordering one of the three breaks the file format.
enum TKey {
    Station,
    Surname,
    FirstName,
    Patronymic,
    Group,
    Level,
    Test,
    Start,
    Question,
    Questions,
    Written,
    KeyCount
};

// Puts `value` of the key at `index` into `status`; false when it is not one.
bool Take(TStationStatus& status, int index, std::string_view value) {
    // The text fields are listed in enum order, so index <= Group picks its field here. Start and
    // Written, the only keys left after the numbers and Test, fall through to the time parse.
    std::string* text[] = {&status.Station, &status.Surname, &status.FirstName, &status.Patronymic, &status.Group};
    if (index <= Group) {
        *text[index] = std::string(value);
        return true;
    }
    if (index == Level) return Number(value, 1, 3, status.Level);
    if (index == Test) {
        status.Test = std::string(value);
        return true;
    }
    if (index == Question) return Number(value, 1, 1000, status.Question);
    if (index == Questions) return Number(value, 1, 1000, status.Questions);
    const std::optional<TStatusTime> time = ParseStatusTime(value);
    if (!time) return false;
    (index == Start ? status.Start : status.Written) = *time;
    return true;
}

// Makes the status folder readable by the instructor, as the journal
// beside it is, and shared as its parent is: a classroom folder that the
// group may write gets a «Сейчас» that every trainee may write.
int MakeStatusFolder(TFileSystem& fs, const std::string& folder) {
    // A folder that already exists is returned as 0 and left untouched: modes are set only on a
    // folder this call made. If the new folder cannot be opened or is not a folder, it keeps its
    // default mode and 0 is still returned.
    if (fs.MakeFolder(folder) != 0) return errno == EEXIST ? 0 : errno;
    const TFileHandle made(fs, fs.OpenToCheck(folder));
    TFileStatus status;
    if (!made.IsOpen() || fs.StatusOf(made.Fd(), status) != 0 || status.Type != TFileType::Folder) return 0;
    const std::string parent = FolderOf(folder);
    TFileStatus above;
    // If the parent is group-writable (0020), the folder gets 02775. The setgid bit makes new
    // files take the folder's group, and group write lets any trainee replace them. Otherwise it
    // gets 0755.
    const bool shared = fs.Status(parent, above, true) == 0 && (above.Mode & 0020) != 0;
    if (shared) fs.ShareWithFolder(made.Fd(), parent);
    fs.SetMode(made.Fd(), shared ? 02775 : 0755);
    return 0;
}

}  // namespace

std::string FormatStatusTime(const TStatusTime& t) {
    return std::to_string(t.Year) + "-" + Two(t.Month) + "-" + Two(t.Day) + " " + Two(t.Hour) + ":" + Two(t.Minute) +
           ":" + Two(t.Second);
}

std::optional<TStatusTime> ParseStatusTime(std::string_view text) {
    // The text must be exactly 19 characters, with separators at 4, 7, 10, 13 and 16. The day is
    // checked only against 1..31, and second 60 is allowed.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    const TStatusTime t {Digits(text, 0, 4),  Digits(text, 5, 2),  Digits(text, 8, 2),
                         Digits(text, 11, 2), Digits(text, 14, 2), Digits(text, 17, 2)};
    if (t.Year < 1970 || t.Month < 1 || t.Month > 12 || t.Day < 1 || t.Day > 31 || t.Hour < 0 || t.Hour > 23 ||
        t.Minute < 0 || t.Minute > 59 || t.Second < 0 || t.Second > 60)
        return std::nullopt;
    return t;
}

long long StatusSeconds(const TStatusTime& t) {
    // No time zone is applied: 1970-01-02 00:00:01 gives 86400+1 = 86401.
    return DaysFromCivil(t.Year, t.Month, t.Day) * 86400 + t.Hour * 3600LL + t.Minute * 60LL + t.Second;
}

IStatusClock& SystemStatusClock() {
    static TSystemStatusClock clock;
    return clock;
}

const std::vector<std::string>& StatusKeys() {
    static const std::vector<std::string> keys = {"Рабочее место", "Фамилия",  "Имя",     "Отчество",
                                                  "Группа",        "Уровень",  "Тест",    "Начало",
                                                  "Вопрос",        "Вопросов", "Записано"};
    return keys;
}

std::string StatusText(const TStationStatus& s) {
    const std::string values[] = {Value(s.Station),
                                  Value(s.Surname),
                                  Value(s.FirstName),
                                  Value(s.Patronymic),
                                  Value(s.Group),
                                  std::to_string(s.Level),
                                  Value(s.Test),
                                  FormatStatusTime(s.Start),
                                  std::to_string(s.Question),
                                  std::to_string(s.Questions),
                                  FormatStatusTime(s.Written)};
    std::string text;
    // Each line is "key=value\n", so the file ends with a line end.
    for (int i = 0; i < KeyCount; ++i) text += StatusKeys()[static_cast<std::size_t>(i)] + "=" + values[i] + "\n";
    return text;
}

std::optional<TStationStatus> ParseStatus(std::string_view text) {
    TStationStatus status;
    // This marks each key read: a second copy of a key fails at once, and a key never seen fails
    // after the loop.
    bool seen[KeyCount] = {};
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without '\n' is still parsed. A final '\n' leaves the text empty and ends
        // the loop, but an empty line in the middle has no '=' and fails.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // copied through a Windows editor
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        const std::vector<std::string>& keys = StatusKeys();
        int index = 0;
        while (index < KeyCount && keys[static_cast<std::size_t>(index)] != line.substr(0, equals)) ++index;
        if (index == KeyCount || seen[index] || !Take(status, index, line.substr(equals + 1))) return std::nullopt;
        seen[index] = true;
    }
    for (const bool was : seen)
        if (!was) return std::nullopt;
    // Both numbers are already 1..1000, so this only keeps the asked question within the test.
    if (status.Question > status.Questions) return std::nullopt;
    return status;
}

const std::string& StatusFolderName() {
    static const std::string name = "Сейчас";
    return name;
}

std::string StatusFolder(const std::string& journal) {
    const std::string folder = FolderOf(journal);
    // The '/' is added only when FolderOf does not already end with one.
    return (folder.back() == '/' ? folder : folder + "/") + StatusFolderName();
}

std::string StatusFileName(std::string_view station) {
    std::string name;
    // The lead byte gives the length: 0xF0 and up 4, 0xE0 3, 0xC0 2, and a lone continuation byte
    // 0. Each following byte must be 10xxxxxx, or the length becomes 0. For example, "pc.01" gives
    // "pc_01.txt", while Cyrillic letters are kept whole.
    for (std::size_t i = 0; i < station.size();) {
        const auto c = static_cast<unsigned char>(station[i]);
        std::size_t length = 1;
        if (c >= 0x80) {
            // A whole UTF-8 character is a letter of some alphabet; a broken
            // byte becomes "_".
            length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
            for (std::size_t k = 1; length != 0 && k < length; ++k)
                if (i + k >= station.size() || (static_cast<unsigned char>(station[i + k]) & 0xC0) != 0x80) length = 0;
        }
        const bool kept = length > 1 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          c == '-' || c == '_';
        if (length == 0) length = 1;
        const std::string_view piece = kept ? station.substr(i, length) : std::string_view("_");
        // The check comes before appending, so a multibyte character is never cut at
        // StatusNameLimit.
        if (name.size() + piece.size() > StatusNameLimit) break;
        name += piece;
        i += length;
    }
    // An empty station name still gives a usable name: "_.txt".
    if (name.empty()) name = "_";
    return name + ".txt";
}

bool IsStatusFileName(std::string_view name) {
    // The writer's temporary files start with '.' and end in ".tmp", so both tests exclude them. A
    // bare ".txt" fails the length test.
    return name.size() > 4 && name.front() != '.' && name.substr(name.size() - 4) == ".txt";
}

int WriteStatusFile(const std::string& path, std::string_view text, TFileSystem& fs) {
    if (const int err = MakeStatusFolder(fs, FolderOf(path)); err != 0) return err;
    // A new name, whatever stands there: the rename replaces a file or a
    // link planted at the name, and never writes through it.
    TOutputPlace place;
    place.Path = path;
    TOutputFile output(fs);
    // Each step runs only if the one before succeeded, and the first failure is returned.
    int err = output.Open(place, ".status-", ".tmp");
    if (err == 0) err = output.Write(text);
    if (err == 0) err = output.Commit();
    return err;
}

int RemoveStatusFile(const std::string& path, TFileSystem& fs) {
    TFileStatus status;
    // The entry is looked at without following a link, so a link is removed itself, and anything
    // else is refused.
    if (fs.Status(path, status, false) != 0) return errno == ENOENT ? 0 : errno;
    if (status.Type != TFileType::Plain && status.Type != TFileType::Link) return StatusNotPlainError;
    if (fs.Unlink(path) != 0) return errno == ENOENT ? 0 : errno;
    return 0;
}

TStatusRead ReadStatusFile(const std::string& path, TFileSystem& fs) {
    TStatusRead read;
    TFileStatus named;
    // The type is checked before opening, so a pipe or device is refused before an open could
    // block.
    if (fs.Status(path, named, false) != 0) return {errno, {}};
    if (named.Type == TFileType::Link) return {StatusLinkError, {}};
    if (named.Type != TFileType::Plain) return {StatusNotPlainError, {}};
    // Without waiting, and the same file as looked at: a link or a pipe put
    // at the name since is told apart before any read.
    const TFileHandle file(fs, fs.OpenToCheck(path));
    if (!file.IsOpen()) return {errno, {}};
    TFileStatus opened;
    if (fs.StatusOf(file.Fd(), opened) != 0) return {errno, {}};
    if (opened.Type != TFileType::Plain) return {StatusNotPlainError, {}};
    if (!SameFile(named, path, opened, path)) return {StatusLinkError, {}};
    if (fs.Size(file.Fd()) > StatusSizeLimit) return {StatusTooLargeError, {}};
    // The buffer is one byte larger than the limit. A file that grew after the Size check is then
    // caught by having read more than StatusSizeLimit.
    char buffer[StatusSizeLimit + 1];
    std::size_t got = 0;
    while (got < sizeof buffer) {
        const long n = fs.Read(file.Fd(), buffer + got, sizeof buffer - got);
        if (n < 0) return {errno, {}};
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > static_cast<std::size_t>(StatusSizeLimit)) return {StatusTooLargeError, {}};
    std::optional<TStationStatus> status = ParseStatus(std::string_view(buffer, got));
    if (!status) return {StatusDamagedError, {}};
    read.Status = std::move(*status);
    return read;
}

// ---- The writer's thread ------------------------------------------------------------

// Shared with the worker thread, which may outlive the writer.
struct TStatusWriter::TShared {
    TShared(std::string path, TFileSystem& fs) : Path(std::move(path)), Fs(fs) {}

    const std::string Path;
    TFileSystem& Fs;
    std::mutex Mutex;
    std::condition_variable Changed;
    // The newest job not yet begun: a text to write, or nothing to remove.
    std::optional<std::optional<std::string>> Waiting;
    bool Busy = false;
    bool Stop = false;
    std::thread Worker;

    void Run() {
        std::unique_lock lock(Mutex);
        for (;;) {
            // The loop exits only when Stop is set and no job is waiting. A job posted before the
            // stop is still done.
            Changed.wait(lock, [&] { return Stop || Waiting.has_value(); });
            if (!Waiting) return;
            const std::optional<std::string> job = std::move(*Waiting);
            Waiting.reset();
            Busy = true;
            // The lock is released during the file work, so Post can replace the waiting job and
            // WaitIdle can keep checking.
            lock.unlock();
            if (job)
                WriteStatusFile(Path, *job, Fs);
            else
                RemoveStatusFile(Path, Fs);
            lock.lock();
            Busy = false;
            // This wakes WaitIdle, which rechecks Busy and Waiting.
            Changed.notify_all();
        }
    }
};

TStatusWriter::TStatusWriter(std::string path, TFileSystem& fs)
    : shared_(std::make_shared<TShared>(std::move(path), fs)) {}

TStatusWriter::~TStatusWriter() {
    WaitIdle(StatusExitWait);
    std::unique_lock lock(shared_->Mutex);
    shared_->Stop = true;
    // Idleness is read under the lock. A thread that is busy or has a job waiting is detached
    // rather than joined, and its own shared_ptr keeps TShared alive.
    const bool idle = !shared_->Busy && !shared_->Waiting;
    shared_->Changed.notify_all();
    lock.unlock();
    if (!shared_->Worker.joinable()) return;
    if (idle)
        shared_->Worker.join();
    else
        shared_->Worker.detach();
}

void TStatusWriter::Post(std::optional<std::string> job) {
    std::lock_guard lock(shared_->Mutex);
    shared_->Waiting = std::move(job);
    // The thread starts on the first Post and captures a copy of shared_ptr, not `this`.
    if (!shared_->Worker.joinable()) shared_->Worker = std::thread([shared = shared_] { shared->Run(); });
    shared_->Changed.notify_all();
}

void TStatusWriter::Write(std::string text) { Post(std::move(text)); }

void TStatusWriter::Remove() { Post(std::nullopt); }

bool TStatusWriter::WaitIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(shared_->Mutex);
    // This is true only when nothing is being written and nothing is waiting; it is false when the
    // limit runs out first.
    return shared_->Changed.wait_for(lock, limit, [&] { return !shared_->Busy && !shared_->Waiting; });
}

const std::string& TStatusWriter::Path() const { return shared_->Path; }

}  // namespace gmdss
