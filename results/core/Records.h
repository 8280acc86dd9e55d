#pragma once
// gmdss-results, the instructor's program: the finished tests that the
// trainer's journals and report files record, the filters of the table,
// the pass mark and the question statistics. Plain C++ without Qt, shared
// by the window, the command line and the tests. Texts are UTF-8.
#include <cstddef>
#include <string>
#include <vector>

#include "Journal.h"
#include "JournalRows.h"
#include "TestState.h"

namespace gmdss::results {

// One answer of a finished test.
// The journal's own: the code, the option chosen (1..4 in the answer
// file's order; 0: the time ran out; -1: not known, as a report read
// without the bank gives it) and whether it was right.
using TAnswer = TJournalAnswer;

// One finished test: what the journal's row records of it (a report's
// exam as the row would hold it, without a station), and more.
struct TTestRecord : TJournalFields {
    // Every question's code where a report file lists them; empty where
    // only the journal knows the test (its Answers name them, if any).
    std::vector<std::string> AskedCodes;
    // Every question's answer in the order asked, where the journal's
    // answers column or a report gives them; empty where only the wrong
    // questions are known (the rows of older journals).
    std::vector<TAnswer> Answers;
    // A report's given answers as it prints them, one per answer (UTF-8):
    // the bank tells their options. Empty for a journal row.
    std::vector<std::string> GivenTexts;
    std::string Source;  // the journal or report file (a file-system path)
};

// The pass mark counts right answers of the questions an exam holds.
constexpr int DefaultPassMark = 10;
constexpr int MaxPassMark = ExamQuestionCount;

// Right answers in per cent of the questions, rounded; -1 without questions.
// An interrupted test's are of all its questions, the unanswered ones wrong.
int Percent(const TTestRecord& test);
// An exam passed or failed by the pass mark; a topic test has no verdict. A
// test interrupted before its last question, exam or not, is Interrupted:
// an attempt, never a pass.
enum class TVerdict { None, Passed, Failed, Interrupted };
TVerdict VerdictOf(const TTestRecord& test, int passMark);
// "сдал", "не сдал", "прерван" or empty.
const std::string& VerdictText(TVerdict verdict);
// VerdictText(VerdictOf(test, passMark)).
std::string Verdict(const TTestRecord& test, int passMark);

// Which tests the table shows.
enum class TKind { All, Exams, Topics };
struct TFilter {
    std::string From;     // YYYY-MM-DD, inclusive; empty: no limit
    std::string To;       // YYYY-MM-DD, inclusive; empty: no limit
    std::string Group;    // a part of the group, in any case; empty: all
    std::string Surname;  // the beginning of the surname, in any case; empty: all
    int Level = 0;        // 1..3; 0: all
    TKind Kind = TKind::All;
};
bool Matches(const TTestRecord& test, const TFilter& filter);
// The indices of the tests the filter lets through, in order.
std::vector<std::size_t> Select(const std::vector<TTestRecord>& tests, const TFilter& filter);
// The filter and the pass mark in words, for the head of a printed table.
std::string DescribeFilter(const TFilter& filter, int passMark);

// Lower case, with "ё" read as "е", for the comparisons of the filters.
std::string Folded(const std::string& utf8);
// Whether `text` is a date YYYY-MM-DD.
bool IsDate(const std::string& text);

// How often a question was asked and answered wrongly in the shown tests.
struct TQuestionStat {
    std::string Code;
    int Asked = 0;
    int Wrong = 0;
};
// Wrong / Asked, 0 when never asked.
double WrongShare(const TQuestionStat& stat);

// The questions a bank holds for topic tests; see QuestionStats.
class ITopicQuestions {
public:
    virtual ~ITopicQuestions() = default;
    // The codes of every question of the topic test `test` at `level`,
    // empty when unknown.
    virtual std::vector<std::string> TopicCodes(int level, const std::string& test) const = 0;
};

// Every question code of the tests `shown`, hardest first: most often
// answered wrongly, then the larger share, then by code. A question counts
// as asked in a test when the test's report lists it, when it belongs to
// the topic of a topic test (from `bank`, when given and its topic holds as
// many questions as the test asked), and whenever it was answered wrongly.
// An interrupted test adds the questions it answered, its answers telling
// them (none when it ended on its first question).
// An exam that only the journal knows thus adds its wrong questions alone;
// `partial`, when given, receives how many tests did so.
std::vector<TQuestionStat> QuestionStats(const std::vector<TTestRecord>& tests, const std::vector<std::size_t>& shown,
                                         const ITopicQuestions* bank, int* partial = nullptr);

}  // namespace gmdss::results
