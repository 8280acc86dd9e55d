#include "Analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>

#include "Bank.h"
#include "Domain.h"
#include "TestState.h"
#include "Text.h"
#include "Trainee.h"

namespace gmdss::results {

const std::string& RemarkText(TRemark remark) {
    static const std::string texts[] = {"слишком легкий", "слишком трудный", "не различает", "проверьте ключ",
                                        "мертвый вариант"};
    return texts[static_cast<std::size_t>(remark)];
}

std::string RemarksText(const TItemStat& item) {
    std::string text;
    std::size_t dead = 0;
    for (TRemark remark : item.Remarks) {
        if (!text.empty()) text += ", ";
        text += RemarkText(remark);
        if (remark == TRemark::DeadOption && dead < item.DeadOptions.size())
            text += " " + std::to_string(item.DeadOptions[dead++]);
    }
    return text;
}

namespace {

// ---- Item analysis ------------------------------------------------------------

// The sums of one question's Pearson correlation, and the rest scores of
// the tests that asked it for the median of the upper half.
struct TItemWork {
    TItemStat Stat;
    double SumX = 0, SumY = 0, SumXY = 0, SumYY = 0;
    float MinY = 2, MaxY = -1;
    std::vector<float> Rest;
    float UpperFrom = 0;                // the median rest score: the upper half is at or above it
    std::array<int, 4> UpperChosen {};  // the options the upper half chose
    int BankKey = 0;
    const TBankQuestion* Question = nullptr;
};

// The rest of the test's score without the question's, as a share of the
// test's other questions; computed alike wherever compared.
float RestScore(int right, int questions, bool itemRight) {
    if (questions < 2) return 0;
    return static_cast<float>(right - (itemRight ? 1 : 0)) / static_cast<float>(questions - 1);
}

// The option of answer `i` of `test`: as recorded, or through the bank for
// a report's given text (the first option of the question with that text).
int OptionOf(const TTestRecord& test, std::size_t i, const TBankQuestion* question) {
    const TAnswer& answer = test.Answers[i];
    if (answer.Option >= 0 || !question || !question->HasEntry || i >= test.GivenTexts.size()) return answer.Option;
    const auto& options = question->Options;
    const auto it = std::find(options.begin(), options.end(), test.GivenTexts[i]);
    return it == options.end() ? -1 : static_cast<int>(it - options.begin()) + 1;
}

int RightCount(const TTestRecord& test) {
    return static_cast<int>(
        std::count_if(test.Answers.begin(), test.Answers.end(), [](const TAnswer& answer) { return answer.Right; }));
}

std::optional<double> Pearson(const TItemWork& w) {
    const double n = w.Stat.Asked;
    const TItemStat& s = w.Stat;
    if (s.Asked < ItemMinimumForDiscrimination || s.Right == 0 || s.Right == s.Asked || w.MinY == w.MaxY)
        return std::nullopt;
    // x is 0 or 1, so the sum of its squares is its sum.
    const double varX = n * w.SumX - w.SumX * w.SumX;
    const double varY = n * w.SumYY - w.SumY * w.SumY;
    if (varX <= 0 || varY <= 0) return std::nullopt;
    return (n * w.SumXY - w.SumX * w.SumY) / std::sqrt(varX * varY);
}

void AddRemarks(TItemWork& w) {
    TItemStat& s = w.Stat;
    if (s.Facility > ItemTooEasyAbove) s.Remarks.push_back(TRemark::TooEasy);
    if (s.Facility < ItemTooHardBelow) s.Remarks.push_back(TRemark::TooHard);
    if (s.Discrimination && *s.Discrimination < ItemDiscriminatesBelow) s.Remarks.push_back(TRemark::NoDiscrimination);
    bool checkKey = s.Discrimination && *s.Discrimination < 0;
    // A handful of answers says nothing of the key: the upper half of one or
    // two tests is one trainee's slip.
    if (s.Key != 0 && s.Asked >= ItemMinimumForDiscrimination) {
        for (int k = 0; k < 4; ++k)
            if (k + 1 != s.Key &&
                w.UpperChosen[static_cast<std::size_t>(k)] > w.UpperChosen[static_cast<std::size_t>(s.Key - 1)])
                checkKey = true;
    }
    if (checkKey) s.Remarks.push_back(TRemark::CheckKey);
    // Shares of the answers whose option is known, time-outs included.
    const int known = s.Asked - s.OptionUnknown;
    if (s.Key != 0 && s.Asked >= ItemMinimumForDeadOption && known >= ItemMinimumForDeadOption) {
        for (int k = 0; k < 4; ++k) {
            // Under the share, without division.
            if (k + 1 == s.Key || 100 * s.Chosen[static_cast<std::size_t>(k)] >= ItemDeadOptionPercent * known)
                continue;
            s.Remarks.push_back(TRemark::DeadOption);
            s.DeadOptions.push_back(k + 1);
        }
    }
}

}  // namespace

namespace {

// The questions met so far, each found again by its code.
class TItemIndex {
public:
    explicit TItemIndex(const TBank* bank) : bank_(bank) {}

    // The index in Work of the question `code`, added when new.
    std::size_t Find(const TQuestionCode& code) {
        const auto [it, added] = index_.try_emplace(code, Work.size());
        if (added) Add(code);
        return it->second;
    }

    std::vector<TItemWork> Work;

private:
    void Add(const TQuestionCode& code) {
        TItemWork& w = Work.emplace_back();
        w.Stat.Code = code.Utf8();
        w.Question = bank_ ? bank_->Find(w.Stat.Code) : nullptr;
        if (!w.Question || !w.Question->HasEntry) return;
        const auto& options = w.Question->Options;
        const auto key = std::find(options.begin(), options.end(), w.Question->Correct);
        if (key != options.end()) w.BankKey = static_cast<int>(key - options.begin()) + 1;
    }

    const TBank* bank_;
    std::unordered_map<TQuestionCode, std::size_t> index_;
};

// Answer `i` of `test` counted for its question `w`: the option, the score
// and the sums of the correlation.
void CountAnswer(TItemWork& w, const TTestRecord& test, std::size_t i, int right) {
    const TAnswer& answer = test.Answers[i];
    TItemStat& s = w.Stat;
    ++s.Asked;
    const int option = OptionOf(test, i, w.Question);
    if (option == 0) {
        ++s.TimedOut;
    } else if (option < 0) {
        ++s.OptionUnknown;
    } else {
        ++s.Chosen[static_cast<std::size_t>(option - 1)];
    }
    const float rest = RestScore(right, static_cast<int>(test.Answers.size()), answer.Right);
    w.Rest.push_back(rest);
    w.MinY = std::min(w.MinY, rest);
    w.MaxY = std::max(w.MaxY, rest);
    const double y = rest;
    w.SumY += y;
    w.SumYY += y * y;
    if (answer.Right) {
        ++s.Right;
        if (option > 0 && s.Key == 0) s.Key = option;
        w.SumX += 1;
        w.SumXY += y;
    }
}

// Where each question's upper half begins: at or above the median rest
// score, which for an even count lies between the two middle scores and so
// is reached from the upper one. The bank's key stands over the answers'.
void FindUpperHalves(std::vector<TItemWork>& work) {
    for (TItemWork& w : work) {
        auto middle = w.Rest.begin() + static_cast<std::ptrdiff_t>(w.Rest.size() / 2);
        std::nth_element(w.Rest.begin(), middle, w.Rest.end());
        w.UpperFrom = *middle;
        w.Rest = std::vector<float>();
        if (w.BankKey != 0) w.Stat.Key = w.BankKey;
    }
}

// The options the upper half of each question's tests chose; `items` is
// every answer's question, in the order of the first pass.
void CountUpperHalves(const std::vector<TTestRecord>& tests, const std::vector<std::size_t>& shown,
                      const std::vector<std::uint32_t>& items, std::vector<TItemWork>& work) {
    std::size_t next = 0;
    for (std::size_t t : shown) {
        const TTestRecord& test = tests[t];
        if (test.Answers.empty() || test.Interrupted) continue;
        const int questions = static_cast<int>(test.Answers.size());
        const int right = RightCount(test);
        for (std::size_t i = 0; i < test.Answers.size(); ++i) {
            TItemWork& w = work[items[next++]];
            if (RestScore(right, questions, test.Answers[i].Right) < w.UpperFrom) continue;
            const int option = OptionOf(test, i, w.Question);
            if (option > 0) ++w.UpperChosen[static_cast<std::size_t>(option - 1)];
        }
    }
}

}  // namespace

TItemAnalysis AnalyseItems(const std::vector<TTestRecord>& tests, const std::vector<std::size_t>& shown,
                           const TBank* bank) {
    TItemAnalysis analysis;
    TItemIndex index(bank);
    // Each answer's question, so that the second pass looks none up again.
    std::vector<std::uint32_t> items;
    for (std::size_t t : shown) {
        const TTestRecord& test = tests[t];
        if (test.Interrupted) {
            ++analysis.TestsInterrupted;
            continue;
        }
        if (test.Answers.empty()) {
            if (test.Questions > 0) ++analysis.TestsWithoutAnswers;
            continue;
        }
        ++analysis.TestsWithAnswers;
        const int right = RightCount(test);
        for (std::size_t i = 0; i < test.Answers.size(); ++i) {
            const std::size_t at = index.Find(test.Answers[i].Code);
            items.push_back(static_cast<std::uint32_t>(at));
            CountAnswer(index.Work[at], test, i, right);
        }
    }
    FindUpperHalves(index.Work);
    CountUpperHalves(tests, shown, items, index.Work);
    analysis.Items.reserve(index.Work.size());
    for (TItemWork& w : index.Work) {
        TItemStat& s = w.Stat;
        s.Facility = static_cast<double>(s.Right) / s.Asked;
        s.Discrimination = Pearson(w);
        AddRemarks(w);
        analysis.Items.push_back(std::move(s));
    }
    std::sort(analysis.Items.begin(), analysis.Items.end(), [](const TItemStat& a, const TItemStat& b) {
        // a.Right / a.Asked < b.Right / b.Asked, without division.
        const long long left = static_cast<long long>(a.Right) * b.Asked;
        const long long right = static_cast<long long>(b.Right) * a.Asked;
        if (left != right) return left < right;
        return a.Code < b.Code;
    });
    return analysis;
}

std::string WithoutAnswersLine(const TItemAnalysis& analysis) {
    std::string line;
    if (analysis.TestsWithoutAnswers > 0)
        line = "Тестов без записанных ответов (в анализ вопросов не вошли): " +
               std::to_string(analysis.TestsWithoutAnswers) + ".";
    if (analysis.TestsInterrupted > 0)
        line += (line.empty() ? "" : " ") + std::string("Прерванных тестов (в анализ вопросов не вошли): ") +
                std::to_string(analysis.TestsInterrupted) + ".";
    return line;
}

// ---- Trainees and groups --------------------------------------------------------

namespace {

std::string_view Trimmed(std::string_view text) {
    const std::size_t from = text.find_first_not_of(' ');
    if (from == std::string_view::npos) return {};
    return text.substr(from, text.find_last_not_of(' ') + 1 - from);
}

bool Later(const TTestRecord& a, const TTestRecord& b) { return std::tie(a.Date, a.Time) > std::tie(b.Date, b.Time); }

}  // namespace

TTraineeNames NamesOf(const TTestRecord& test) { return {test.Surname, test.FirstName, test.Patronymic, test.Group}; }

std::vector<TTraineeSummary> Trainees(const std::vector<TTestRecord>& tests, const std::vector<std::size_t>& shown) {
    std::unordered_map<std::string, std::size_t> index;
    std::vector<std::pair<std::string, TTraineeSummary>> byKey;
    std::string made;  // reused: the trainees are far fewer than their tests
    for (std::size_t t : shown) {
        TraineeKeyInto(made, NamesOf(tests[t]));
        auto it = index.find(made);
        if (it == index.end()) {
            it = index.emplace(made, byKey.size()).first;
            byKey.emplace_back(made, TTraineeSummary {});
        }
        byKey[it->second].second.Tests.push_back(t);
    }
    std::sort(byKey.begin(), byKey.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TTraineeSummary> trainees;
    trainees.reserve(byKey.size());
    for (auto& [key, trainee] : byKey) {
        const auto earlier = [&tests](std::size_t a, std::size_t b) { return Later(tests[b], tests[a]); };
        if (!std::is_sorted(trainee.Tests.begin(), trainee.Tests.end(), earlier))
            std::stable_sort(trainee.Tests.begin(), trainee.Tests.end(), earlier);
        const TTestRecord& latest = tests[trainee.Tests.back()];
        trainee.Surname = latest.Surname;
        trainee.FirstName = latest.FirstName;
        trainee.Patronymic = latest.Patronymic;
        trainee.Group = latest.Group;
        for (std::size_t t : trainee.Tests) {
            if (!tests[t].Exam) continue;
            ++trainee.Exams;
            trainee.LastExam = t;
            if (tests[t].Interrupted) continue;
            if (!trainee.BestExam || tests[t].Right >= tests[*trainee.BestExam].Right) trainee.BestExam = t;
        }
        trainees.push_back(std::move(trainee));
    }
    return trainees;
}

std::vector<TTopicShare> TopicShares(const std::vector<TTestRecord>& tests, const std::vector<std::size_t>& of) {
    // The topics are few: counted by the code's level and topic byte, which
    // cost nothing to read, and named once at the end.
    std::vector<std::pair<int, TTopicShare>> byKey;
    std::size_t last = 0;
    for (std::size_t t : of) {
        for (const TAnswer& answer : tests[t].Answers) {
            const int key = answer.Code.Level() * 256 + static_cast<unsigned char>(answer.Code.TopicCode());
            if (last >= byKey.size() || byKey[last].first != key) {
                last = 0;
                while (last < byKey.size() && byKey[last].first != key) ++last;
                if (last == byKey.size()) byKey.emplace_back(key, TTopicShare {});
            }
            TTopicShare& share = byKey[last].second;
            ++share.Asked;
            if (!answer.Right) ++share.Wrong;
        }
    }
    // In the order of the course screen first; codes of no topic left out.
    std::vector<std::pair<TTopic, TTopicShare>> byTopic;
    for (auto& [key, share] : byKey)
        if (const std::optional<TTopic> topic = TTopic::FromCode(key / 256, static_cast<char>(key % 256)))
            byTopic.emplace_back(*topic, std::move(share));
    std::sort(byTopic.begin(), byTopic.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TTopicShare> shares;
    shares.reserve(byTopic.size());
    for (auto& [topic, share] : byTopic) {
        share.Level = topic.Level();
        share.Topic = Utf8FromCp1251(std::string(1, topic.Code()));
        share.Name = Utf8FromCp1251(std::string(Trimmed(topic.Caption())));
        shares.push_back(std::move(share));
    }
    // Largest share wrong first; the topics' order for equal shares.
    std::stable_sort(shares.begin(), shares.end(), [](const TTopicShare& a, const TTopicShare& b) {
        return static_cast<long long>(a.Wrong) * b.Asked > static_cast<long long>(b.Wrong) * a.Asked;
    });
    return shares;
}

std::vector<TGroupSummary> Groups(const std::vector<TTestRecord>& tests, const std::vector<std::size_t>& shown,
                                  int passMark) {
    return Groups(tests, Trainees(tests, shown), passMark);
}

std::vector<TGroupSummary> Groups(const std::vector<TTestRecord>& tests, const std::vector<TTraineeSummary>& trainees,
                                  int passMark) {
    struct TGroupWork {
        TGroupSummary Summary;
        const TTestRecord* Latest = nullptr;
        std::vector<std::size_t> Tests;
        long long RightInExams = 0;
        int FinishedExams = 0;
    };
    // "Группа 2" before "Группа 10".
    struct TNaturalOrder {
        bool operator()(const std::string& a, const std::string& b) const { return NaturalLess(a, b); }
    };
    std::map<std::string, TGroupWork, TNaturalOrder> byKey;
    for (const TTraineeSummary& trainee : trainees) {
        TGroupWork& group = byKey[FoldName(trainee.Group)];
        ++group.Summary.Trainees;
        group.Summary.Exams += trainee.Exams;
        if (trainee.LastExam && VerdictOf(tests[*trainee.LastExam], passMark) == TVerdict::Passed)
            ++group.Summary.PassedLastExam;
        for (std::size_t t : trainee.Tests) {
            if (tests[t].Exam && !tests[t].Interrupted) {
                group.RightInExams += tests[t].Right;
                ++group.FinishedExams;
            }
            if (!group.Latest || !Later(*group.Latest, tests[t])) group.Latest = &tests[t];
        }
        group.Tests.insert(group.Tests.end(), trainee.Tests.begin(), trainee.Tests.end());
    }
    std::vector<TGroupSummary> groups;
    groups.reserve(byKey.size());
    for (auto& [key, group] : byKey) {
        TGroupSummary& summary = group.Summary;
        summary.Group = group.Latest->Group;
        if (group.FinishedExams > 0)
            summary.ExamAverage = static_cast<double>(group.RightInExams) / group.FinishedExams;
        summary.Hardest = TopicShares(tests, group.Tests);
        if (summary.Hardest.size() > 3) summary.Hardest.resize(3);
        groups.push_back(std::move(summary));
    }
    return groups;
}

TShownFigures ShownFigures(const std::vector<TTestRecord>& tests, const std::vector<std::size_t>& shown,
                           const TBank* bank, int passMark) {
    TShownFigures figures;
    figures.Questions = QuestionStats(tests, shown, bank, &figures.Partial);
    figures.Items = AnalyseItems(tests, shown, bank);
    figures.Trainees = Trainees(tests, shown);
    figures.Groups = Groups(tests, figures.Trainees, passMark);
    return figures;
}

}  // namespace gmdss::results
