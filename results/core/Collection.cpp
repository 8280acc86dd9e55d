#include "Collection.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <tuple>

#include "Errors.h"
#include "Journal.h"
#include "Paths.h"
#include "Protocol.h"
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

// A hash of everything a journal row holds, made field by field, eight
// bytes at a time, without a key string: rows alike hash alike.
class TRowHash {
public:
    explicit TRowHash(const TTestRecord& t) {
        for (const std::string* part :
             {&t.Date, &t.Time, &t.Surname, &t.FirstName, &t.Patronymic, &t.Group, &t.Test, &t.Station})
            Add(*part);
        for (int number : {t.Level, t.Questions, t.Right, t.Wrong, t.Exam ? 1 : 0})
            Mix(static_cast<std::uint32_t>(number));
        Mix(t.WrongCodes.size());
        for (const std::string& code : t.WrongCodes) Add(code);
    }
    std::uint64_t Value() const { return hash_ ^ (hash_ >> 29); }

private:
    void Add(std::string_view text) {
        std::size_t at = 0;
        for (; at + 8 <= text.size(); at += 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + at, 8);
            Mix(word);
        }
        std::uint64_t tail = 0;
        std::memcpy(&tail, text.data() + at, text.size() - at);
        Mix(tail ^ (static_cast<std::uint64_t>(text.size()) << 56));
    }
    void Mix(std::uint64_t word) {
        hash_ = (hash_ ^ word) * 0x9E3779B97F4A7C15ull;
        hash_ ^= hash_ >> 32;
    }
    std::uint64_t hash_ = 0;
};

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

// `items` rearranged so that the k-th is the one that was at `order[k]`,
// in place, cycle by cycle: each record is moved once, and no second
// vector of them is made.
void PutInOrder(std::vector<TTestRecord>& items, const std::vector<std::size_t>& order) {
    std::vector<bool> placed(items.size(), false);
    for (std::size_t start = 0; start < items.size(); ++start) {
        if (placed[start] || order[start] == start) continue;
        TTestRecord first = std::move(items[start]);
        std::size_t at = start;
        while (order[at] != start) {
            items[at] = std::move(items[order[at]]);
            placed[at] = true;
            at = order[at];
        }
        items[at] = std::move(first);
        placed[at] = true;
    }
}

bool Earlier(const TTestRecord& a, const TTestRecord& b) { return std::tie(a.Date, a.Time) < std::tie(b.Date, b.Time); }

// The reports paired with the journal's exams that they print (see
// Collection.h); the others added to `tests`.
void PairReports(std::vector<TTestRecord>& tests, std::vector<TTestRecord>& reports) {
    // The journal's exams by what a report of theirs would show, oldest first.
    std::unordered_map<std::string, std::vector<std::size_t>> exams;
    for (std::size_t i = 0; i < tests.size(); ++i)
        if (tests[i].Exam) exams[ExamKey(tests[i])].push_back(i);
    for (auto& [key, rows] : exams)
        std::stable_sort(rows.begin(), rows.end(),
                         [&tests](std::size_t a, std::size_t b) { return Earlier(tests[a], tests[b]); });

    std::stable_sort(reports.begin(), reports.end(), Earlier);
    std::vector<bool> paired(tests.size(), false);
    for (TTestRecord& report : reports) {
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
        // The row's options are known; the report's only through a bank.
        if (tests[match].Answers.empty()) {
            tests[match].Answers = std::move(report.Answers);
            tests[match].GivenTexts = std::move(report.GivenTexts);
        }
        tests[match].Source += " | " + report.Source;
    }
}

// The first sixteen bytes of a test's date, time and surname one after
// another, zeros past the surname's end, as two numbers that compare as
// those bytes do: where every date and time has the length the journal
// gives it, tests whose keys differ are in the keys' order.
struct TOrderKey {
    std::uint64_t High = 0, Low = 0;
    auto operator<=>(const TOrderKey&) const = default;
};

constexpr std::size_t OrderDateLength = 10, OrderTimeLength = 5;

TOrderKey OrderKeyOf(const TTestRecord& t) {
    std::array<unsigned char, 16> bytes {};
    std::memcpy(bytes.data(), t.Date.data(), OrderDateLength);
    std::memcpy(bytes.data() + OrderDateLength, t.Time.data(), OrderTimeLength);
    if (!t.Surname.empty()) bytes[15] = static_cast<unsigned char>(t.Surname[0]);
    TOrderKey key;
    for (std::size_t i = 0; i < 8; ++i) {
        key.High = key.High << 8 | bytes[i];
        key.Low = key.Low << 8 | bytes[8 + i];
    }
    return key;
}

// By date, time and surname, stably. Sorted through their indices and
// keys that hold the fields' first bytes: a record is large to move about,
// and its strings are far apart in memory.
void PutInDateOrder(std::vector<TTestRecord>& tests) {
    const bool keyed = std::all_of(tests.begin(), tests.end(), [](const TTestRecord& t) {
        return t.Date.size() == OrderDateLength && t.Time.size() == OrderTimeLength;
    });
    std::vector<TOrderKey> keys(keyed ? tests.size() : 0);
    for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = OrderKeyOf(tests[i]);
    std::vector<std::size_t> order(tests.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const auto before = [&tests, &keys, keyed](std::size_t a, std::size_t b) {
        if (keyed && keys[a] != keys[b]) return keys[a] < keys[b];
        return std::tie(tests[a].Date, tests[a].Time, tests[a].Surname) <
               std::tie(tests[b].Date, tests[b].Time, tests[b].Surname);
    };
    // A journal is written in time order: mostly, nothing is to be sorted.
    if (std::is_sorted(order.begin(), order.end(), before)) return;
    std::stable_sort(order.begin(), order.end(), before);
    PutInOrder(tests, order);
}

}  // namespace

void TCollector::AddJournal(std::vector<TTestRecord> rows) {
    ++files_;
    // The file's rows go after those kept so far, and the ones kept are
    // gathered where they stand: a record is large, and moving a hundred
    // thousand about costs more than reading them.
    const std::size_t from = rows_.size();
    if (rows_.empty()) {
        rows_ = std::move(rows);
    } else {
        rows_.reserve(from + rows.size());
        std::move(rows.begin(), rows.end(), std::back_inserter(rows_));
    }
    ReserveCounts(rowCounts_.size() + (rows_.size() - from));
    std::size_t kept = from;
    for (std::size_t i = from; i < rows_.size(); ++i) {
        TRowCount& count = CountOf(rows_[i], kept);
        if (count.File != files_) {
            count.File = files_;
            count.InFile = 0;
        }
        if (++count.InFile <= count.Most) continue;  // a copy of a row read from another file
        count.Most = count.InFile;
        if (i != kept) rows_[kept] = std::move(rows_[i]);
        ++kept;
    }
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(kept), rows_.end());
}

void TCollector::ReserveCounts(std::size_t rows) {
    rowCounts_.reserve(rows);
    std::size_t size = 1024;
    while (size < 2 * rows) size *= 2;
    if (size <= rowSlots_.size()) return;
    rowSlots_.assign(size, 0);
    for (std::size_t i = 0; i < rowCounts_.size(); ++i) {
        std::size_t at = rowCounts_[i].Hash & (size - 1);
        while (rowSlots_[at] != 0) at = (at + 1) & (size - 1);
        rowSlots_[at] = static_cast<std::uint32_t>(i + 1);
    }
}

// Rows are told apart by all they hold; the hash of that finds the rows
// that may be the same, which are then compared whole, so that no two rows
// are ever taken for one.
TCollector::TRowCount& TCollector::CountOf(const TTestRecord& row, std::size_t next) {
    if (2 * (rowCounts_.size() + 1) > rowSlots_.size()) ReserveCounts(2 * rowCounts_.size() + 1);
    const std::uint64_t hash = TRowHash(row).Value();
    const std::size_t mask = rowSlots_.size() - 1;
    std::size_t at = hash & mask;
    for (; rowSlots_[at] != 0; at = (at + 1) & mask) {
        TRowCount& count = rowCounts_[rowSlots_[at] - 1];
        if (count.Hash == hash && static_cast<const TJournalFields&>(rows_[count.Row]) == row) return count;
    }
    rowSlots_[at] = static_cast<std::uint32_t>(rowCounts_.size() + 1);
    TRowCount& added = rowCounts_.emplace_back();
    added.Row = next;
    added.Hash = hash;
    return added;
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
    if (!reports_.empty()) PairReports(tests, reports_);
    *this = TCollector();
    PutInDateOrder(tests);
    return tests;
}

namespace {

// The first block of a file tells whether it is one of ours; a foreign
// file is read no further.
constexpr std::size_t FirstBlock = 64 * 1024;

std::string Quoted(const std::string& path) { return "«" + path + "»"; }

int ErrnoOf(const std::error_code& ec) { return ec.default_error_condition().value(); }

const std::string& JournalName() {
    static const std::string name = JournalFileName();
    return name;
}

const std::string& ReportsName() {
    static const std::string name = Utf8FromCp1251(ReportsFolder());
    return name;
}

bool IsHidden(const std::string& name) { return !name.empty() && name[0] == '.'; }

// Whether `path` is `root` or lies within it; both canonical.
bool Inside(const std::string& path, const std::string& root) {
    if (path.compare(0, root.size(), root) != 0) return false;
    return path.size() == root.size() || root.back() == '/' || path[root.size()] == '/';
}

// Where in the tree a folder lies.
struct TPlace {
    bool Hidden = false;   // it or a folder above it, below the one given, is hidden
    bool Reports = false;  // its name is "Отчеты"
};

// A file the trainer might have written there: its journal, or a report.
bool OursByName(const std::string& name, const TPlace& place) {
    return name == JournalName() || (place.Reports && name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0);
}

class TLoader {
public:
    TLoader(TFileSystem& fs, TLoadResult& result) : fs_(fs), result_(result), buffer_(FirstBlock) {}

    // Each folder given once, and none within another given: those are
    // read with it.
    void Load(const std::vector<std::string>& given) {
        struct TGiven {
            fs::path Path;
            std::string Canonical;
            bool Folder = false;
        };
        std::vector<TGiven> inputs;
        for (const std::string& name : given) {
            const fs::path path = PathFromUtf8(name);
            std::error_code ec;
            const fs::file_status status = fs::status(path, ec);
            if (!ec && !fs::is_directory(status) && !fs::is_regular_file(status)) {
                result_.UnreadableGiven.push_back(Quoted(name) + ": это не папка и не обычный файл");
                continue;
            }
            const fs::path canonical = ec ? fs::path() : fs::canonical(path, ec);
            if (ec) {
                result_.UnreadableGiven.push_back(Quoted(name) + ": " + ReadFailure(ErrnoOf(ec)));
                continue;
            }
            inputs.push_back({path, Utf8FromPath(canonical), fs::is_directory(status)});
            if (inputs.back().Folder) roots_.push_back(inputs.back().Canonical);
        }
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            bool within = false;
            for (std::size_t j = 0; j < inputs.size() && !within; ++j) {
                if (j == i) continue;
                const bool same = inputs[i].Canonical == inputs[j].Canonical;
                within =
                    (same && j < i) || (!same && inputs[j].Folder && Inside(inputs[i].Canonical, inputs[j].Canonical));
            }
            if (within) continue;
            if (inputs[i].Folder) {
                Tree(inputs[i].Path);
            } else {
                File(inputs[i].Path, Utf8FromPath(inputs[i].Path.filename()), TPlace {}, true);
            }
        }
    }

    std::vector<TTestRecord> Finish() { return collector_.Finish(); }

private:
    struct TFolder {
        fs::path Path;
        TPlace Place;
        int Depth = 0;  // folders below the one given
    };
    struct TEntry {
        fs::path Path;
        std::string Name;
        bool operator<(const TEntry& other) const { return Path < other.Path; }
    };

    // Depth first, in the order of names, FolderDepthLimit levels down at
    // most: the system walks a folder's whole path each time it is opened,
    // so the cost of a folder is bounded by that depth.
    void Tree(const fs::path& root) {
        std::vector<TFolder> waiting {{root, TPlace {}, 0}};
        while (!waiting.empty()) {
            const TFolder folder = std::move(waiting.back());
            waiting.pop_back();
            Folder(folder, waiting);
        }
    }

    // Reads the files of `folder` and puts its subfolders on `waiting`. The
    // kinds of the entries come with the listing, so that a folder costs one
    // listing and the files read.
    void Folder(const TFolder& folder, std::vector<TFolder>& waiting) {
        ++result_.FoldersRead;
        std::error_code ec;
        fs::directory_iterator it(folder.Path, ec);
        if (ec) return Unreadable(Utf8FromPath(folder.Path), ReadFailure(ErrnoOf(ec)), folder.Depth == 0);
        std::vector<TEntry> files, links, others;
        std::vector<TFolder> subfolders;
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            TEntry entry {it->path(), Utf8FromPath(it->path().filename())};
            std::error_code typeError;
            if (it->is_symlink(typeError)) {
                links.push_back(std::move(entry));
            } else if (it->is_directory(typeError)) {
                const TPlace place {folder.Place.Hidden || IsHidden(entry.Name), entry.Name == ReportsName()};
                subfolders.push_back({std::move(entry.Path), place, folder.Depth + 1});
            } else if (it->is_regular_file(typeError)) {
                files.push_back(std::move(entry));
            } else if (!typeError) {
                others.push_back(std::move(entry));
            }
        }
        if (ec) Unreadable(Utf8FromPath(folder.Path), ReadFailure(ErrnoOf(ec)), folder.Depth == 0);
        for (std::vector<TEntry>* list : {&files, &links, &others}) std::sort(list->begin(), list->end());
        for (const TEntry& file : files) File(file.Path, file.Name, folder.Place, false);
        for (const TEntry& link : links) Link(link, folder.Place);
        for (const TEntry& other : others)
            if (OursByName(other.Name, folder.Place))
                Skip(Utf8FromPath(other.Path), "не обычный файл, а устройство, канал или сокет");
        std::sort(subfolders.begin(), subfolders.end(),
                  [](const TFolder& a, const TFolder& b) { return a.Path > b.Path; });
        for (TFolder& sub : subfolders) {
            if (sub.Depth > FolderDepthLimit) {
                Unreadable(Utf8FromPath(sub.Path),
                           "папка вложена глубже " + std::to_string(FolderDepthLimit) + " уровней и не прочитана",
                           false);
            } else {
                waiting.push_back(std::move(sub));
            }
        }
    }

    // A link is never followed: what it leads to within the folders given
    // is read where it lies.
    void Link(const TEntry& link, const TPlace& place) {
        const bool ours = OursByName(link.Name, place);
        const std::string shown = Utf8FromPath(link.Path);
        std::error_code ec;
        const fs::path target = fs::canonical(link.Path, ec);
        if (ec) {  // leads nowhere, or round in a circle
            if (ours) Skip(shown, "ссылка никуда не ведет");
            return;
        }
        const std::string where = Utf8FromPath(target);
        for (const std::string& root : roots_)
            if (Inside(where, root)) return;
        std::error_code typeError;
        if (ours || (!place.Hidden && fs::is_directory(target, typeError)))
            Skip(shown, "ссылка ведет за пределы выбранных папок, в " + Quoted(where) + ", и не прочитана");
    }

    void File(const fs::path& path, const std::string& name, const TPlace& place, bool given) {
        const auto& bank = BankFiles();
        if (!given && std::find(bank.begin(), bank.end(), name) != bank.end()) {
            if (name == QuestionFileName() && result_.BankDir.empty())
                result_.BankDir = Utf8FromPath(path.parent_path());
            return;
        }
        const bool ours = given || OursByName(name, place);
        // In a hidden place only the trainer's own names: a home folder's
        // hidden files are many and none of them ours.
        if (!ours && (place.Hidden || IsHidden(name))) return;
        const std::string shown = Utf8FromPath(path);
        // Without waiting: a pipe or a device put in place of the file
        // between the listing and now is told apart before any read.
        const TFileHandle file(fs_, fs_.OpenToCheck(shown));
        if (!file.IsOpen()) return Unreadable(shown, ReadFailure(errno), given);
        if (const int err = Read(file.Fd(), shown, ours); err != 0) Unreadable(shown, ReadFailure(err), given);
    }

    // Reads the open file; 0, or the errno value of the failure.
    int Read(int fd, const std::string& shown, bool ours) {
        if (fs_.Kind(fd) != TFileKind::Plain) {
            if (ours) Skip(shown, "не обычный файл, а устройство, канал или сокет");
            return 0;
        }
        const long long size = fs_.Size(fd);
        std::string first;
        if (const int err = ReadUpTo(fd, FirstBlock, first); err != 0) return err;
        TJournalReader journal(shown);
        if (journal.Feed(first) && journal.IsJournal()) {
            if (size > JournalSizeLimit) return Skip(shown, TooLarge(JournalSizeLimit, "журнал"));
            journal.Reserve(std::min(static_cast<std::size_t>(size / TypicalRowBytes), ReservedRowsLimit));
            long long total = static_cast<long long>(first.size());
            first = std::string();
            for (;;) {
                const long n = fs_.Read(fd, buffer_.data(), buffer_.size());
                if (n < 0) return errno;
                if (n == 0) break;
                // The size may have lied (a file still growing, or one of
                // the system's own).
                if ((total += n) > JournalSizeLimit) return Skip(shown, TooLarge(JournalSizeLimit, "журнал"));
                journal.Feed(std::string_view(buffer_.data(), static_cast<std::size_t>(n)));
            }
            TJournalRead read = journal.Finish();
            ++result_.Journals;
            result_.SkippedRows += read.Skipped;
            collector_.AddJournal(std::move(read.Rows));
        } else if (LooksLikeReport(first)) {
            if (size > ReportSizeLimit) return Skip(shown, TooLarge(ReportSizeLimit, "отчет"));
            if (const int err = ReadUpTo(fd, static_cast<std::size_t>(ReportSizeLimit) + 1, first); err != 0)
                return err;
            if (first.size() > static_cast<std::size_t>(ReportSizeLimit))
                return Skip(shown, TooLarge(ReportSizeLimit, "отчет"));
            std::optional<TReportRead> report = ReadReport(first, shown);
            if (!report) return Skip(shown, "отчет поврежден или записан не до конца");
            ++result_.Reports;
            collector_.AddReport(std::move(*report));
        } else if (ours) {
            Skip(shown, "это не журнал и не отчет тренажера");
        }
        return 0;
    }

    // Reads on until `bytes` holds `most` bytes or the file ends.
    int ReadUpTo(int fd, std::size_t most, std::string& bytes) {
        while (bytes.size() < most) {
            const long n = fs_.Read(fd, buffer_.data(), std::min(buffer_.size(), most - bytes.size()));
            if (n < 0) return errno;
            if (n == 0) break;
            bytes.append(buffer_.data(), static_cast<std::size_t>(n));
        }
        return 0;
    }

    static std::string TooLarge(long long limit, const std::string& what) {
        return "файл больше, чем бывает " + what + " (" + std::to_string(limit >> 20) + " МБ), и не прочитан";
    }

    int Skip(const std::string& shown, const std::string& reason) {
        result_.Skipped.push_back(Quoted(shown) + ": " + reason);
        return 0;
    }

    void Unreadable(const std::string& shown, const std::string& reason, bool given) {
        (given ? result_.UnreadableGiven : result_.Unreadable).push_back(Quoted(shown) + ": " + reason);
    }

    TFileSystem& fs_;
    TLoadResult& result_;
    TCollector collector_;
    std::vector<std::string> roots_;  // the folders given, canonical
    std::vector<char> buffer_;
};

}  // namespace

TLoadResult LoadFolders(const std::vector<std::string>& folders, TFileSystem& fs) {
    TLoadResult result;
    TLoader loader(fs, result);
    loader.Load(folders);
    result.Tests = loader.Finish();
    return result;
}

std::string ReadFailure(int err) {
    const char* russian = "ошибка системы";
    switch (err) {
        case EACCES:
        case EPERM:
        case ENOENT:
        case ENOTDIR:
        case EISDIR: return Utf8FromCp1251(PlainReason(err));
        case ENAMETOOLONG: russian = "путь слишком длинный"; break;
#ifdef ELOOP
        case ELOOP: russian = "слишком много ссылок подряд"; break;
#endif
        case EIO: russian = "ошибка чтения с диска"; break;
        case EMFILE:
        case ENFILE: russian = "открыто слишком много файлов"; break;
        case ENOMEM: russian = "не хватило памяти"; break;
        case EAGAIN: russian = "файл сейчас недоступен для чтения"; break;
#ifdef ESTALE
        case ESTALE: russian = "файл на сетевом диске больше недоступен"; break;
#endif
        default: break;
    }
    return std::string(russian) + " (" + std::strerror(err) + ")";
}

std::string StatusLine(const TLoadResult& result) {
    std::string line = "Тестов: " + std::to_string(result.Tests.size()) +
                       " (журналов: " + std::to_string(result.Journals) +
                       ", отчетов: " + std::to_string(result.Reports) + ").";
    if (!result.Skipped.empty()) line += " Пропущено файлов: " + std::to_string(result.Skipped.size()) + ".";
    if (result.SkippedRows > 0) line += " Пропущено строк журнала: " + std::to_string(result.SkippedRows) + ".";
    const std::size_t unreadable = result.Unreadable.size() + result.UnreadableGiven.size();
    if (unreadable > 0) line += " Не удалось прочитать: " + std::to_string(unreadable) + ".";
    return line;
}

}  // namespace gmdss::results
