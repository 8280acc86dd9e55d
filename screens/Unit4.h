#pragma once
// The result screen: the protocol listing of the test just taken.
#include <QPlainTextEdit>
#include <QPushButton>

#include "Screen.h"

namespace gmdss {

class IFlowActions;

class TForm4 : public TScreen {
public:
    explicit TForm4(IFlowActions& flow);

    QPushButton* Button1;   // "Возврат": back to the question screen
    QPlainTextEdit* Memo1;  // the protocol listing

    void Button1Click();

protected:
    // Left to the platform, a close request would hide the screen and leave
    // a running program with no window: it acts as "Возврат".
    void FormClose() override;
    void FormHelp() override;

private:
    IFlowActions& flow_;
};

}  // namespace gmdss
