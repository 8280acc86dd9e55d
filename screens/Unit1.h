#pragma once
// The title screen: the trainee's name, group and level, over the
// training centre's photograph. The main window.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Platform.h"

namespace gmdss {

class TFlow;

class TForm1 : public TScreen {
public:
    explicit TForm1(TFlow& flow);

    TPicture* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QPushButton* Button1;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLineEdit* Edit5;
    TRadioGroup* RadioGroup1;
    QPushButton* Button2;

    void FormCreate();
    void Button1Click();
    void Button2Click();

protected:
    void FormClose() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TFlow& flow_;
};

}  // namespace gmdss
