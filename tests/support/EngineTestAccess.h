#pragma once
// What only tests may do to the engine: write its state and view directly,
// and run one selection step at a time instead of a whole test start.
#include <string>

#include "Engine.h"

namespace gmdss {

class TEngineTestAccess {
public:
    static TTestState& State(TEngine& engine) { return engine.state_; }
    static TQuestionView& View(TEngine& engine) { return engine.view_; }

    static void ClearSelection(TEngine& engine) { engine.ClearSelection(); }
    static void DrawExamNumbers(TEngine& engine, int n) { engine.DrawExamNumbers(n); }
    static int CollectExamLines(TEngine& engine) { return engine.CollectExamLines(); }
    static void LoadAnswerSets(TEngine& engine, const std::string& fileName, int limit, bool checkLevel) {
        engine.LoadAnswerSets(fileName, limit, checkLevel);
    }
};

}  // namespace gmdss
