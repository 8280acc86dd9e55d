/*
 * Holds the record logic that the window and the command line share: a test's percentage and
 * verdict, the table filter and its description, and the per-question statistics. Matches and
 * Select both go through TMatcher, which folds the filter's group and surname once and folds each
 * test's fields into one reused buffer. QuestionStats walks the shown indices and works out which
 * codes each test asked. It counts each code at most once per test as asked and as wrong, then
 * sorts the hardest first.
 */
#include "Records.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "JournalRows.h"
#include "Text.h"

namespace gmdss::results {

int Percent(const TTestRecord& test) {
    if (test.Questions <= 0) return -1;
    // Rounds half up in integers: twice the numerator plus the denominator, over twice the
    // denominator. For example, 7 of 12 gives (1400+12)/24 = 58 (58.3 %), and 1 of 8 gives
    // (200+8)/16 = 13 (12.5 % rounded up).
    return (200 * test.Right + test.Questions) / (2 * test.Questions);
}

TVerdict VerdictOf(const TTestRecord& test, int passMark) {
    // Interrupted is tested first, so an interrupted exam is never Passed or Failed, whatever its
    // Right.
    if (test.Interrupted) return TVerdict::Interrupted;
    if (!test.Exam) return TVerdict::None;
    // The mark counts right answers, not a percentage: with mark 10, an exam with Right 10 passes
    // and one with Right 9 fails.
    return test.Right >= passMark ? TVerdict::Passed : TVerdict::Failed;
}

const std::string& VerdictText(TVerdict verdict) {
    // Indexed by the enum's value, so this order must stay that of TVerdict: None, Passed, Failed,
    // Interrupted.
    static const std::string texts[] = {"", "сдал", "не сдал", "прерван"};
    return texts[static_cast<std::size_t>(verdict)];
}

std::string Verdict(const TTestRecord& test, int passMark) { return VerdictText(VerdictOf(test, passMark)); }

std::string Folded(const std::string& utf8) {
    std::string folded;
    folded.reserve(utf8.size());
    AppendFolded(folded, utf8);
    return folded;
}

bool IsDate(const std::string& text) { return IsJournalDate(text); }

namespace {

// The filter with its group and surname folded once, and a string to fold
// each test's into, reused test after test.
class TMatcher {
public:
    explicit TMatcher(const TFilter& filter)
        : filter_(filter), group_(Folded(filter.Group)), surname_(Folded(filter.Surname)) {}

    // Each test is skipped when its filter field is empty, 0 or All. The group may match anywhere
    // in the folded test group, while the surname must match at its start.
    bool operator()(const TTestRecord& test) {
        if (!filter_.From.empty() && test.Date < filter_.From) return false;
        if (!filter_.To.empty() && test.Date > filter_.To) return false;
        if (filter_.Level != 0 && test.Level != filter_.Level) return false;
        if (filter_.Kind == TKind::Exams && !test.Exam) return false;
        if (filter_.Kind == TKind::Topics && test.Exam) return false;
        if (!group_.empty() && Fold(test.Group).find(group_) == std::string::npos) return false;
        if (!surname_.empty() && !Fold(test.Surname).starts_with(surname_)) return false;
        return true;
    }

private:
    // Returns the member buffer, which the next call overwrites; each use in operator() finishes
    // with the result before folding again.
    const std::string& Fold(const std::string& text) {
        folded_.clear();
        AppendFolded(folded_, text);
        return folded_;
    }

    const TFilter& filter_;
    const std::string group_, surname_;
    std::string folded_;
};

}  // namespace

// Folds the filter's texts anew on each call; Select builds one matcher and folds them once for
// all the tests.
bool Matches(const TTestRecord& test, const TFilter& filter) { return TMatcher(filter)(test); }

std::vector<std::size_t> Select(const std::vector<TTestRecord>& tests, const TFilter& filter) {
    TMatcher matches(filter);
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < tests.size(); ++i)
        if (matches(tests[i])) shown.push_back(i);
    return shown;
}

std::string DescribeFilter(const TFilter& filter, int passMark) {
    std::vector<std::string> parts;
    if (!filter.From.empty() || !filter.To.empty()) {
        std::string dates = "даты";
        if (!filter.From.empty()) dates += " с " + filter.From;
        if (!filter.To.empty()) dates += " по " + filter.To;
        parts.push_back(dates);
    }
    if (!filter.Group.empty()) parts.push_back("группа «" + filter.Group + "»");
    if (!filter.Surname.empty()) parts.push_back("фамилия на «" + filter.Surname + "»");
    if (filter.Level != 0) parts.push_back("уровень " + std::to_string(filter.Level));
    if (filter.Kind == TKind::Exams) parts.push_back("только экзамены");
    if (filter.Kind == TKind::Topics) parts.push_back("только тесты по темам");
    std::string text = "Отбор: ";
    if (parts.empty()) text += "все тесты";
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? "; " : "") + parts[i];
    // With no conditions this reads "Отбор: все тесты." followed by the pass mark out of
    // MaxPassMark.
    return text + ". Проходной балл экзамена: " + std::to_string(passMark) + " из " + std::to_string(MaxPassMark) + ".";
}

double WrongShare(const TQuestionStat& stat) {
    return stat.Asked > 0 ? static_cast<double>(stat.Wrong) / stat.Asked : 0.0;
}

std::vector<TQuestionStat> QuestionStats(const std::vector<TTestRecord>& tests, const std::vector<std::size_t>& shown,
                                         const ITopicQuestions* bank, int* partial) {
    if (partial) *partial = 0;
    // Looked up by the codes as the tests hold them, without a copy.
    struct TCodeHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view code) const { return std::hash<std::string_view> {}(code); }
    };
    // The transparent hash together with std::equal_to<> lets find take a string_view, so no
    // std::string is built for each lookup.
    std::unordered_map<std::string, std::size_t, TCodeHash, std::equal_to<>> index;
    std::vector<TQuestionStat> stats;
    // On a code's first sight this appends a zeroed stat and records its index. The reference it
    // returns is used at once, before the next push_back can move the vector.
    auto stat = [&](std::string_view code) -> TQuestionStat& {
        auto it = index.find(code);
        if (it == index.end()) {
            it = index.emplace(std::string(code), stats.size()).first;
            stats.push_back(TQuestionStat {std::string(code), 0, 0});
        }
        return stats[it->second];
    };
    auto distinct = [](std::vector<std::string_view>& codes) {
        std::sort(codes.begin(), codes.end());
        codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    };
    // These views point into test.AskedCodes, answerCodes or topic, so each of those must live
    // until the counting at the end of the iteration.
    std::vector<std::string_view> asked, wrong;  // reused from test to test
    std::vector<std::string> answerCodes;        // the answers' codes in UTF-8, likewise
    for (std::size_t i : shown) {
        const TTestRecord& test = tests[i];
        asked.clear();
        std::vector<std::string> topic;  // the bank's, when they are the questions asked
        // The asked codes come from the report's list if there is one, else from the journal's
        // answers, else for a topic test from the bank.
        if (!test.AskedCodes.empty()) {
            asked.assign(test.AskedCodes.begin(), test.AskedCodes.end());
        } else if (!test.Answers.empty()) {
            answerCodes.resize(test.Answers.size());
            for (std::size_t a = 0; a < test.Answers.size(); ++a) answerCodes[a] = test.Answers[a].Code.Utf8();
            asked.assign(answerCodes.begin(), answerCodes.end());
        } else if (test.Interrupted) {
            // Ended on its first question: nothing answered, nothing asked.
            if (test.WrongCodes.empty()) continue;
        } else if (!test.Exam && bank) {
            topic = bank->TopicCodes(test.Level, test.Test);
            // The bank's topic is used only when it holds exactly test.Questions codes; otherwise
            // asked stays empty.
            if (static_cast<int>(topic.size()) == test.Questions) asked.assign(topic.begin(), topic.end());
        }
        // Such a test contributes only its wrong codes.
        if (partial && asked.empty() && test.Questions > 0) ++*partial;
        wrong.assign(test.WrongCodes.begin(), test.WrongCodes.end());
        distinct(wrong);
        // Merging the wrong codes into asked and removing duplicates counts every wrongly answered
        // question as asked, once per test, so a stat's Wrong never exceeds its Asked.
        asked.insert(asked.end(), wrong.begin(), wrong.end());
        distinct(asked);
        for (std::string_view code : asked) ++stat(code).Asked;
        for (std::string_view code : wrong) ++stat(code).Wrong;
    }
    std::sort(stats.begin(), stats.end(), [](const TQuestionStat& a, const TQuestionStat& b) {
        if (a.Wrong != b.Wrong) return a.Wrong > b.Wrong;
        // a.Wrong / a.Asked > b.Wrong / b.Asked, without division.
        const long long left = static_cast<long long>(a.Wrong) * b.Asked;
        const long long right = static_cast<long long>(b.Wrong) * a.Asked;
        if (left != right) return left > right;
        // The code breaks the remaining ties, which makes the order the same from run to run.
        return a.Code < b.Code;
    });
    return stats;
}

}  // namespace gmdss::results
