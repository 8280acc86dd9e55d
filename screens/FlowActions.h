#pragma once
// What the four screens ask of the flow that owns them: the engine, the
// date and the clock, what the settings say, the countdown's tick, and the
// moves between screens. The screens see only this; the flow (Flow.h) does
// it, so that no screen depends on the flow nor the flow's header on a
// screen's.
#include <array>
#include <string>

#include "Clock.h"
#include "Engine.h"
#include "Protocol.h"  // TDateTime
#include "Ticks.h"

namespace gmdss {

class IFlowActions {
public:
    virtual ~IFlowActions() = default;

    virtual TEngine& Engine() = 0;
    virtual TDateTime Now() = 0;
    // The title screen's three large lines (UTF-8).
    virtual const std::array<std::string, 3>& CentreLines() const = 0;
    // Whether the course screen offers the review of the trainee's mistakes.
    virtual bool ReviewOffered() const = 0;
    virtual ITickSource& Ticks() = 0;
    // The flow's clock: the question screen times a key against the
    // question it could answer.
    virtual IClock& Clock() = 0;
    // F1 on a screen: what the screen is for and its keys (UTF-8).
    virtual void ShowHelp(const char* purpose, const char* keys) const = 0;

    virtual void StartCourse() = 0;      // title "Старт"
    virtual void BackToTitle() = 0;      // course "Назад"
    virtual void StartTopicTest() = 0;   // course "Вперед"
    virtual void StartRadioExam() = 0;   // course "Экзамен"
    virtual void StartReviewTest() = 0;  // course "Работа над ошибками"
    virtual void BackToTopics() = 0;     // question "Вернитесь для обновления темы"
    virtual void ShowProtocol() = 0;     // question "Просмотр результата"
    virtual void PrintProtocol() = 0;    // question "Распечатка результата", first half
    virtual void WriteReportFile() = 0;  // its second half
    virtual void BackToQuestion() = 0;   // result "Возврат"
    // The question screen's small "Выход" and its close request: whether
    // the program is to end. A test under way is asked about first where
    // the settings say so, and ends as interrupted.
    virtual bool ExitTest() = 0;
};

}  // namespace gmdss
