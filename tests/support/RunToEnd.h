#pragma once
// A started test run to its end screen, as the question screen's buttons
// run it; the engine's tests press them through the engine, the screens'
// tests through the screens.
#include <functional>

#include "Engine.h"

namespace gmdss::testing {

// `advance` shows the first question and, wherever the run waits for it,
// the next one; `answer(at)` answers the question at `at` or lets its time
// run out. False, at once, when an answer leaves the run anywhere but at the
// next question, or when the run waits for the advance twice in a row.
inline bool RunToEnd(const TEngine& engine, const std::function<void()>& advance,
                     const std::function<void(int)>& answer) {
    const TTestState& s = engine.State();
    const TQuestionView& v = engine.View();
    advance();
    bool advanced = false;
    while (!v.EndButtonsVisible()) {
        if (!v.OptionsEnabled()) {
            if (advanced) return false;
            advance();
            advanced = true;
            continue;
        }
        advanced = false;
        const int at = s.Position;
        answer(at);
        if (s.Position != at + 1) return false;
    }
    return true;
}

// The same, advanced by the engine itself.
inline bool RunToEnd(TEngine& engine, const std::function<void(int)>& answer) {
    return RunToEnd(
        engine, [&engine] { engine.ShowNextQuestion(); }, answer);
}

}  // namespace gmdss::testing
