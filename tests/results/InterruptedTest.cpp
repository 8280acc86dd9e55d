// Tests interrupted before their last question, in gmdss-results: shown as
// «прерван», counted as attempts and never as passes; no pass figure,
// average or item analysis is fed by them. One of them has as many right
// answers as a pass needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Analysis.h"
#include "CommandLine.h"
#include "Export.h"
#include "Readers.h"
#include "RecordSheet.h"
#include "ResultsFixtures.h"

namespace gmdss::results {
namespace {

using namespace testing;  // the finished tests and files of ResultsFixtures.h

// The row of `s`, the questions answered so far, left with `questions` in all.
std::string InterruptedRowOf(TTestState s, int questions, const TTrainee& t, const TDateTime& when) {
    s.QuestionCount = questions;
    return JournalRecord(InterruptedJournalFields(HeaderFor(s, t, when), s, {}, when, Cp("station-7")));
}

// Иванов fails an exam, then leaves the next with eleven right; Петров
// passes one and leaves a topic test.
std::string Journal() {
    const TTrainee petrov {"Петров", "Пётр", "Петрович"};
    return JournalHead() + JournalRowOf(Exam(1, {1, 2, 3}), TTrainee {}, {2024, 5, 17, 9, 0}) +
           InterruptedRowOf(Finished(1, ExamChoice, 11, {}), ExamQuestionCount, TTrainee {}, {2024, 5, 17, 10, 0}) +
           JournalRowOf(Exam(1, {}), petrov, {2024, 5, 17, 9, 30}) +
           InterruptedRowOf(Finished(1, 3, 2, {2}), 13, petrov, {2024, 5, 17, 11, 0});
}

constexpr int kPass = DefaultPassMark;

TEST(Interrupted, IsAnAttemptNeverAPass) {
    const TJournalRead read = ReadJournal(Journal(), "j");
    ASSERT_EQ(read.Skipped, 0);
    const std::vector<TTestRecord>& tests = read.Rows;
    ASSERT_EQ(tests.size(), 4u);
    std::vector<std::string> verdicts;
    for (const TTestRecord& test : tests) verdicts.push_back(Verdict(test, kPass));
    EXPECT_EQ(verdicts, (std::vector<std::string> {"не сдал", "прерван", "сдал", "прерван"}));
    EXPECT_EQ(Percent(tests[1]), 92);  // of all twelve questions

    const std::vector<std::size_t> all = {0, 1, 2, 3};
    const std::vector<TTraineeSummary> trainees = Trainees(tests, all);
    ASSERT_EQ(trainees.size(), 2u);
    // Both exams are attempts; the best is the one finished, the last the one left.
    EXPECT_EQ(trainees[0].Exams, 2);
    EXPECT_EQ(trainees[0].BestExam, std::optional<std::size_t> {0});
    EXPECT_EQ(trainees[0].LastExam, std::optional<std::size_t> {1});
    EXPECT_EQ(trainees[1].Exams, 1);

    const std::vector<TGroupSummary> groups = Groups(tests, trainees, kPass);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].Exams, 3);
    EXPECT_EQ(groups[0].PassedLastExam, 1);
    EXPECT_EQ(groups[0].ExamAverage, std::optional<double> {10.5});  // (9 + 12) / 2

    const TRecordSheet sheet = MakeRecordSheet(tests, trainees, "Группа 7", kPass);
    ASSERT_EQ(sheet.Lines.size(), 2u);
    EXPECT_EQ(sheet.Lines[0].Verdict, TVerdict::Interrupted);
    EXPECT_EQ(sheet.Lines[0].Right, 11);
    EXPECT_EQ(sheet.Lines[0].Questions, 12);
    EXPECT_EQ(sheet.Passed, 1);
}

TEST(Interrupted, TheItemAnalysisLeavesItOutAndTheStatisticsTakeItsAnswers) {
    const std::vector<TTestRecord> tests = ReadJournal(Journal(), "j").Rows;
    const std::vector<std::size_t> all = {0, 1, 2, 3};
    const TItemAnalysis items = AnalyseItems(tests, all, nullptr);
    EXPECT_EQ(items.TestsWithAnswers, 2);
    EXPECT_EQ(items.TestsInterrupted, 2);
    EXPECT_EQ(WithoutAnswersLine(items), "Прерванных тестов (в анализ вопросов не вошли): 2.");
    for (const TItemStat& item : items.Items) EXPECT_EQ(item.Asked, 2) << item.Code;

    int partial = -1;
    const std::vector<TQuestionStat> stats = QuestionStats(tests, all, nullptr, &partial);
    EXPECT_EQ(partial, 0);
    const auto first = std::find_if(stats.begin(), stats.end(), [](auto& s) { return s.Code == "1-1-001"; });
    ASSERT_NE(first, stats.end());
    EXPECT_EQ(first->Asked, 4);
    EXPECT_EQ(first->Wrong, 1);
    const auto second = std::find_if(stats.begin(), stats.end(), [](auto& s) { return s.Code == "1-1-002"; });
    ASSERT_NE(second, stats.end());
    EXPECT_EQ(second->Wrong, 2);
}

TEST(Interrupted, TheCommandLineShowsItAsInterrupted) {
    TTempDir dir;
    std::filesystem::create_directory(PathFromUtf8(dir.File("results")));
    dir.Write("results/Журнал.csv", Journal());
    std::ostringstream out, err;
    ASSERT_EQ(RunCommandLine({"--csv", dir.File("table.csv"), "--trainees", dir.File("trainees.csv"), "--items",
                              dir.File("items.csv"), dir.File("results")},
                             out, err),
              0)
        << err.str();
    EXPECT_NE(err.str().find("Прерванных тестов (в анализ вопросов не вошли): 2."), std::string::npos) << err.str();
    const std::string table = dir.Read("table.csv");
    EXPECT_NE(table.find("2024-05-17;10:00;Иванов;Иван;Иванович;Группа 7;1;экзамен;12;11;0;;station-7;92;прерван;"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("2024-05-17;11:00;Петров;Пётр;Петрович;Группа 7;1;3;13;1;1;1-1-002;station-7;8;прерван;"),
              std::string::npos)
        << table;
    EXPECT_EQ(table.find(";сдал;"), table.rfind(";сдал;")) << "one pass only: " << table;
    EXPECT_EQ(dir.Read("trainees.csv"), std::string(Utf8Bom) + CsvRecord(TraineesColumns()) +
                                            "Иванов;Иван;Иванович;Группа 7;2;2;9/12;11/12;2024-05-17;прерван\r\n"
                                            "Петров;Пётр;Петрович;Группа 7;2;1;12/12;12/12;2024-05-17;сдал\r\n");
}

}  // namespace
}  // namespace gmdss::results
