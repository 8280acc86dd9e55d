#include "Records.h"

#include "JournalRows.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "JournalRows.h"
#include "Text.h"

namespace gmdss::results {

int Percent(const TTestRecord& test) {
    if (test.Questions <= 0) return -1;
    return (200 * test.Right + test.Questions) / (2 * test.Questions);
}

std::string Verdict(const TTestRecord& test, int passMark) {
    if (!test.Exam) return "";
    return test.Right >= passMark ? "сдал" : "не сдал";
}

std::string Folded(const std::string& utf8) {
    std::string folded;
    folded.reserve(utf8.size());
    AppendFolded(folded, utf8);
    return folded;
}

bool IsDate(const std::string& text) { return IsJournalDate(text); }

bool Matches(const TTestRecord& test, const TFilter& filter) {
    if (!filter.From.empty() && test.Date < filter.From) return false;
    if (!filter.To.empty() && test.Date > filter.To) return false;
    if (filter.Level != 0 && test.Level != filter.Level) return false;
    if (filter.Kind == TKind::Exams && !test.Exam) return false;
    if (filter.Kind == TKind::Topics && test.Exam) return false;
    if (!filter.Group.empty() && Folded(test.Group).find(Folded(filter.Group)) == std::string::npos) return false;
    if (!filter.Surname.empty() && Folded(test.Surname).rfind(Folded(filter.Surname), 0) != 0) return false;
    return true;
}

std::vector<std::size_t> Select(const std::vector<TTestRecord>& tests, const TFilter& filter) {
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < tests.size(); ++i)
        if (Matches(tests[i], filter)) shown.push_back(i);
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
    return text + ". Проходной балл экзамена: " + std::to_string(passMark) + " из " + std::to_string(MaxPassMark) + ".";
}

double WrongShare(const TQuestionStat& stat) {
    return stat.Asked > 0 ? static_cast<double>(stat.Wrong) / stat.Asked : 0.0;
}

std::vector<TQuestionStat> QuestionStats(const std::vector<TTestRecord>& tests, const std::vector<std::size_t>& shown,
                                         const ITopicQuestions* bank, int* partial) {
    if (partial) *partial = 0;
    std::unordered_map<std::string, std::size_t> index;
    std::vector<TQuestionStat> stats;
    auto stat = [&](const std::string& code) -> TQuestionStat& {
        const auto [it, added] = index.try_emplace(code, stats.size());
        if (added) stats.push_back(TQuestionStat {code, 0, 0});
        return stats[it->second];
    };
    for (std::size_t i : shown) {
        const TTestRecord& test = tests[i];
        std::vector<std::string> asked = test.AskedCodes;
        if (asked.empty()) {
            for (const TAnswer& answer : test.Answers) asked.push_back(answer.Code.Str());
        }
        if (asked.empty() && !test.Exam && bank) {
            std::vector<std::string> topic = bank->TopicCodes(test.Level, test.Test);
            if (static_cast<int>(topic.size()) == test.Questions) asked = std::move(topic);
        }
        if (partial && asked.empty() && test.Questions > 0) ++*partial;
        std::set<std::string> once(asked.begin(), asked.end());
        once.insert(test.WrongCodes.begin(), test.WrongCodes.end());
        for (const std::string& code : once) ++stat(code).Asked;
        for (const std::string& code : std::set<std::string>(test.WrongCodes.begin(), test.WrongCodes.end()))
            ++stat(code).Wrong;
    }
    std::sort(stats.begin(), stats.end(), [](const TQuestionStat& a, const TQuestionStat& b) {
        if (a.Wrong != b.Wrong) return a.Wrong > b.Wrong;
        // a.Wrong / a.Asked > b.Wrong / b.Asked, without division.
        const long long left = static_cast<long long>(a.Wrong) * b.Asked;
        const long long right = static_cast<long long>(b.Wrong) * a.Asked;
        if (left != right) return left > right;
        return a.Code < b.Code;
    });
    return stats;
}

}  // namespace gmdss::results
