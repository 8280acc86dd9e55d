#pragma once
// The question screen: it mirrors the engine's question view and passes
// its buttons and its one-second timer on to the engine and the protocol.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "QuestionView.h"
#include "Platform.h"

namespace gmdss {

class TFlow;

class TForm3 : public TScreen {
public:
    explicit TForm3(TFlow& flow);
    ~TForm3() override;

    QLabel* Label1;
    QLabel* Label2;
    TShape* Shape1;
    QLabel* Label3;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QPushButton* Button5;
    QFrame* Panel1;
    QPlainTextEdit* Memo2;
    QPlainTextEdit* Memo3;
    QPlainTextEdit* Memo4;
    QPlainTextEdit* Memo5;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button7;
    QPushButton* Button8;
    QPushButton* Button10;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QFrame* Panel2;
    QPlainTextEdit* Memo1;
    QPushButton* Button6;
    QLineEdit* Edit4;
    QLineEdit* Edit3;
    QPushButton* Button9;
    QTimer* Timer1;

    void AnswerClick(int k);  // Button1Click .. Button4Click
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Button9Click();
    void Button10Click();
    void Timer1Timer();

    // The seconds box keeps its centre at 305/793 of the client width.
    static int Edit3Left(int clientWidth);

protected:
    void FormClose() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowField(TViewField field);

    TFlow& flow_;
    int subscription_ = 0;
};

}  // namespace gmdss
