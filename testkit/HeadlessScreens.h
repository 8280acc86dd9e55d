#pragma once
// Screens without windows, for the tests, the fuzz targets and the
// benchmarks: hiding the course screen shuffles, as the real one does.
#include "Engine.h"

namespace gmdss {

class THeadlessScreens : public IScreenFlow {
public:
    void Attach(TEngine* engine) { engine_ = engine; }
    void ShowQuestionScreen() override { QuestionVisible = true; }
    void HideCourseScreen() override {
        CourseVisible = false;
        if (engine_) engine_->ShuffleAnswerOrder();
    }
    bool QuestionVisible = false;
    bool CourseVisible = true;

private:
    TEngine* engine_ = nullptr;
};

}  // namespace gmdss
