// gmdss-results on a share anyone may write in: huge files, links out of
// it, pipes, a tree deeper than a path may be, files nobody may read, and
// the trainer's working folder under a copied home's hidden folders. It
// finishes, within bounded memory, reads what is the trainer's and names
// what it passes over.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <sstream>

#include "Bank.h"
#include "Collection.h"
#include "CommandLine.h"
#include "Errors.h"
#include "LineReader.h"
#include "NoPermissionOverride.h"
#include "Readers.h"
#include "ResultsFixtures.h"

namespace gmdss::results {
namespace {

namespace fs = std::filesystem;
using namespace testing;  // the finished tests and files of ResultsFixtures.h

const TDateTime kMorning {2024, 5, 17, 9, 5};

std::string Journal(const std::vector<std::string>& rows) {
    std::string text = JournalHead();
    for (const std::string& row : rows) text += row;
    return text;
}

std::string GoodRow() { return JournalRowOf(Finished(1, 3, 14, {1}), TTrainee {}, kMorning); }

// `bytes`, then nothing (a hole that costs no disk) up to `size` bytes.
void WriteSparse(const std::string& path, const std::string& bytes, long long size) {
    fs::create_directories(PathFromUtf8(path).parent_path());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    ::close(fd);
}

// What the folders give, in a few words: the status line and the files
// passed over.
std::string Summary(const TLoadResult& loaded) {
    std::string text = StatusLine(loaded);
    for (const std::string& skipped : loaded.Skipped) text += "\n" + skipped;
    for (const std::string& unreadable : loaded.Unreadable) text += "\n" + unreadable;
    return text;
}

// A line of /proc/self/status, in kilobytes.
long StatusKb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, key.size(), key) == 0) return std::stol(line.substr(key.size()));
    return -1;
}

struct TChildRun {
    long GrowthKb = -1;  // how far the child's address space grew at most
    std::string Out;
};

// Runs `work` in a child process whose address space may grow by
// `boundKb` at most: past that every allocation fails.
TChildRun InChild(long boundKb, const std::function<std::string()>& work) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        // A child's peak starts at what it holds when forked.
        const long start = StatusKb("VmSize:");
        const rlimit bound {static_cast<rlim_t>(start + boundKb) * 1024, static_cast<rlim_t>(start + boundKb) * 1024};
        std::string out;
        try {
            if (start < 0 || ::setrlimit(RLIMIT_AS, &bound) != 0) ::_exit(2);
            out = work();
        } catch (const std::bad_alloc&) {
            out = "out of memory";
        }
        const std::string text = std::to_string(StatusKb("VmPeak:") - start) + "\n" + out;
        for (std::size_t at = 0; at < text.size();) {
            const ssize_t n = ::write(pipeFds[1], text.data() + at, text.size() - at);
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    TChildRun run;
    const std::size_t line = text.find('\n');
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || line == std::string::npos) return run;
    run.GrowthKb = std::stol(text.substr(0, line));
    run.Out = text.substr(line + 1);
    return run;
}

constexpr long kMemoryBoundKb = 200 * 1024;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST(HostileShare, HugeFilesAreReadWithinBoundedMemoryOrSkippedUnread) {
    // AddressSanitizer reserves terabytes of address space for its shadow
    // memory, so no address-space limit can bound the child there; the
    // plain build runs this test.
    if (kAddressSanitizer) GTEST_SKIP() << "the address-space bound needs a build without AddressSanitizer";
    TTempDir dir;
    const std::string report = Cp("Протокол экзамена") + "\r\n";
    ASSERT_EQ(report, ReportTexts().Title + "\r\n");
    // A row of 50 million ";", then a row of the trainer's, which is read.
    {
        fs::create_directories(PathFromUtf8(dir.File("line")));
        std::ofstream out(PathFromUtf8(dir.File("line/Журнал.csv")), std::ios::binary);
        out << JournalHead() << std::string(50'000'000, ';') << "\r\n" << GoodRow();
    }
    // A journal and then 200 MB of nothing: a row cut off, read through.
    WriteSparse(dir.File("sparse/Журнал.csv"), Journal({GoodRow()}), 200'000'000);
    // 1 GB, larger than a journal is let be, and 400 MB of a report's title
    // and line ends: not read at all.
    WriteSparse(dir.File("huge/Журнал.csv"), Journal({GoodRow()}), 1'000'000'000);
    std::string lineEnds = report;
    for (int i = 0; i < 100'000; ++i) lineEnds += "\r\n";
    WriteSparse(dir.File("ends/Отчеты/x.txt"), lineEnds, 400'000'000);
    // Line ends all through, within the size a report may have.
    std::string within = report;
    while (within.size() + 2 < static_cast<std::size_t>(ReportSizeLimit)) within += "\r\n";
    fs::create_directories(PathFromUtf8(dir.File("within/Отчеты")));
    dir.Write("within/Отчеты/y.txt", within);

    const std::string tooLarge = "»: файл больше, чем бывает ";
    const struct {
        const char* Folder;
        std::string Summary;
    } cases[] = {
        {"line", "Тестов: 1 (журналов: 1, отчетов: 0). Пропущено строк журнала: 1."},
        {"sparse", "Тестов: 1 (журналов: 1, отчетов: 0). Пропущено строк журнала: 1."},
        {"huge", "Тестов: 0 (журналов: 0, отчетов: 0). Пропущено файлов: 1.\n«" + dir.File("huge/Журнал.csv") +
                     tooLarge + "журнал (256 МБ), и не прочитан"},
        {"ends", "Тестов: 0 (журналов: 0, отчетов: 0). Пропущено файлов: 1.\n«" + dir.File("ends/Отчеты/x.txt") +
                     tooLarge + "отчет (4 МБ), и не прочитан"},
        {"within", "Тестов: 0 (журналов: 0, отчетов: 0). Пропущено файлов: 1.\n«" + dir.File("within/Отчеты/y.txt") +
                       "»: отчет поврежден или записан не до конца"},
    };
    // The bound bites.
    EXPECT_EQ(InChild(kMemoryBoundKb, [] { return std::string(300 << 20, 'x').substr(0, 1); }).Out, "out of memory");
    for (const auto& c : cases) {
        const TChildRun run = InChild(kMemoryBoundKb, [&] { return Summary(LoadFolders({dir.File(c.Folder)})); });
        EXPECT_EQ(run.Out, c.Summary) << c.Folder;
        EXPECT_GE(run.GrowthKb, 0) << c.Folder;
        EXPECT_LT(run.GrowthKb, kMemoryBoundKb) << c.Folder;
    }
}

TEST(HostileShare, ABankFileOfNoBanksSizeIsNotRead) {
    TTempDir dir;
    WriteSparse(dir.File("Question.txt"), "1-1-001 Вопрос?\r", 1'000'000'000);
    const TChildRun run = InChild(kMemoryBoundKb, [&] {
        TBank bank;
        try {
            bank.Load(dir.Path());
        } catch (const EInOutError& e) {
            return std::to_string(e.Code());
        }
        return std::string("read");
    });
    EXPECT_EQ(run.Out, std::to_string(EFBIG));
}

// The bank is read with the bank's own line reader: whatever is no bank
// file is refused before a byte of it is read, "Question.txt" with the
// reader's error, an answer file by leaving its level without options.
TEST(HostileShare, TheBankIsReadWithTheBanksOwnReader) {
    TTempDir dir;
    dir.Write("Question.txt", Cp("1-1-001 Первый?\r\n2-1-001 Второй?\r\n3-А-001 Третий?\r\n"));
    dir.Write("Ansver1.txt", Cp("001\r\nДа\r\nНет\r\nНе знаю\r\nИногда\r\nНет\r\n"));
    ASSERT_EQ(::mkfifo(dir.File("Ansver2.txt").c_str(), 0644), 0);
    WriteSparse(dir.File("Ansver3.txt"), "001\r\n", MaxBankFileBytes + 1);
    TBank bank;
    bank.Load(dir.Path());
    const TBankQuestion* first = bank.Find("1-1-001");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->HasEntry);
    EXPECT_EQ(static_cast<const TAnswerEntry&>(*first), (TAnswerEntry {{"Да", "Нет", "Не знаю", "Иногда"}, "Нет"}));
    for (const char* code : {"2-1-001", "3-А-001"}) {
        const TBankQuestion* q = bank.Find(code);
        ASSERT_NE(q, nullptr) << code;
        EXPECT_FALSE(q->HasEntry) << code;
        EXPECT_EQ(static_cast<const TAnswerEntry&>(*q), TAnswerEntry {}) << code;
    }

    fs::create_directories(PathFromUtf8(dir.File("pipe")));
    ASSERT_EQ(::mkfifo(dir.File("pipe/Question.txt").c_str(), 0644), 0);
    fs::create_directories(PathFromUtf8(dir.File("folder/Question.txt")));
    for (const auto& [folder, code] : {std::pair {"pipe", ENODEV}, std::pair {"folder", EISDIR}}) {
        TBank refused;
        try {
            refused.Load(dir.File(folder));
            ADD_FAILURE() << folder << " read";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Code(), code) << folder;
        }
    }
}

// A file system whose files all say they are empty, as the system's own
// files do: the bound holds for the bytes read, not the size told.
class TSizeLies : public TFileSystem {
public:
    long long Size(int) override { return 0; }
};

TEST(HostileShare, TheBoundsHoldForTheBytesReadWhateverTheSizeTold) {
    TTempDir dir;
    const std::string path = WriteReportOf(dir.Path(), Exam(1, {}), TTrainee {}, kMorning);
    std::string grown = dir.Read(path.substr(dir.Path().size() + 1));
    grown.resize(static_cast<std::size_t>(ReportSizeLimit) + 1, '\n');
    dir.Write("Отчеты/grown.txt", grown);
    TSizeLies lies;
    const TLoadResult loaded = LoadFolders({dir.Path()}, lies);
    EXPECT_EQ(loaded.Reports, 1);
    EXPECT_EQ(loaded.Skipped, (std::vector<std::string> {"«" + dir.File("Отчеты/grown.txt") +
                                                         "»: файл больше, чем бывает отчет (4 МБ), и не прочитан"}));
}

TEST(HostileShare, LinksOutAreNeverFollowedAndOnlyPlainFilesAreOpened) {
    TTempDir dir;
    const std::string share = dir.File("share");
    AppendRows(share + "/Журнал.csv", {GoodRow()});
    WriteReportOf(share + "/st", Exam(2, {1}), TTrainee {}, kMorning);
    const std::pair<std::string, std::string> links[] = {
        {"/proc", share + "/proc"},                     // a folder out: named
        {"/proc/kmsg", share + "/st/Отчеты/kmsg.txt"},  // a report's place: named
        {"/proc/self/status", share + "/status"},       // nobody's file out: not named
        {share, share + "/loop"},                       // within: read where it lies
        {share + "/st", share + "/again"},
        {"nowhere", share + "/st/Отчеты/gone.txt"},  // leads nowhere
    };
    for (const auto& [target, link] : links) ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0) << link;
    // Pipes wait for a writer if opened: never opened.
    ASSERT_EQ(::mkfifo((share + "/st/Журнал.csv").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((share + "/pipe.txt").c_str(), 0644), 0);
    ASSERT_EQ(::symlink(share.c_str(), dir.File("named").c_str()), 0);

    // The share by its own name and by a link to it, which was asked for.
    for (const std::string& given : {share, dir.File("named")}) {
        const TLoadResult loaded = LoadFolders({given});
        EXPECT_EQ(loaded.Tests.size(), 2u) << given;
        EXPECT_EQ(loaded.Journals, 1);
        EXPECT_EQ(loaded.Reports, 1);
        EXPECT_EQ(loaded.FoldersRead, 3);  // the share, "st" and its "Отчеты": nothing of /proc
        std::vector<std::string> skipped = loaded.Skipped;
        std::sort(skipped.begin(), skipped.end());
        EXPECT_EQ(skipped,
                  (std::vector<std::string> {
                      "«" + given + "/proc»: ссылка ведет за пределы выбранных папок, в «/proc», и не прочитана",
                      "«" + given + "/st/Журнал.csv»: не обычный файл, а устройство, канал или сокет",
                      "«" + given + "/st/Отчеты/gone.txt»: ссылка никуда не ведет",
                      "«" + given +
                          "/st/Отчеты/kmsg.txt»: ссылка ведет за пределы выбранных папок, в "
                          "«/proc/kmsg», и не прочитана",
                  }));
        EXPECT_TRUE(loaded.Unreadable.empty());
    }
}

// Makes `depth` folders `name` one in another under `root`, with no path
// longer than a name.
void MakeDeepTree(const std::string& root, int depth, const std::string& name = "d") {
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    for (int level = 1; level <= depth && fd >= 0; ++level) {
        ::mkdirat(fd, name.c_str(), 0755);
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
    }
    if (fd >= 0) ::close(fd);
}

// The names in the folder `fd`.
std::vector<std::string> Names(int fd) {
    std::vector<std::string> names;
    DIR* listing = ::fdopendir(::dup(fd));
    if (!listing) return names;
    ::rewinddir(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(listing);
    return names;
}

// Removes the tree at `root`, however deep, in time linear in its size:
// the contents of each folder are moved up into the root before it goes.
void RemoveTree(const std::string& root) {
    const int top = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    int moved = 0;
    for (std::vector<std::string> names; top >= 0 && !(names = Names(top)).empty();) {
        for (const std::string& name : names) {
            if (::unlinkat(top, name.c_str(), 0) == 0) continue;
            const int sub = ::openat(top, name.c_str(), O_RDONLY | O_DIRECTORY);
            for (const std::string& inner : Names(sub))
                ::renameat(sub, inner.c_str(), top, ("moved-" + std::to_string(moved++)).c_str());
            ::close(sub);
            ::unlinkat(top, name.c_str(), AT_REMOVEDIR);
        }
    }
    if (top >= 0) ::close(top);
    ::rmdir(root.c_str());
}

TEST(HostileShare, AFolderTreeIsListedOnceAFolderAndOnlySoDeep) {
    TTempDir dir;
    const std::string root = dir.File("deep");
    AppendRows(root + "/Журнал.csv", {GoodRow()});
    MakeDeepTree(root, 3000);
    // A report ten levels down is read.
    std::string path = root;
    for (int i = 0; i < 10; ++i) path += "/d";
    WriteReportOf(path, Exam(1, {2}), TTrainee {"Глубоков"}, kMorning);
    // Names so long that the path is too long long before the depth is.
    MakeDeepTree(root, 20, std::string(250, 'x'));

    const TLoadResult loaded = LoadFolders({root});
    std::string tooDeep = root;
    for (int i = 0; i <= FolderDepthLimit; ++i) tooDeep += "/d";
    ASSERT_EQ(loaded.Unreadable.size(), 2u);
    EXPECT_EQ(loaded.Unreadable[0], "«" + tooDeep + "»: папка вложена глубже 100 уровней и не прочитана");
    EXPECT_NE(loaded.Unreadable[1].find("»: путь слишком длинный (File name too long)"), std::string::npos);
    const int longNames = static_cast<int>((PATH_MAX - 1 - root.size()) / 251);
    // Each folder once: the root, its "d" down to the limit, the "Отчеты"
    // ten down, and the long names until the path is too long.
    EXPECT_EQ(loaded.FoldersRead, 1 + FolderDepthLimit + 1 + longNames + 1);
    EXPECT_EQ(StatusLine(loaded), "Тестов: 2 (журналов: 1, отчетов: 1). Не удалось прочитать: 2.");
    // A folder given by a path too long is named so too.
    std::string longPath = root;
    while (longPath.size() < PATH_MAX) longPath += "/d";
    EXPECT_EQ(LoadFolders({longPath}).UnreadableGiven,
              std::vector<std::string> {"«" + longPath + "»: путь слишком длинный (File name too long)"});
    // Deeper than remove_all reaches.
    RemoveTree(root);
    EXPECT_FALSE(fs::exists(PathFromUtf8(root)));
}

TEST(HostileShare, TheTrainersFilesAreFoundInHiddenPlacesAndNothingElseCounts) {
    TTempDir dir;
    const std::string home = dir.File("home");
    const std::string work = home + "/.local/share/gmdss-trainer";
    AppendRows(work + "/Журнал.csv", {GoodRow()});
    const TTestState exam = Exam(1, {2});
    // A surname that begins with "." makes a hidden report file.
    const std::string dotted = WriteReportOf(work, exam, TTrainee {".Точкин"}, kMorning);
    ASSERT_EQ(PathFromUtf8(dotted).filename().string()[0], '.');
    for (const std::string& name : BankFiles()) dir.Write("home/.local/share/gmdss-trainer/" + name, "");
    dir.Write("home/.local/share/gmdss-trainer/print.pdf", "%PDF-1.4");
    fs::create_directories(PathFromUtf8(home + "/.cache/x"));
    dir.Write("home/.cache/x/notes.txt", "");
    dir.Write("home/.bashrc", "");
    dir.Write("home/letter.txt", "");
    dir.Write("home/print.pdf", "%PDF-1.4");

    const TLoadResult loaded = LoadFolders({home});
    EXPECT_EQ(StatusLine(loaded), "Тестов: 2 (журналов: 1, отчетов: 1).");
    EXPECT_TRUE(loaded.Skipped.empty());
    EXPECT_EQ(loaded.BankDir, work);
    ASSERT_EQ(loaded.Tests.size(), 2u);
    EXPECT_TRUE(loaded.Tests[0].Surname == ".Точкин" || loaded.Tests[1].Surname == ".Точкин");
}

TEST(HostileShare, WhatATraineeMadeUnreadableIsPassedOverAndNamed) {
    TNoPermissionOverride asUser;
    if (!asUser.Dropped() && ::geteuid() == 0) GTEST_SKIP() << "root keeps its override here";
    TTempDir dir;
    const std::string share = dir.File("share");
    AppendRows(share + "/Журнал.csv", {GoodRow()});
    const std::string locked = WriteReportOf(share, Exam(1, {}), TTrainee {}, kMorning);
    const std::string folder = share + "/closed";
    fs::create_directories(PathFromUtf8(folder));
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0), 0);

    std::ostringstream out, err;
    EXPECT_EQ(RunCommandLine({"--csv", "-", share}, out, err), 0);
    EXPECT_EQ(err.str(), "gmdss-results: не удалось прочитать «" + folder +
                             "»: нет прав доступа\n"
                             "gmdss-results: не удалось прочитать «" +
                             locked +
                             "»: нет прав доступа\n"
                             "Тестов: 1 (журналов: 1, отчетов: 0). Не удалось прочитать: 2. В выборке: 1.\n");
    EXPECT_NE(out.str().find("\r\n2024-05-17;09:05;Иванов"), std::string::npos);
    // A folder given that cannot be read is another matter.
    std::ostringstream none, given;
    EXPECT_EQ(RunCommandLine({"--csv", "-", folder}, none, given), 1);
    EXPECT_EQ(given.str(), "gmdss-results: не удалось прочитать «" + folder + "»: нет прав доступа\n");
    EXPECT_EQ(none.str(), "");
    ::chmod(locked.c_str(), 0644);
    ::chmod(folder.c_str(), 0755);
}

TEST(HostileShare, EnglishReasonsComeWithARussianSentence) {
    const std::pair<int, std::string> cases[] = {
        {EACCES, "нет прав доступа"},
        {ENOENT, "нет такой папки или файла"},
        {ENAMETOOLONG, "путь слишком длинный (File name too long)"},
        {ELOOP, "слишком много ссылок подряд (Too many levels of symbolic links)"},
        {EIO, "ошибка чтения с диска (Input/output error)"},
        {EAGAIN, "файл сейчас недоступен для чтения (Resource temporarily unavailable)"},
        {EPROTO, "ошибка системы (Protocol error)"},
    };
    for (const auto& [err, text] : cases) EXPECT_EQ(ReadFailure(err), text) << err;
}

}  // namespace
}  // namespace gmdss::results
#endif
