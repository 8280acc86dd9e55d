/*
 * Builds the result screen, a return button under a read-only, word-wrapped listing with its
 * vertical scroll bar always shown, at fixed pixel positions. The button and a close request both
 * send the flow back to the question screen, and help hands the flow two texts.
 */
#include "Unit4.h"

#include "Application.h"
#include "Controls.h"
#include "Fonts.h"
#include "Captions.h"
#include "FlowActions.h"

namespace gmdss {

TForm4::TForm4(IFlowActions& flow) : TScreen(QString::fromUtf8(captions::ViewResult), 791, 543), flow_(flow) {
    setObjectName("Form4");

    Button1 = Place(new QPushButton(QString::fromUtf8("Возврат"), this), "Button1", 0, 488, 785, 49);
    Memo1 = Place(new QPlainTextEdit(this), "Memo1", 8, 8, 777, 473);
    SetFontWhenShown(Memo1, PixelFont(16));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);

    Memo1->setAccessibleName(QString::fromUtf8(captions::ViewResult));
    // The button comes first, so Tab from it reaches the listing, where the help text's arrow and
    // page keys scroll.
    SetTabOrder({Button1, Memo1});
    SetUpKeyboard(Button1);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TForm4::Button1Click() {
    RunGuarded([this] { flow_.BackToQuestion(); });
}

void TForm4::FormClose() { flow_.BackToQuestion(); }

void TForm4::FormHelp() {
    flow_.ShowHelp(
        "Протокол теста: вопросы, ответы слушателя и правильные ответы. «Возврат» — к экрану "
        "вопросов, где протокол можно распечатать.",
        "Enter — «Возврат»; Tab — к протоколу, там стрелки и Page Up, Page Down — прокрутка");
}

}  // namespace gmdss
