// gmdss-results without a window: reading journals and the report files the
// protocol writes, damaged files, each test once, the filters, the pass
// mark, the question statistics and the CSV files.
#include <gtest/gtest.h>

#include <algorithm>

#ifdef _WIN32
#include "HeldOpen.h"
#else
#include <sys/stat.h>
#include <unistd.h>

#include "NoPermissionOverride.h"
#endif

#include "Collection.h"
#include "Export.h"
#include "Paths.h"
#include "Readers.h"
#include "Records.h"
#include "ResultsFixtures.h"

namespace gmdss::results {
namespace {

namespace fs = std::filesystem;
using namespace testing;  // the finished tests and files of ResultsFixtures.h

// kLater is 35 minutes after kMorning, so it falls after a report printed at 09:20, which the
// pairing test needs.
const TDateTime kMorning {2024, 5, 17, 9, 5};
const TDateTime kLater {2024, 5, 17, 9, 40};

// Reads the whole file in binary, so CRLF line ends and code-page bytes reach the readers
// unchanged.
std::string ReadAll(const std::string& path) {
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Returns the codes of questions `numbers` of `level`, each parsed from the bank line the
// fixture's result log holds for that question. For example, Codes(1, {2}) gives 1-1-002, as the
// journal test below shows.
std::vector<std::string> Codes(int level, std::initializer_list<int> numbers) {
    std::vector<std::string> codes;
    for (int n : numbers)
        codes.push_back(TQuestionCode::FromBankLine(Finished(level, 11, n, {}).ResultLog[n].QuestionLine).Utf8());
    return codes;
}

// ---- Report files ---------------------------------------------------------------

TEST(ReportRead, ARealReportReadsBackAsItsExam) {
    TTempDir dir;
    const TTestState s = Exam(1, {2, 5, 12});
    // A group holding a semicolon and quotes must come back whole from the report.
    const TTrainee trainee {"Петров", "Пётр", "Петрович", "Группа №5;\"А\""};
    const std::string path = WriteReportOf(dir.Path(), s, trainee, kMorning);
    const auto read = ReadReport(ReadAll(path), path);
    ASSERT_TRUE(read);
    const TTestRecord& t = read->Test;
    EXPECT_EQ(t.Date, "2024-05-17");
    EXPECT_EQ(t.Time, "09:05");
    EXPECT_EQ(t.Surname, "Петров");
    EXPECT_EQ(t.FirstName, "Пётр");
    EXPECT_EQ(t.Patronymic, "Петрович");
    EXPECT_EQ(t.Group, "Группа №5;\"А\"");
    EXPECT_EQ(t.Level, 1);
    EXPECT_EQ(t.Test, "экзамен");
    EXPECT_TRUE(t.Exam);
    // Twelve questions with three wrong, numbers 2, 5 and 12, leave nine right.
    EXPECT_EQ(std::tie(t.Questions, t.Right, t.Wrong), std::make_tuple(12, 9, 3));
    EXPECT_EQ(t.WrongCodes, Codes(1, {2, 5, 12}));
    EXPECT_EQ(t.AskedCodes, Codes(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // A report holds no station, so this field stays empty.
    EXPECT_EQ(t.Station, "");
    EXPECT_EQ(t.Source, path);
}

TEST(ReportRead, NamesWithSpacesAreToldApartByTheFileName) {
    const struct {
        TTrainee Trainee;
    } cases[] = {
        {{"Римский-Корсаков", "Николай", "Андреевич", "Г1"}},
        {{"Иванов ", "Иван", "Иванович", "Г1"}},  // a space typed after the surname
        {{"Де Ла Торре", "Хуан", "", "Г1"}},      // no patronymic
        // Where the first name ends is not to be told: the surname still is.
        {{"Иванов", "Анна Мария", "Петровна", "Г1"}},
    };
    TTempDir dir;
    int minute = 0;
    for (const auto& c : cases) {
        const TTestState s = Exam(2, {1});
        // Each case gets its own minute, so no two reports share a time.
        const std::string path = WriteReportOf(dir.Path(), s, c.Trainee, TDateTime {2024, 5, 17, 10, minute++});
        const auto read = ReadReport(ReadAll(path), path);
        ASSERT_TRUE(read) << c.Trainee.Surname;
        EXPECT_EQ(read->Test.Surname, c.Trainee.Surname);
        // The first name and patronymic are compared only together, since where a two-word first
        // name ends cannot be told. The first name alone is checked only where it has no space.
        EXPECT_EQ(read->Test.FirstName + " " + read->Test.Patronymic, c.Trainee.FirstName + " " + c.Trainee.Patronymic);
        if (c.Trainee.FirstName.find(' ') == std::string::npos) {
            EXPECT_EQ(read->Test.FirstName, c.Trainee.FirstName);
        }
        EXPECT_EQ(read->Test.Level, 2);
    }
}

TEST(ReportRead, HalfAReportOrAnAlteredOneIsNone) {
    TTempDir dir;
    const TTestState s = Exam(3, {4});
    const std::string path = WriteReportOf(dir.Path(), s, TTrainee {}, kMorning);
    const std::string whole = ReadAll(path);
    ASSERT_TRUE(ReadReport(whole, path));
    // Converts `from` and `to` into the report's code page and fails the test if `from` is absent,
    // so a change in the report cannot pass unnoticed. It returns a copy with the one replacement.
    auto replaced = [&whole](const std::string& from, const std::string& to) {
        std::string text = whole;
        const std::size_t at = text.find(Cp(from));
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, Cp(from).size(), Cp(to));
    };
    // Each case damages the report in one way. «cut at a line end» searches back from three bytes
    // before the end, so the whole last line goes, while «no last line end» drops only its CRLF.
    const std::pair<const char*, std::string> damaged[] = {
        {"empty", ""},
        {"the title alone", whole.substr(0, whole.find("\r\n") + 2)},
        {"cut in the middle", whole.substr(0, whole.size() / 2)},
        {"cut at a line end", whole.substr(0, whole.rfind("\r\n", whole.size() - 3) + 2)},
        {"no last line end", whole.substr(0, whole.size() - 2)},
        {"a line more", whole + "\r\n"},
        {"LF line ends",
         [&] {
             std::string t = whole;
             // Removes the CR of each CRLF, leaving bare LF line ends.
             for (std::size_t at; (at = t.find("\r\n")) != std::string::npos;) t.erase(at, 1);
             return t;
         }()},
        {"UTF-8", Utf8FromCp1251(whole)},
        {"counts that do not add up", replaced("Правильных:11", "Правильных:10")},
        {"counts that miss the wrong answers",
         replaced("Правильных:11; Неправильных:1.", "Правильных:10; Неправильных:2.")},
        {"a count with a leading zero", replaced("Получено ответов: 12", "Получено ответов: 012")},
        {"an unknown level", replaced("радио телефониста", "радиста")},
        {"a label changed", replaced("Ответ слушателя: ", "Ответ: ")},
        {"a month 13", replaced("Дата: 17-05-24", "Дата: 17-13-24")},
        {"a name without spaces", replaced("Иванов Иван Иванович", "ИвановИванИванович")},
    };
    // Every damaged form must read as no report at all.
    for (const auto& [what, bytes] : damaged) EXPECT_FALSE(ReadReport(bytes, path)) << what;
    EXPECT_TRUE(LooksLikeReport(damaged[2].second)) << "half a report is a damaged report, not a foreign file";
}

// ---- Journals -------------------------------------------------------------------

TEST(JournalRead, RowsTheTrainerWritesReadBack) {
    TTempDir dir;
    const std::string path = dir.File("Журнал.csv");
    // Ticks at indices 2 and 6 on level 3 read back as «ВЖ», the third and seventh letters.
    TTopicTicks ticks {};
    ticks[2] = ticks[6] = true;
    // The surname holds an apostrophe, a semicolon and quotes, the first name holds CRLF and the
    // group holds a tab. Only the tab comes back changed, as «?».
    const TTrainee odd {"О'Нил;\"Шон\"", "Шон\r\nМакс", "", "Группа\t1"};
    AppendRows(path, {JournalRowOf(Finished(1, 3, 14, {1, 2}), TTrainee {}, kMorning),
                      JournalRowOf(Finished(3, 1, 16, {}), odd, kLater, "класс-2", ticks),
                      JournalRowOf(Exam(2, {}), TTrainee {}, kLater)});
    const std::string bytes = ReadAll(path);
    ASSERT_TRUE(LooksLikeJournal(bytes));
    const TJournalRead read = ReadJournal(bytes, path);
    EXPECT_EQ(read.Skipped, 0);
    ASSERT_EQ(read.Rows.size(), 3u);
    const TTestRecord& topic = read.Rows[0];
    EXPECT_EQ(std::tie(topic.Date, topic.Time, topic.Surname, topic.Group, topic.Station),
              std::make_tuple(std::string("2024-05-17"), std::string("09:05"), std::string("Иванов"),
                              std::string("Группа 7"), std::string("station-7")));
    // Fourteen questions with two wrong leave twelve right.
    EXPECT_EQ(std::tie(topic.Level, topic.Questions, topic.Right, topic.Wrong), std::make_tuple(1, 14, 12, 2));
    EXPECT_EQ(topic.Test, "3");
    EXPECT_FALSE(topic.Exam);
    EXPECT_EQ(topic.WrongCodes, Codes(1, {1, 2}));
    // Every answer: the key is option 1 in the fixture, the wrong ones chose 2.
    ASSERT_EQ(topic.Answers.size(), 14u);
    std::vector<std::string> asked;
    for (const TAnswer& answer : topic.Answers) asked.push_back(answer.Code.Utf8());
    EXPECT_EQ(asked, Codes(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(std::make_tuple(topic.Answers[1].Code.Utf8(), topic.Answers[1].Option, topic.Answers[1].Right),
              std::make_tuple(std::string("1-1-002"), 2, false));
    EXPECT_EQ(std::tie(topic.Answers[2].Option, topic.Answers[2].Right), std::make_tuple(1, true));
    EXPECT_EQ(topic.Source, path);
    const TTestRecord& letters = read.Rows[1];
    EXPECT_EQ(letters.Test, "ВЖ");
    EXPECT_EQ(letters.Surname, odd.Surname);
    EXPECT_EQ(letters.FirstName, odd.FirstName);
    EXPECT_EQ(letters.Group, "Группа?1");
    EXPECT_EQ(letters.Station, "класс-2");
    EXPECT_TRUE(letters.WrongCodes.empty());
    EXPECT_TRUE(read.Rows[2].Exam);
    EXPECT_EQ(read.Rows[2].Test, "экзамен");
}

TEST(JournalRead, NamesThatBeginLikeFormulasReadBackAsTypedAndExportGuarded) {
    // The name and group typed, as the table shows them, and their field in
    // the journal and in the exported table.
    const struct {
        std::string Typed, Shown, Field;
    } cases[] = {
        {"=1+1", "=1+1", "'=1+1"}, {"+7", "+7", "'+7"}, {"-x", "-x", "'-x"},        {"@a", "@a", "'@a"},
        {"'q", "'q", "''q"},       {"\tx", "?x", "?x"}, {"\rx", "\rx", "\"'\rx\""}, {"норм", "норм", "норм"},
    };
    std::string journal = JournalHead();
    for (const auto& c : cases)
        journal += JournalRowOf(Finished(1, 3, 14, {1}), TTrainee {c.Typed, "Иван", "Иванович", c.Typed}, kMorning);
    const TJournalRead read = ReadJournal(journal, "j");
    EXPECT_EQ(read.Skipped, 0);
    ASSERT_EQ(read.Rows.size(), std::size(cases));
    for (std::size_t i = 0; i < read.Rows.size(); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(read.Rows[i].Surname, c.Shown) << c.Typed;
        EXPECT_EQ(read.Rows[i].Group, c.Shown) << c.Typed;
        // These are the journal's fields for Finished(1, 3, 14, {1}): fourteen asked, thirteen
        // right, one wrong. A leading =, +, - or @ gets an apostrophe, a leading apostrophe is
        // doubled, a tab becomes «?» for good, and a field holding a CR is quoted around its
        // guard.
        const std::string fields = "2024-05-17;09:05;" + c.Field + ";Иван;Иванович;" + c.Field + ";1;3;14;13;1;";
        EXPECT_NE(journal.find("\r\n" + fields), std::string::npos) << c.Typed;
        // The exported table of this one row guards the name and group exactly as the journal
        // does.
        EXPECT_NE(TableCsv(read.Rows, {i}, DefaultPassMark).find("\r\n" + fields), std::string::npos) << c.Typed;
    }
    // The filters see the names as typed.
    for (const auto& [start, shown] : {std::pair {"=", 0u}, std::pair {"'", 4u}}) {
        // «=» matches only row 0 and «'» only row 4, «'q», so the surname filter works on the
        // names as read, not on the guarded fields.
        TFilter filter;
        filter.Surname = start;
        EXPECT_EQ(Select(read.Rows, filter), std::vector<std::size_t> {shown}) << start;
    }
    // A question code of a strange bank is guarded in the statistics too.
    EXPECT_NE(StatsCsv({{"=1-1-01", 1, 1}}).find("\r\n'=1-1-01;1;1;1,000\r\n"), std::string::npos);
}

TEST(JournalRead, RowsWithAndWithoutAnswersStandInOneFile) {
    TTestState test = Finished(1, 3, 3, {2});
    test.BankFingerprint = "0a1b2c3d4e5f";
    const std::string row = JournalRowOf(test, TTrainee {}, kMorning);
    // `old` lacks both the answers and the bank field, while WithoutBank keeps the answers and
    // drops only the bank.
    const std::string old = WithoutAnswers(row);
    const std::string oldHead = WithoutAnswers(JournalHead());
    // `old` ends with CRLF, so the row goes on from old.size() - 2 with its last two fields. First
    // comes each asked code with the option chosen (1 is the key, 2 the wrong answer to question
    // 2), then the bank.
    ASSERT_EQ(row.substr(old.size() - 2), ";1-1-001:1 1-1-002:2 1-1-003:1;0a1b2c3d4e5f\r\n");
    // Whichever of the three heads the file has, every row form under it is read, so the head does
    // not fix the columns of the rows.
    for (const std::string& head : {JournalHead(), WithoutBank(JournalHead()), oldHead}) {
        const TJournalRead read = ReadJournal(head + old + row + old + WithoutBank(row), "j");
        EXPECT_EQ(read.Skipped, 0);
        ASSERT_EQ(read.Rows.size(), 4u);
        EXPECT_TRUE(read.Rows[0].Answers.empty());
        EXPECT_TRUE(read.Rows[0].AskedCodes.empty());
        EXPECT_EQ(read.Rows[1].Answers.size(), 3u);
        EXPECT_EQ(read.Rows[1].Bank, "0a1b2c3d4e5f");
        EXPECT_TRUE(read.Rows[2].Answers.empty());
        EXPECT_EQ(read.Rows[3].Answers.size(), 3u);
        EXPECT_EQ(read.Rows[3].Bank, "");
    }
    // A bank's field that the trainer does not write: a damaged row.
    for (const char* bank : {"0A1B2C3D4E5F", "0a1b2c3d4e5", "0a1b2c3d4e5f0", "0a1b2c3d4e5g", "'0a1b2c3d4e5"}) {
        // Each bank below replaces the last field: upper case, eleven or thirteen digits, a letter
        // past f, and a guarding apostrophe. The whole row is then skipped.
        const std::string forged = row.substr(0, row.rfind(';') + 1) + bank + "\r\n";
        const TJournalRead read = ReadJournal(JournalHead() + forged, "j");
        EXPECT_EQ(read.Skipped, 1) << bank;
        EXPECT_TRUE(read.Rows.empty()) << bank;
    }
    // An answers field that does not agree with its row: the row stays, without answers.
    const std::string body = row.substr(0, old.size() - 2) + ";";
    // The answer lists below are two codes, four codes, option 0 for question 1, option 5, a code
    // not asked, a double space, and junk. Each list is dropped, while the row and its counts
    // stay.
    for (const char* answers :
         {"1-1-001:1 1-1-002:2", "1-1-001:1 1-1-002:2 1-1-003:1 1-1-004:1", "1-1-001:0 1-1-002:2 1-1-003:1",
          "1-1-001:1 1-1-002:2 1-1-003:5", "1-1-001:1 1-1-004:2 1-1-003:1", "1-1-001:1  1-1-002:2 1-1-003:1", "x"}) {
        const TJournalRead read = ReadJournal(JournalHead() + body + answers + "\r\n", "j");
        ASSERT_EQ(read.Rows.size(), 1u) << answers;
        EXPECT_TRUE(read.Rows[0].Answers.empty()) << answers;
        EXPECT_EQ(read.Rows[0].Wrong, 1) << answers;
    }
    // A file that is no journal, though it begins like one.
    EXPECT_FALSE(LooksLikeJournal(oldHead.substr(0, oldHead.size() - 2) + ";x\r\n" + old));
}

TEST(JournalAnswers, TheFieldReadsBackAsWritten) {
    using A = std::vector<TJournalAnswer>;
    // Parses a code the test knows to be valid; value() would throw otherwise.
    const auto Code = [](std::string_view text) { return TQuestionCode::Parse(text).value(); };
    EXPECT_EQ(DecodeJournalAnswers("1-1-003:2 1-2-023:4 1-3-029:0"),
              (A {{Code("1-1-003"), 2}, {Code("1-2-023"), 4}, {Code("1-3-029"), 0}}));
    EXPECT_EQ(DecodeJournalAnswers("3-Б-001:1"), (A {{Code("3-Б-001"), 1}}));
    // The longest code a bank gives, seven characters of three UTF-8 bytes
    // each, is held whole; a longer one is no code of a bank.
    EXPECT_EQ(DecodeJournalAnswers("№№№№№№№:3"), (A {{Code("№№№№№№№"), 3}}));
    // Empty text, blanks at either edge, a missing option or code, a two-digit option, a letter as
    // the option and an eight-character code all decode to nothing.
    for (const char* bad :
         {"", " ", "1-1-003:2 ", " 1-1-003:2", "1-1-003", ":2", "1-1-003:", "1-1-003:12", "1-1-003:a", "№№№№№№№1:3"})
        EXPECT_EQ(DecodeJournalAnswers(bad), std::nullopt) << bad;
}

TEST(JournalRead, DamagedRowsAreSkippedAndCountedTheRestRead) {
    const std::string good = JournalRowOf(Finished(1, 3, 14, {1}), TTrainee {}, kMorning);
    // Splits the good row at every semicolon, without regard to quotes, drops the CRLF after the
    // last field, sets one field and joins them again.
    auto with = [&good](std::size_t column, const std::string& value) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t semi; (semi = good.find(';', start)) != std::string::npos; start = semi + 1)
            fields.push_back(good.substr(start, semi - start));
        fields.push_back(good.substr(start, good.size() - start - 2));
        fields[column] = value;
        std::string row;
        for (std::size_t i = 0; i < fields.size(); ++i) row += (i ? ";" : "") + fields[i];
        return row + "\r\n";
    };
    const std::pair<const char*, std::string> damaged[] = {
        // Without the bank, or the answers too, it is an older row; without the station too, nothing.
        {"three fields short", good.substr(0, good.rfind(';', good.rfind(';', good.rfind(';') - 1) - 1)) + "\r\n"},
        {"a field more", good.substr(0, good.size() - 2) + ";x\r\n"},
        {"a date of another form", with(0, "17.05.2024")},
        {"a month 13", with(0, "2024-13-01")},
        {"a time of another form", with(1, "9:05")},
        {"hour 24", with(1, "24:00")},
        {"level 4", with(6, "4")},
        {"topic 11", with(7, "11")},
        {"topic 0", with(7, "0")},
        {"counts that do not add up", with(10, "3")},
        {"a count not a number", with(8, "14a")},
        {"a stray quote", with(2, "Ива\"нов")},
        {"text after a closing quote", with(2, "\"Иванов\"x")},
    };
    for (const auto& [what, row] : damaged) {
        // Each damaged row stands between good ones, followed by an empty line, so two rows are
        // read and exactly one is skipped.
        const TJournalRead read = ReadJournal(JournalHead() + good + row + "\r\n" + good, "j");
        EXPECT_EQ(read.Skipped, 1) << what;
        EXPECT_EQ(read.Rows.size(), 2u) << what;  // and the empty line is no row
    }
    // Level 3's letters: boxes only, in their order.
    const std::string level3 = JournalRowOf(Finished(3, 1, 16, {}), TTrainee {}, kMorning, "s", [] {
        TTopicTicks t {};
        t[0] = t[1] = true;
        return t;
    }());
    EXPECT_EQ(ReadJournal(JournalHead() + level3, "j").Rows.size(), 1u);
    for (const char* letters : {"БА", "АА", "АЙ", "A"}) {
        std::string row = level3;
        row.replace(row.find("АБ"), std::string("АБ").size(), letters);
        EXPECT_EQ(ReadJournal(JournalHead() + row, "j").Skipped, 1) << letters;
    }
    // A last row cut off, as a copy made while a station appended.
    const TJournalRead cut = ReadJournal(JournalHead() + good + good.substr(0, good.size() - 5), "j");
    // The last row loses its final five bytes, so it is skipped and counted, not read.
    EXPECT_EQ(cut.Rows.size(), 1u);
    EXPECT_EQ(cut.Skipped, 1);
    // Without the byte-order mark it is a journal all the same; another first row is not.
    EXPECT_TRUE(LooksLikeJournal(JournalHead().substr(3) + good));
    EXPECT_FALSE(LooksLikeJournal(CsvRecord(TableColumns()) + good));
    EXPECT_FALSE(LooksLikeJournal(Cp1251FromUtf8(JournalHead().substr(3))));
}

// The journal fed to a reader `piece` bytes at a time, as a file is read.
TJournalRead ReadInPieces(const std::string& bytes, std::size_t piece) {
    // Feed gets consecutive slices, the last one shorter when the size does not divide the length.
    // Finish closes the read and returns its result.
    TJournalReader reader("j");
    for (std::size_t at = 0; at < bytes.size(); at += piece) reader.Feed(std::string_view(bytes).substr(at, piece));
    return reader.Finish();
}

TEST(JournalRead, APieceAtATimeReadsAsTheWholeAndOverlongRowsAreSkipped) {
    const std::string good = JournalRowOf(Finished(1, 3, 14, {1}), TTrainee {}, kMorning);
    // Quotes, doubled quotes and a line end within a field, split anywhere.
    const std::string odd = JournalRowOf(Finished(1, 4, 16, {}), TTrainee {"О'Нил;\"Шон\"", "Шон\r\nМакс"}, kLater);
    // Replacing «Иванов» (12 bytes) with `longest` makes a row of JournalRowLimit - 112 bytes,
    // just under the limit. `tooLong` alone already reaches the limit.
    const std::string longest(JournalRowLimit - good.size() - 100, 'x');
    const std::string tooLong(JournalRowLimit, 'x');
    // The row with the surname `surname`, as a planted file may hold it: the
    // trainer keeps no more than MaxNameLength characters of a name.
    const auto planted = [&good](const std::string& surname) {
        return std::string(good).replace(good.find("Иванов"), std::string("Иванов").size(), surname);
    };
    // Rows and Skipped are what the whole read must give. A cut last row, an overlong surname, a
    // line of a million fields and an unclosed quote each cost one skipped row. A foreign or
    // overlong first row makes no journal and counts nothing.
    const struct {
        const char* What;
        std::string Bytes;
        std::size_t Rows;
        int Skipped;
    } cases[] = {
        {"rows", JournalHead() + good + odd + "\r\n" + good, 3, 0},
        {"LF and CR line ends",
         JournalHead() + good.substr(0, good.size() - 2) + "\n" + odd.substr(0, odd.size() - 2) + "\r", 2, 0},
        {"a last row cut off", JournalHead() + good + odd.substr(0, odd.size() / 2), 1, 1},
        {"a surname as long as a row may be", JournalHead() + planted(longest), 1, 0},
        {"a surname too long for a row", JournalHead() + planted(tooLong) + good, 1, 1},
        {"a line of a million fields", JournalHead() + std::string(1000000, ';') + "\r\n" + good, 1, 1},
        {"an unclosed quote", JournalHead() + good + "\"" + std::string(100000, 'x'), 1, 1},
        {"no journal", CsvRecord(TableColumns()) + good, 0, 0},
        {"the first row too long", JournalHead().substr(0, 10) + tooLong + "\r\n" + good, 0, 0},
    };
    for (const auto& c : cases) {
        const TJournalRead whole = ReadJournal(c.Bytes, "j");
        EXPECT_EQ(whole.Rows.size(), c.Rows) << c.What;
        EXPECT_EQ(whole.Skipped, c.Skipped) << c.What;
        // Pieces of 1, 2 and 7 bytes cut through two-byte letters, CRLF pairs and doubled quotes,
        // and every split must read as the whole does.
        for (std::size_t piece : {1u, 2u, 7u, 4096u}) {
            const TJournalRead read = ReadInPieces(c.Bytes, piece);
            ASSERT_EQ(read.Rows.size(), whole.Rows.size()) << c.What << " " << piece;
            EXPECT_EQ(read.Skipped, whole.Skipped) << c.What << " " << piece;
            for (std::size_t i = 0; i < read.Rows.size(); ++i)
                EXPECT_EQ(std::tie(read.Rows[i].Surname, read.Rows[i].FirstName, read.Rows[i].Test),
                          std::tie(whole.Rows[i].Surname, whole.Rows[i].FirstName, whole.Rows[i].Test))
                    << c.What << " " << piece;
        }
    }
}

// ---- Each test once ----------------------------------------------------------------

class Folders : public ::testing::Test {
protected:
    std::string Dir(const std::string& name) const { return dir_.File(name); }
    // With no folders given, the whole temporary folder is read.
    TLoadResult Load(std::vector<std::string> folders = {}) const {
        if (folders.empty()) folders = {dir_.Path()};
        return LoadFolders(folders);
    }
    TTempDir dir_;
};

TEST_F(Folders, APrintedExamWithARowAndAReportIsOneTest) {
    const TTestState exam = Exam(1, {3, 7});
    // The journal guards a surname and group that begin like formulas; the
    // report holds them as typed.
    for (const TTrainee& trainee : {TTrainee {}, TTrainee {"=X", "Иван", "Иванович", "+Группа"}}) {
        SCOPED_TRACE(trainee.Surname);
        // Each trainee's files go into a folder named by the surname, so the two passes never
        // meet.
        const std::string share = Dir(trainee.Surname);
        AppendRows(share + "/Журнал.csv", {JournalRowOf(exam, trainee, kMorning)});
        // Printed ten minutes later, and again at half past.
        const std::string report = WriteReportOf(share, exam, trainee, TDateTime {2024, 5, 17, 9, 15});
        WriteReportOf(share, exam, trainee, TDateTime {2024, 5, 17, 9, 30});
        // The row and both printings merge into one test. Time and station come from the row, the
        // questions from the report, and the source names the journal and the report printed at
        // 09:15.
        const TLoadResult loaded = Load({share});
        EXPECT_EQ(loaded.Journals, 1);
        EXPECT_EQ(loaded.Reports, 2);
        ASSERT_EQ(loaded.Tests.size(), 1u);
        const TTestRecord& t = loaded.Tests[0];
        EXPECT_EQ(t.Time, "09:05");  // the journal's: when the test ended
        EXPECT_EQ(t.Station, "station-7");
        EXPECT_EQ(t.AskedCodes.size(), 12u);  // the report's
        EXPECT_EQ(t.Source, share + "/Журнал.csv | " + report);
        EXPECT_EQ(std::tie(t.Surname, t.Group), std::tie(trainee.Surname, trainee.Group));
    }
}

TEST_F(Folders, CopiesOfAJournalCountOnceAndRepeatedRowsOfOneFileEach) {
    const std::string row = JournalRowOf(Finished(1, 3, 14, {1}), TTrainee {}, kMorning);
    const std::string other = JournalRowOf(Finished(1, 4, 14, {}), TTrainee {}, kMorning);
    // The same topic test twice within a minute is two tests.
    AppendRows(Dir("share/Журнал.csv"), {row, row, other});
    AppendRows(Dir("copy/station1/Журнал.csv"), {row});
    AppendRows(Dir("copy/station2/Журнал.csv"), {row, row, row, other});
    // Copies merge across files, while repeats within a file stand. The most copies of `row` in
    // any one file is three, in station2; with one `other`, that gives four.
    const TLoadResult loaded = Load();
    EXPECT_EQ(loaded.Journals, 3);
    EXPECT_EQ(loaded.Tests.size(), 4u);  // three of row, one of other
}

TEST_F(Folders, ReportsAndRowsPairOnlyWhenTheyAgreeAndTheRowCameFirst) {
    const TTestState exam = Exam(1, {3, 7});
    const TTestState other = Exam(1, {3, 8});
    // Rows of an older trainer: only a report can give their questions.
    AppendRows(Dir("j/Журнал.csv"),
               {
                   WithoutAnswers(JournalRowOf(exam, TTrainee {}, kMorning)),
                   WithoutAnswers(JournalRowOf(exam, TTrainee {"Петров"}, kMorning)),  // another trainee
                   WithoutAnswers(JournalRowOf(exam, TTrainee {}, kLater)),            // after the printing
                   WithoutAnswers(JournalRowOf(other, TTrainee {}, kMorning)),         // other answers
               });
    // The report printed at 09:20 pairs only with the first row: the same trainee and the same
    // wrong answers, ended at 09:05, before the printing.
    WriteReportOf(Dir("r"), exam, TTrainee {}, TDateTime {2024, 5, 17, 9, 20});
    const TLoadResult loaded = Load();
    ASSERT_EQ(loaded.Tests.size(), 4u);
    int withQuestions = 0;
    for (const TTestRecord& t : loaded.Tests) {
        if (t.AskedCodes.empty()) continue;
        ++withQuestions;
        EXPECT_EQ(std::tie(t.Surname, t.Time), std::make_tuple(std::string("Иванов"), std::string("09:05")));
    }
    EXPECT_EQ(withQuestions, 1);

    // A report whose row is missing is a test of its own, known by its report.
    WriteReportOf(Dir("r"), other, TTrainee {"Сидоров"}, kLater);
    const TLoadResult more = Load();
    ASSERT_EQ(more.Tests.size(), 5u);
    EXPECT_EQ(more.Tests.back().Surname, "Сидоров");
    // A test known by its report alone carries no station.
    EXPECT_EQ(more.Tests.back().Station, "");
}

TEST_F(Folders, DamagedForeignHiddenAndBankFilesAreToldApart) {
    // The row «broken;row» is skipped and counted in SkippedRows, not among the skipped files.
    AppendRows(Dir("a/Журнал.csv"), {JournalRowOf(Finished(1, 3, 14, {1}), TTrainee {}, kMorning), "broken;row\r\n"});
    const std::string report = WriteReportOf(Dir("a/b"), Exam(2, {}), TTrainee {}, kMorning);
    const std::string half = ReadAll(report).substr(0, 300);
    dir_.Write("a/b/Отчеты/half.txt", half);
    dir_.Write("a/notes.txt", "заметки инструктора");
    dir_.Write("a/b/Отчеты/.report-0123456789abcdef.tmp", half);  // a writer's temporary file
    // BankDir is expected to be folder a, where Question.txt and Ansver1.txt lie. Neither file is
    // counted as a journal, a report or a skipped file.
    dir_.Write("a/Question.txt", "");
    dir_.Write("a/Ansver1.txt", "");
    // A hidden folder is still looked into: the junk bearing the journal's name there is named as
    // not a journal.
    fs::create_directories(PathFromUtf8(Dir("a/.hidden")));
    dir_.Write("a/.hidden/Журнал.csv", "junk");
    dir_.Write("a/print.pdf", "%PDF-1.4");
    dir_.Write("a/b/Отчеты/.hidden-notes", "not a report");
    const TLoadResult loaded = Load({Dir("a")});
    EXPECT_EQ(loaded.Tests.size(), 2u);
    EXPECT_EQ(loaded.Journals, 1);
    EXPECT_EQ(loaded.Reports, 1);
    EXPECT_EQ(loaded.SkippedRows, 1);
    // The half report and the junk by the journal's name are the trainer's
    // by name and place; the notes, the PDF and the writer's temporary
    // file are nobody's business.
    EXPECT_EQ(loaded.Skipped, (std::vector<std::string> {
                                  "«" + Dir("a/.hidden/Журнал.csv") + "»: это не журнал и не отчет тренажера",
                                  "«" + Dir("a/b/Отчеты/half.txt") + "»: отчет поврежден или записан не до конца"}));
    EXPECT_TRUE(loaded.Unreadable.empty());
    EXPECT_EQ(loaded.BankDir, Dir("a"));
    EXPECT_EQ(StatusLine(loaded),
              "Тестов: 2 (журналов: 1, отчетов: 1). Пропущено файлов: 2. Пропущено строк журнала: 1.");
    // Folders met twice, nested or named again, are read once.
    EXPECT_EQ(Load({Dir("a"), Dir("a/b"), Dir("a") + "/"}).Tests.size(), 2u);
}

TEST_F(Folders, WhatCannotBeReadIsNamedWithItsReason) {
#ifdef _WIN32
    // On Windows, THeldExclusively keeps the report held. Elsewhere its mode is set to 0, and the
    // test is skipped when the process is root and the override could not be dropped.
    const std::string report = WriteReportOf(Dir("a"), Exam(2, {}), TTrainee {}, kMorning);
    const testing::THeldExclusively held(report);
    ASSERT_TRUE(held.Held());
#else
    testing::TNoPermissionOverride asUser;
    if (!asUser.Dropped() && ::geteuid() == 0) GTEST_SKIP() << "root keeps its override here";
    const std::string report = WriteReportOf(Dir("a"), Exam(2, {}), TTrainee {}, kMorning);
    ASSERT_EQ(::chmod(report.c_str(), 0), 0);
#endif
    // The unreadable report goes to Unreadable and the missing given folder to UnreadableGiven.
    // The status line counts both together, as two.
    const TLoadResult loaded = Load({Dir("a"), Dir("missing")});
    EXPECT_EQ(loaded.Unreadable, (std::vector<std::string> {"«" + report + "»: нет прав доступа"}));
    EXPECT_EQ(loaded.UnreadableGiven,
              (std::vector<std::string> {"«" + Dir("missing") + "»: нет такой папки или файла"}));
    EXPECT_EQ(StatusLine(loaded), "Тестов: 0 (журналов: 0, отчетов: 0). Не удалось прочитать: 2.");
#ifndef _WIN32
    ::chmod(report.c_str(), 0644);
#endif
}

// ---- Filters, pass mark, statistics ---------------------------------------------

TTestRecord Record(const std::string& date, const std::string& surname, const std::string& group, int level, bool exam,
                   int right = 10) {
    // A 12-question test at 10:00 with `right` answers right and the rest wrong. An exam is
    // labelled «экзамен», a topic test «3».
    TTestRecord t;
    t.Date = date;
    t.Time = "10:00";
    t.Surname = surname;
    t.Group = group;
    t.Level = level;
    t.Exam = exam;
    t.Test = exam ? "экзамен" : "3";
    t.Questions = 12;
    t.Right = right;
    t.Wrong = 12 - right;
    return t;
}

// Rows out of time order as a cycle of three, a swapped pair and one in
// place, then a second file with a copy of a row of the first: each test
// once, by date.
TEST(Collector, EveryRowOnceInTimeOrder) {
    // One exam of Иванов for each May day given.
    auto rows = [](std::initializer_list<const char*> days) {
        std::vector<TTestRecord> made;
        for (const char* day : days) made.push_back(Record(std::string("2024-05-0") + day, "Иванов", "г1", 1, true));
        return made;
    };
    TCollector collector;
    // Eight rows make seven tests: the second journal's 2024-05-01 merges with the first journal's
    // row of that day.
    collector.AddJournal(rows({"3", "1", "2", "5", "4", "6"}));
    collector.AddJournal(rows({"1", "7"}));
    std::vector<std::string> dates;
    for (const TTestRecord& test : collector.Finish()) dates.push_back(test.Date);
    EXPECT_EQ(dates, (std::vector<std::string> {"2024-05-01", "2024-05-02", "2024-05-03", "2024-05-04", "2024-05-05",
                                                "2024-05-06", "2024-05-07"}));
}

TEST(Filters, DatesGroupSurnameLevelAndKind) {
    const std::vector<TTestRecord> tests = {
        Record("2024-05-01", "Иванов", "Группа 7", 1, true),
        Record("2024-05-10", "Иванова", "группа 7а", 2, false),
        Record("2024-05-20", "Петров", "Группа 8", 3, true),
        Record("2024-06-01", "Ёлкин", "ГМССБ-1", 1, false),
    };
    // TFilter's fields, in order: first date, last date, group, surname start, level (0 for all)
    // and kind. Both dates are inclusive. The group matches any part of it regardless of case, as
    // «7а» matches «группа 7а», while the surname must match from its start.
    const struct {
        TFilter Filter;
        std::vector<std::size_t> Shown;
    } cases[] = {
        {{}, {0, 1, 2, 3}},
        {{"2024-05-10", "", "", "", 0, TKind::All}, {1, 2, 3}},
        {{"2024-05-10", "2024-05-20", "", "", 0, TKind::All}, {1, 2}},
        {{"", "2024-05-01", "", "", 0, TKind::All}, {0}},
        {{"", "", "ГРУППА 7", "", 0, TKind::All}, {0, 1}},
        {{"", "", "7а", "", 0, TKind::All}, {1}},
        {{"", "", "", "иван", 0, TKind::All}, {0, 1}},
        {{"", "", "", "Ванов", 0, TKind::All}, {}},  // the beginning of the surname
        {{"", "", "", "елк", 0, TKind::All}, {3}},   // "ё" is "е"
        {{"", "", "", "", 1, TKind::All}, {0, 3}},
        {{"", "", "", "", 0, TKind::Exams}, {0, 2}},
        {{"", "", "", "", 0, TKind::Topics}, {1, 3}},
        {{"2024-05-01", "2024-05-31", "группа", "И", 1, TKind::Exams}, {0}},
    };
    for (const auto& c : cases) EXPECT_EQ(Select(tests, c.Filter), c.Shown) << DescribeFilter(c.Filter, 10);
    // The second argument is the exam pass mark, out of 12.
    EXPECT_EQ(DescribeFilter(cases[12].Filter, 9),
              "Отбор: даты с 2024-05-01 по 2024-05-31; группа «группа»; фамилия на «И»; уровень 1; только экзамены. "
              "Проходной балл экзамена: 9 из 12.");
    EXPECT_EQ(DescribeFilter({}, 10), "Отбор: все тесты. Проходной балл экзамена: 10 из 12.");
}

TEST(PassMark, DrivesTheVerdictOfExamsOnly) {
    const TTestRecord exam = Record("2024-05-01", "Иванов", "7", 1, true, 10);
    const TTestRecord topic = Record("2024-05-01", "Иванов", "7", 1, false, 3);
    // An exam passes when Right reaches the mark: 10 right passes at 10, fails at 11, and passes
    // at 0. A topic test has no verdict at all.
    EXPECT_EQ(Verdict(exam, 10), "сдал");
    EXPECT_EQ(Verdict(exam, 11), "не сдал");
    EXPECT_EQ(Verdict(exam, 0), "сдал");
    EXPECT_EQ(Verdict(topic, 0), "");
    // Percent rounds to the nearest whole number: 10/12 is 83.3, giving 83; 11/12 is 91.7, giving
    // 92; 3/12 is 25. With no questions it returns -1.
    EXPECT_EQ(Percent(exam), 83);
    EXPECT_EQ(Percent(Record("2024-05-01", "И", "7", 1, true, 11)), 92);
    EXPECT_EQ(Percent(topic), 25);
    TTestRecord none = topic;
    none.Questions = none.Right = none.Wrong = 0;
    EXPECT_EQ(Percent(none), -1);
}

// A bank stub that knows a single topic, level 1 test 3, of three questions.
class TTwoTopics : public ITopicQuestions {
public:
    std::vector<std::string> TopicCodes(int level, const std::string& test) const override {
        if (level == 1 && test == "3") return {"1-3-001", "1-3-002", "1-3-003"};
        return {};
    }
};

TEST(QuestionStats, AskedFromReportsAndTopicsWrongFromEveryTestHardestFirst) {
    std::vector<TTestRecord> tests(4);
    tests[0].Exam = true;  // known by its report
    tests[0].Questions = 3;
    tests[0].AskedCodes = {"1-1-001", "1-3-002", "1-5-009"};
    tests[0].WrongCodes = {"1-3-002"};
    tests[1].Exam = true;  // known by the journal only: its wrong questions alone
    tests[1].Questions = 12;
    tests[1].WrongCodes = {"1-3-002", "1-5-009"};
    tests[2].Level = 1;  // a topic test of three questions: the bank's topic
    tests[2].Test = "3";
    tests[2].Questions = 3;
    tests[2].WrongCodes = {"1-3-003"};
    tests[3] = tests[2];  // the same topic, though the bank has another count
    tests[3].Questions = 4;
    const TTwoTopics bank;
    int partial = -1;
    // The tally: 1-3-002 is asked by tests 0, 1 and 2 and wrong in 0 and 1, giving 3 asked and 2
    // wrong. 1-3-003 is asked by the topic in test 2 and as a wrong answer in test 3, and wrong in
    // both. 1-5-009 is asked in tests 0 and 1 and wrong in 1.
    const auto stats = QuestionStats(tests, {0, 1, 2, 3}, &bank, &partial);
    EXPECT_EQ(partial, 2);  // the journal's exam and the topic test the bank does not match
    // As often wrong: the larger share first.
    const std::vector<std::tuple<std::string, int, int>> expected = {
        {"1-3-003", 2, 2}, {"1-3-002", 3, 2}, {"1-5-009", 2, 1}, {"1-1-001", 1, 0}, {"1-3-001", 1, 0},
    };
    ASSERT_EQ(stats.size(), expected.size());
    for (std::size_t i = 0; i < stats.size(); ++i)
        EXPECT_EQ(std::make_tuple(stats[i].Code, stats[i].Asked, stats[i].Wrong), expected[i]) << i;
    // Shares print with a comma and three decimals: 2 of 3 gives 0,667.
    EXPECT_EQ(ShareText(stats[0]), "1,000");
    EXPECT_EQ(ShareText(stats[1]), "0,667");
    EXPECT_EQ(ShareText(stats[3]), "0,000");
    // Only the shown tests count; without a bank a topic test adds its wrong questions alone.
    const auto shown = QuestionStats(tests, {2}, nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(std::make_tuple(shown[0].Code, shown[0].Asked, shown[0].Wrong),
              std::make_tuple(std::string("1-3-003"), 1, 1));
}

// ---- CSV ---------------------------------------------------------------------------

TEST(ExportCsv, TheTableAndTheStatisticsInTheJournalsConventions) {
    // The surname's quote is doubled and the field quoted, and so is the group with its semicolon.
    // 9 of 12 gives 75, and below the mark of 10 the verdict is «не сдал».
    TTestRecord t = Record("2024-05-17", "О\"Нил", "7;8", 1, true, 9);
    t.FirstName = "Шон";
    t.WrongCodes = {"1-1-001", "1-2-002", "1-3-003"};
    t.Station = "класс-1";
    t.Source = "/srv/Журнал.csv";
    t.Bank = "3f1c0a9b27de";
    EXPECT_EQ(TableCsv({t}, {0}, 10),
              "\xEF\xBB\xBF"
              "Дата;Время;Фамилия;Имя;Отчество;Группа;Уровень;Тест;Вопросов;Правильных;Неправильных;"
              "Неправильные вопросы;Рабочее место;Процент;Итог;Источник;Банк\r\n"
              "2024-05-17;10:00;\"О\"\"Нил\";Шон;;\"7;8\";1;экзамен;12;9;3;1-1-001 1-2-002 1-3-003;класс-1;75;"
              "не сдал;/srv/Журнал.csv;3f1c0a9b27de\r\n");
    EXPECT_EQ(StatsCsv({{"1-3-002", 3, 2}, {"3-Ж-012", 7, 0}}),
              "\xEF\xBB\xBF"
              "Вопрос;Задано;Неправильно;Доля неправильных\r\n"
              "1-3-002;3;2;0,667\r\n"
              "3-Ж-012;7;0;0,000\r\n");
}

}  // namespace
}  // namespace gmdss::results
