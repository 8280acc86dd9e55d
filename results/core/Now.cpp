/*
 * Finds and reads the stations' status files for the tab «Сейчас». NowFolders turns the paths
 * given and the tests' sources into a list of status folders with no duplicates. ReadNow checks
 * each folder without following a link, lists it through ListFolder within its limits, reads each
 * file with ReadStatusFile, marks the stale ones and sorts the entries. NowNotice, NowFields and
 * NowCsv present that list, and ClearStale reads a file once more and removes it only while it is
 * still stale. StatusFailure turns the error codes into Russian text.
 */
#include "Now.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <tuple>

#include "Collection.h"
#include "Journal.h"
#include "Paths.h"
#include "Protocol.h"
#include "TestState.h"
#include "Text.h"
#include "Trainee.h"

namespace gmdss::results {

namespace {

namespace stdfs = std::filesystem;

std::string Quoted(const std::string& path) { return "«" + path + "»"; }

// Joins with exactly one slash: "/a" and "/a/" give the same folder, and an empty folder gives the
// status folder's name alone.
std::string Beside(const std::string& folder) {
    return (folder.empty() || folder.back() == '/' ? folder : folder + "/") + StatusFolderName();
}

// The folder part of a path as the collection writes it ("/" between parts).
std::string FolderPart(const std::string& path) {
    // "/a/b/j.csv" gives "/a/b", "/j.csv" gives "/", and "j.csv" gives ".".
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// Lists the status files' names of `folder`, NowListLimit at most, the
// first by name; the rest are counted into `more`. False when the folder
// could not be listed (`err`).
bool ListFolder(const std::string& folder, std::vector<std::string>& names, std::size_t& more, int& err) {
    // The set keeps the names sorted; whenever it exceeds NowListLimit its last name is dropped
    // and counted, so the kept names are the first by name among all the entries seen.
    std::set<std::string> kept;
    std::error_code ec;
    stdfs::directory_iterator it(PathFromUtf8(folder), ec);
    std::size_t looked = 0;
    // A listing error stops the walk but keeps what was found; entries beyond NowScanLimit are
    // never looked at.
    for (; !ec && it != stdfs::directory_iterator() && looked < NowScanLimit; it.increment(ec), ++looked) {
        std::string name = Utf8FromPath(it->path().filename());
        if (!IsStatusFileName(name)) continue;
        kept.insert(std::move(name));
        if (kept.size() > NowListLimit) {
            kept.erase(std::prev(kept.end()));
            ++more;
        }
    }
    // Counts just one for everything left unlooked, so `more` is then a lower bound.
    if (!ec && looked == NowScanLimit && it != stdfs::directory_iterator()) ++more;  // and more not looked at
    names.assign(kept.begin(), kept.end());
    // Zero when the listing succeeded.
    err = ec.default_error_condition().value();
    return !ec;
}

void ReadFolder(const std::string& folder, const TStatusTime& now, TFileSystem& fs, TNowList& list) {
    std::vector<std::string> names;
    std::size_t more = 0;
    int err = 0;
    // Even after a listing error the names gathered before it are still read below.
    if (!ListFolder(folder, names, more, err)) list.Skipped.push_back(Quoted(folder) + ": " + ReadFailure(err));
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        TStatusRead read = ReadStatusFile(path, fs);
        if (read.Error != 0) {
            list.Skipped.push_back(Quoted(path) + ": " + StatusFailure(read.Error));
            continue;
        }
        // Every file is judged against the same `now`.
        const bool stale = IsStale(read.Status, now);
        list.Entries.push_back({path, std::move(read.Status), stale});
    }
    if (more > 0)
        list.Skipped.push_back(Quoted(folder) + ": файлов больше " + std::to_string(NowListLimit) +
                               ", не прочитано еще " + std::to_string(more));
}

}  // namespace

std::vector<std::string> NowFolders(const std::vector<std::string>& given, const std::vector<TTestRecord>& tests,
                                    TFileSystem& fs) {
    std::vector<std::string> folders;
    std::set<std::string> seen;
    const auto add = [&](const std::string& folder) {
        // Duplicates are caught on the folder itself, before the status folder's name is added.
        if (seen.insert(folder).second) folders.push_back(Beside(folder));
    };
    for (const std::string& name : given) {
        TFileStatus status;
        // Status follows links here: a path that is a folder stands for itself, and anything else
        // stands for the folder that holds it.
        add(fs.Status(name, status, true) == 0 && status.Type == TFileType::Folder ? name : FolderOf(name));
    }
    // A test's source is its journal, or its report file in «Отчеты», or
    // both joined by " | ": the journal comes first.
    const std::string reports = "/" + Utf8FromCp1251(ReportsFolder());
    std::string last;
    for (const TTestRecord& test : tests) {
        // The part before " | " is the journal when there is one, otherwise the report.
        const std::string source = test.Source.substr(0, test.Source.find(" | "));
        // Skips a run of tests from the same source; a source seen earlier is caught by `seen`.
        if (source == last) continue;
        last = source;
        const std::string folder = FolderPart(source);
        // A report's own folder is skipped: for "/x/Отчеты/Иванов.txt" the folder "/x/Отчеты" ends
        // with "/Отчеты".
        if (folder.size() >= reports.size() &&
            folder.compare(folder.size() - reports.size(), reports.size(), reports) == 0)
            continue;
        add(folder);
    }
    return folders;
}

bool IsStale(const TStationStatus& status, const TStatusTime& now) {
    // With q questions the limit is q × AnswerSeconds + 300 seconds, and a file is stale only when
    // its age is strictly greater.
    const long long longest = static_cast<long long>(status.Questions) * AnswerSeconds + StaleMarginSeconds;
    return StatusSeconds(now) - StatusSeconds(status.Written) > longest;
}

TNowList ReadNow(const std::vector<std::string>& folders, const TStatusTime& now, TFileSystem& fs) {
    TNowList list;
    for (const std::string& folder : folders) {
        TFileStatus status;
        // Status does not follow a link here, so a link is reported below instead of being read
        // through; the silent cases rely on errno left by Status.
        if (fs.Status(folder, status, false) != 0) {
            if (errno != ENOENT && errno != ENOTDIR) list.Skipped.push_back(Quoted(folder) + ": " + ReadFailure(errno));
            continue;
        }
        if (status.Type == TFileType::Link) {
            list.Skipped.push_back(Quoted(folder) + ": ссылка, а не папка, и не прочитана");
            continue;
        }
        if (status.Type != TFileType::Folder) {
            list.Skipped.push_back(Quoted(folder) + ": не папка");
            continue;
        }
        ReadFolder(folder, now, fs, list);
    }
    // Stable, and keyed by station and then by path, so equal stations keep a fixed order.
    std::stable_sort(list.Entries.begin(), list.Entries.end(), [](const TNowEntry& a, const TNowEntry& b) {
        return std::tie(a.Status.Station, a.File) < std::tie(b.Status.Station, b.File);
    });
    return list;
}

std::string NowNotice(const TNowList& list) {
    if (list.Skipped.empty()) return {};
    // With three files passed over this reads "Пропущено: 3. «first»: reason; …".
    std::string line = "Пропущено: " + std::to_string(list.Skipped.size()) + ". " + list.Skipped.front();
    if (list.Skipped.size() > 1) line += "; …";
    return line;
}

const std::vector<std::string>& NowColumns() {
    static const std::vector<std::string> columns = {"Рабочее место", "ФИО",    "Группа",   "Уровень",  "Тест",
                                                     "Начало",        "Вопрос", "Записано", "Состояние"};
    return columns;
}

std::vector<std::string> NowFields(const TNowEntry& entry) {
    const TStationStatus& s = entry.Status;
    std::string name;
    // Each part is trimmed, empty ones are dropped, and the rest are joined by single spaces.
    for (const std::string* part : {&s.Surname, &s.FirstName, &s.Patronymic}) {
        const std::string_view trimmed = TrimmedName(*part);
        if (trimmed.empty()) continue;
        if (!name.empty()) name += ' ';
        name += trimmed;
    }
    return {s.Station,
            name,
            s.Group,
            std::to_string(s.Level),
            s.Test,
            FormatStatusTime(s.Start),
            "вопрос " + std::to_string(s.Question) + " из " + std::to_string(s.Questions),
            FormatStatusTime(s.Written),
            entry.Stale ? "не завершен" : "идет"};
}

std::string NowCsv(const TNowList& list) {
    std::string csv(Utf8Bom);
    csv += CsvRecord(NowColumns());
    for (const TNowEntry& entry : list.Entries) csv += CsvRecord(NowFields(entry));
    return csv;
}

int ClearStale(const std::string& file, const TStatusTime& now, TFileSystem& fs) {
    // Read again, so a file written since the list was shown stays and StatusNotStaleError is
    // returned.
    const TStatusRead read = ReadStatusFile(file, fs);
    // A damaged file stays the instructor's to look at; only a stale one goes.
    if (read.Error != 0) return read.Error;
    if (!IsStale(read.Status, now)) return StatusNotStaleError;
    return RemoveStatusFile(file, fs);
}

std::string StatusFailure(int err) {
    // The negative codes have their own texts; any other value is taken for an errno value.
    switch (err) {
        case StatusLinkError: return "ссылка, а не файл, и не прочитана";
        case StatusNotPlainError: return "не обычный файл, а устройство, канал, сокет или папка";
        case StatusTooLargeError: return "файл больше " + std::to_string(StatusSizeLimit / 1024) + " КБ и не прочитан";
        case StatusDamagedError: return "это не файл состояния тренажера";
        case StatusNotStaleError: return "файл записан снова: тест идет";
        default: return ReadFailure(err);
    }
}

}  // namespace gmdss::results
