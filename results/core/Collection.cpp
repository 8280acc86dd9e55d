#include "Collection.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <tuple>

#include "Errors.h"
#include "Paths.h"
#include "TestState.h"
#include "Text.h"

namespace gmdss::results {

namespace {

namespace fs = std::filesystem;

constexpr char Sep = '\x1f';

void Add(std::string& key, const std::string& part) {
    key += part;
    key += Sep;
}

void Add(std::string& key, int number) { Add(key, std::to_string(number)); }

void Add(std::string& key, const std::vector<std::string>& codes) {
    for (const std::string& code : codes) {
        key += code;
        key += ' ';
    }
    key += Sep;
}

// Everything a journal row holds.
std::string RowKey(const TTestRecord& t) {
    std::string key;
    key.reserve(256);
    for (const std::string* part : {&t.Date, &t.Time, &t.Surname, &t.FirstName, &t.Patronymic, &t.Group, &t.Test,
                                    &t.Station})
        Add(key, *part);
    for (int number : {t.Level, t.Questions, t.Right, t.Wrong}) Add(key, number);
    Add(key, t.WrongCodes);
    return key;
}

// What a journal row and a report of the same exam share.
std::string ExamKey(const TTestRecord& t) {
    std::string key;
    key.reserve(128);
    Add(key, t.Surname + " " + t.FirstName + " " + t.Patronymic);
    Add(key, t.Group);
    for (int number : {t.Level, t.Questions, t.Right, t.Wrong}) Add(key, number);
    Add(key, t.WrongCodes);
    return key;
}

bool Earlier(const TTestRecord& a, const TTestRecord& b) {
    return std::tie(a.Date, a.Time) < std::tie(b.Date, b.Time);
}

}  // namespace

void TCollector::AddJournal(std::vector<TTestRecord> rows) {
    ++files_;
    rowCounts_.reserve(rowCounts_.size() + rows.size());
    for (TTestRecord& row : rows) {
        TRowCount& count = rowCounts_[RowKey(row)];
        if (count.File != files_) {
            count.File = files_;
            count.InFile = 0;
        }
        if (++count.InFile <= count.Most) continue;  // a copy of a row read from another file
        count.Most = count.InFile;
        rows_.push_back(std::move(row));
    }
}

void TCollector::AddReport(TReportRead report) {
    const auto [it, added] = reportIndex_.try_emplace(report.Key, reports_.size());
    if (added) {
        reports_.push_back(std::move(report.Test));
    } else if (Earlier(report.Test, reports_[it->second])) {
        reports_[it->second] = std::move(report.Test);
    }
}

std::vector<TTestRecord> TCollector::Finish() {
    std::vector<TTestRecord> tests = std::move(rows_);
    // The journal's exams by what a report of theirs would show, oldest first.
    std::unordered_map<std::string, std::vector<std::size_t>> exams;
    for (std::size_t i = 0; i < tests.size(); ++i)
        if (tests[i].Exam) exams[ExamKey(tests[i])].push_back(i);
    for (auto& [key, rows] : exams)
        std::stable_sort(rows.begin(), rows.end(), [&tests](std::size_t a, std::size_t b) { return Earlier(tests[a], tests[b]); });

    std::stable_sort(reports_.begin(), reports_.end(), Earlier);
    std::vector<bool> paired(tests.size(), false);
    for (TTestRecord& report : reports_) {
        const auto it = exams.find(ExamKey(report));
        std::size_t match = tests.size();
        if (it != exams.end()) {
            for (std::size_t row : it->second) {
                if (Earlier(report, tests[row])) break;
                if (!paired[row]) match = row;
            }
        }
        if (match == tests.size()) {
            tests.push_back(std::move(report));
            continue;
        }
        paired[match] = true;
        tests[match].AskedCodes = std::move(report.AskedCodes);
        tests[match].Source += " | " + report.Source;
    }
    *this = TCollector();

    // Sorted through their indices: a record is large to move about.
    std::vector<std::size_t> order(tests.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&tests](std::size_t a, std::size_t b) {
        return std::tie(tests[a].Date, tests[a].Time, tests[a].Surname) <
               std::tie(tests[b].Date, tests[b].Time, tests[b].Surname);
    });
    std::vector<TTestRecord> sorted;
    sorted.reserve(tests.size());
    for (std::size_t i : order) sorted.push_back(std::move(tests[i]));
    return sorted;
}

namespace {

// The first block of a file tells whether it is one of ours; a foreign
// file is read no further.
constexpr std::size_t FirstBlock = 64 * 1024;

enum class TKindOfFile { Foreign, Journal, Report };

TKindOfFile KindOf(std::string_view bytes) {
    if (LooksLikeJournal(bytes)) return TKindOfFile::Journal;
    if (LooksLikeReport(bytes)) return TKindOfFile::Report;
    return TKindOfFile::Foreign;
}

// Reads the file; 0, or the errno value of the failure.
int ReadFile(TFileSystem& fs, const std::string& path, std::string& bytes, TKindOfFile& kind) {
    bytes.clear();
    const int fd = fs.OpenRead(path);
    if (fd < 0) return errno;
    char buffer[FirstBlock];
    bool looked = false;
    int err = 0;
    for (;;) {
        const long n = fs.Read(fd, buffer, sizeof buffer);
        if (n < 0) err = errno;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (!looked && bytes.size() >= FirstBlock) {
            looked = true;
            kind = KindOf(bytes);
            if (kind == TKindOfFile::Foreign) break;
        }
    }
    fs.Close(fd);
    if (!looked) kind = KindOf(bytes);
    return err;
}

std::string Quoted(const std::string& path) { return "«" + path + "»"; }

class TLoader {
public:
    TLoader(TFileSystem& fs, TLoadResult& result) : fs_(fs), result_(result) {}

    void Folder(const fs::path& dir) {
        std::error_code ec;
        const fs::path canonical = fs::canonical(dir, ec);
        if (ec || !fs::is_directory(canonical, ec)) {
            const int err = ec ? ec.value() : ENOTDIR;
            result_.Unreadable.push_back(Quoted(Utf8FromPath(dir)) + ": " + Utf8FromCp1251(PlainReason(err)));
            return;
        }
        if (!folders_.insert(Utf8FromPath(canonical)).second) return;  // met already
        fs::directory_iterator it(dir, ec);
        if (ec) {
            result_.Unreadable.push_back(Quoted(Utf8FromPath(dir)) + ": " + Utf8FromCp1251(PlainReason(ec.value())));
            return;
        }
        std::vector<std::pair<fs::path, bool>> files;  // and whether it is a link
        std::vector<fs::path> subfolders;
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            const fs::path path = it->path();
            if (Utf8FromPath(path.filename()).front() == '.') continue;
            std::error_code typeError;
            if (it->is_directory(typeError)) {
                subfolders.push_back(path);
            } else if (it->is_regular_file(typeError)) {
                files.emplace_back(path, it->is_symlink(typeError));
            }
        }
        if (ec) result_.Unreadable.push_back(Quoted(Utf8FromPath(dir)) + ": " + Utf8FromCp1251(PlainReason(ec.value())));
        std::sort(files.begin(), files.end());
        std::sort(subfolders.begin(), subfolders.end());
        for (const auto& [file, link] : files) File(file, link);
        for (const fs::path& sub : subfolders) Folder(sub);
    }

    void File(const fs::path& path, bool link) {
        const std::string name = Utf8FromPath(path.filename());
        const std::string shown = Utf8FromPath(path);
        const auto& bank = BankFiles();
        if (std::find(bank.begin(), bank.end(), name) != bank.end()) {
            if (name == QuestionFileName() && result_.BankDir.empty()) result_.BankDir = Utf8FromPath(path.parent_path());
            return;
        }
        // Folders are read once each, so only a link can bring a file twice.
        std::error_code ec;
        if (link && !files_.insert(Utf8FromPath(fs::canonical(path, ec))).second) return;
        TKindOfFile kind = TKindOfFile::Foreign;
        if (const int err = ReadFile(fs_, shown, bytes_, kind); err != 0) {
            result_.Unreadable.push_back(Quoted(shown) + ": " + Utf8FromCp1251(PlainReason(err)));
            return;
        }
        if (kind == TKindOfFile::Journal) {
            TJournalRead read = ReadJournal(bytes_, shown);
            ++result_.Journals;
            result_.SkippedRows += read.Skipped;
            collector_.AddJournal(std::move(read.Rows));
        } else if (std::optional<TReportRead> report; kind == TKindOfFile::Report &&
                                                      (report = ReadReport(bytes_, shown))) {
            ++result_.Reports;
            collector_.AddReport(std::move(*report));
        } else {
            result_.Skipped.push_back(shown);
        }
    }

    std::vector<TTestRecord> Finish() { return collector_.Finish(); }

private:
    TFileSystem& fs_;
    TLoadResult& result_;
    TCollector collector_;
    std::set<std::string> folders_;
    std::set<std::string> files_;
    std::string bytes_;
};

}  // namespace

TLoadResult LoadFolders(const std::vector<std::string>& folders, TFileSystem& fs) {
    TLoadResult result;
    TLoader loader(fs, result);
    for (const std::string& folder : folders) {
        std::error_code ec;
        const std::filesystem::path path = PathFromUtf8(folder);
        if (std::filesystem::is_regular_file(path, ec)) {
            loader.File(path, true);
        } else {
            loader.Folder(path);
        }
    }
    result.Tests = loader.Finish();
    return result;
}

std::string StatusLine(const TLoadResult& result) {
    std::string line = "Тестов: " + std::to_string(result.Tests.size()) +
                       " (журналов: " + std::to_string(result.Journals) +
                       ", отчетов: " + std::to_string(result.Reports) + ").";
    if (!result.Skipped.empty()) line += " Пропущено файлов: " + std::to_string(result.Skipped.size()) + ".";
    if (result.SkippedRows > 0) line += " Пропущено строк журнала: " + std::to_string(result.SkippedRows) + ".";
    if (!result.Unreadable.empty())
        line += " Не удалось прочитать: " + std::to_string(result.Unreadable.size()) + ".";
    return line;
}

}  // namespace gmdss::results
