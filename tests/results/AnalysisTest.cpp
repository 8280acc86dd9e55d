// The instructor's figures from the recorded answers: each question's
// facility, discrimination, options and remarks against values worked out
// by hand on small journals; a report's answers with and without the bank;
// the trainees as one person's tests, and the groups.
#include <gtest/gtest.h>

#include "Analysis.h"
#include "Bank.h"
#include "Collection.h"
#include "Export.h"
#include "Readers.h"
#include "RecordSheet.h"
#include "ResultsFixtures.h"

namespace gmdss::results {
namespace {

using namespace testing;  // the finished tests and files of ResultsFixtures.h

std::vector<std::size_t> All(const std::vector<TTestRecord>& tests) {
    std::vector<std::size_t> all(tests.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    return all;
}

const TItemStat& ItemOf(const TItemAnalysis& analysis, const std::string& code) {
    for (const TItemStat& item : analysis.Items)
        if (item.Code == code) return item;
    throw std::runtime_error("no item " + code);
}

// Twenty topic tests of five questions, the n-th trainee the stronger the
// larger n, and one older row without answers. Question 1 discriminates
// and nobody took its option 4; question 2 is answered rightly by the weak
// only, the strong choosing option 3; question 3 has two time-outs; every
// test answered question 4; question 5 only the two strongest.
std::vector<TTestRecord> TwentyTests() {
    std::string journal = JournalHead();
    for (int t = 0; t < 20; ++t) {
        const int q1 = t >= 8 ? 1 : t == 7 ? 3 : 2;
        const int q2 = t < 6 ? 1 : t <= 15 ? 3 : t <= 17 ? 2 : 4;
        const int q3 = t < 2 ? 0 : t <= 4 ? 2 : t <= 6 ? 4 : 1;
        const int q5 = t >= 18 ? 1 : t % 2 == 0 ? 2 : 3;
        journal += JournalRowOf(Answered(1, 1, {q1, q2, q3, 1, q5}), TTrainee {"Курсант" + std::to_string(t)},
                                {2024, 5, 1 + t, 10, 0});
    }
    journal += WithoutAnswers(JournalRowOf(Exam(1, {1}), TTrainee {}, {2024, 6, 1, 10, 0}));
    return ReadJournal(journal, "Журнал.csv").Rows;
}

TEST(ItemAnalysis, EachFigureAsWorkedOutByHand) {
    const std::vector<TTestRecord> tests = TwentyTests();
    ASSERT_EQ(tests.size(), 21u);
    const TItemAnalysis analysis = AnalyseItems(tests, All(tests), nullptr);
    EXPECT_EQ(analysis.TestsWithAnswers, 20);
    EXPECT_EQ(analysis.TestsWithoutAnswers, 1);
    EXPECT_EQ(WithoutAnswersLine(analysis), "Тестов без записанных ответов (в анализ вопросов не вошли): 1.");
    EXPECT_EQ(WithoutAnswersLine(AnalyseItems(tests, {0, 1}, nullptr)), "");

    // The discrimination by hand: x the question's score, y the rest of the
    // test's score over its four other questions; r = Sxy / sqrt(Sxx Syy).
    // Question 1: x = 1 for t >= 8, y = (score - x) / 4 with the scores 2,
    // 1 (t = 6), 3 (t = 8..17) and 4 (t = 18, 19); Sxy = 0.35, Sxx = 4.8,
    // Syy = 0.184375 → 0.3720.
    struct TCase {
        std::string Code;
        int Right;
        double Facility;
        std::optional<double> Discrimination;
        std::array<int, 4> Chosen;
        int TimedOut;
        std::string Remarks;
    };
    const TCase cases[] = {
        // The two strongest alone right; in the upper half of the rest
        // scores options 2 and 3 (5 each) outnumber the key (2).
        {"1-1-005", 2, 0.10, 0.2544567, {2, 9, 9, 0}, 0, "слишком трудный, проверьте ключ, мертвый вариант 4"},
        // The weak right, the strong on option 3: a negative index.
        {"1-1-002", 6, 0.30, -0.8323138, {6, 2, 10, 2}, 0, "не различает, проверьте ключ"},
        // Option 3 taken once in 20 is 5 %, not dead; option 4 never.
        {"1-1-001", 12, 0.60, 0.3720458, {12, 7, 1, 0}, 0, "мертвый вариант 4"},
        // Two time-outs are wrong answers of no option.
        {"1-1-003", 13, 0.65, 0.2344036, {13, 3, 0, 2}, 2, "мертвый вариант 3"},
        // Right every time: no variance, no index.
        {"1-1-004",
         20,
         1.00,
         std::nullopt,
         {20, 0, 0, 0},
         0,
         "слишком легкий, мертвый вариант 2, мертвый вариант 3, мертвый вариант 4"},
    };
    ASSERT_EQ(analysis.Items.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const TCase& c = cases[i];
        const TItemStat& item = analysis.Items[i];  // hardest first
        SCOPED_TRACE(c.Code);
        EXPECT_EQ(item.Code, c.Code);
        EXPECT_EQ(item.Asked, 20);
        EXPECT_EQ(item.Right, c.Right);
        EXPECT_DOUBLE_EQ(item.Facility, c.Facility);
        ASSERT_EQ(item.Discrimination.has_value(), c.Discrimination.has_value());
        if (c.Discrimination) {
            EXPECT_NEAR(*item.Discrimination, *c.Discrimination, 1e-6);
        }
        EXPECT_EQ(item.Chosen, c.Chosen);
        EXPECT_EQ(item.TimedOut, c.TimedOut);
        EXPECT_EQ(item.OptionUnknown, 0);
        EXPECT_EQ(item.Key, 1);  // the option of the right answers
        EXPECT_EQ(RemarksText(item), c.Remarks);
    }
    // Under ten answers there is no index; under twenty no dead option.
    const TItemAnalysis few = AnalyseItems(tests, {8, 9, 10, 11, 12, 13, 14, 19, 0, 1}, nullptr);
    EXPECT_TRUE(ItemOf(few, "1-1-001").Discrimination.has_value());
    const TItemAnalysis fewer = AnalyseItems(tests, {8, 9, 10, 11, 12, 13, 14, 19, 0}, nullptr);
    EXPECT_FALSE(ItemOf(fewer, "1-1-001").Discrimination.has_value());
    EXPECT_EQ(ItemOf(fewer, "1-1-001").Remarks, std::vector<TRemark> {});
    // Nor does a handful of answers question the key: tests 18 and 19, the
    // strongest, both chose option 4 of 1-1-002 over its key.
    const TItemAnalysis two = AnalyseItems(tests, {18, 19}, nullptr);
    EXPECT_EQ(ItemOf(two, "1-1-002").Chosen, (std::array<int, 4> {0, 0, 0, 2}));
    EXPECT_EQ(RemarksText(ItemOf(two, "1-1-002")), "слишком трудный");
}

TEST(ItemAnalysis, AReportsAnswersTakeTheirOptionsFromTheBank) {
    TTempDir dir;
    WriteBankOf(dir.File("bank"), 12);
    // Printed exams: one only as its report, one with an older row
    // without answers, one with a row that has them.
    const TTestState alone = Answered(1, ExamChoice, {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 0});
    WriteReportOf(dir.File("share"), alone, TTrainee {"Петров"}, {2024, 5, 17, 9, 0});
    const TTestState old = Answered(1, ExamChoice, {4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    const TTestState recorded = Answered(1, ExamChoice, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 1});
    AppendRows(dir.File("share/Журнал.csv"), {WithoutAnswers(JournalRowOf(old, TTrainee {}, {2024, 5, 18, 9, 0})),
                                              JournalRowOf(recorded, TTrainee {}, {2024, 5, 19, 9, 0})});
    WriteReportOf(dir.File("share"), old, TTrainee {}, {2024, 5, 18, 9, 1});
    WriteReportOf(dir.File("share"), recorded, TTrainee {}, {2024, 5, 19, 9, 1});
    const TLoadResult loaded = LoadFolders({dir.File("share")});
    ASSERT_EQ(loaded.Tests.size(), 3u);
    EXPECT_EQ(loaded.Tests[0].GivenTexts.size(), 12u);
    EXPECT_EQ(loaded.Tests[0].GivenTexts[9], "Вариант 2");
    EXPECT_EQ(loaded.Tests[1].GivenTexts.size(), 12u);  // the row had no answers: the report's
    EXPECT_TRUE(loaded.Tests[2].GivenTexts.empty());    // the row's own
    EXPECT_EQ(loaded.Tests[2].Answers[10].Option, 4);

    TBank bank;
    bank.Load(dir.File("bank"));
    const std::vector<std::size_t> all = All(loaded.Tests);
    const TItemAnalysis withBank = AnalyseItems(loaded.Tests, all, &bank);
    const TItemAnalysis without = AnalyseItems(loaded.Tests, all, nullptr);
    EXPECT_EQ(withBank.TestsWithAnswers, 3);
    struct TCase {
        std::string Code;
        std::array<int, 4> Chosen;
        int TimedOut, Unknown, Key;
    };
    const TCase cases[] = {
        {"1-1-001", {2, 0, 0, 1}, 0, 0, 1},  // the report's "Вариант 4", the row's option 1
        {"1-1-010", {2, 1, 0, 0}, 0, 0, 1},  // "Вариант 2"
        {"1-1-011", {1, 0, 1, 1}, 0, 0, 1},  // "Вариант 3", the row's option 4
        {"1-1-012", {2, 0, 0, 0}, 1, 0, 1},  // the time-out text
    };
    const TCase withoutBank[] = {
        {"1-1-001", {1, 0, 0, 0}, 0, 2, 1},  // the row's right answer gives the key
        {"1-1-010", {1, 0, 0, 0}, 0, 2, 1},
        {"1-1-011", {0, 0, 0, 1}, 0, 2, 0},  // no right answer of known option: no key
        {"1-1-012", {1, 0, 0, 0}, 1, 1, 1},  // a time-out is known by its text
    };
    for (const auto& [analysis, expected] : {std::pair {&withBank, cases}, std::pair {&without, withoutBank}}) {
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const TCase& c = expected[i];
            const TItemStat& item = ItemOf(*analysis, c.Code);
            SCOPED_TRACE(c.Code + (analysis == &withBank ? " with the bank" : " without"));
            EXPECT_EQ(item.Asked, 3);
            EXPECT_EQ(item.Chosen, c.Chosen);
            EXPECT_EQ(item.TimedOut, c.TimedOut);
            EXPECT_EQ(item.OptionUnknown, c.Unknown);
            EXPECT_EQ(item.Key, c.Key);
        }
    }
}

TTestRecord Record(const std::string& surname, const std::string& firstName, const std::string& patronymic,
                   const std::string& group, const std::string& date, int right, bool exam = true,
                   std::vector<TAnswer> answers = {}) {
    TTestRecord t;
    t.Date = date;
    t.Time = "10:00";
    t.Surname = surname;
    t.FirstName = firstName;
    t.Patronymic = patronymic;
    t.Group = group;
    t.Level = 1;
    t.Exam = exam;
    t.Test = exam ? "экзамен" : "1";
    t.Questions = exam ? 12 : static_cast<int>(answers.size());
    t.Right = right;
    t.Wrong = t.Questions - right;
    t.Answers = std::move(answers);
    return t;
}

// Rows of two banks: the second keys question 1 as its option 2, question 2
// as the first does; question 3 is only ever answered wrongly, with other
// options in either bank, and a row without the bank's column counts
// nothing for or against a change.
TEST(ItemAnalysis, AQuestionTheBanksKeyDifferentlyIsMarked) {
    const auto row = [](const std::string& bank, int keyOfFirst, int wrongOption, int day) {
        TTestState s = Answered(1, 1, {1, 1, wrongOption});
        s.GivenOptions[1] = keyOfFirst;  // still right: the bank's key is that option
        s.BankFingerprint = bank;
        return JournalRowOf(s, TTrainee {}, {2024, 5, day, 10, 0});
    };
    const std::vector<TTestRecord> tests =
        ReadJournal(JournalHead() + row("aaaaaaaaaaaa", 1, 3, 1) + row("aaaaaaaaaaaa", 1, 2, 2) +
                        row("bbbbbbbbbbbb", 2, 4, 3) + WithoutBank(row("", 3, 2, 4)),
                    "j")
            .Rows;
    ASSERT_EQ(tests.size(), 4u);
    const TItemAnalysis items = AnalyseItems(tests, All(tests), nullptr);
    EXPECT_TRUE(ItemOf(items, "1-1-001").KeyChanged);
    EXPECT_EQ(RemarksText(ItemOf(items, "1-1-001")), "слишком легкий, ключ менялся");
    EXPECT_FALSE(ItemOf(items, "1-1-002").KeyChanged);
    EXPECT_FALSE(ItemOf(items, "1-1-003").KeyChanged);
    EXPECT_NE(ItemsCsv(items).find("\r\n1-1-001;4;4;1,000;;2;1;1;0;0;1;слишком легкий, ключ менялся\r\n"),
              std::string::npos)
        << ItemsCsv(items);
    // One bank alone: nothing changed.
    EXPECT_FALSE(ItemOf(AnalyseItems(tests, {0, 1}, nullptr), "1-1-001").KeyChanged);
}

// A bank question whose answer file has no entry for it has empty options
// and key: they name no option, neither the key nor a report's given text.
TEST(ItemAnalysis, AQuestionWithoutAnEntryTakesNothingFromTheBank) {
    TTempDir dir;
    WriteBankOf(dir.Path(), 2);
    const std::string answers = dir.Read(Utf8FromCp1251(BankFiles()[1]));
    dir.Write(Utf8FromCp1251(BankFiles()[1]), answers.substr(0, answers.size() / 2));  // 1-1-001's entry only
    TBank bank;
    bank.Load(dir.Path());
    ASSERT_TRUE(bank.Find("1-1-001")->HasEntry);
    ASSERT_FALSE(bank.Find("1-1-002")->HasEntry);
    TTestRecord test = Record("Петров", "", "", "", "2024-05-01", 0, false, {{"1-1-002", -1, false}});
    test.GivenTexts = {""};
    const TItemAnalysis items = AnalyseItems({test}, {0}, &bank);
    const TItemStat& item = ItemOf(items, "1-1-002");
    EXPECT_EQ(item.Key, 0);
    EXPECT_EQ(item.OptionUnknown, 1);
}

// Three trainees of "Группа 7" and "Г1" and a namesake in another group.
std::vector<TTestRecord> Classes() {
    return {
        Record("Иванов", "Иван", "Иванович", "Группа 7", "2024-05-01", 11),
        Record(" иванов ", "ИВАН", "иванович ", "группа 7 ", "2024-05-02", 9),  // case and spaces
        Record("Иванов", "Иван", "Иванович", "Группа 8", "2024-05-02", 12),     // another group: another trainee
        Record("ИВАНОВ", "Иван", "Иванович", "Группа 7", "2024-05-03", 11),     // as good as the first, later
        Record("Семёнов", "Пётр", "", "Г1", "2024-05-03", 1, false,
               {{"1-2-001", 1, false}, {"1-2-002", 1, true}, {"1-3-001", 2, false}, {"1-0-005", 1, true}}),
        Record("Иванов", "Иван", "Иванович", "Группа 7", "2024-05-04", 8),
        Record("Семенов", "Петр", "", "г1", "2024-05-05", 10, true,  // ё read as е
               {{"3-А-001", 1, true},
                {"3-А-002", 3, false},
                {"3-А-003", 1, true},
                {"3-А-004", 1, true},
                {"1-0-006", 1, true}}),
        Record("Иванов", "Иван", "Иванович", "Группа 7", "2024-05-05", 5, false),  // a topic test
    };
}

TEST(Trainees, OnePersonsTestsWhateverTheCaseSpacesAndYo) {
    const std::vector<TTestRecord> tests = Classes();
    EXPECT_EQ(TraineeKey(NamesOf(tests[0])), TraineeKey(NamesOf(tests[1])));
    EXPECT_NE(TraineeKey(NamesOf(tests[0])), TraineeKey(NamesOf(tests[2])));
    EXPECT_EQ(TraineeKey(NamesOf(tests[4])), TraineeKey(NamesOf(tests[6])));
    const std::vector<TTraineeSummary> trainees = Trainees(tests, All(tests));
    ASSERT_EQ(trainees.size(), 3u);
    // By surname, names and group.
    const TTraineeSummary& ivanov = trainees[0];
    EXPECT_EQ(ivanov.Group, "Группа 7");
    EXPECT_EQ(ivanov.Tests, (std::vector<std::size_t> {0, 1, 3, 5, 7}));
    EXPECT_EQ(ivanov.Exams, 4);
    EXPECT_EQ(ivanov.BestExam, 3u);  // 11 right twice: the later
    EXPECT_EQ(ivanov.LastExam, 5u);
    EXPECT_EQ(ivanov.Surname, "Иванов");  // as in the latest test
    EXPECT_EQ(trainees[1].Group, "Группа 8");
    EXPECT_EQ(trainees[1].Tests, (std::vector<std::size_t> {2}));
    const TTraineeSummary& semenov = trainees[2];
    EXPECT_EQ(semenov.Surname + " " + semenov.FirstName + " " + semenov.Group, "Семенов Петр г1");
    EXPECT_EQ(semenov.Exams, 1);
    // Only the tests shown.
    const std::vector<TTraineeSummary> shown = Trainees(tests, {5, 1});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Tests, (std::vector<std::size_t> {1, 5}));
    EXPECT_EQ(shown[0].BestExam, 1u);
}

TEST(Groups, TraineesExamsPassesAverageAndHardestTopics) {
    const std::vector<TTestRecord> tests = Classes();
    const std::vector<TGroupSummary> groups = Groups(tests, All(tests), 10);
    ASSERT_EQ(groups.size(), 3u);  // "г1", "группа 7", "группа 8"
    EXPECT_EQ(groups[0].Group, "г1");
    EXPECT_EQ(groups[0].Trainees, 1);
    EXPECT_EQ(groups[0].Exams, 1);
    EXPECT_EQ(groups[0].PassedLastExam, 1);
    EXPECT_EQ(groups[0].ExamAverage, 10.0);
    // Topic 3 of level 1: 1 of 1 wrong; topic 2: 1 of 2; level 3's А: 1 of 4;
    // "10 Документация" never wrong and left out of the three.
    ASSERT_EQ(groups[0].Hardest.size(), 3u);
    const std::pair<std::string, std::string> hardest[] = {
        {"1 3 1/1", "3   Оборудование УКВ/ПВ/КВ"},
        {"1 2 1/2", "2   Распространение радиоволн и классы излучений"},
        {"3 А 1/4", "А.  Общие понятия радиосвязи в МПС"},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const TTopicShare& topic = groups[0].Hardest[i];
        EXPECT_EQ(std::to_string(topic.Level) + " " + topic.Topic + " " + std::to_string(topic.Wrong) + "/" +
                      std::to_string(topic.Asked) + "",
                  hardest[i].first);
        EXPECT_EQ(topic.Name, hardest[i].second);
    }
    const std::vector<TTopicShare> all = TopicShares(tests, {4, 6});
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[3].Topic, "0");
    EXPECT_EQ(all[3].Name, "10 Документация");

    EXPECT_EQ(groups[1].Group, "Группа 7");
    EXPECT_EQ(groups[1].Trainees, 1);
    EXPECT_EQ(groups[1].Exams, 4);
    EXPECT_EQ(groups[1].PassedLastExam, 0);  // the last exam, 8 right, failed
    EXPECT_EQ(groups[1].ExamAverage, (11 + 9 + 11 + 8) / 4.0);
    EXPECT_TRUE(groups[1].Hardest.empty());  // no answers recorded
    EXPECT_EQ(groups[2].PassedLastExam, 1);
    // From the trainees at hand, the same.
    const std::vector<TGroupSummary> again = Groups(tests, Trainees(tests, All(tests)), 10);
    ASSERT_EQ(again.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(std::tie(again[i].Group, again[i].Trainees, again[i].Exams, again[i].PassedLastExam),
                  std::tie(groups[i].Group, groups[i].Trainees, groups[i].Exams, groups[i].PassedLastExam));
    // A group without exams has no average.
    EXPECT_FALSE(Groups(tests, {4, 7}, 10)[0].ExamAverage.has_value());
}

// A tab or a no-break space round a group or a name (a paste from a word
// processor) leaves the group, and the trainee, as they were.
TEST(Groups, ABlankRoundAGroupOrANameIsNoOtherGroup) {
    const std::vector<TTestRecord> tests = {
        Record("Орлов", "Олег", "", "Группа 9", "2024-06-03", 11),
        Record("\u00A0Орлов\t", "Олег", "", "Группа 9", "2024-06-04", 12),
        Record("Титов", "Тимур", "", "Группа 9\t", "2024-06-03", 8),
        Record("Уткин", "Устин", "", "\u00A0Группа 9", "2024-06-03", 10),
        Record("Фомин", "Федор", "", " группа 9\u00A0\t", "2024-06-05", 12),
    };
    const std::vector<TGroupSummary> groups = Groups(tests, All(tests), 10);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].Group, " группа 9\u00A0\t");  // as in its latest test
    EXPECT_EQ(groups[0].Trainees, 4);
    EXPECT_EQ(groups[0].PassedLastExam, 3);
    // A blank inside stays: another group.
    EXPECT_EQ(Groups({Record("Орлов", "Олег", "", "Группа\u00A09", "2024-06-03", 11), tests[0]}, {0, 1}, 10).size(),
              2u);
}

// The record sheet of a group the groups table names has the trainees
// that table counts, each with the last exam's verdict.
TEST(RecordSheet, TheTraineesTheGroupsTableCountsWithTheirLastExams) {
    std::vector<TTestRecord> tests = {
        Record("\u00A0Орлов\t", "Олег", "Олегович", "Группа 9", "2024-06-03", 11),
        Record("Орлов", "Олег", "Олегович", "Группа 9", "2024-06-04", 9),
        Record("Титов", "Тимур", "", "Группа 9\t", "2024-06-02", 8),
        Record("Уткин", "Устин", "", "\u00A0Группа 9", "2024-06-03", 5, false),
        Record("Фомин", "Федор", "", " группа 9\u00A0", "2024-06-05", 12),
        Record("Шилов", "Шамиль", "", "Группа 10", "2024-06-01", 12),
    };
    const std::vector<TGroupSummary> groups = Groups(tests, All(tests), 10);
    ASSERT_EQ(groups.size(), 2u);
    const TRecordSheet sheet = MakeRecordSheet(tests, All(tests), groups[0].Group, 10);
    EXPECT_EQ(sheet.Group, groups[0].Group);
    EXPECT_EQ(sheet.Lines.size(), static_cast<std::size_t>(groups[0].Trainees));
    EXPECT_EQ(sheet.From + " " + sheet.To, "2024-06-02 2024-06-05");
    EXPECT_EQ(sheet.PassMark, 10);
    std::vector<std::string> lines;
    for (const TRecordSheet::TLine& line : sheet.Lines)
        lines.push_back(line.Name + "|" + line.Date + "|" + std::to_string(line.Right) + "/" +
                        std::to_string(line.Questions) + "|" + VerdictText(line.Verdict) + "|" +
                        (line.Examined ? "exam" : "none"));
    EXPECT_EQ(lines, (std::vector<std::string> {"Орлов Олег Олегович|2024-06-04|9/12|не сдал|exam",
                                                "Титов Тимур|2024-06-02|8/12|не сдал|exam", "Уткин Устин||0/0||none",
                                                "Фомин Федор|2024-06-05|12/12|сдал|exam"}));
    EXPECT_EQ(sheet.Passed, groups[0].PassedLastExam);
    EXPECT_EQ(sheet.Passed, 1);
    EXPECT_TRUE(MakeRecordSheet(tests, All(tests), "Группа 11", 10).Lines.empty());
}

// Groups are listed as people number them: "группа 2" before "группа 10".
TEST(Groups, ComeInTheOrderOfTheirNumbers) {
    const struct {
        const char* Before;
        const char* After;
    } ordered[] = {
        {"группа 2", "группа 10"}, {"2", "10"},        {"ро-9а", "ро-10"}, {"группа 02", "группа 2"},
        {"группа", "группа 1"},    {"а10б2", "а10б3"}, {"а1", "б"},        {"г1", "группа 1"},
    };
    for (const auto& c : ordered) {
        EXPECT_TRUE(NaturalLess(c.Before, c.After)) << c.Before << " < " << c.After;
        EXPECT_FALSE(NaturalLess(c.After, c.Before)) << c.After << " < " << c.Before;
    }
    EXPECT_FALSE(NaturalLess("группа 7", "группа 7"));
    std::vector<TTestRecord> tests;
    for (const char* group : {"Группа 10", "Группа 2", "группа 1"})
        tests.push_back(Record("Иванов", "Иван", "", group, "2024-05-01", 10));
    std::vector<std::string> names;
    for (const TGroupSummary& group : Groups(tests, All(tests), 10)) names.push_back(group.Group);
    EXPECT_EQ(names, (std::vector<std::string> {"группа 1", "Группа 2", "Группа 10"}));
}

TEST(ExportCsv, DecimalsWithACommaAndTheSign) {
    const std::pair<double, std::string> cases[] = {
        {-0.8323138, "-0,832"}, {0.2344, "0,234"}, {0.0005, "0,001"}, {-0.0004, "0,000"}, {1, "1,000"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(DecimalText(value), text) << value;
}

}  // namespace
}  // namespace gmdss::results
