// The topic, exam, letter and answer-lookup passes over fuzzed bank and
// answer files, then the question run and the protocol of what they chose.
// Each pass is checked against a model of the selection rules built on the
// line rules alone, so a pass that takes a wrong line, stops too early or
// too late, or reads past its arrays is a finding.
//
// Input: 14 control bytes, then "Question.txt", "Ansver1.txt",
// "Ansver2.txt" and "Ansver3.txt", separated by kSeparator. The control
// bytes steer two test starts in a row (level, forward or exam button,
// topic, topic boxes, the answers given) and the clock.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Engine.h"
#include "Errors.h"
#include "Clocks.h"
#include "HeadlessScreens.h"
#include "Protocol.h"

using namespace gmdss;
using namespace gmdss::fuzz;

namespace {

// The characters a line has at 1-based positions pos..pos+len-1.
FUZZ_ORACLE std::string FieldOf(const std::string& line, std::size_t pos, std::size_t len) {
    return line.size() >= pos ? line.substr(pos - 1, len) : std::string();
}

FUZZ_ORACLE std::string Number3(int n) {
    std::string s = std::to_string(n);
    return std::string(s.size() < 3 ? 3 - s.size() : 0, '0') + s;
}

using TModelSet = std::array<std::string, 6>;  // 1..5 used

// The model's containers are indexed by the engine's 1-based int positions.
template <class C>
FUZZ_ORACLE auto& At(C& c, int i) {
    return c[static_cast<std::size_t>(i)];
}

// The answer lookup: waits for one number at a time and never goes back.
FUZZ_ORACLE std::vector<TModelSet> ModelAnswers(const std::vector<std::string>& file, const TTestState& s, int limit,
                                                bool checkLevel) {
    std::vector<TModelSet> sets(MaxQuestions + 1);
    const std::string level = std::to_string(s.Level);
    std::size_t r = 0;
    int j = 1;
    while (r < file.size() && j <= limit) {
        const std::string& line = file[r++];
        const std::string& q = s.QuestionLines[j];
        if (line == FieldOf(q, 5, 3) && (!checkLevel || FieldOf(q, 1, 1) == level)) {
            for (int e = 1; e <= 5; ++e) At(At(sets, j), e) = r < file.size() ? file[r++] : std::string();
            ++j;
        }
    }
    return sets;
}

// One permutation, the same for every question, moved the options; the
// correct answer's text stayed in element 5.
FUZZ_ORACLE void CheckShuffled(const TTestState& s, const std::vector<TModelSet>& model) {
    std::array<int, 4> p = {1, 2, 3, 4};
    bool found = false;
    do {
        bool fits = true;
        for (int j = 1; j <= s.QuestionCount && fits; ++j) {
            for (int k = 1; k <= 4 && fits; ++k) fits = s.AnswerSets[j][At(p, k - 1)] == At(At(model, j), k);
        }
        found = fits;
    } while (!found && std::next_permutation(p.begin(), p.end()));
    FUZZ_CHECK(found);
    for (int j = 1; j <= MaxQuestions; ++j) {
        FUZZ_CHECK(s.AnswerSets[j][5] == At(model, j)[5]);
        if (j > s.QuestionCount) {
            for (int k = 1; k <= 4; ++k) FUZZ_CHECK(s.AnswerSets[j][k] == At(At(model, j), k));
        }
    }
}

FUZZ_ORACLE std::vector<std::string> LetterLines(const std::vector<std::string>& bank, const TTopicTicks& ticks) {
    std::vector<std::string> taken;
    for (const std::string& line : bank) {
        if (taken.size() == MaxQuestions) break;
        if (line.size() < 3) continue;
        for (std::size_t b = 0; b < ticks.size(); ++b) {
            if (ticks[b] && line[2] == TopicBoxes()[b].Letter) {
                taken.push_back(line);
                break;
            }
        }
    }
    return taken;
}

FUZZ_ORACLE void CheckPicked(const TTestState& s, int pool) {
    FUZZ_CHECK(s.PickedNumbers[TTestState::PickedPoolSlot] == pool);
    for (int k = 1; k <= ExamQuestionCount; ++k) {
        FUZZ_CHECK(s.PickedNumbers[k] >= 1 && s.PickedNumbers[k] <= pool);
        if (k > 1) FUZZ_CHECK(s.PickedNumbers[k - 1] < s.PickedNumbers[k]);
    }
}

struct TStart {
    int levelIndex;
    int topicIndex;
    bool examButton;  // level 3 only: "Экзамен" instead of "Вперед"
    TTopicTicks ticks;
    std::uint8_t runSeed;
};

TStart ReadStart(TControl& c) {
    TStart start {};
    const std::uint8_t mode = c.Byte();
    start.levelIndex = mode % 3;
    start.examButton = start.levelIndex == 2 && (mode & 0x80);
    start.topicIndex = c.Byte() % 11;
    const std::uint32_t bits = c.Bits(2);
    for (std::size_t b = 0; b < start.ticks.size(); ++b) start.ticks[b] = (bits >> b) & 1;
    start.runSeed = c.Byte();
    return start;
}

// One test start, checked against the model. Returns false when the exam
// was refused.
bool StartAndCheck(TEngine& engine, THeadlessScreens& screens, const TStart& start,
                   const std::vector<std::vector<std::string>>& files) {
    const TTestState& s = engine.State();
    const std::vector<std::string>& bank = files[0];
    engine.CourseScreenShown();
    screens.QuestionVisible = false;
    screens.CourseVisible = true;
    const bool oldFlag = s.RadioExamFlag;
    const int oldTopic = s.TopicChoice;

    if (start.examButton) {
        const std::vector<std::string> pool = LetterLines(bank, start.ticks);
        try {
            engine.StartRadioExam(start.levelIndex, start.ticks);
        } catch (const EExamRefused&) {
            FUZZ_CHECK(pool.size() < static_cast<std::size_t>(ExamQuestionCount));
            FUZZ_CHECK(s.Level == 3 && s.QuestionCount == 0 && !screens.QuestionVisible);
            FUZZ_CHECK(s.RadioExamFlag == oldFlag && s.TopicChoice == oldTopic);
            for (int j = 1; j <= MaxQuestions; ++j) FUZZ_CHECK(s.QuestionLines[j].empty());
            return false;
        }
        FUZZ_CHECK(pool.size() >= static_cast<std::size_t>(ExamQuestionCount));
        const int p = static_cast<int>(pool.size());
        CheckPicked(s, p);
        for (int k = 1; k <= MaxQuestions; ++k) {
            const std::string expected = k <= ExamQuestionCount ? At(pool, s.PickedNumbers[k] - 1)
                                         : k <= p               ? At(pool, k - 1)
                                                                : std::string();
            FUZZ_CHECK(s.QuestionLines[k] == expected);
        }
        FUZZ_CHECK(s.QuestionCount == ExamQuestionCount && s.RadioExamFlag && s.TopicChoice == oldTopic);
        CheckShuffled(s, ModelAnswers(files[3], s, ExamQuestionCount, false));
    } else {
        engine.StartTopicTest(start.levelIndex, start.topicIndex, start.ticks);
        const int level = start.levelIndex + 1;
        const int topic = start.topicIndex + 1 == 10 ? 0 : start.topicIndex + 1;
        FUZZ_CHECK(s.Level == level && s.TopicChoice == topic && !s.RadioExamFlag);
        std::vector<std::string> expected;
        if (level == 3) {
            expected = LetterLines(bank, start.ticks);
            FUZZ_CHECK(s.QuestionCount == static_cast<int>(expected.size()));
        } else if (topic == 11) {
            const int pool = LevelInfo(level).ExamPoolSize;
            CheckPicked(s, pool);
            std::size_t i = 0;
            for (const std::string& line : bank) {
                if (i == ExamQuestionCount) break;
                if (FieldOf(line, 5, 3) == Number3(s.PickedNumbers[static_cast<int>(i) + 1]) &&
                    FieldOf(line, 1, 1) == std::to_string(level)) {
                    expected.push_back(line);
                    ++i;
                }
            }
            FUZZ_CHECK(s.QuestionCount == ExamQuestionCount);
        } else {
            for (const std::string& line : bank) {
                if (expected.size() == MaxQuestions) break;
                if (FieldOf(line, 3, 1) == std::to_string(topic) && FieldOf(line, 1, 1) == std::to_string(level))
                    expected.push_back(line);
            }
            FUZZ_CHECK(s.QuestionCount == static_cast<int>(expected.size()));
        }
        for (int k = 1; k <= MaxQuestions; ++k) {
            const std::size_t i = static_cast<std::size_t>(k - 1);
            FUZZ_CHECK(s.QuestionLines[k] == (i < expected.size() ? expected[i] : std::string()));
        }
        CheckShuffled(s, ModelAnswers(files[static_cast<std::size_t>(level)], s, MaxQuestions, true));
    }
    FUZZ_CHECK(screens.QuestionVisible && !screens.CourseVisible);
    FUZZ_CHECK(s.Position == 1 && s.RightCount == 0 && s.WrongCount == 0 && s.SecondsLeft == AnswerSeconds);
    FUZZ_CHECK(engine.View().AdvanceEnabled() && !engine.View().EndButtonsVisible() && !engine.View().OptionsEnabled());
    return true;
}

// Answers, time-outs, repeated advance presses and loose ticks, as the
// choices say, until the end state.
void RunAndCheck(TEngine& engine, std::uint8_t seed) {
    const TTestState& s = engine.State();
    const TQuestionView& v = engine.View();
    TChoices choices(seed);
    int right = 0;
    int wrong = 0;
    engine.ShowNextQuestion();
    for (int steps = 0; !v.EndButtonsVisible(); ++steps) {
        FUZZ_CHECK(steps < 4 * MaxQuestions + 10);
        if (!v.OptionsEnabled()) {
            engine.ShowNextQuestion();
            continue;
        }
        const int at = s.Position;
        FUZZ_CHECK(at >= 1 && at <= s.QuestionCount);
        const std::string& line = s.QuestionLines[at];
        FUZZ_CHECK(v.QuestionText() == (line.size() > 8 ? line.substr(8) : std::string()));
        const TAnswerSet set = s.AnswerSets[at];
        for (int k = 1; k <= 4; ++k) FUZZ_CHECK(v.OptionText(k) == set[k]);
        // Mostly answers; one question in eight runs out of time.
        const std::uint32_t action = choices.Next(16);
        if (action < 12) {
            const int k = static_cast<int>(action % 4) + 1;
            engine.AnswerQuestion(k);
            // An empty option never scores right: the answers were not found.
            (!set[k].empty() && set[k] == set[5] ? right : wrong) += 1;
            FUZZ_CHECK(s.ResultLog[at] == (TResultEntry {line, set[k], set[5]}));
        } else if (action == 12) {
            engine.ShowNextQuestion();  // the same question again
            FUZZ_CHECK(s.Position == at && v.OptionsEnabled());
            continue;
        } else {
            // Ticks, up to the time running out.
            const int ticks = action == 13 ? 1 : AnswerSeconds + 2;
            for (int t = 0; t < ticks && s.Position == at; ++t) engine.CountdownTick();
            if (s.Position == at) continue;
            ++wrong;
            FUZZ_CHECK(s.ResultLog[at] == (TResultEntry {line, TEngine::TimeoutAnswerText(), set[5]}));
        }
        FUZZ_CHECK(s.Position == at + 1);
        FUZZ_CHECK(s.RightCount == right && s.WrongCount == wrong);
        FUZZ_CHECK(v.RightText() == std::to_string(right) && v.WrongText() == std::to_string(wrong));
    }
    FUZZ_CHECK(s.Position == s.QuestionCount + 1 && s.RightCount + s.WrongCount == s.QuestionCount);
}

FUZZ_ORACLE void CheckProtocol(const TTestState& s, const TStart& start) {
    TDateTime now;
    now.Year = 2004;
    now.Month = 3;
    now.Day = 5;
    now.Hour = 14;
    now.Minute = 15;
    const TProtocolHeader h = MakeProtocolHeader(s, "A", "B", "C", "D", now);
    // The renderings themselves have a target of their own.
    FUZZ_CHECK(ReportLines(h, s).size() == 7 + 3 * static_cast<std::size_t>(s.Position - 1));
    // A report is written after an exam only: the topic list's last entry
    // at a diploma level, or the exam button at the radiotelephone level.
    const bool exam = start.examButton || (start.levelIndex < 2 && start.topicIndex == 10);
    FUZZ_CHECK(ReportFileWanted(s) == exam);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TControl control(data, size);
    const TStart first = ReadStart(control);
    const TStart second = ReadStart(control);
    const std::uint32_t ms = control.Bits(3) % 86400000u;
    const std::size_t used = control.Used();
    const std::vector<std::string> parts = SplitInput(data + used, size - used, 4);

    const std::string& dir = ScratchDir();
    std::vector<std::vector<std::string>> files;
    for (std::size_t f = 0; f < 4; ++f) {
        WriteFile(dir + "/" + BankFiles()[f], parts[f]);
        files.push_back(ModelLines(parts[f]));
    }

    gmdss::testing::TStillClock clock;
    clock.Ms = ms;
    THeadlessScreens screens;
    TEngine engine(clock, screens);
    screens.Attach(&engine);
    engine.BankDir = dir;

    if (StartAndCheck(engine, screens, first, files)) {
        RunAndCheck(engine, first.runSeed);
        CheckProtocol(engine.State(), first);
    }
    engine.ClearQuestionTexts();
    const std::vector<TResultEntry> earlier(engine.State().ResultLog.begin(), engine.State().ResultLog.end());
    clock.Ms = (ms + 1) % 86400000u;
    if (!(second.runSeed & 0x80) && StartAndCheck(engine, screens, second, files)) {
        RunAndCheck(engine, second.runSeed);
        CheckProtocol(engine.State(), second);
        // The log is never emptied: entries past this test keep the earlier ones.
        for (int k = engine.State().Position; k <= MaxQuestions; ++k) {
            FUZZ_CHECK(engine.State().ResultLog[k] == earlier[static_cast<std::size_t>(k - 1)]);
        }
    }
    return 0;
}
