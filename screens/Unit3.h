#pragma once
// The question screen: it mirrors the engine's question view and passes
// its buttons and its one-second timer on to the engine and the protocol.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <array>
#include <cstdint>

#include "QuestionView.h"
#include "Screen.h"
#include "Shape.h"

namespace gmdss {

class IFlowActions;

class TForm3 : public TScreen {
public:
    explicit TForm3(IFlowActions& flow);
    ~TForm3() override;

    QLabel* Label1;         // "Правильно", over the right-answer count
    QLabel* Label2;         // "Неправильно", over the wrong-answer count
    TShape* Shape1;         // indicator circle: neutral, right or wrong
    QLabel* Label3;         // "Осталось", over the circle
    QLabel* Label7;         // "секунд", under the circle
    QLabel* Label8;         // "Всего вопросов", over the number of questions
    QLabel* Label9;         // seconds left, inside the circle
    QPushButton* Button5;   // advance: "Старт", then the next question
    QFrame* Panel1;         // answer area
    QPlainTextEdit* Memo2;  // option 1 text
    QPlainTextEdit* Memo3;  // option 2 text
    QPlainTextEdit* Memo4;  // option 3 text
    QPlainTextEdit* Memo5;  // option 4 text
    QPushButton* Button1;   // "1 ответ": answers option 1
    QPushButton* Button2;   // "2 ответ": answers option 2
    QPushButton* Button3;   // "3 ответ": answers option 3
    QPushButton* Button4;   // "4 ответ": answers option 4
    QPushButton* Button7;   // end of test: "Вернитесь для обновления темы"
    QPushButton* Button8;   // end of test: "Выход"
    QPushButton* Button10;  // end of test: "Просмотр результата"
    QLineEdit* Edit1;       // right-answer count
    QLineEdit* Edit2;       // wrong-answer count
    QFrame* Panel2;         // question area
    QPlainTextEdit* Memo1;  // question text
    QPushButton* Button6;   // small "Выход", always there
    QLineEdit* Edit4;       // number of questions
    QLineEdit* Edit3;       // seconds left, large, over the question area
    QPushButton* Button9;   // end of test: "Распечатка результата"
    QTimer* Timer1;         // the program's tick source's timer; null when the flow was given another source

    void AnswerClick(int k);  // Button1Click .. Button4Click
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Button9Click();
    void Button10Click();
    void Timer1Timer();

    std::array<QPushButton*, 4> OptionButtons() const { return {Button1, Button2, Button3, Button4}; }
    std::array<QPlainTextEdit*, 4> OptionMemos() const { return {Memo2, Memo3, Memo4, Memo5}; }

    // How long after the question area changes a key that could answer or
    // advance is still ignored: it was pressed for what stood there before.
    static constexpr std::int64_t KeySettleMilliseconds = 300;

protected:
    void FormShow() override;
    void FormClose() override;
    void FormHelp() override;
    // Drops a digit, Enter or Space that comes too soon after the question
    // area changed, or from a key held down, before any shortcut or button
    // sees it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The creation's steps, in their order.
    void CreateIndicator();
    void CreateAnswerArea();
    void CreateCountsAndQuestion();
    void SetUpKeys();
    void ConnectButtons();
    void ShowWholeView();
    void StartTicks();

    void ShowField(TViewField field);
    void ShowOptionsEnabled();
    void PlaceFocus();
    // Milliseconds since `at`, a time of day by the flow's clock.
    std::int64_t Since(std::int64_t at);
    // Whether KeySettleMilliseconds have passed since the question area last
    // changed.
    bool KeysSettled();
    // "Выход" and a close request: the flow's ExitTest, then the end.
    void LeaveTest();

    IFlowActions& flow_;
    int subscription_ = 0;
    std::int64_t questionShownAt_ = 0;  // the flow clock's time of day, in milliseconds
    // The last digit, Enter or Space pressed, when, and whether it was dropped.
    int lastKey_ = 0;
    std::int64_t lastKeyAt_ = 0;
    bool dropLastKey_ = false;
};

}  // namespace gmdss
