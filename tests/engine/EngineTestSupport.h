#pragma once
// Shared by the engine tests: a temporary bank folder, a clock that stands
// still, and an engine wired to windowless screens.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Clocks.h"
#include "Engine.h"
#include "EngineTestAccess.h"
#include "HeadlessScreens.h"
#include "Text.h"
#include "TempDir.h"

namespace gmdss::testing {

// Lines given in UTF-8, written as CP1251 with CR LF after each.
inline std::string CpLines(const std::vector<std::string>& utf8Lines) {
    std::string out;
    for (const auto& line : utf8Lines) out += Cp(line) + "\r\n";
    return out;
}

// A bank line: level digit, topic code and question number in their
// positions, other code positions filled with `filler`.
inline std::string BankLine(const std::string& level, const std::string& topic, int number, const std::string& wording,
                            char filler = '-') {
    std::string f(1, filler);
    return level + f + topic + f + TEngine::FormatQuestionNumber(number) + f + wording;
}

// One answer entry: the number, four options, the correct one (option 2).
inline std::vector<std::string> AnswerEntry(const std::string& tag, int number) {
    const std::string n = TEngine::FormatQuestionNumber(number);
    return {n, "a" + tag + n, "b" + tag + n, "c" + tag + n, "d" + tag + n, "b" + tag + n};
}

inline TAnswerSet AnswersOf(const std::string& tag, int number) {
    const auto entry = AnswerEntry(tag, number);
    TAnswerSet set;
    for (int e = 1; e <= 5; ++e) set[e] = Cp(entry[static_cast<std::size_t>(e)]);
    return set;
}

inline TTopicTicks Ticks(std::initializer_list<int> boxes) {
    TTopicTicks ticks {};
    for (int b : boxes) ticks[static_cast<std::size_t>(b - 1)] = true;
    return ticks;
}

// An engine over a bank folder of its own, with windowless screens.
class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() : engine(clock, screens) {
        screens.Attach(&engine);
        engine.BankDir = dir.Path();
    }

    // Presses the option button that carries the correct text.
    void AnswerRight() {
        const auto& set = engine.State().AnswerSets[engine.State().Position];
        for (int k = 1; k <= 4; ++k) {
            if (set[k] == set[5]) return engine.AnswerQuestion(k);
        }
        FAIL() << "no option carries the correct text";
    }
    void AnswerWrong() {
        const auto& set = engine.State().AnswerSets[engine.State().Position];
        for (int k = 1; k <= 4; ++k) {
            if (set[k] != set[5]) return engine.AnswerQuestion(k);
        }
        FAIL() << "every option carries the correct text";
    }

    TTempDir dir;
    TStillClock clock;
    THeadlessScreens screens;
    TEngine engine;
    // The engine's state, as only a test may write it.
    TTestState& state = TEngineTestAccess::State(engine);
};

}  // namespace gmdss::testing
