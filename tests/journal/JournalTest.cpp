// The results journal: the row of a finished test, the quoting that keeps
// any name from breaking the file, the file's head, many processes
// appending at once, and the faults that must leave the file as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "NoPermissionOverride.h"
#endif

#include "ProtocolFixtures.h"
#include "Journal.h"
#include "JournalRows.h"
#include "JournalWriter.h"
#include "Programs.h"
#include "TempDir.h"

namespace gmdss::testing {
namespace {

using namespace std::string_literals;

const std::string kHead =
    "\xEF\xBB\xBF"
    "Дата;Время;Фамилия;Имя;Отчество;Группа;Уровень;Тест;Вопросов;Правильных;Неправильных;"
    "Неправильные вопросы;Рабочее место;Ответы;Банк\r\n";

constexpr std::string_view kBank = "3f1c0a9b27de";

std::string RowOf(TTestState s, const TTopicTicks& ticks = {}, const TDateTime& when = March5th2004At1415()) {
    s.BankFingerprint = kBank;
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

std::string ReadFile(const std::string& path) {
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Field(const std::vector<std::string>& fields, TJournalColumn column) {
    return fields[static_cast<std::size_t>(column)];
}

TQuestionCode Code(std::string_view text) { return TQuestionCode::Parse(text).value(); }

// ---- The row ---------------------------------------------------------------------

TEST(JournalRow, AFinishedExamIsOneRowWithTheWrongQuestionsCodes) {
    const TTestState s = SmallExam();  // right, wrong, timed out
    EXPECT_EQ(RowOf(s),
              "2004-03-05;14:15;Иванов;Иван;Иванович;Группа №;1;экзамен;3;1;2;1-2-014 1-7-099;station-7;"
              "1-1-001:2 1-2-014:3 1-7-099:0;3f1c0a9b27de\r\n");
    EXPECT_EQ(JournalHead(), kHead);
    EXPECT_EQ(static_cast<int>(JournalColumns().size()), JournalColumnCount);
}

TEST(JournalRow, DateAndTimeHaveTheirLeadingZeros) {
    const auto fields = JournalFields(HeaderOf(SmallExam()), SmallExam(), {}, TDateTime {2024, 1, 9, 7, 5}, "");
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
        {2, 0, false, {}, "10"},
        {1, ExamChoice, false, {}, "экзамен"},
        {2, ExamChoice, false, {}, "экзамен"},
        // Level 3's "Вперед" takes the ticked boxes whatever the topic list says.
        {3, ExamChoice, false, {2, 6, 10}, "ВЖЛ"},
        {3, 1, false, {0}, "А"},
        {3, 1, true, {0, 1}, "экзамен"},
        // The review of mistakes, at either kind of level.
        {1, ReviewChoice, false, {}, "ошибки"},
        {3, ReviewChoice, false, {0}, "ошибки"},
    };
    for (const TCase& c : cases) {
        TTestState s = SmallExam();
        s.Level = c.Level;
        s.TopicChoice = c.TopicChoice;
        s.RadioExamFlag = c.RadioExam;
        TTopicTicks ticks {};
        for (int box : c.Ticked) ticks[static_cast<std::size_t>(box)] = true;
        const auto fields = JournalFields(HeaderOf(s), s, ticks, March5th2004At1415(), "");
        EXPECT_EQ(Field(fields, TJournalColumn::Test), c.Test) << c.Level << " " << c.TopicChoice;
        EXPECT_EQ(Field(fields, TJournalColumn::Level), std::to_string(c.Level));
        EXPECT_EQ(ReportFileWanted(s), c.Test == "экзамен");
    }
}

TEST(JournalRow, AllRightLeavesTheWrongQuestionsEmpty) {
    TTestState s = StartedExam(2);
    LogAnswer(s, "2-9-041 Какой канал?", "Канал 70", "Канал 70", 4);
    s.QuestionCount = 1;
    EXPECT_EQ(RowOf(s),
              "2004-03-05;14:15;Иванов;Иван;Иванович;Группа №;2;экзамен;1;1;0;;station-7;2-9-041:4;3f1c0a9b27de\r\n");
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
        const std::string row =
            JournalRecord(JournalFields(HeaderOf(s, name, name), s, {}, March5th2004At1415(), "station-7"));
        EXPECT_EQ(row, "2004-03-05;14:15;" + field + ";Иван;Иванович;" + field +
                           ";1;экзамен;3;1;2;1-2-014 1-7-099;station-7;1-1-001:2 1-2-014:3 1-7-099:0;\r\n")
            << name;
    }
}

TEST(JournalCsv, HostileNamesKeepEveryFieldInItsColumn) {
    TTestState s = SmallExam();
    const std::string surname = "Иванов;\"Петров\"\r\nСидоров";
    const std::string group = std::string("Гр\x01уппа;\n№") + '\x1A';
    const TProtocolHeader h = MakeProtocolHeader(s, Cp(surname), Cp("\"\""), Cp(";;"), Cp(group), March5th2004At1415());
    const std::string row = JournalRecord(JournalFields(h, s, {}, March5th2004At1415(), "host;\"x\""));
    bool whole = false;
    const auto records = ParseCsv(JournalHead().substr(3) + row, &whole);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(whole);
    ASSERT_EQ(records[1].size(), 15u);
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
    const std::string second = RowOf(SmallExam(), {}, TDateTime {2004, 3, 5, 14, 16});
    ASSERT_EQ(AppendJournal(Path(), first), 0);
    ASSERT_EQ(AppendJournal(Path(), second), 0);
    EXPECT_EQ(Read(), kHead + first + second);
}

TEST_F(JournalFile, AnEmptyFileGetsTheHeadAndAFileWithRowsNone) {
    dir_.Write("Журнал.csv", "");
    ASSERT_EQ(AppendJournal(Path(), "row\r\n"), 0);
    EXPECT_EQ(Read(), kHead + "row\r\n");
    dir_.Write("Журнал.csv", kHead + "earlier\r\n");
    ASSERT_EQ(AppendJournal(Path(), "row\r\n"), 0);
    EXPECT_EQ(Read(), kHead + "earlier\r\nrow\r\n");
}

// Read back a byte at a time, as a share may hand it out, while another
// station is half-way through its row: the whole rows come, the torn one not.
TEST(JournalRowsRead, WholeRowsComeAndATornLastRowIsSkipped) {
    const std::string row = RowOf(SmallExam());
    const std::string text = kHead + row + row + row.substr(0, row.size() / 2);
    std::vector<TJournalRow> rows;
    TJournalRows reader([&rows](TJournalRow& r) { rows.push_back(std::move(r)); });
    for (char c : text) ASSERT_TRUE(reader.Feed(std::string_view(&c, 1)));
    reader.Finish();
    EXPECT_TRUE(reader.IsJournal());
    EXPECT_EQ(reader.Skipped(), 1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].Surname, "Иванов");
    EXPECT_EQ(rows[1].WrongCodes, (std::vector<std::string> {"1-2-014", "1-7-099"}));
    EXPECT_EQ(rows[1].Answers,
              (std::vector<TJournalAnswer> {
                  {Code("1-1-001"), 2, true}, {Code("1-2-014"), 3, false}, {Code("1-7-099"), 0, false}}));
    TJournalRows foreign([](TJournalRow&) { ADD_FAILURE(); });
    EXPECT_FALSE(foreign.Feed("Дата;Время\r\n" + row));
}

// A journal keeps the first row it was begun with, and its rows keep that
// row's form: one begun before the bank was recorded gets rows without it,
// and so does one begun before the answers were, which has had them since.
// A spool an older trainer left keeps its first row too; its rows go into
// the journal in the journal's form.
TEST_F(JournalFile, AnOlderJournalAndSpoolKeepTheirFirstRowAndItsForm) {
    const std::string row = RowOf(SmallExam());
    const std::string withoutBank = row.substr(0, row.rfind(';')) + "\r\n";
    const std::string head14 = kHead.substr(0, kHead.size() - std::string(";Банк\r\n").size()) + "\r\n";
    const std::string head13 = kHead.substr(0, kHead.size() - std::string(";Ответы;Банк\r\n").size()) + "\r\n";
    const struct {
        std::string Head, Row;
    } cases[] = {{kHead, row},          {kHead.substr(3), row},
                 {head14, withoutBank}, {head14.substr(3), withoutBank},
                 {head13, withoutBank}, {head13.substr(3), withoutBank}};
    for (const auto& c : cases) {
        dir_.Write("Журнал.csv", c.Head + "earlier\r\n");
        ASSERT_EQ(AppendJournal(Path(), row), 0);
        EXPECT_EQ(Read(), c.Head + "earlier\r\n" + c.Row);
    }
    const std::string spool = dir_.File("spool.csv");
    dir_.Write("spool.csv", head13 + "waiting\r\n");
    dir_.Write("Журнал.csv", "");
    TJournalOutcome outcome = WriteJournal(Path(), spool, row);
    EXPECT_EQ(std::tie(outcome.Error, outcome.SpoolError), std::make_tuple(0, 0));
    EXPECT_EQ(Read(), kHead + "waiting\r\n" + row);
    EXPECT_EQ(ReadFile(spool), "");
    // Rows of the full form waiting for a journal without the bank.
    dir_.Write("spool.csv", kHead + row);
    dir_.Write("Журнал.csv", head14);
    outcome = WriteJournal(Path(), spool, row);
    EXPECT_EQ(std::tie(outcome.Error, outcome.SpoolError), std::make_tuple(0, 0));
    EXPECT_EQ(Read(), head14 + withoutBank + withoutBank);
    // A row the journal refuses waits in the spool's own form.
    for (const std::string& waiting : {std::string(), "waiting\r\n"s}) {
        dir_.Write("spool.csv", head14 + waiting);
        dir_.Write("Журнал.csv", "no journal\r\n");
        outcome = WriteJournal(Path(), spool, row);
        EXPECT_EQ(std::tie(outcome.Error, outcome.SpoolError), std::make_tuple(ForeignFileError, 0));
        EXPECT_EQ(ReadFile(spool), head14 + waiting + withoutBank);
    }
}

// Only a row of the full form loses the bank, found past any quoted ";",
// quote or line end in a name; other text stays as it is.
TEST(JournalRowsInForm, CutsTheBankOffTheFullRowsAlone) {
    TTestState s = SmallExam();
    s.BankFingerprint = kBank;
    const std::string hostile =
        JournalRecord(JournalFields(HeaderOf(s, "Ив;ан\r\nов\"", "\";\""), s, {}, March5th2004At1415(), "a;b"));
    const std::string cut = hostile.substr(0, hostile.rfind(';')) + "\r\n";
    EXPECT_EQ(JournalRowsInForm(hostile + hostile, JournalColumnCountWithoutBank), cut + cut);
    EXPECT_EQ(JournalRowsInForm(cut + "row\r\n" + "cut off", JournalColumnCountWithoutBank),
              cut + "row\r\n" + "cut off");
    EXPECT_EQ(JournalRowsInForm(hostile, JournalColumnCount), hostile);
}

// GMDSS_JOURNAL_FILE may name any file, a bank file by mistake among them:
// what holds something but does not begin as a journal is never written.
TEST_F(JournalFile, AFileThatIsNoJournalIsNeverAppendedTo) {
    const std::string question = ReadFile(GMDSS_SAMPLE_DIR "/Question.txt");
    ASSERT_FALSE(question.empty());
    const struct {
        const char* Name;
        std::string Bytes;
        bool Taken;
    } cases[] = {
        {"the bank's questions", question, false},
        {"a line of text", "anything\r\n", false},
        {"the head without its mark", kHead.substr(3) + "row\r\n", true},  // saved by an editor
        {"half the head", kHead.substr(0, kHead.size() / 2), false},
        {"half the head without its mark", kHead.substr(3, kHead.size() / 2), false},
        {"one byte", "x", false},
        {"empty", "", true},
        {"the head alone", kHead, true},
        {"the head and rows", kHead + "row\r\n", true},
    };
    for (const auto& c : cases) {
        dir_.Write("Журнал.csv", c.Bytes);
        const int err = AppendJournal(Path(), "new\r\n");
        if (c.Taken) {
            EXPECT_EQ(err, 0) << c.Name;
            EXPECT_EQ(Read(), (c.Bytes.empty() ? kHead : c.Bytes) + "new\r\n") << c.Name;
        } else {
            EXPECT_EQ(err, ForeignFileError) << c.Name;
            EXPECT_EQ(Read(), c.Bytes) << c.Name;
        }
    }
    // The notice names the file and says what it is.
    EXPECT_EQ(Utf8FromCp1251(JournalFailureText("/srv/gmdss/bank/Question.txt", ForeignFileError)),
              "Результат теста не записан в журнал «/srv/gmdss/bank/Question.txt»: это не журнал (файл не "
              "начинается со строки заголовков журнала), и тренажер в него не пишет. Тест и его протокол работают "
              "как обычно; сообщите об этом преподавателю.");
}

TEST_F(JournalFile, ManyProcessesAppendingAtOnceLoseTearAndInterleaveNothing) {
    constexpr int kProcesses = 24;
    constexpr int kRows = 20;
    const std::string start = dir_.File("start");
    std::vector<TChild> children;
    for (int p = 1; p <= kProcesses; ++p) {
        // Wine under load may refuse a start now and then: a few tries.
        TChild child = -1;
        for (int attempt = 0; attempt < 3 && child == -1; ++attempt) {
            if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
            child = StartProgram(GMDSS_APPEND_HELPER, {Path(), start, std::to_string(p), std::to_string(kRows)});
        }
        if (child == -1) {
            ADD_FAILURE() << "helper " << p << " did not start";
            break;
        }
        children.push_back(child);
    }
    // All of them go, and are waited for, also when one did not start: none
    // is left waiting for the start.
    dir_.Write("start", "");
    for (std::size_t p = 0; p < children.size(); ++p) EXPECT_EQ(WaitProgram(children[p]), 0) << "helper " << p + 1;
    ASSERT_EQ(children.size(), static_cast<std::size_t>(kProcesses));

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

// ---- The spool ----------------------------------------------------------------------

// File operations on a clock of their own: a pause moves it on at once.
class TClockedFileSystem : public TFileSystem, public IWaitClock {
public:
    long long Milliseconds() override { return Now; }
    void Pause(long long milliseconds) override { Now += milliseconds; }
    int Lock(int fd) override {
        ++LockTries;
        return TFileSystem::Lock(fd);
    }
    long long Now = 1000000;
    int LockTries = 0;
};

TEST(JournalSpool, LivesInTheUsersStateFolderOneForEveryJournal) {
#ifdef _WIN32
    const std::string absolute = "C:/state";
#else
    const std::string absolute = "/var/state";
#endif
    const struct {
        std::string StateHome;
        std::string Home;
        std::string Folder;
    } cases[] = {
        {absolute, "/home/u", absolute + "/gmdss-trainer"},
        {"", "/home/u", "/home/u/.local/state/gmdss-trainer"},
        {"state", "/home/u", "/home/u/.local/state/gmdss-trainer"},  // a relative one is invalid
        {"", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(JournalSpoolFolder(c.StateHome, c.Home), c.Folder) << c.StateHome;

    TTempDir dir;
    const std::string spool = JournalSpoolPath("/s", dir.File("Журнал.csv"));
    EXPECT_EQ(spool.substr(0, 11), "/s/journal-");
    EXPECT_EQ(spool.size(), 11u + 16u + 4u);
    EXPECT_EQ(spool.substr(spool.size() - 4), ".csv");
    EXPECT_EQ(JournalSpoolPath("/s", dir.File("sub/../Журнал.csv")), spool);
    EXPECT_NE(JournalSpoolPath("/s", dir.File("Журнал2.csv")), spool);
}

// The journal cannot be written, nor can the spool keep the row: the
// notice says both.
TEST(JournalSpool, ASpoolThatCannotBeWrittenIsInTheNotice) {
    TTempDir dir;
    dir.Write("state", "a file where the spool's folder should be");
    const std::string journal = dir.File("нет папки/Журнал.csv");
    const std::string spool = JournalSpoolPath(dir.File("state"), journal);
    TClockedFileSystem fs;
    const TJournalOutcome outcome = WriteJournal(journal, spool, "row\r\n", fs, fs);
    EXPECT_EQ(outcome.Error, ENOENT);
    EXPECT_EQ(outcome.SpoolError, ENOTDIR);
    EXPECT_EQ(Utf8FromCp1251(JournalNoticeText(journal, spool, outcome)),
              "Результат теста не записан в журнал «" + journal +
                  "»: нет такой папки или файла. Отложить его, чтобы дописать позже, тоже не удалось: «" + spool +
                  "»: часть пути — не папка. Тест и его протокол работают как обычно; сообщите об этом "
                  "преподавателю.");
    // A journal refused alone gets the notice as ever.
    EXPECT_EQ(JournalNoticeText(journal, spool, {ENOENT, 0}), JournalFailureText(journal, ENOENT));
}

// The trainer's writer: the rows go in the order given, on a thread of
// its own, each outcome told; its end waits for what is still to write.
TEST(JournalWriter, WritesTheRowsInOrderAndTellsEachOutcome) {
    TTempDir dir;
    const std::string journal = dir.File("Журнал.csv");
    const std::string spool = JournalSpoolPath(dir.File("state"), journal);
    TClockedFileSystem fs;
    std::mutex mutex;
    std::vector<std::pair<int, bool>> outcomes;  // the journal's error, and whether a row was the job's own
    {
        TJournalWriter writer(
            journal, spool,
            [&](const TJournalOutcome& outcome, bool ownRow) {
                std::lock_guard lock(mutex);
                outcomes.emplace_back(outcome.Error, ownRow);
            },
            fs, fs);
        EXPECT_EQ(writer.Spool(), spool);
        writer.Flush();
        for (const char* row : {"1\r\n", "2\r\n", "3\r\n"}) writer.Append(row);
        EXPECT_TRUE(writer.WaitIdle(std::chrono::seconds(60)));
        EXPECT_EQ(ReadFile(journal), kHead + "1\r\n2\r\n3\r\n");
        writer.Append("4\r\n");
    }
    EXPECT_EQ(ReadFile(journal), kHead + "1\r\n2\r\n3\r\n4\r\n");
    const std::vector<std::pair<int, bool>> expected = {{0, false}, {0, true}, {0, true}, {0, true}, {0, true}};
    EXPECT_EQ(outcomes, expected);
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

// Another process, or another open file description of this one, holding
// the journal's lock: a backup tool or a spreadsheet.
enum class THolder { Process, OpenFileDescription };

class THeldLock {
public:
    THeldLock(const std::string& path, THolder holder) {
        if (holder == THolder::OpenFileDescription) {
            fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            held_ = fd_ >= 0 && ::fcntl(fd_, F_OFD_SETLK, &whole) == 0;
            return;
        }
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(path.c_str(), O_RDONLY);  // reading is enough for a lock
            struct flock whole {};
            whole.l_type = F_RDLCK;
            whole.l_whence = SEEK_SET;
            const char ok = fd >= 0 && ::fcntl(fd, F_SETLK, &whole) == 0 ? '1' : '0';
            if (::write(ready[1], &ok, 1) != 1) ::_exit(1);
            char byte;
            while (::read(release[0], &byte, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char ok = '0';
        held_ = child_ > 0 && ::read(ready[0], &ok, 1) == 1 && ok == '1';
        ::close(ready[0]);
    }
    ~THeldLock() { Release(); }
    THeldLock(const THeldLock&) = delete;
    THeldLock& operator=(const THeldLock&) = delete;

    bool Held() const { return held_; }
    void Release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        if (release_ >= 0) ::close(release_);
        release_ = -1;
        if (child_ > 0) ::waitpid(child_, nullptr, 0);
        child_ = -1;
    }

private:
    int fd_ = -1;
    pid_t child_ = -1;
    int release_ = -1;
    bool held_ = false;
};

class JournalHeldLock : public ::testing::TestWithParam<THolder> {
protected:
    std::string Journal() const { return dir_.File("Журнал.csv"); }
    std::string Spool() const { return JournalSpoolPath(dir_.File("state/gmdss-trainer"), Journal()); }
    std::string Row(int n) const { return RowOf(SmallExam(), {}, TDateTime {2004, 3, 5, 14, n}); }
    TTempDir dir_;
};

TEST_P(JournalHeldLock, TheAppendGivesUpInTimeAndTheRowsComeLaterInOrderOnce) {
    const std::string earlier = Row(0);
    dir_.Write("Журнал.csv", kHead + earlier);
    auto lock = std::make_unique<THeldLock>(Journal(), GetParam());
    ASSERT_TRUE(lock->Held());

    // Two tests end while the lock is held: each waits the bound and no
    // more, and its row waits in the spool, in order.
    TClockedFileSystem fs;
    for (int n = 1; n <= 2; ++n) {
        const long long start = fs.Now;
        const int tries = fs.LockTries;
        const TJournalOutcome outcome = WriteJournal(Journal(), Spool(), Row(n), fs, fs);
        EXPECT_EQ(outcome.Error, EWOULDBLOCK);
        EXPECT_EQ(outcome.SpoolError, 0);
        EXPECT_EQ(fs.Now - start, LockWaitMilliseconds);
        EXPECT_GT(fs.LockTries - tries, 5);
        EXPECT_EQ(Utf8FromCp1251(JournalNoticeText(Journal(), Spool(), outcome)),
                  "Результат теста не записан в журнал «" + Journal() +
                      "»: файл занят: другая программа держит его блокировку. Тест и его протокол работают как "
                      "обычно; сообщите об этом преподавателю.");
    }
    EXPECT_EQ(dir_.Read("Журнал.csv"), kHead + earlier);
    EXPECT_EQ(ReadFile(Spool()), kHead + Row(1) + Row(2));

    // The lock goes; the next start writes them, once.
    lock.reset();
    for (int start = 0; start < 2; ++start) {
        const TJournalOutcome outcome = WriteJournal(Journal(), Spool(), "", fs, fs);
        EXPECT_EQ(outcome.Error, 0);
        EXPECT_EQ(outcome.SpoolError, 0);
    }
    EXPECT_EQ(dir_.Read("Журнал.csv"), kHead + earlier + Row(1) + Row(2));
    EXPECT_FALSE(JournalSpoolWaiting(Spool()));

    // Held again for one test; the next test end writes the waiting row
    // before its own.
    lock = std::make_unique<THeldLock>(Journal(), GetParam());
    ASSERT_TRUE(lock->Held());
    EXPECT_EQ(WriteJournal(Journal(), Spool(), Row(3), fs, fs).Error, EWOULDBLOCK);
    EXPECT_TRUE(JournalSpoolWaiting(Spool()));
    lock.reset();
    const TJournalOutcome outcome = WriteJournal(Journal(), Spool(), Row(4), fs, fs);
    EXPECT_EQ(outcome.Error, 0);
    EXPECT_EQ(outcome.SpoolError, 0);
    EXPECT_EQ(WriteJournal(Journal(), Spool(), Row(5), fs, fs).Error, 0);
    EXPECT_EQ(dir_.Read("Журнал.csv"), kHead + earlier + Row(1) + Row(2) + Row(3) + Row(4) + Row(5));
    EXPECT_EQ(ReadFile(Spool()), "");
}

INSTANTIATE_TEST_SUITE_P(Holders, JournalHeldLock, ::testing::Values(THolder::Process, THolder::OpenFileDescription),
                         [](const auto& holder) {
                             return std::string(holder.param == THolder::Process ? "AnotherProcess"
                                                                                 : "AnOpenFileDescription");
                         });

// A pipe at the journal's path, with a reader or without: nothing waits
// for it and nothing is written to it.
TEST_F(JournalFile, APipeIsNeverWaitedForNorWritten) {
    ASSERT_EQ(::mkfifo(Path().c_str(), 0666), 0);
    const std::string spool = JournalSpoolPath(dir_.File("state"), Path());
    for (const bool reader : {false, true}) {
        const int readFd = reader ? ::open(Path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        TClockedFileSystem fs;
        const TJournalOutcome outcome = WriteJournal(Path(), spool, "row\r\n", fs, fs);
        EXPECT_EQ(outcome.Error, NotPlainFileError) << reader;
        EXPECT_EQ(outcome.SpoolError, 0);
        EXPECT_NE(Utf8FromCp1251(JournalNoticeText(Path(), spool, outcome))
                      .find("«" + Path() + "»: это не обычный файл, а канал, устройство или сокет."),
                  std::string::npos);
        if (readFd >= 0) {
            char byte;
            EXPECT_LE(::read(readFd, &byte, 1), 0) << "nothing went down the pipe";
            ::close(readFd);
        }
    }
    EXPECT_EQ(ReadFile(spool), kHead + "row\r\n" + "row\r\n");
}

// A folder made for a class (group-writable) gets journals its whole group
// may write, whatever the umask of the one who made each; a journal that
// was there already keeps its mode.
TEST_F(JournalFile, ANewJournalIsGroupWritableWhereItsFolderIs) {
    const mode_t umaskBefore = ::umask(022);
    const struct {
        mode_t Folder;
        mode_t Journal;
    } cases[] = {{0775, 0664}, {02775, 0664}, {0755, 0644}};
    for (const auto& c : cases) {
        const std::string folder = MakeTempFolder("share", dir_.Path());
        ASSERT_EQ(::chmod(folder.c_str(), c.Folder), 0);
        ASSERT_EQ(AppendJournal(folder + "/Журнал.csv", "row\r\n"), 0);
        struct stat st {};
        ASSERT_EQ(::stat((folder + "/Журнал.csv").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.Journal) << std::oct << c.Folder;
        // Made before, by someone else's tool.
        ASSERT_EQ(::chmod((folder + "/Журнал.csv").c_str(), 0640), 0);
        ASSERT_EQ(AppendJournal(folder + "/Журнал.csv", "row\r\n"), 0);
        ASSERT_EQ(::stat((folder + "/Журнал.csv").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << std::oct << c.Folder;
    }
    ::umask(umaskBefore);
}

// The classroom set-up of the instructor's guide: a results folder of
// mode 2775 and group "trainees", two trainees with umask 022, each
// appending a row. Both rows land.
TEST_F(JournalFile, TwoTraineesShareOneJournalInTheGuidesGroupFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "two users take root to become";
    constexpr gid_t kTrainees = 64990;
    const uid_t trainees[] = {65534, 65533};
    ASSERT_EQ(::chmod(dir_.Path().c_str(), 0755), 0);
    const std::string folder = dir_.File("results");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::chown(folder.c_str(), 0, kTrainees), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 02775), 0);  // install -d -m 2775 -g trainees
    const std::string journal = folder + "/Журнал.csv";
    std::string rows;
    for (const uid_t uid : trainees) {
        const std::string row = JournalRecord(JournalFields(HeaderOf(SmallExam(), "Trainee" + std::to_string(uid)),
                                                            SmallExam(), {}, March5th2004At1415(), "station"));
        rows += row;
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            const gid_t own = static_cast<gid_t>(uid);
            if (::setgroups(1, &kTrainees) != 0 || ::setgid(own) != 0 || ::setuid(uid) != 0) ::_exit(90);
            ::umask(022);
            const int err = AppendJournal(journal, row);
            ::_exit(err == 0 ? 0 : err > 0 && err < 90 ? err : 91);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "trainee " << uid << ": " << std::strerror(WEXITSTATUS(status));
    }
    EXPECT_EQ(ReadFile(journal), kHead + rows);
    struct stat st {};
    ASSERT_EQ(::stat(journal.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, trainees[0]);
    EXPECT_EQ(st.st_gid, kTrainees);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
}

// A small tmpfs of this process's own mount namespace, filled to the last byte.
TEST_F(JournalFile, AFullDiskIsDiskFullWithNoPartRowAndTheNextAppendAfterwardsIsWhole) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no mount namespace here (needs root): the seam covers a full disk";
    ASSERT_EQ(::mount("tmpfs", dir_.Path().c_str(), "tmpfs", 0, "size=64k"), 0) << std::strerror(errno);
    struct TUnmount {
        std::string Path;
        ~TUnmount() { ::umount2(Path.c_str(), MNT_DETACH); }
    } unmount {dir_.Path()};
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
