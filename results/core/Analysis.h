#pragma once
// What an instructor reads out of the answers: how each question works
// (item analysis), how each trainee and each group is doing. Built on the
// answers the journal's last column and the report files give; a test known
// only by its wrong questions adds nothing here and is counted apart.
// Plain C++, texts UTF-8.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Records.h"
#include "Trainee.h"

namespace gmdss::results {

class TBank;

// ---- Item analysis ------------------------------------------------------------

// Where a question's figures call for a remark.
constexpr double ItemTooEasyAbove = 0.9;        // facility
constexpr double ItemTooHardBelow = 0.2;        // facility
constexpr double ItemDiscriminatesBelow = 0.2;  // discrimination index: under it, it does not
constexpr int ItemDeadOptionPercent = 5;        // a wrong option chosen by fewer answers is dead
// The answers a question needs before its discrimination, its key and its
// options are judged.
constexpr int ItemMinimumForDiscrimination = 10;
constexpr int ItemMinimumForDeadOption = 20;

// What the figures of a question ask the instructor to look at.
enum class TRemark {
    TooEasy,           // facility above ItemTooEasyAbove
    TooHard,           // facility below ItemTooHardBelow
    NoDiscrimination,  // discrimination index below ItemDiscriminatesBelow
    CheckKey,          // index below 0, or (asked at least ItemMinimumForDiscrimination times) the upper
                       // half chose a wrong option more often than the key
    DeadOption,        // a wrong option chosen by under ItemDeadOptionPercent % of at least
                       // ItemMinimumForDeadOption answers
    KeyChanged,        // banks of different fingerprints count different options right
};
// The remark as the table shows it: a few Russian words.
const std::string& RemarkText(TRemark remark);

struct TItemStat {
    std::string Code;
    int Asked = 0;  // answers known
    int Right = 0;
    double Facility = 0;  // Right / Asked; a time-out is wrong
    // The correlation between the question's score and the rest of the same
    // test's score, over the tests that asked it; nothing when asked fewer
    // than ItemMinimumForDiscrimination times or when either side never varies.
    std::optional<double> Discrimination;
    std::array<int, 4> Chosen {};  // answers that chose the answer file's option 1..4 (index 0..3)
    int TimedOut = 0;
    int OptionUnknown = 0;  // answers whose option is not known (a report read without the bank)
    int Key = 0;            // 1..4, from the bank or else from the right answers; 0: unknown
    // Answers from banks of different fingerprints (the journal's «Банк»)
    // count different options right: the key was corrected between them,
    // and the figures mix the two.
    bool KeyChanged = false;
    std::vector<TRemark> Remarks;
    std::vector<int> DeadOptions;  // the option of each DeadOption remark, in order
};

// The question's remarks joined by ", ", each dead option named:
// "слишком трудный, мертвый вариант 3".
std::string RemarksText(const TItemStat& item);

struct TItemAnalysis {
    std::vector<TItemStat> Items;  // hardest first: facility rising, then by code
    int TestsWithAnswers = 0;      // tests whose every answer is known
    int TestsWithoutAnswers = 0;   // tests known only by their wrong questions: left out
    // Tests interrupted before their last question: left out, since a test
    // given up halfway says little of how its questions divide trainees.
    int TestsInterrupted = 0;
};

// The questions of the tests `shown`. `bank` (may be null) gives the keys
// and turns a report's given texts into options.
TItemAnalysis AnalyseItems(const std::vector<TTestRecord>& tests, const std::vector<std::size_t>& shown,
                           const TBank* bank);
// How many tests the analysis left out for lack of answers, for the status
// line: "Тестов без записанных ответов (в анализ вопросов не вошли): 3.";
// then those interrupted: "Прерванных тестов (в анализ вопросов не вошли):
// 1."; empty when none.
std::string WithoutAnswersLine(const TItemAnalysis& analysis);

// ---- Trainees and groups --------------------------------------------------------

// The names that tell the test's trainee apart (journal/Trainee.h's rule:
// TraineeKey(NamesOf(test))), viewing the test's strings.
TTraineeNames NamesOf(const TTestRecord& test);

struct TTopicShare {
    int Level = 0;
    std::string Topic;  // the topic's digit, or level 3's letter
    std::string Name;   // as the course screen names it
    int Asked = 0;
    int Wrong = 0;
};

struct TTraineeSummary {
    std::string Surname, FirstName, Patronymic, Group;  // as in their latest test
    std::vector<std::size_t> Tests;                     // indices into the tests, in time order
    int Exams = 0;                                      // attempts, the interrupted ones too
    // The most right answers, the latest of equals, of the exams finished.
    std::optional<std::size_t> BestExam;
    // The latest attempt, interrupted or not: an interrupted one is no pass.
    std::optional<std::size_t> LastExam;
};

// One entry per trainee of the tests `shown`, by surname, names and group.
std::vector<TTraineeSummary> Trainees(const std::vector<TTestRecord>& tests, const std::vector<std::size_t>& shown);

// The topics of the tests `of`, by share wrong (largest first), from their
// answers: a test without answers adds nothing; an interrupted one adds the
// answers it was given.
std::vector<TTopicShare> TopicShares(const std::vector<TTestRecord>& tests, const std::vector<std::size_t>& of);

struct TGroupSummary {
    std::string Group;  // as in its latest test
    int Trainees = 0;
    int Exams = 0;                      // attempts, the interrupted ones too
    int PassedLastExam = 0;             // trainees whose last exam passed
    std::optional<double> ExamAverage;  // right answers per exam, over the group's finished exams
    std::vector<TTopicShare> Hardest;   // at most three
};

std::vector<TGroupSummary> Groups(const std::vector<TTestRecord>& tests, const std::vector<std::size_t>& shown,
                                  int passMark);
// The same from the trainees Trainees gave for those tests, when they are
// at hand already.
std::vector<TGroupSummary> Groups(const std::vector<TTestRecord>& tests, const std::vector<TTraineeSummary>& trainees,
                                  int passMark);

// ---- All of them ----------------------------------------------------------------

// Everything the window's tabs show of the tests `shown`, made in one call
// so that it can be made away from the window's thread.
struct TShownFigures {
    std::vector<TQuestionStat> Questions;  // QuestionStats
    int Partial = 0;                       // its `partial`
    TItemAnalysis Items;
    std::vector<TTraineeSummary> Trainees;
    std::vector<TGroupSummary> Groups;
};
// `bank` may be null.
TShownFigures ShownFigures(const std::vector<TTestRecord>& tests, const std::vector<std::size_t>& shown,
                           const TBank* bank, int passMark);

}  // namespace gmdss::results
