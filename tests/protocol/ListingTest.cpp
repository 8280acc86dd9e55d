// The protocol header and the result screen's listing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProtocolFixtures.h"

namespace gmdss {
namespace {

using testing::HeaderOf;
using testing::LogAnswer;
using testing::SmallExam;
using testing::StartedExam;

std::vector<std::string> CpLines(const std::vector<std::string>& utf8) {
    std::vector<std::string> lines;
    for (const auto& line : utf8) lines.push_back(Cp(line));
    return lines;
}

// SmallExam's header carries three questions, one right and two wrong. Its date comes out as day,
// month and a two-digit year, and its time as hour and minute, each joined by hyphens.
TEST(ProtocolHeader, TakesTheStateTheTitleFieldsAndThePassedTime) {
    const TProtocolHeader h = HeaderOf(SmallExam());
    EXPECT_EQ(h.LevelPhrase, Cp("на общий диплом оператора ГМССБ"));
    EXPECT_EQ(h.Surname, Cp("Иванов"));
    EXPECT_EQ(h.FirstName, Cp("Иван"));
    EXPECT_EQ(h.Patronymic, Cp("Иванович"));
    EXPECT_EQ(h.Group, Cp("Группа №"));
    EXPECT_EQ(h.DateText, "05-03-04");
    EXPECT_EQ(h.TimeText, "14-15");
    EXPECT_EQ(h.AskedCount, 3);
    EXPECT_EQ(h.RightCount, 1);
    EXPECT_EQ(h.WrongCount, 2);
}

// Each field is zero-padded to two digits, and the year keeps only its last two digits. For
// example, 2000-01-01 00:00 gives "01-01-00" and "00-00", and 9:05 gives "09-05".
TEST(ProtocolHeader, DateAndTimeAreAlwaysTwoDigitFields) {
    struct Case {
        TDateTime now;
        const char* date;
        const char* time;
    };
    const Case cases[] = {
        {{1999, 12, 31, 23, 59}, "31-12-99", "23-59"},
        {{2000, 1, 1, 0, 0}, "01-01-00", "00-00"},
        {{2010, 10, 9, 9, 5}, "09-10-10", "09-05"},
    };
    for (const Case& c : cases) {
        // The name and group strings are empty here; only the date and time fields are checked.
        const TProtocolHeader h = MakeProtocolHeader(SmallExam(), "", "", "", "", c.now);
        EXPECT_EQ(h.DateText, c.date);
        EXPECT_EQ(h.TimeText, c.time);
    }
}

// Levels 2 and 3 each get their own phrase, beside the general-diploma phrase that SmallExam gives
// in the first test.
TEST(ProtocolHeader, LevelPhraseFollowsTheLevel) {
    EXPECT_EQ(HeaderOf(StartedExam(2)).LevelPhrase, Cp("на ограниченный диплом оператора ГМССБ"));
    EXPECT_EQ(HeaderOf(StartedExam(3)).LevelPhrase, Cp("на диплом оператора радио телефониста"));
}

// Seven header lines come first. After them, each question gets an 87-dash separator and three
// lines: the number with one leading space, the code and the question, then the given answer, then
// the correct answer, each ending in a semicolon.
TEST(ListingLines, SmallExamLineByLine) {
    const TTestState s = SmallExam();
    const std::string separator(87, '-');
    EXPECT_EQ(ListingLines(HeaderOf(s), s), CpLines({
                                                "Протокол экзамена",
                                                "на общий диплом оператора ГМССБ",
                                                "Ф.И.О.: Иванов Иван Иванович, ",
                                                "Группа №",
                                                "Дата: 05-03-04; Время:14-15",
                                                "Получено ответо: 3; Правильных:1; Неправильных:2.",
                                                "В ходе теста были поставлены вопросы:",
                                                separator,
                                                " 1 Вопрос: 1-1-001 Что такое ГМССБ?; ",
                                                "  Ответ слушателя: Глобальная морская система;",
                                                "  Правилный ответ: Глобальная морская система;",
                                                separator,
                                                " 2 Вопрос: 1-2-014 Какой диапазон у УКВ?; ",
                                                "  Ответ слушателя: ПВ;",
                                                "  Правилный ответ: УКВ;",
                                                separator,
                                                " 3 Вопрос: 1-7-099 Сигнал бедствия?; ",
                                                "  Ответ слушателя: Ответ не получен, время истекло;",
                                                "  Правилный ответ: MAYDAY;",
                                            }));
}

// With no questions, the listing stops after the seventh header line with no separator, and all
// three counts read 0.
TEST(ListingLines, NoQuestionsGiveTheSevenHeaderLinesWithZeroCounts) {
    const TTestState s = StartedExam();
    const auto lines = ListingLines(HeaderOf(s), s);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[5], Cp("Получено ответо: 0; Правильных:0; Неправильных:0."));
    EXPECT_EQ(lines[6], Cp("В ходе теста были поставлены вопросы:"));
}

// The name fields are joined with single spaces whatever they hold. Empty fields leave doubled
// spaces, and a field's own spaces stay. The listing, the report and the print items all build
// this third line the same way.
TEST(ListingLines, EmptyNameFieldsKeepTheirSpaces) {
    struct Case {
        const char* surname;
        const char* firstName;
        const char* patronymic;
        const char* line;
    };
    const Case cases[] = {
        {"Петров", "", "Петрович", "Ф.И.О.: Петров  Петрович, "},
        {"", "", "", "Ф.И.О.:   , "},
        {" Петров ", "Пётр", "", "Ф.И.О.:  Петров  Пётр , "},
    };
    const TTestState s = SmallExam();
    for (const Case& c : cases) {
        const TProtocolHeader h =
            MakeProtocolHeader(s, Cp(c.surname), Cp(c.firstName), Cp(c.patronymic), Cp("Группа №"), {});
        // Index 2 is the name line in all three outputs, after the title and the level phrase.
        EXPECT_EQ(ListingLines(h, s)[2], Cp(c.line)) << c.line;
        EXPECT_EQ(ReportLines(h, s)[2], Cp(c.line)) << c.line;
        EXPECT_EQ(PrintItems(h, s)[2].Text, Cp(c.line)) << c.line;
    }
}

TEST(ListingLines, NumbersAreNotPadded) {
    TTestState s = StartedExam();
    // Given and correct answers match, so all ten are right. The codes run 1-1-001 to 1-1-009,
    // then 1-1-000, because n % 10 wraps at ten.
    for (int n = 1; n <= 10; ++n) LogAnswer(s, "1-1-00" + std::to_string(n % 10) + " Вопрос", "а", "а");
    const auto lines = ListingLines(HeaderOf(s), s);
    // The count is 7 header lines plus 4 lines per question (separator and three): 7 + 40.
    ASSERT_EQ(lines.size(), 7u + 40u);
    // The tenth block starts at index 7 + 4 * 9 with its separator, so +1 is its question line. "
    // 10" shows the number keeps one leading space and is not padded to any width.
    EXPECT_EQ(lines[7 + 4 * 9 + 1], Cp(" 10 Вопрос: 1-1-000 Вопрос; "));
    EXPECT_EQ(lines[5], Cp("Получено ответо: 10; Правильных:10; Неправильных:0."));
}

TEST(ListingLines, ReadsOnlyTheEntriesOfTheFinishedTest) {
    // A longer earlier test leaves entries behind in the log.
    TTestState s = SmallExam();
    // These counts describe a finished test of one question while ResultLog still holds
    // SmallExam's three entries. The listing then has one 4-line block and the report one 3-line
    // block.
    s.Position = 2;
    s.RightCount = 1;
    s.WrongCount = 0;
    EXPECT_EQ(ListingLines(HeaderOf(s), s).size(), 7u + 4u);
    EXPECT_EQ(ReportLines(HeaderOf(s), s).size(), 7u + 3u);
}

}  // namespace
}  // namespace gmdss
