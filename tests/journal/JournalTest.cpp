// The results journal: the row of a finished test, the quoting that keeps
// any name from breaking the file, the file's head, many processes
// appending at once, and the faults that must leave the file as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "NoPermissionOverride.h"
#endif

#include "Fixtures.h"
#include "Journal.h"
#include "Programs.h"
#include "TempDir.h"

namespace gmdss::testing {
namespace {

const std::string kHead =
    "\xEF\xBB\xBF"
    "Дата;Время;Фамилия;Имя;Отчество;Группа;Уровень;Тест;Вопросов;Правильных;Неправильных;"
    "Неправильные вопросы;Рабочее место\r\n";

std::string RowOf(const TTestState& s, const TTopicTicks& ticks = {}, const TDateTime& when = March5th2004At1415()) {
    return JournalRecord(JournalFields(HeaderOf(s), s, ticks, when, "station-7"));
}

// The records of a CSV text by RFC 4180 with ";", written apart from the
// code under test: each record's fields, and whether the text ends with a
// line end.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text, bool* endsWhole = nullptr) {
    std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        std::string& field = records.back().back();
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';') {
            records.back().emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            records.emplace_back(1);
        } else {
            field += c;
        }
    }
    if (endsWhole) *endsWhole = records.back() == std::vector<std::string>(1) && !quoted;
    if (records.back() == std::vector<std::string>(1)) records.pop_back();
    return records;
}

std::string Field(const std::vector<std::string>& fields, TJournalColumn column) {
    return Utf8FromCp1251(fields[static_cast<std::size_t>(column)]);
}

// ---- The row ---------------------------------------------------------------------

TEST(JournalRow, AFinishedExamIsOneRowWithTheWrongQuestionsCodes) {
    const TTestState s = SmallExam();  // right, wrong, timed out
    EXPECT_EQ(RowOf(s),
              "2004-03-05;14:15;Иванов;Иван;Иванович;Группа №;1;экзамен;3;1;2;1-2-014 1-7-099;station-7\r\n");
    EXPECT_EQ(JournalHead(), kHead);
    EXPECT_EQ(static_cast<int>(JournalColumns().size()), JournalColumnCount);
}

TEST(JournalRow, DateAndTimeHaveTheirLeadingZeros) {
    const auto fields = JournalFields(HeaderOf(SmallExam()), SmallExam(), {}, TDateTime{2024, 1, 9, 7, 5}, "");
    EXPECT_EQ(Field(fields, TJournalColumn::Date), "2024-01-09");
    EXPECT_EQ(Field(fields, TJournalColumn::Time), "07:05");
}

TEST(JournalRow, TheTestColumnNamesTheTopicTheTickedLettersOrTheExam) {
    struct TCase {
        int Level;
        int TopicChoice;
        bool RadioExam;
        std::vector<int> Ticked;  // boxes 0..10
        std::string Test;
    } cases[] = {
        {1, 3, false, {}, "3"},
        {2, TenthTopicCode, false, {}, "10"},
        {1, ExamChoice, false, {}, "экзамен"},
        {2, ExamChoice, false, {}, "экзамен"},
        // Level 3's "Вперед" takes the ticked boxes whatever the topic list says.
        {3, ExamChoice, false, {2, 6, 10}, "ВЖЛ"},
        {3, 1, false, {0}, "А"},
        {3, 1, true, {0, 1}, "экзамен"},
    };
    for (const TCase& c : cases) {
        TTestState s = SmallExam();
        s.Level = c.Level;
        s.TopicChoice = c.TopicChoice;
        s.RadioExamFlag = c.RadioExam;
        TTopicTicks ticks{};
        for (int box : c.Ticked) ticks[static_cast<std::size_t>(box)] = true;
        const auto fields = JournalFields(HeaderOf(s), s, ticks, March5th2004At1415(), "");
        EXPECT_EQ(Field(fields, TJournalColumn::Test), c.Test) << c.Level << " " << c.TopicChoice;
        EXPECT_EQ(Field(fields, TJournalColumn::Level), std::to_string(c.Level));
    }
}

TEST(JournalRow, AllRightLeavesTheWrongQuestionsEmpty) {
    TTestState s = StartedExam(2);
    LogAnswer(s, "2-9-041 Какой канал?", "Канал 70", "Канал 70");
    s.QuestionCount = 1;
    EXPECT_EQ(RowOf(s), "2004-03-05;14:15;Иванов;Иван;Иванович;Группа №;2;экзамен;1;1;0;;station-7\r\n");
}

TEST(JournalCsv, FieldsAreQuotedWhenTheyHoldSeparatorsQuotesOrLineBreaks) {
    const std::pair<std::string, std::string> cases[] = {
        {"Иванов", "Иванов"},
        {"", ""},
        {"a;b", "\"a;b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"bare\nLF", "\"bare\nLF\""},
        {"bare\rCR", "\"bare\rCR\""},
        // Other control characters become "?": none can break a reader.
        {std::string("nul\0x", 5), "nul?x"},
        {"tab\there", "tab?here"},
        {"eof\x1A\x7F", "eof??"},
        {" spaces kept ", " spaces kept "},
    };
    for (const auto& [text, field] : cases) EXPECT_EQ(CsvField(text), field) << text;
    EXPECT_EQ(CsvRecord({"a", "b;c", ""}), "a;\"b;c\";\r\n");
}

TEST(JournalCsv, AFieldThatBeginsLikeAFormulaGetsOneApostrophe) {
    // The name and group typed, and the field the file holds for them.
    const std::pair<std::string, std::string> cases[] = {
        {"=1+1", "'=1+1"},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+7", "'+7"},
        {"-x", "'-x"},
        {"@a", "'@a"},
        {"'q", "''q"},  // so that a reader takes exactly one away
        {"\rx", "\"'\rx\""},
        {"\tx", "?x"},  // the tab is a "?" already, nothing a spreadsheet runs
        {"норм", "норм"},
        {"a=b", "a=b"},  // only the first character counts
        {"", ""},
    };
    const TTestState s = SmallExam();
    for (const auto& [name, field] : cases) {
        const std::string row = JournalRecord(JournalFields(HeaderOf(s, name, name), s, {}, March5th2004At1415(), "station-7"));
        EXPECT_EQ(row, "2004-03-05;14:15;" + field + ";Иван;Иванович;" + field +
                           ";1;экзамен;3;1;2;1-2-014 1-7-099;station-7\r\n")
            << name;
    }
}

TEST(JournalCsv, HostileNamesKeepEveryFieldInItsColumn) {
    TTestState s = SmallExam();
    const std::string surname = "Иванов;\"Петров\"\r\nСидоров";
    const std::string group = std::string("Гр\x01уппа;\n№") + '\x1A';
    const TProtocolHeader h =
        MakeProtocolHeader(s, Cp(surname), Cp("\"\""), Cp(";;"), Cp(group), March5th2004At1415());
    const std::string row = JournalRecord(JournalFields(h, s, {}, March5th2004At1415(), "host;\"x\""));
    bool whole = false;
    const auto records = ParseCsv(JournalHead().substr(3) + row, &whole);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(whole);
    ASSERT_EQ(records[1].size(), 13u);
    EXPECT_EQ(records[1][2], surname);
    EXPECT_EQ(records[1][3], "\"\"");
    EXPECT_EQ(records[1][4], ";;");
    EXPECT_EQ(records[1][5], "Гр?уппа;\n№?");
    EXPECT_EQ(records[1][6], "1");
    EXPECT_EQ(records[1][12], "host;\"x\"");
}

TEST(JournalFailure, TheNoticeSaysWhatHappenedAndThatTheTestGoesOn) {
    EXPECT_EQ(Utf8FromCp1251(JournalFailureText("/srv/Журнал.csv", ENOSPC)),
              "Результат теста не записан в журнал «/srv/Журнал.csv»: на диске нет места. "
              "Тест и его протокол работают как обычно; сообщите об этом преподавателю.");
    EXPECT_NE(Utf8FromCp1251(JournalFailureText("j.csv", EACCES)).find("нет прав доступа"), std::string::npos);
}

// ---- The file ---------------------------------------------------------------------

class JournalFile : public ::testing::Test {
protected:
    std::string Path() const { return dir_.File("Журнал.csv"); }
    std::string Read() const { return dir_.Read("Журнал.csv"); }
    TTempDir dir_;
};

TEST_F(JournalFile, TheHeadIsWrittenOnceWhenTheFileIsMade) {
    const std::string first = RowOf(SmallExam());
    const std::string second = RowOf(SmallExam(), {}, TDateTime{2004, 3, 5, 14, 16});
    ASSERT_EQ(AppendJournal(Path(), first), 0);
    ASSERT_EQ(AppendJournal(Path(), second), 0);
    EXPECT_EQ(Read(), kHead + first + second);
}

TEST_F(JournalFile, AnEmptyFileGetsTheHeadAndAFileWithRowsNone) {
    dir_.Write("Журнал.csv", "");
    ASSERT_EQ(AppendJournal(Path(), "row\r\n"), 0);
    EXPECT_EQ(Read(), kHead + "row\r\n");
    dir_.Write("Журнал.csv", "anything\r\n");
    ASSERT_EQ(AppendJournal(Path(), "row\r\n"), 0);
    EXPECT_EQ(Read(), "anything\r\nrow\r\n");
}

TEST_F(JournalFile, ManyProcessesAppendingAtOnceLoseTearAndInterleaveNothing) {
    constexpr int kProcesses = 24;
    constexpr int kRows = 20;
    const std::string start = dir_.File("start");
    std::vector<TChild> children;
    for (int p = 1; p <= kProcesses; ++p) {
        const TChild child = StartProgram(GMDSS_APPEND_HELPER, {Path(), start, std::to_string(p), std::to_string(kRows)});
        ASSERT_NE(child, -1) << "helper " << p;
        children.push_back(child);
    }
    dir_.Write("start", "");  // all of them go
    for (std::size_t p = 0; p < children.size(); ++p) EXPECT_EQ(WaitProgram(children[p]), 0) << "helper " << p + 1;

    const std::string text = Read();
    ASSERT_EQ(text.substr(0, kHead.size()), kHead) << "the head, once, at the start";
    bool whole = false;
    const auto records = ParseCsv(text.substr(3), &whole);
    EXPECT_TRUE(whole);
    ASSERT_EQ(records.size(), 1u + kProcesses * kRows);
    std::map<std::string, int> seen;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const auto& f = records[r];
        ASSERT_EQ(f.size(), 13u) << "row " << r;
        const std::string id = f[12].substr(std::string("station-").size());
        const std::string tag = f[2].substr(std::string("Иванов;\"").size());
        EXPECT_EQ(f[2], "Иванов;\"" + tag);
        EXPECT_EQ(f[3], std::string(4000, 'x'));
        EXPECT_EQ(f[4], "Иванович\r\n" + tag);
        EXPECT_EQ(f[5], "Группа №" + id);
        EXPECT_EQ(tag.substr(0, id.size() + 1), id + "-");
        EXPECT_EQ(f[11], "1-1-001 1-3-029");
        ++seen[tag];
    }
    for (int p = 1; p <= kProcesses; ++p)
        for (int n = 1; n <= kRows; ++n)
            EXPECT_EQ(seen[std::to_string(p) + "-" + std::to_string(n)], 1) << p << "-" << n;
}

// ---- Faults -----------------------------------------------------------------------

// File operations with one step failing.
class TFailingFileSystem : public TFileSystem {
public:
    enum class TStep { Open, Lock, HalfWrite, Sync };
    explicit TFailingFileSystem(TStep step) : step_(step) {}

    int OpenAppend(const std::string& path) override {
        return step_ == TStep::Open ? Fail(EACCES) : TFileSystem::OpenAppend(path);
    }
    int Lock(int fd) override { return step_ == TStep::Lock ? Fail(ENOLCK) : TFileSystem::Lock(fd); }
    long Write(int fd, const void* data, std::size_t size) override {
        if (step_ != TStep::HalfWrite) return TFileSystem::Write(fd, data, size);
        if (written_) return Fail(ENOSPC);
        written_ = true;
        return TFileSystem::Write(fd, data, size / 2);
    }
    int Sync(int fd) override { return step_ == TStep::Sync ? Fail(EIO) : TFileSystem::Sync(fd); }

private:
    static int Fail(int err) {
        errno = err;
        return -1;
    }
    TStep step_;
    bool written_ = false;
};

TEST_F(JournalFile, AFailingStepLeavesTheFileAsItWasAndSaysWhy) {
    const struct {
        TFailingFileSystem::TStep Step;
        int Error;
    } cases[] = {
        {TFailingFileSystem::TStep::Open, EACCES},
        {TFailingFileSystem::TStep::Lock, ENOLCK},
        {TFailingFileSystem::TStep::HalfWrite, ENOSPC},
        {TFailingFileSystem::TStep::Sync, EIO},
    };
    const std::string earlier = RowOf(SmallExam());
    for (const auto& c : cases) {
        dir_.Write("Журнал.csv", kHead + earlier);
        TFailingFileSystem fs(c.Step);
        EXPECT_EQ(AppendJournal(Path(), RowOf(SmallExam()), fs), c.Error);
        EXPECT_EQ(Read(), kHead + earlier) << c.Error;
        // A new file that fails keeps no half head either.
        std::filesystem::remove(PathFromUtf8(Path()));
        TFailingFileSystem fresh(c.Step);
        EXPECT_EQ(AppendJournal(Path(), RowOf(SmallExam()), fresh), c.Error);
        EXPECT_EQ(dir_.Exists("Журнал.csv") ? Read() : "", "") << c.Error;
        // And the next append, with nothing failing, is whole.
        ASSERT_EQ(AppendJournal(Path(), earlier), 0);
        EXPECT_EQ(Read(), kHead + earlier);
    }
}

// Permission bits, a mount namespace: Linux's. On Windows a folder's
// access is its ACL, which Wine does not enforce, and Wine run as root
// writes a read-only file all the same.
#ifndef _WIN32
TEST_F(JournalFile, AReadOnlyFolderOrFileIsAccessDeniedAndChangesNothing) {
    TNoPermissionOverride asUser;
    if (!asUser.Dropped() && ::geteuid() == 0) GTEST_SKIP() << "root keeps its override here";
    ASSERT_EQ(::chmod(dir_.Path().c_str(), 0555), 0);
    EXPECT_EQ(AppendJournal(Path(), RowOf(SmallExam())), EACCES);
    EXPECT_FALSE(dir_.Exists("Журнал.csv"));
    ASSERT_EQ(::chmod(dir_.Path().c_str(), 0755), 0);

    dir_.Write("Журнал.csv", kHead);
    ASSERT_EQ(::chmod(Path().c_str(), 0444), 0);
    EXPECT_EQ(AppendJournal(Path(), RowOf(SmallExam())), EACCES);
    EXPECT_EQ(Read(), kHead);
}

// A small tmpfs of this process's own mount namespace, filled to the last byte.
TEST_F(JournalFile, AFullDiskIsDiskFullWithNoPartRowAndTheNextAppendAfterwardsIsWhole) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no mount namespace here (needs root): the seam covers a full disk";
    ASSERT_EQ(::mount("tmpfs", dir_.Path().c_str(), "tmpfs", 0, "size=64k"), 0) << std::strerror(errno);
    struct TUnmount {
        std::string Path;
        ~TUnmount() { ::umount2(Path.c_str(), MNT_DETACH); }
    } unmount{dir_.Path()};
    const std::string earlier = RowOf(SmallExam());
    ASSERT_EQ(AppendJournal(Path(), earlier), 0);
    const int filler = ::open(dir_.File("filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(filler, 0);
    const std::string block(4096, 'f');
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    while (::write(filler, block.data(), 1) > 0) {
    }
    ::close(filler);

    EXPECT_EQ(AppendJournal(Path(), RowOf(SmallExam()) + std::string(8000, 'x')), ENOSPC);
    EXPECT_EQ(Read(), kHead + earlier);
    std::filesystem::remove(dir_.File("filler"));
    ASSERT_EQ(AppendJournal(Path(), earlier), 0);
    EXPECT_EQ(Read(), kHead + earlier + earlier);
}
#endif

}  // namespace
}  // namespace gmdss::testing
