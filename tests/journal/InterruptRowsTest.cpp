// The row of a test interrupted before its last question: the answers given
// under the test's whole question count. A reader that requires Right +
// Wrong == Questions skips it and reads the rest of the file; this reader
// takes it as interrupted, and the review counts its wrong answers as
// mistakes like any row's.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Journal.h"
#include "JournalRows.h"
#include "ProtocolFixtures.h"
#include "Review.h"
#include "TempDir.h"
#include "Text.h"

namespace gmdss::testing {
namespace {

// A twelve-question exam left on its fifth question: right, wrong, right
// and a time-out so far.
TTestState ExamLeftOnItsFifth() {
    TTestState s = StartedExam();
    LogAnswer(s, "1-1-001 Что такое ГМССБ?", "Система", "Система", 2);
    LogAnswer(s, "1-2-014 Какой диапазон у УКВ?", "ПВ", "УКВ", 3);
    LogAnswer(s, "1-3-029 Что такое ЦИВ?", "Вызов", "Вызов", 1);
    LogAnswer(s, "1-7-099 Сигнал бедствия?", "Ответ не получен, время истекло", "MAYDAY");
    s.QuestionCount = ExamQuestionCount;
    return s;
}

std::string InterruptedRow(const TTestState& s) {
    return JournalRecord(InterruptedJournalFields(HeaderOf(s), s, {}, March5th2004At1415(), "station-7"));
}

const std::string kFinished =
    "2004-03-05;14:00;Петров;Пётр;Петрович;Группа №;1;3;2;1;1;1-3-002;station-7;1-3-001:1 1-3-002:4\r\n";
const std::string kInterrupted =
    "2004-03-05;14:15;Иванов;Иван;Иванович;Группа №;1;экзамен;12;2;2;1-2-014 1-7-099;station-7;"
    "1-1-001:2 1-2-014:3 1-3-029:1 1-7-099:0;\r\n";
// The same row in a journal begun before the bank's column.
const std::string kInterruptedWithoutBank = kInterrupted.substr(0, kInterrupted.size() - 3) + "\r\n";

// The rows a reader of the rule before interrupted rows takes, written apart
// from the code under test: plain rows whose counts add up, each as its
// surname; the others are skipped and counted.
std::vector<std::string> RowsByTheOldRule(const std::string& journal, int& skipped) {
    std::vector<std::string> surnames;
    std::istringstream lines(journal.substr(journal.find("\r\n") + 2));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields(1);
        for (const char c : line) {
            if (c == ';')
                fields.emplace_back();
            else
                fields.back().push_back(c);
        }
        const auto count = [&fields](TJournalColumn column) {
            return std::stoi(fields[static_cast<std::size_t>(column)]);
        };
        if (fields.size() < JournalColumnCountWithoutAnswers ||
            count(TJournalColumn::Right) + count(TJournalColumn::Wrong) != count(TJournalColumn::Questions)) {
            ++skipped;
            continue;
        }
        surnames.push_back(fields[static_cast<std::size_t>(TJournalColumn::Surname)]);
    }
    return surnames;
}

std::vector<TJournalRow> ReadRows(const std::string& journal, int& skipped) {
    std::vector<TJournalRow> rows;
    TJournalRows reader([&rows](TJournalRow& row) { rows.push_back(std::move(row)); });
    reader.Feed(journal);
    reader.Finish();
    skipped = reader.Skipped();
    return rows;
}

TEST(InterruptedRow, HoldsTheAnswersGivenUnderTheWholeQuestionCount) {
    const TTestState s = ExamLeftOnItsFifth();
    EXPECT_EQ(InterruptedRow(s), kInterrupted);
    // Only the question count tells it from the row of a finished test.
    std::string finished = kInterrupted;
    finished.replace(finished.find(";12;"), 4, ";4;");
    EXPECT_EQ(JournalRecord(JournalFields(HeaderOf(s), s, {}, March5th2004At1415(), "station-7")), finished);
}

TEST(InterruptedRow, AReaderOfTheOldRuleSkipsItAndReadsTheRest) {
    const std::string journal = JournalHead() + kFinished + kInterrupted + kFinished;
    int skipped = 0;
    EXPECT_EQ(RowsByTheOldRule(journal, skipped), (std::vector<std::string> {"Петров", "Петров"}));
    EXPECT_EQ(skipped, 1);
}

TEST(InterruptedRow, ThisReaderTakesItAsInterruptedWithTheAnswersGiven) {
    for (const std::string* interrupted : {&kInterrupted, &kInterruptedWithoutBank}) {
        int skipped = -1;
        const std::vector<TJournalRow> rows = ReadRows(JournalHead() + kFinished + *interrupted + kFinished, skipped);
        EXPECT_EQ(skipped, 0);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_FALSE(rows[0].Interrupted);
        EXPECT_FALSE(rows[2].Interrupted);
        const TJournalRow& row = rows[1];
        EXPECT_TRUE(row.Interrupted);
        EXPECT_TRUE(row.Exam);
        EXPECT_EQ(row.Questions, 12);
        EXPECT_EQ(row.Right, 2);
        EXPECT_EQ(row.Wrong, 2);
        ASSERT_TRUE(row.Answers.has_value());
        std::vector<bool> right;
        for (const TJournalAnswer& answer : *row.Answers) right.push_back(answer.Right);
        EXPECT_EQ(right, (std::vector<bool> {true, false, true, false}));
        EXPECT_EQ(row.Answers->back().Option, 0);
    }
}

// Rows as a hostile classmate or a damaged file may hold them.
TEST(InterruptedRow, FormsOfTheCounts) {
    const std::string head = "2004-03-05;14:15;Иванов;Иван;Иванович;Группа №;1;экзамен;";
    const struct {
        const char* name;
        std::string row;
        bool read;
        bool interrupted;
        int answers;  // -1: none read
    } cases[] = {
        {"left on its first question", head + "12;0;0;;station-7;\r\n", true, true, 0},
        {"more answered than asked",
         head + "3;2;2;1-2-014 1-7-099;station-7;1-1-001:2 1-2-014:3 1-3-029:1 1-7-099:0\r\n", false, false, -1},
        {"interrupted without an answers column", head + "12;2;2;1-2-014 1-7-099;station-7\r\n", false, false, -1},
        {"answers disagreeing with the counts", head + "12;2;2;1-2-014 1-7-099;station-7;1-1-001:2 1-2-014:3\r\n", true,
         true, -1},
        {"a time-out counted right", head + "12;1;0;;station-7;1-1-001:0\r\n", true, true, -1},
        {"a count over the most questions", head + "101;2;2;;station-7;\r\n", false, false, -1},
    };
    for (const auto& c : cases) {
        int skipped = -1;
        const std::vector<TJournalRow> rows = ReadRows(JournalHead() + c.row, skipped);
        ASSERT_EQ(rows.size(), c.read ? 1u : 0u) << c.name;
        EXPECT_EQ(skipped, c.read ? 0 : 1) << c.name;
        if (!c.read) continue;
        EXPECT_EQ(rows[0].Interrupted, c.interrupted) << c.name;
        EXPECT_EQ(rows[0].Answers ? static_cast<int>(rows[0].Answers->size()) : -1, c.answers) << c.name;
    }
}

TEST(InterruptedRow, TheReviewCountsItsWrongAnswersAsMistakes) {
    TTempDir dir;
    // 1-3-029, wrong before, is answered right in the interrupted test: once
    // is not enough to close it.
    const std::string before =
        "2004-03-04;10:00;Иванов;Иван;Иванович;Группа №;1;3;1;0;1;1-3-029;station-7;1-3-029:2\r\n";
    dir.Write("journal.csv", JournalHead() + before + kInterrupted);
    const TTrainee trainee = {Cp("Иванов"), Cp("Иван"), Cp("Иванович"), Cp("Группа №")};
    const TReviewRead read = ReadReview(dir.File("journal.csv"), trainee, 1);
    EXPECT_EQ(read.Error, 0);
    EXPECT_EQ(read.Skipped, 0);
    EXPECT_EQ(read.Codes, (std::vector<std::string> {"1-2-014", "1-7-099", "1-3-029"}));
}

}  // namespace
}  // namespace gmdss::testing
