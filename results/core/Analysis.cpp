#include "Analysis.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string_view>
#include <tuple>
#include <utility>
#include <unordered_map>

#include "Bank.h"
#include "Domain.h"
#include "TestState.h"
#include "Text.h"
#include "Trainee.h"

namespace gmdss::results {

const std::string& RemarkText(TRemark remark) {
    static const std::string texts[] = {"слишком легкий", "слишком трудный", "не различает",
                                        "проверьте ключ", "мертвый вариант", "ключ менялся"};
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
    // The option each bank's fingerprint counted right, as the answers show it.
    std::vector<std::pair<std::string_view, int>> KeyOfBank;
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
    if (s.KeyChanged) s.Remarks.push_back(TRemark::KeyChanged);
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

// The questions met so far, each found again by its code: open addressing
// over the codes as numbers, a table small enough to stay in the cache
// while millions of answers look their question up.
class TItemIndex {
public:
    explicit TItemIndex(const TBank* bank) : bank_(bank), slots_(std::size_t {1} << slotBits_, 0) {}

    // The index in Work of the question `code`, added when new.
    std::size_t Find(const TQuestionCode& code) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = SlotOf(code);
        for (; slots_[at] != 0; at = (at + 1) & mask)
            if (codes_[slots_[at] - 1] == code) return slots_[at] - 1;
        slots_[at] = static_cast<std::uint32_t>(Work.size() + 1);
        Add(code);
        if (2 * Work.size() > slots_.size()) Grow();
        return Work.size() - 1;
    }

    std::vector<TItemWork> Work;

private:
    void Add(const TQuestionCode& code) {
        codes_.push_back(code);
        TItemWork& w = Work.emplace_back();
        w.Stat.Code = code.Utf8();
        w.Question = bank_ ? bank_->Find(w.Stat.Code) : nullptr;
        if (!w.Question || !w.Question->HasEntry) return;
        const auto& options = w.Question->Options;
        const auto key = std::find(options.begin(), options.end(), w.Question->Correct);
        if (key != options.end()) w.BankKey = static_cast<int>(key - options.begin()) + 1;
    }

    // The top bits of the code times the golden ratio: every byte of the
    // code moves them (the low bits would see the first bytes only).
    std::size_t SlotOf(const TQuestionCode& code) const {
        return static_cast<std::size_t>((code.Packed() * 0x9E3779B97F4A7C15ull) >> (64 - slotBits_));
    }

    void Grow() {
        slots_.assign(std::size_t {1} << ++slotBits_, 0);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = 0; i < Work.size(); ++i) {
            std::size_t at = SlotOf(codes_[i]);
            while (slots_[at] != 0) at = (at + 1) & mask;
            slots_[at] = static_cast<std::uint32_t>(i + 1);
        }
    }

    const TBank* bank_;
    int slotBits_ = 10;
    std::vector<TQuestionCode> codes_;  // Work's codes
    std::vector<std::uint32_t> slots_;  // an index into Work plus one; 0: free
};

// That the bank `bank` counted `option` right. Only banks are compared:
// within one, two options of one text both count right.
void NoteKey(TItemWork& w, std::string_view bank, int option) {
    const auto same = [bank](const auto& entry) { return entry.first == bank; };
    if (std::any_of(w.KeyOfBank.begin(), w.KeyOfBank.end(), same)) return;
    for (const auto& entry : w.KeyOfBank)
        if (entry.second != option) w.Stat.KeyChanged = true;
    w.KeyOfBank.emplace_back(bank, option);
}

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
        if (option > 0 && !test.Bank.empty()) NoteKey(w, test.Bank, option);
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

// The options the upper half of each question's tests chose.
void CountUpperHalves(const std::vector<TTestRecord>& tests, const std::vector<std::size_t>& shown, TItemIndex& index) {
    for (std::size_t t : shown) {
        const TTestRecord& test = tests[t];
        if (test.Answers.empty() || test.Interrupted) continue;
        const int questions = static_cast<int>(test.Answers.size());
        const int right = RightCount(test);
        for (std::size_t i = 0; i < test.Answers.size(); ++i) {
            TItemWork& w = index.Work[index.Find(test.Answers[i].Code)];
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
            CountAnswer(index.Work[index.Find(test.Answers[i].Code)], test, i, right);
        }
    }
    FindUpperHalves(index.Work);
    CountUpperHalves(tests, shown, index);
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

// The names of the test's trainee byte for byte, as NamesOf gives them,
// into `spelled` (made anew): each with its length before it, so that no
// two spellings make one.
void SpellingInto(std::string& spelled, const TTestRecord& test) {
    spelled.clear();
    const TTraineeNames names = NamesOf(test);
    for (std::string_view part : {names.Surname, names.FirstName, names.Patronymic, names.Group}) {
        const auto size = static_cast<std::uint32_t>(part.size());
        spelled.append(reinterpret_cast<const char*>(&size), sizeof size);
        spelled += part;
    }
}

}  // namespace

TTraineeNames NamesOf(const TTestRecord& test) { return {test.Surname, test.FirstName, test.Patronymic, test.Group}; }

std::vector<TTraineeSummary> Trainees(const std::vector<TTestRecord>& tests, const std::vector<std::size_t>& shown) {
    std::unordered_map<std::string, std::size_t> index;  // by the key, into found
    std::vector<TTraineeSummary> found;
    std::vector<const std::string*> keys;  // each found one's, held by index
    // The trainee of each spelling of the names met: most tests repeat one
    // met before, and the key, which folds every name, is made once for each.
    std::unordered_map<std::string, std::size_t> spellings;
    std::string spelled, made;  // reused: the trainees are far fewer than their tests
    for (std::size_t t : shown) {
        SpellingInto(spelled, tests[t]);
        const auto [spelling, isNew] = spellings.try_emplace(spelled, 0);
        if (isNew) {
            TraineeKeyInto(made, NamesOf(tests[t]));
            auto it = index.find(made);
            if (it == index.end()) {
                it = index.emplace(made, found.size()).first;
                found.emplace_back();
                keys.push_back(&it->first);
            }
            spelling->second = it->second;
        }
        found[spelling->second].Tests.push_back(t);
    }
    // By key, sorted through their indices: a summary is large to move about.
    std::vector<std::size_t> order(found.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) { return *keys[a] < *keys[b]; });
    std::vector<TTraineeSummary> trainees;
    trainees.reserve(found.size());
    for (std::size_t k : order) {
        TTraineeSummary& trainee = found[k];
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
    // The level and topic are read from a code's first and third bytes and
    // its size: answers alike there share them, as a topic test's all do.
    constexpr std::uint64_t levelAndTopicBytes =
        std::bit_cast<std::uint64_t>(std::array<unsigned char, 8> {0xFF, 0, 0xFF, 0, 0, 0, 0, 0xFF});
    std::uint64_t lastBytes = 0;
    int lastKey = -1;
    for (std::size_t t : of) {
        for (const TAnswer& answer : tests[t].Answers) {
            if (const std::uint64_t bytes = answer.Code.Packed() & levelAndTopicBytes;
                lastKey < 0 || bytes != lastBytes) {
                lastBytes = bytes;
                lastKey = answer.Code.Level() * 256 + static_cast<unsigned char>(answer.Code.TopicCode());
            }
            const int key = lastKey;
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
