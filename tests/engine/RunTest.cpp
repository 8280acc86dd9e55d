// The question run, scoring, the countdown and the answer-order shuffle,
// from a test start to the end state, without any window.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "EngineTestSupport.h"

namespace gmdss::testing {
namespace {

std::string TwoDigits(int n) { return n <= 9 ? "0" + std::to_string(n) : std::to_string(n); }

class Run : public EngineFixture {
protected:
    Run() {
        std::vector<std::string> bank, answers1, answers3;
        for (int n = 1; n <= 137; ++n) {
            bank.push_back(BankLine("1", std::to_string(n % 10), n, "Вопрос " + std::to_string(n)));
            for (auto& l : AnswerEntry("", n)) answers1.push_back(l);
        }
        // Level 3: box 1 (А) holds one question, box 2 (Б) two.
        const std::pair<const char*, int> lettered[] = {{"А", 1}, {"Б", 2}, {"Б", 3}};
        for (const auto& [letter, n] : lettered) {
            bank.push_back(BankLine("3", letter, n, "Вопрос 3-" + std::to_string(n)));
            for (auto& l : AnswerEntry("3-", n)) answers3.push_back(l);
        }
        dir.Write("Question.txt", CpLines(bank));
        dir.Write("Ansver1.txt", CpLines(answers1));
        dir.Write("Ansver3.txt", CpLines(answers3));
    }

    // Level 1, topic 7: questions 7, 17, ... 137, step by step.
    void StartStepByStep() { engine.StartTopicTest(0, 6, {}); }
    // Level 3 with the hidden list on "Экзамен": advances by itself.
    void StartAutoAdvance(const TTopicTicks& ticks) { engine.StartTopicTest(2, 10, ticks); }

    void Ticks(int n) {
        for (int i = 0; i < n; ++i) engine.CountdownTick();
    }

    void ExpectShowing(int position) {
        const auto& s = engine.State();
        EXPECT_EQ(s.Position, position);
        EXPECT_TRUE(engine.View().OptionsEnabled());
        EXPECT_EQ(engine.View().Indicator(), TIndicator::Neutral);
        EXPECT_EQ(engine.View().AdvanceCaption(), Cp("Дальше"));
        EXPECT_EQ(engine.View().QuestionText(), s.QuestionLines[position].substr(8));
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(engine.View().OptionText(k), s.AnswerSets[position][k]);
    }
    void ExpectEndState() {
        EXPECT_EQ(engine.View().AdvanceCaption(), Cp("Вопросов больше нет!"));
        EXPECT_EQ(engine.View().QuestionText(), Cp("Вопросов больше нет!"));
        EXPECT_TRUE(engine.View().EndButtonsVisible());
        EXPECT_FALSE(engine.View().OptionsEnabled());
        EXPECT_EQ(engine.State().SecondsLeft, 60);
        EXPECT_EQ(engine.State().Position, engine.State().QuestionCount + 1);
    }
    void ExpectCounters(int right, int wrong) {
        EXPECT_EQ(engine.State().RightCount, right);
        EXPECT_EQ(engine.State().WrongCount, wrong);
        EXPECT_EQ(engine.View().RightText(), std::to_string(right));
        EXPECT_EQ(engine.View().WrongText(), std::to_string(wrong));
        EXPECT_EQ(engine.State().RightCount + engine.State().WrongCount, engine.State().Position - 1);
    }
    TResultEntry Logged(int position, const std::string& given) const {
        return {engine.State().QuestionLines[position], given, engine.State().AnswerSets[position][5]};
    }
};

TEST_F(Run, StepByStep) {
    StartStepByStep();
    ASSERT_EQ(engine.State().QuestionCount, 14);
    EXPECT_EQ(engine.View().TotalText(), "14");

    engine.ShowNextQuestion();
    ExpectShowing(1);
    EXPECT_EQ(engine.View().QuestionText(), Cp("Вопрос 7"));
    EXPECT_EQ(engine.View().SecondsText(), "60");

    const std::string right = engine.State().AnswerSets[1][5];
    AnswerRight();
    EXPECT_EQ(engine.View().Indicator(), TIndicator::Right);
    EXPECT_FALSE(engine.View().OptionsEnabled());
    EXPECT_TRUE(engine.View().AdvanceEnabled());
    EXPECT_EQ(engine.View().QuestionText(), Cp("Вопрос 7"));  // stays until the next press
    EXPECT_EQ(engine.State().ResultLog[1], Logged(1, right));
    ExpectCounters(1, 0);

    // Pressing the advance button while a question is open shows it again
    // without restarting the clock; the seconds lose their leading zero.
    engine.ShowNextQuestion();
    Ticks(53);
    EXPECT_EQ(engine.View().SecondsText(), "07");
    engine.ShowNextQuestion();
    ExpectShowing(2);
    EXPECT_EQ(engine.State().SecondsLeft, 7);
    EXPECT_EQ(engine.View().SecondsText(), "7");
    Ticks(1);
    EXPECT_EQ(engine.View().SecondsText(), "06");

    // Wrong answers: any option whose text differs from the correct one.
    const int k = engine.State().AnswerSets[2][1] == engine.State().AnswerSets[2][5] ? 2 : 1;
    const std::string given = engine.State().AnswerSets[2][k];
    engine.AnswerQuestion(k);
    EXPECT_EQ(engine.View().Indicator(), TIndicator::Wrong);
    EXPECT_EQ(engine.State().ResultLog[2], Logged(2, given));
    ExpectCounters(1, 1);

    for (int p = 3; p <= 14; ++p) {
        engine.ShowNextQuestion();
        ExpectShowing(p);
        EXPECT_EQ(engine.View().SecondsText(), "60");
        AnswerRight();
    }
    ExpectCounters(13, 1);

    engine.ShowNextQuestion();
    ExpectEndState();
    EXPECT_EQ(engine.View().Indicator(), TIndicator::Right);  // the last answer's colour stays
    EXPECT_TRUE(engine.View().AdvanceEnabled());
    for (int k2 = 1; k2 <= 4; ++k2) EXPECT_EQ(engine.View().OptionText(k2), engine.State().AnswerSets[14][k2]);

    // Pressing it again changes nothing.
    const TTestState before = engine.State();
    const std::string seconds = engine.View().SecondsText();
    engine.ShowNextQuestion();
    EXPECT_EQ(engine.State().Position, before.Position);
    EXPECT_EQ(engine.State().ResultLog, before.ResultLog);
    EXPECT_EQ(engine.View().SecondsText(), seconds);
    ExpectEndState();
}

TEST_F(Run, AutoAdvance) {
    StartAutoAdvance(gmdss::testing::Ticks({2}));
    ASSERT_EQ(engine.State().QuestionCount, 2);
    EXPECT_EQ(engine.State().TopicChoice, 11);
    EXPECT_EQ(engine.View().AdvanceCaption(), Cp("Старт"));
    engine.ShowNextQuestion();
    ExpectShowing(1);
    Ticks(10);

    AnswerRight();  // the next question comes at once, with a fresh clock
    ExpectShowing(2);
    EXPECT_EQ(engine.View().SecondsText(), "60");
    EXPECT_FALSE(engine.View().AdvanceEnabled());
    ExpectCounters(1, 0);

    AnswerWrong();  // the last one: the end state keeps the lamp
    ExpectEndState();
    EXPECT_EQ(engine.View().Indicator(), TIndicator::Wrong);
    EXPECT_FALSE(engine.View().AdvanceEnabled());
    ExpectCounters(1, 1);
    Ticks(1);
    EXPECT_EQ(engine.View().SecondsText(), "60");
}

TEST_F(Run, EmptyTestEndsAtTheFirstPress) {
    StartAutoAdvance({});
    EXPECT_EQ(engine.State().QuestionCount, 0);
    EXPECT_EQ(engine.View().TotalText(), "0");
    engine.ShowNextQuestion();
    ExpectEndState();
    ExpectCounters(0, 0);
}

TEST_F(Run, CountdownAndTimeout) {
    // Before the first test the clock is idle at 0.
    Ticks(3);
    EXPECT_EQ(engine.View().SecondsText(), "00");
    EXPECT_EQ(engine.State().SecondsLeft, 0);

    StartStepByStep();
    EXPECT_EQ(engine.View().SecondsText(), "00");  // a start does not write it
    Ticks(1);
    EXPECT_EQ(engine.View().SecondsText(), "60");  // idle at 60

    engine.ShowNextQuestion();
    for (int t = 1; t <= 60; ++t) {
        engine.CountdownTick();
        ASSERT_EQ(engine.View().SecondsText(), TwoDigits(60 - t)) << "tick " << t;
        ASSERT_TRUE(engine.View().OptionsEnabled());
    }
    const std::vector<std::string> options = {engine.View().OptionText(1), engine.View().OptionText(2),
                                              engine.View().OptionText(3), engine.View().OptionText(4)};
    engine.CountdownTick();  // the 61st ends the time
    EXPECT_EQ(engine.State().ResultLog[1], Logged(1, Cp("Ответ не получен, время истекло")));
    EXPECT_EQ(TEngine::TimeoutAnswerText(), Cp("Ответ не получен, время истекло"));
    EXPECT_EQ(engine.State().SecondsLeft, -1);
    EXPECT_EQ(engine.View().QuestionText(), Cp("Время истекло"));
    EXPECT_EQ(engine.View().Indicator(), TIndicator::Wrong);
    EXPECT_EQ(engine.View().SecondsText(), "00");
    EXPECT_FALSE(engine.View().OptionsEnabled());
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(engine.View().OptionText(k), options[static_cast<std::size_t>(k - 1)]);
    ExpectCounters(0, 1);

    // A run-out clock does nothing at all, not even a write.
    int writes = 0;
    engine.View().Subscribe([&](TViewField) { ++writes; });
    Ticks(5);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(engine.State().Position, 2);

    engine.ShowNextQuestion();
    ExpectShowing(2);
    EXPECT_EQ(engine.View().SecondsText(), "60");
}

TEST_F(Run, AnswerWhileZeroIsShown) {
    StartStepByStep();
    engine.ShowNextQuestion();
    Ticks(60);
    EXPECT_EQ(engine.View().SecondsText(), "00");
    AnswerRight();
    ExpectCounters(1, 0);
    Ticks(3);  // idle at 0: "00" again, nothing runs out
    EXPECT_EQ(engine.View().SecondsText(), "00");
    ExpectCounters(1, 0);
    EXPECT_EQ(engine.State().Position, 2);
}

TEST_F(Run, TimeoutsInAutoAdvance) {
    StartAutoAdvance(gmdss::testing::Ticks({2}));
    engine.ShowNextQuestion();
    Ticks(61);  // the next question within the same tick
    ExpectShowing(2);
    EXPECT_EQ(engine.View().SecondsText(), "60");
    EXPECT_EQ(engine.State().SecondsLeft, 60);
    EXPECT_FALSE(engine.View().AdvanceEnabled());
    Ticks(61);  // on the last question: the end state at once
    ExpectEndState();
    EXPECT_FALSE(engine.View().AdvanceEnabled());
    ExpectCounters(0, 2);
    EXPECT_EQ(engine.State().ResultLog[2], Logged(2, TEngine::TimeoutAnswerText()));
    Ticks(1);
    EXPECT_EQ(engine.View().SecondsText(), "60");
}

// Option k can be chosen only while the question is open and the option has
// a text, and scores right only when that text is the correct answer's.
TEST_F(Run, EmptyOptionsCannotBeChosenAndNeverScoreRight) {
    struct TCase {
        const char* Name;
        std::array<const char*, 5> Set;  // options 1..4, the correct answer
        std::array<bool, 4> Enabled;
        std::array<bool, 4> Right;
    };
    const TCase cases[] = {
        {"answers not found", {"", "", "", "", ""}, {false, false, false, false}, {false, false, false, false}},
        {"one option empty", {"a", "", "c", "d", "c"}, {true, false, true, true}, {false, false, true, false}},
        {"correct answer empty", {"a", "b", "c", "d", ""}, {true, true, true, true}, {false, false, false, false}},
        {"two options right", {"a", "b", "a", "d", "a"}, {true, true, true, true}, {true, false, true, false}},
    };
    for (const TCase& c : cases) {
        for (int k = 1; k <= 4; ++k) {
            const auto i = static_cast<std::size_t>(k - 1);
            StartStepByStep();
            for (int e = 1; e <= 5; ++e) state.AnswerSets[1][e] = c.Set[static_cast<std::size_t>(e - 1)];
            EXPECT_FALSE(engine.View().OptionEnabled(k)) << c.Name << ", option " << k << " before the question";
            engine.ShowNextQuestion();
            EXPECT_EQ(engine.View().OptionEnabled(k), c.Enabled[i]) << c.Name << ", option " << k;
            // The engine scores even a press the screen never offers.
            engine.AnswerQuestion(k);
            ExpectCounters(c.Right[i] ? 1 : 0, c.Right[i] ? 0 : 1);
            EXPECT_FALSE(engine.View().OptionEnabled(k)) << c.Name << ", option " << k << " after the answer";
        }
    }
}

// A bank saved with bare LF line ends reads as one line: its first question
// is found, its answers are not. The question offers no option and can only
// run out of time.
TEST_F(Run, ABankWithBareLineFeedsCanOnlyTimeOut) {
    dir.Write("Question.txt",
              Cp(BankLine("1", "7", 7, "Вопрос 7")) + "\n" + Cp(BankLine("1", "7", 17, "Вопрос 17")) + "\n");
    dir.Write("Ansver1.txt", "007\na\nb\nc\nd\nb\n");
    StartStepByStep();
    ASSERT_EQ(engine.State().QuestionCount, 1);
    engine.ShowNextQuestion();
    EXPECT_TRUE(engine.View().OptionsEnabled());
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(engine.View().OptionText(k), "");
        EXPECT_FALSE(engine.View().OptionEnabled(k)) << "option " << k;
    }
    Ticks(61);
    ExpectCounters(0, 1);
    EXPECT_EQ(engine.State().ResultLog[1], Logged(1, TEngine::TimeoutAnswerText()));
    engine.ShowNextQuestion();
    ExpectEndState();
}

TEST_F(Run, ShuffleMovesOptionsButNeverTheScore) {
    const int count = 5;
    std::vector<TAnswerSet> loaded;
    for (int j = 1; j <= count; ++j) loaded.push_back(AnswersOf("", j));
    loaded[2][3] = loaded[2][5];  // two options carry the correct text
    std::set<std::vector<int>> orders;
    for (std::int64_t ms = 0; ms < 2000; ++ms) {
        clock.Ms = ms;
        for (int j = 1; j <= count; ++j) state.AnswerSets[j] = loaded[static_cast<std::size_t>(j - 1)];
        state.AnswerSets[count + 1] = AnswersOf("", 99);  // beyond QuestionCount
        state.QuestionCount = count;
        engine.ShuffleAnswerOrder();
        // The slot each of the file's options moved to, for question 1.
        std::vector<int> order;
        for (int k = 1; k <= 4; ++k) {
            const auto& set = engine.State().AnswerSets[1];
            order.push_back(static_cast<int>(std::find(set.begin(), set.begin() + 4, loaded[0][k]) - set.begin()) + 1);
        }
        orders.insert(order);
        for (int j = 1; j <= count; ++j) {
            const TAnswerSet& was = loaded[static_cast<std::size_t>(j - 1)];
            const TAnswerSet& now = engine.State().AnswerSets[j];
            EXPECT_EQ(now[5], was[5]);
            int rightSlots = 0;
            for (int k = 1; k <= 4; ++k) {
                // One permutation for the whole test.
                EXPECT_EQ(now[order[static_cast<std::size_t>(k - 1)]], was[k]) << "question " << j;
                rightSlots += now[k] == now[5];
            }
            EXPECT_EQ(rightSlots, j == 3 ? 2 : 1);
        }
        EXPECT_EQ(engine.State().AnswerSets[count + 1], AnswersOf("", 99));
    }
    EXPECT_EQ(orders.size(), 24u);  // every order occurs
}

TEST_F(Run, EachAnswerIsKeptAsItsOptionInTheAnswerFilesOrder) {
    // Question 2 has one text in options 1 and 2: only the button tells them apart.
    dir.Write("Question.txt",
              CpLines({BankLine("1", "5", 1, "Один"), BankLine("1", "5", 2, "Два"), BankLine("1", "5", 3, "Три")}));
    dir.Write("Ansver1.txt", CpLines({"001", "a", "b", "c", "d", "b", "002", "same", "same", "c", "d", "same", "003",
                                      "a3", "b3", "c3", "d3", "c3"}));
    std::set<std::vector<int>> orders;
    for (std::int64_t ms = 0; ms < 200; ms += 7) {
        clock.Ms = ms;
        engine.StartTopicTest(0, 4, {});
        engine.ShowNextQuestion();
        // The button of each of the file's options, from question 1.
        std::vector<int> button(5);
        for (int k = 1; k <= 4; ++k) {
            const auto& set = engine.State().AnswerSets[1];
            button[static_cast<std::size_t>(k)] =
                static_cast<int>(std::find(set.begin(), set.begin() + 4, std::string(1, "abcd"[k - 1])) - set.begin()) +
                1;
        }
        orders.insert(button);
        engine.AnswerQuestion(button[3]);
        engine.ShowNextQuestion();
        engine.AnswerQuestion(button[2]);
        engine.ShowNextQuestion();
        Ticks(61);  // question 3 times out
        const TTestState& s = engine.State();
        EXPECT_EQ(s.GivenOptions[1], 3) << ms;
        EXPECT_EQ(s.GivenOptions[2], 2) << ms;
        EXPECT_EQ(s.GivenOptions[3], 0) << ms;
        ExpectCounters(1, 2);
        screens.CourseVisible = true;
        engine.CourseScreenShown();
    }
    EXPECT_GT(orders.size(), 10u);  // many shuffles were tried
}

TEST_F(Run, BackButtonOfTheCourseScreenShufflesNothing) {
    StartStepByStep();
    const TTestState before = engine.State();
    engine.CourseScreenShown();
    EXPECT_EQ(engine.State().QuestionCount, 0);
    EXPECT_EQ(engine.State().QuestionLines, before.QuestionLines);
    clock.Ms += 1234;
    screens.HideCourseScreen();
    EXPECT_EQ(engine.State().AnswerSets, before.AnswerSets);
}

TEST_F(Run, WholeExamThenAShorterTest) {
    // A level 1 exam, answered right throughout, advancing by itself.
    engine.StartTopicTest(0, 10, {});
    EXPECT_TRUE(screens.QuestionVisible);
    EXPECT_FALSE(screens.CourseVisible);
    engine.ShowNextQuestion();
    for (int p = 1; p <= 12; ++p) {
        ExpectShowing(p);
        AnswerRight();
    }
    ExpectEndState();
    ExpectCounters(12, 0);
    EXPECT_FALSE(engine.View().AdvanceEnabled());
    const auto examLog = engine.State().ResultLog;
    for (int p = 1; p <= 12; ++p) EXPECT_EQ(examLog[p].GivenAnswer, examLog[p].CorrectAnswer);

    // Back to the course screen: the question area is emptied.
    engine.CourseScreenShown();
    engine.ClearQuestionTexts();
    screens.CourseVisible = true;
    EXPECT_EQ(engine.View().QuestionText(), "");
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(engine.View().OptionText(k), "");
    EXPECT_EQ(engine.View().AdvanceCaption(), Cp("Вопросов больше нет!"));

    // Three questions of level 3, step by step after a topic choice: the
    // start brings the advance button back, and the log keeps entries 4 to 12.
    engine.StartTopicTest(2, 0, gmdss::testing::Ticks({1, 2}));
    EXPECT_EQ(engine.State().TopicChoice, 1);
    EXPECT_EQ(engine.View().AdvanceCaption(), Cp("Старт"));
    EXPECT_TRUE(engine.View().AdvanceEnabled());
    EXPECT_EQ(engine.View().Indicator(), TIndicator::Neutral);
    ExpectCounters(0, 0);
    for (int p = 1; p <= 3; ++p) {
        engine.ShowNextQuestion();
        AnswerWrong();
    }
    engine.ShowNextQuestion();
    ExpectEndState();
    ExpectCounters(0, 3);
    for (int p = 1; p <= 3; ++p) EXPECT_NE(engine.State().ResultLog[p], examLog[p]);
    for (int p = 4; p <= 12; ++p) EXPECT_EQ(engine.State().ResultLog[p], examLog[p]);
    EXPECT_EQ(engine.State().ResultLog[13], TResultEntry {});
}

}  // namespace
}  // namespace gmdss::testing
