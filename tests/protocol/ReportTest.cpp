// The report file: whether one is wanted, its name, its lines and writing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

#include "NoPermissionOverride.h"
#endif

#include "ProtocolFixtures.h"
#include "Errors.h"
#include "Paths.h"
#include "ReportWriter.h"
#include "TempDir.h"

namespace gmdss {
namespace {

namespace fs = std::filesystem;
using testing::HeaderOf;
using testing::LogAnswer;
using testing::SmallExam;
using testing::StartedExam;

TEST(ReportFileWanted, Table) {
    struct Case {
        int level;
        int topicChoice;
        bool radioExam;
        bool wanted;
    };
    // In these cases, levels 1 and 2 want a file with topic choice 11 but not with 5 or 0. Level 3
    // wants one when the radio-exam flag is set, whatever the topic.
    const Case cases[] = {
        {1, 11, false, true}, {2, 11, false, true}, {3, 11, false, false}, {1, 5, false, false},
        {2, 0, false, false}, {3, 4, true, true},   {3, 0, true, true},    {3, 11, true, true},
    };
    for (const Case& c : cases) {
        TTestState s;
        s.Level = c.level;
        s.TopicChoice = c.topicChoice;
        s.RadioExamFlag = c.radioExam;
        EXPECT_EQ(ReportFileWanted(s), c.wanted)
            << "level " << c.level << " topic " << c.topicChoice << " radio exam " << c.radioExam;
    }
}

TEST(ReportFileName, NamesTheSurnameGroupDateAndTime) {
    const TTestState s = SmallExam();
    // The name is "Отчеты/", the surname, "_N", the group, "Date_" with the date, "Time_" with the
    // time, and ".txt". Empty fields leave "_N" in place. Number 1 gives the bare name, and other
    // numbers add "_12" and the like before ".txt".
    EXPECT_EQ(ReportFileName(HeaderOf(s)), Cp("Отчеты/Иванов_NГруппа №Date_05-03-04Time_14-15.txt"));
    EXPECT_EQ(ReportFileName(HeaderOf(s, "", "")), Cp("Отчеты/_NDate_05-03-04Time_14-15.txt"));
    EXPECT_EQ(ReportFileName(HeaderOf(s, "Ив/ан\\ов:", "Гр: 1/2")),
              Cp("Отчеты/Ив_ан_ов__NГр_ 1_2Date_05-03-04Time_14-15.txt"));
    EXPECT_EQ(ReportFileNameNumbered(HeaderOf(s), 1), ReportFileName(HeaderOf(s)));
    EXPECT_EQ(ReportFileNameNumbered(HeaderOf(s), 12), Cp("Отчеты/Иванов_NГруппа №Date_05-03-04Time_14-15_12.txt"));
}

TEST(SafeNamePart, ReplacesOnlySlashBackslashAndColon) {
    // Under this rule wildcards, dots and "№" pass through unchanged.
    EXPECT_EQ(SafeNamePart(Cp("a/b\\c:d №1 .. *?")), Cp("a_b_c_d №1 .. *?"));
}

TEST(WindowsSafeNamePart, ReplacesWhatWindowsRefusesAndStepsAroundDevices) {
    const std::pair<std::string, std::string> cases[] = {
        {"Иванов", "Иванов"},
        {"", ""},
        {"a/b\\c:d", "a_b_c_d"},
        {"<>\"|?*", "______"},
        {"tab\there\x01\x1F", "tab_here__"},
        {"del\x7F №1", "del\x7F №1"},
        // Windows would drop dots and spaces at the end.
        {"Иванов.", "Иванов_"},
        {"a. . ", "a____"},
        {"...", "___"},
        {" a.b c", " a.b c"},
        // Device names, alone or before an extension, in any case.
        {"CON", "CON_"},
        {"con", "con_"},
        {"Nul.txt", "Nul_.txt"},
        {"NUL .x", "NUL _.x"},
        {"prn", "prn_"},
        {"AUX.", "AUX_"},
        {"COM1", "COM1_"},
        {"lpt9.a.b", "lpt9_.a.b"},
        {"CONIN$", "CONIN$_"},
        {"conout$", "conout$_"},
        {"COM", "COM"},
        {"COM10", "COM10"},
        {"CONSOLE", "CONSOLE"},
        {"LPTx", "LPTx"},
        {".CON", ".CON"},
    };
    // Control characters below 0x20 become underscores, but 0x7F stays. Each dot or space at the
    // end becomes an underscore. A reserved device name, whether alone or before the first dot and
    // in any case, gets an underscore after it. "COM", "COM10", "CONSOLE", "LPTx" and a name
    // starting with a dot are not devices.
    for (const auto& [text, safe] : cases) EXPECT_EQ(WindowsSafeNamePart(Cp(text)), Cp(safe)) << text;
}

// The Windows build names its reports by the Windows rule, the Linux build
// keeps every character but the three.
TEST(ReportFileName, TheWindowsBuildTakesTheWindowsRule) {
#ifdef _WIN32
    const char* const expected = "Отчеты/con__Na_b_Date_05-03-04Time_14-15.txt";
#else
    const char* const expected = "Отчеты/con_Na?b.Date_05-03-04Time_14-15.txt";
#endif
    // On Windows "con" gains an underscore, and in "a?b." the question mark and the trailing dot
    // are replaced. The other build replaces only slash, backslash and colon, so both parts stay
    // as typed.
    EXPECT_EQ(ReportFileName(HeaderOf(SmallExam(), "con", "a?b.")), Cp(expected));
}

TEST(ReportFileName, TooLongNamesAreCutByWholeCharactersToFit255Bytes) {
    const TTestState s = SmallExam();
    std::string surname, group;
    // Measured in UTF-8, each "Щ" takes two bytes and each "№" three. The file part must fit 255
    // bytes without falling below 253, for numbers that lengthen the tail by 0, 2 and 5
    // characters.
    for (int i = 0; i < 200; ++i) surname += "Щ";
    for (int i = 0; i < 120; ++i) group += "№";
    for (int number : {1, 2, 1000}) {
        const std::string name = ReportFileNameNumbered(HeaderOf(s, surname, group), number);
        const std::string file = Utf8FromCp1251(name.substr(Cp("Отчеты/").size()));
        EXPECT_LE(file.size(), 255u) << number;
        EXPECT_GE(file.size(), 253u) << number;  // cut no further than needed
        const std::size_t n = name.find("_N");
        ASSERT_NE(n, std::string::npos);
        // The kept surname lies between the folder prefix and the first "_N", which works because
        // these surnames contain no "_N".
        const std::string keptSurname = name.substr(Cp("Отчеты/").size(), n - Cp("Отчеты/").size());
        EXPECT_EQ(Cp(surname).rfind(keptSurname, 0), 0u) << "the surname keeps its beginning";
        EXPECT_FALSE(keptSurname.empty());
        const std::string tail = "Date_05-03-04Time_14-15" + (number > 1 ? "_" + std::to_string(number) : "") + ".txt";
        // The date, time, number and extension are never cut; only the surname and group give way.
        EXPECT_EQ(name.substr(name.size() - tail.size()), tail);
    }
    // A name that fits is left alone.
    EXPECT_EQ(ReportFileName(HeaderOf(s, std::string(100, 'a'), std::string(100, 'b'))),
              Cp("Отчеты/") + std::string(100, 'a') + "_N" + std::string(100, 'b') + "Date_05-03-04Time_14-15.txt");
}

TEST(ReportLines, TwelveQuestionsGiveFortyThreeLines) {
    TTestState s = StartedExam();
    // Seven heading lines plus three per question make 7 + 36 = 43; the report has no separators.
    for (int n = 1; n <= 12; ++n) LogAnswer(s, "1-1-001 Вопрос", "Да", n % 2 ? "Да" : "Нет");
    EXPECT_EQ(ReportLines(HeaderOf(s), s).size(), 43u);
}

// Writing, in a scratch folder that holds "Отчеты".
class WriteReportTest : public ::testing::Test {
protected:
    // Each test gets its own temporary base holding an empty "Отчеты". The writer does not create
    // that folder, as the missing-folder test shows.
    void SetUp() override {
        base_ = testing::MakeTempFolder("gmdss-report");
        reports_ = base_ + "/Отчеты";
        fs::create_directory(PathFromUtf8(reports_));
    }
    void TearDown() override {
        std::error_code ec;  // "Отчеты" may be gone
        // Write permission is given back first so that remove_all can clear a folder a test left
        // read-only.
        fs::permissions(PathFromUtf8(reports_), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(PathFromUtf8(base_));
    }

    // The names in "Отчеты" as the file system lists them, in UTF-8.
    std::vector<std::string> Files() const { return testing::NamesIn(reports_); }
    static std::string Read(const std::string& path) {
        std::ifstream in(PathFromUtf8(path), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // WriteReport returns the name relative to the base in CP1251, so it is turned back into UTF-8
    // before opening.
    std::string ReadReport(const std::string& cp1251Name) const {
        return Read(base_ + "/" + Utf8FromCp1251(cp1251Name));
    }
    void Put(const std::string& utf8Name, const std::string& content) const {
        std::ofstream(PathFromUtf8(reports_ + "/" + utf8Name), std::ios::binary) << content;
    }

    std::string base_;
    std::string reports_;
};

// Compared with the listing, the report has CR LF endings, no question numbers and no separators,
// and it spells its labels "Получено ответов" and "Правильный ответ".
const char* const kSmallExamReport =
    "Протокол экзамена\r\n"
    "на общий диплом оператора ГМССБ\r\n"
    "Ф.И.О.: Иванов Иван Иванович, \r\n"
    "Группа №\r\n"
    "Дата: 05-03-04; Время:14-15\r\n"
    "Получено ответов: 3; Правильных:1; Неправильных:2.\r\n"
    "В ходе теста были поставлены вопросы:\r\n"
    "Вопрос: 1-1-001 Что такое ГМССБ?; \r\n"
    "Ответ слушателя: Глобальная морская система;\r\n"
    "Правильный ответ: Глобальная морская система;\r\n"
    "Вопрос: 1-2-014 Какой диапазон у УКВ?; \r\n"
    "Ответ слушателя: ПВ;\r\n"
    "Правильный ответ: УКВ;\r\n"
    "Вопрос: 1-7-099 Сигнал бедствия?; \r\n"
    "Ответ слушателя: Ответ не получен, время истекло;\r\n"
    "Правильный ответ: MAYDAY;\r\n";

const char* const kSmallExamName = "Иванов_NГруппа №Date_05-03-04Time_14-15.txt";

// The returned name is relative to the base, and the folder ends up with exactly one file.
TEST_F(WriteReportTest, WritesTheGoldenBytes) {
    const TTestState s = SmallExam();
    const std::string name = WriteReport(HeaderOf(s), s, base_);
    EXPECT_EQ(name, Cp("Отчеты/") + Cp(kSmallExamName));
    EXPECT_EQ(Files(), std::vector<std::string> {kSmallExamName});
    const std::string bytes = ReadReport(name);
    EXPECT_EQ(bytes, Cp(kSmallExamReport));
    // CP1251 from the first byte ("Про"), no byte-order mark, CR LF at the end.
    EXPECT_EQ(bytes.substr(0, 3), "\xCF\xF0\xEE");
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
}

TEST_F(WriteReportTest, UnsafeCharactersStayInsideTheReportsFolder) {
    const TTestState s = SmallExam();
    const TProtocolHeader header = HeaderOf(s, "../..\\x:y", "a/b");
    const std::string name = WriteReport(header, s, base_);
    // Slashes, backslash and colon become underscores while the dots stay, so no path separator is
    // left and the file lands directly in "Отчеты".
    EXPECT_EQ(Files(), std::vector<std::string> {".._.._x_y_Na_bDate_05-03-04Time_14-15.txt"});
    std::string expected;
    for (const auto& line : ReportLines(header, s)) expected += line + "\r\n";
    EXPECT_EQ(ReadReport(name), expected);
}

// The bare name is taken by other content, so the report goes to _2. Then changed content differs
// from both files and takes _3; numbering skips 1 because number 1 is the bare name.
TEST_F(WriteReportTest, DifferentContentUnderTheSameNameGoesToTheNextFreeNumber) {
    TTestState s = SmallExam();
    Put(kSmallExamName, "an earlier exam");
    EXPECT_EQ(WriteReport(HeaderOf(s), s, base_), Cp("Отчеты/Иванов_NГруппа №Date_05-03-04Time_14-15_2.txt"));
    s.ResultLog[1].GivenAnswer = Cp("Другое");
    EXPECT_EQ(WriteReport(HeaderOf(s), s, base_), Cp("Отчеты/Иванов_NГруппа №Date_05-03-04Time_14-15_3.txt"));
    EXPECT_EQ(Files(), (std::vector<std::string> {"Иванов_NГруппа №Date_05-03-04Time_14-15.txt",
                                                  "Иванов_NГруппа №Date_05-03-04Time_14-15_2.txt",
                                                  "Иванов_NГруппа №Date_05-03-04Time_14-15_3.txt"}));
    // Files that were already there are never overwritten when their content differs.
    EXPECT_EQ(Read(reports_ + "/" + kSmallExamName), "an earlier exam");
    EXPECT_EQ(Read(reports_ + "/Иванов_NГруппа №Date_05-03-04Time_14-15_2.txt"), Cp(kSmallExamReport));
}

TEST_F(WriteReportTest, IdenticalContentIsReplacedInPlace) {
    const TTestState s = SmallExam();
    const std::string first = WriteReport(HeaderOf(s), s, base_);
    // Matching content gives back the same name and adds no file.
    EXPECT_EQ(WriteReport(HeaderOf(s), s, base_), first);
    // A longer file that starts with the same bytes is not the same report.
    Put("Иванов_NГруппа №Date_05-03-04Time_14-15_2.txt", Cp(kSmallExamReport) + "x");
    EXPECT_EQ(WriteReport(HeaderOf(s), s, base_), first);
    EXPECT_EQ(Files().size(), 2u);
    EXPECT_EQ(ReadReport(first), Cp(kSmallExamReport));
}

#ifndef _WIN32
// Report names are easy to foresee. Whatever is put at one beforehand is a
// taken name, looked at and never opened, and stays as it was: a pipe (a
// writer that opened it would wait for a reader), a link, even one to the
// same report, a folder.
TEST_F(WriteReportTest, APipeALinkOrAFolderAtTheNameIsTakenAndLeftAlone) {
    const TTestState s = SmallExam();
    const std::string first = reports_ + "/" + kSmallExamName;
    const std::string same = base_ + "/same.txt";
    // same.txt holds exactly the report's bytes, so a followed link would look like a match; the
    // expected _2 shows the writer does not follow it.
    std::ofstream(PathFromUtf8(same), std::ios::binary) << Cp(kSmallExamReport);
    const struct {
        const char* What;
        std::function<bool()> Make;
        mode_t Type;
    } cases[] = {
        {"pipe", [&] { return ::mkfifo(first.c_str(), 0600) == 0; }, S_IFIFO},
        {"link", [&] { return ::symlink(same.c_str(), first.c_str()) == 0; }, S_IFLNK},
        {"folder", [&] { return ::mkdir(first.c_str(), 0700) == 0; }, S_IFDIR},
    };
    for (const auto& c : cases) {
        // The folder is rebuilt for each case so only the prepared object sits at the bare name.
        fs::remove_all(PathFromUtf8(reports_));
        fs::create_directory(PathFromUtf8(reports_));
        ASSERT_TRUE(c.Make()) << c.What;
        // The writer runs on its own thread so that a write blocked on opening the pipe can be
        // timed out.
        auto writer = std::async(std::launch::async, [&] { return WriteReport(HeaderOf(s), s, base_); });
        // Should the writer wait in the pipe after all, a writer at the
        // other end lets it go on, and the test fails rather than hangs.
        if (writer.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            // Opening write-only with O_NONBLOCK fails at once if no reader holds the pipe, so
            // this rescue never blocks itself.
            if (const int fd = ::open(first.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0) ::close(fd);
            ADD_FAILURE() << "the writer waited on the " << c.What;
        }
        // get() rethrows whatever WriteReport threw, so an error fails this case instead of
        // escaping silently.
        EXPECT_EQ(writer.get(), Cp("Отчеты/Иванов_NГруппа №Date_05-03-04Time_14-15_2.txt")) << c.What;
        struct stat st {};
        // lstat describes the name itself rather than what a link points to, so the link is seen
        // as a link.
        ASSERT_EQ(::lstat(first.c_str(), &st), 0) << c.What;
        EXPECT_EQ(st.st_mode & S_IFMT, c.Type) << c.What;
        EXPECT_EQ(Read(reports_ + "/Иванов_NГруппа №Date_05-03-04Time_14-15_2.txt"), Cp(kSmallExamReport));
    }
    EXPECT_EQ(Read(same), Cp(kSmallExamReport));
}
#endif

// Random name parts that come in the order given, then "z1", "z2", ...
class TScriptedNames : public TFileSystem {
public:
    explicit TScriptedNames(std::vector<std::string> parts) : parts_(std::move(parts)) {}
    std::string RandomNamePart() override {
        ++Asked;
        // Asked counts every call from 1. Once the script runs out, the part is "z" with the call
        // count, so the third call with two parts gives "z3".
        return Asked <= static_cast<int>(parts_.size()) ? parts_[static_cast<std::size_t>(Asked - 1)]
                                                        : "z" + std::to_string(Asked);
    }
    int Asked = 0;

private:
    std::vector<std::string> parts_;
};

TEST_F(WriteReportTest, ALeftoverTemporaryFileNeitherBlocksNorIsTouched) {
    Put(".report-1.tmp", "interrupted");
    const TTestState s = SmallExam();
    // The first part, "1", names the leftover ".report-1.tmp", so the writer must ask again; Asked
    // reaching 2 shows exactly one retry.
    TScriptedNames names({"1", "2"});  // the first name is the leftover's
    EXPECT_EQ(WriteReport(HeaderOf(s), s, base_, names), Cp("Отчеты/") + Cp(kSmallExamName));
    EXPECT_EQ(names.Asked, 2);
    EXPECT_EQ(Files(), (std::vector<std::string> {".report-1.tmp", kSmallExamName}));
    EXPECT_EQ(Read(reports_ + "/.report-1.tmp"), "interrupted");
    EXPECT_EQ(ReadReport(Cp("Отчеты/") + Cp(kSmallExamName)), Cp(kSmallExamReport));
}

// Records the steps that put the report on disk.
class TRecordingFileSystem : public TFileSystem {
public:
    // Each override records its step and then calls the base, so the real write still happens.
    int Sync(int fd) override {
        Steps.push_back("sync file");
        return TFileSystem::Sync(fd);
    }
    int Rename(const std::string& from, const std::string& to, bool replace) override {
        Steps.push_back("rename");
        return TFileSystem::Rename(from, to, replace);
    }
    int SyncFolder(const std::string& folder) override {
        Steps.push_back("sync folder " + folder);
        if (FolderSyncError != 0) {
            // A failure is reported like the base calls: errno is set and -1 returned.
            errno = FolderSyncError;
            return -1;
        }
        return TFileSystem::SyncFolder(folder);
    }
    std::vector<std::string> Steps;
    int FolderSyncError = 0;
};

// The new name is on disk only once the folder is: the folder is synced
// after the rename, and a failure there is an error like any other.
TEST_F(WriteReportTest, TheFolderIsSyncedAfterTheRename) {
    const TTestState s = SmallExam();
    TRecordingFileSystem recording;
    WriteReport(HeaderOf(s), s, base_, recording);
    // The file is synced before the rename and the folder after it. The folder path is the reports
    // folder as given in UTF-8.
    EXPECT_EQ(recording.Steps, (std::vector<std::string> {"sync file", "rename", "sync folder " + reports_}));

    recording.FolderSyncError = EIO;
    try {
        WriteReport(HeaderOf(s), s, base_, recording);
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        // EIO gives the text "I/O error 5".
        EXPECT_STREQ(e.what(), "I/O error 5");
    }
    // The failing folder sync comes after the rename has already replaced the same-content file,
    // so only the report remains.
    EXPECT_EQ(Files(), std::vector<std::string> {kSmallExamName}) << "no temporary file left";
}

TEST_F(WriteReportTest, AMissingFolderIsPathNotFoundAndIsNotCreated) {
    // Only "Отчеты" is removed and the base stays, so the error must come from the missing reports
    // folder.
    fs::remove(PathFromUtf8(reports_));
    const TTestState s = SmallExam();
    try {
        WriteReport(HeaderOf(s), s, base_);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "Path not found");
    }
    EXPECT_FALSE(fs::exists(PathFromUtf8(reports_)));
    EXPECT_TRUE(fs::is_empty(PathFromUtf8(base_)));
}

// Permission bits are POSIX: a Windows folder's access is its ACL, which
// Wine does not enforce, so only the seam covers it there.
#ifndef _WIN32
TEST_F(WriteReportTest, AReadOnlyFolderIsAccessDenied) {
    ASSERT_EQ(::chmod(reports_.c_str(), 0555), 0);
    const testing::TNoPermissionOverride asUser;  // root would write anyway
    // The test skips when privileges could not be dropped and the folder still reads as writable,
    // since the bits are not enforced there.
    if (!asUser.Dropped() && ::access(reports_.c_str(), W_OK) == 0)
        GTEST_SKIP() << "permission bits do not hold here; the seam test covers it";
    const TTestState s = SmallExam();
    try {
        WriteReport(HeaderOf(s), s, base_);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "Access denied");
    }
    EXPECT_TRUE(Files().empty());
}
#endif

// File operations that fail at one chosen step, after `allowedBytes` bytes
// for a write.
class TFailingFileSystem : public TFileSystem {
public:
    // Each instance fails exactly one step; every other call goes straight to the base.
    enum class TStep { CreateTemp, Write, Sync, Close, Rename };
    TFailingFileSystem(TStep step, int err, std::size_t allowedBytes = 0)
        : step_(step), err_(err), allowed_(allowedBytes) {}

    int CreateNew(const std::string& path) override {
        return step_ == TStep::CreateTemp ? Fail() : TFileSystem::CreateNew(path);
    }
    long Write(int fd, const void* data, std::size_t size) override {
        // With allowedBytes set, writes pass at most that many bytes in total and then fail. So
        // 100 leaves a partly written temporary file before ENOSPC, and 0 fails the first write.
        if (step_ != TStep::Write) return TFileSystem::Write(fd, data, size);
        if (allowed_ == 0) return Fail();
        const long n = TFileSystem::Write(fd, data, std::min(size, allowed_));
        if (n > 0) allowed_ -= static_cast<std::size_t>(n);
        return n;
    }
    int Sync(int fd) override { return step_ == TStep::Sync ? Fail() : TFileSystem::Sync(fd); }
    int Close(int fd) override {
        // The real close runs first so the descriptor is released even when the failure is then
        // reported.
        const int result = TFileSystem::Close(fd);
        return step_ == TStep::Close ? Fail() : result;
    }
    int Rename(const std::string& from, const std::string& to, bool replace) override {
        return step_ == TStep::Rename ? Fail() : TFileSystem::Rename(from, to, replace);
    }

private:
    int Fail() {
        errno = err_;
        return -1;
    }
    TStep step_;
    int err_;
    std::size_t allowed_;
};

TEST_F(WriteReportTest, AFailedWriteLeavesNoFileAndTheEarlierOneIntactAndARetrySucceeds) {
    using TStep = TFailingFileSystem::TStep;
    struct Case {
        const char* what;
        TStep step;
        int err;
        std::size_t allowedBytes;
        const char* text;
    };
    const Case cases[] = {
        {"no permission", TStep::CreateTemp, EACCES, 0, "Access denied"},
        {"disk full half-way", TStep::Write, ENOSPC, 100, "Disk full"},
        {"disk full at once", TStep::Write, ENOSPC, 0, "Disk full"},
        {"sync", TStep::Sync, EIO, 0, "I/O error 5"},
        {"close", TStep::Close, EIO, 0, "I/O error 5"},
        {"rename", TStep::Rename, EACCES, 0, "Access denied"},
    };
    TTestState s = SmallExam();
    const std::string name = kSmallExamName;
    // Each case starts from a fresh folder with an earlier file at the name. Whichever step fails,
    // only that file must remain, unchanged, so no temporary file is left behind. A plain retry
    // must then succeed; its content differs, so it goes to _2 and makes two files.
    for (const Case& c : cases) {
        fs::remove_all(PathFromUtf8(reports_));
        fs::create_directory(PathFromUtf8(reports_));
        Put(name, "an earlier exam");
        TFailingFileSystem failing(c.step, c.err, c.allowedBytes);
        try {
            WriteReport(HeaderOf(s), s, base_, failing);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const EInOutError& e) {
            EXPECT_STREQ(e.what(), c.text) << c.what;
            // Code() gives back the errno value the failing step set.
            EXPECT_EQ(e.Code(), c.err) << c.what;
        }
        EXPECT_EQ(Files(), std::vector<std::string> {name}) << c.what;
        EXPECT_EQ(Read(reports_ + "/" + name), "an earlier exam") << c.what;

        const std::string written = WriteReport(HeaderOf(s), s, base_);
        EXPECT_EQ(ReadReport(written), Cp(kSmallExamReport)) << c.what;
        EXPECT_EQ(Files().size(), 2u) << c.what;
    }
}

}  // namespace
}  // namespace gmdss
