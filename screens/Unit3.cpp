#include "Unit3.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>

#include "Application.h"
#include "Colors.h"
#include "Controls.h"
#include "Cp1251.h"
#include "Fonts.h"
#include "Captions.h"
#include "Engine.h"
#include "FlowActions.h"

namespace gmdss {

namespace {

QPlainTextEdit* MakeMemo(QWidget* parent, const char* name, int left, int top, int width, int height,
                         const QFont& font) {
    auto* memo = Place(new QPlainTextEdit(parent), name, left, top, width, height);
    SetFontWhenShown(memo, font);
    memo->setReadOnly(true);
    memo->setFocusPolicy(Qt::ClickFocus);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return memo;
}

// A read-only count, named for a screen reader by its label; shown only, so
// out of the tab chain.
QLineEdit* MakeCount(QWidget* parent, const char* name, int left, int top, int width, int height, const QFont& font,
                     const QString& accessibleName) {
    auto* edit = Place(new QLineEdit(parent), name, left, top, width, height);
    SetFontWhenShown(edit, font);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setAccessibleName(accessibleName);
    return edit;
}

// A key that could answer a question or advance: a digit, Enter or Space.
bool AnswersOrAdvances(int key) {
    return (key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Return || key == Qt::Key_Enter ||
           key == Qt::Key_Space;
}

constexpr std::int64_t DayMilliseconds = 24 * 60 * 60 * 1000;

QPushButton* MakeButton(QWidget* parent, const char* name, int left, int top, int width, int height, const char* text,
                        const QFont& font) {
    auto* button = Place(new QPushButton(QString::fromUtf8(text), parent), name, left, top, width, height);
    button->setFont(font);
    return button;
}

}  // namespace

TForm3::TForm3(IFlowActions& flow) : TScreen(QString::fromUtf8("Ответьте на заданный вопрос"), 793, 543), flow_(flow) {
    setObjectName("Form3");
    // The texts of the seconds (Label9, Edit3), the counts (Edit1, Edit2,
    // Edit4) and the advance button (Button5) are the view's, shown from it
    // at the end of the creation. The controls are made in this order, which
    // is their order in the window.
    CreateIndicator();
    Button5 = MakeButton(this, "Button5", 8, 496, 777, 33, "", PixelFont(19));
    CreateAnswerArea();
    CreateCountsAndQuestion();
    SetUpKeys();
    ConnectButtons();
    ShowWholeView();
    StartTicks();
}

// The labels of the counts and the indicator circle with its seconds.
void TForm3::CreateIndicator() {
    const QFont plain = font();
    Label1 = MakeLabel(this, "Label1", 600, 8, QString::fromUtf8("Правильно"), plain, QColor(colors::Green));
    Label2 = MakeLabel(this, "Label2", 600, 64, QString::fromUtf8("Неправильно"), plain, QColor(colors::Red));
    Shape1 = Place(new TShape(this), "Shape1", 672, 24, 73, 57);
    Label3 = MakeLabel(this, "Label3", 680, 8, QString::fromUtf8("Осталось"), plain);
    Label7 = MakeLabel(this, "Label7", 688, 88, QString::fromUtf8("секунд"), plain);
    Label8 = MakeLabel(this, "Label8", 600, 112, QString::fromUtf8("Всего вопросов"), PixelFont(16, true));
    Label9 = MakeLabel(this, "Label9", 696, 38, QString(), PixelFont(24));
}

// The four options with their buttons, and the end-of-test buttons over them.
void TForm3::CreateAnswerArea() {
    Panel1 = MakePanel(this, "Panel1", 8, 184, 777, 305);
    const QFont optionFont = PixelFont(16, true);
    Memo2 = MakeMemo(Panel1, "Memo2", 80, 16, 689, 65, optionFont);
    Memo3 = MakeMemo(Panel1, "Memo3", 80, 88, 689, 65, optionFont);
    Memo4 = MakeMemo(Panel1, "Memo4", 80, 160, 689, 65, optionFont);
    Memo5 = MakeMemo(Panel1, "Memo5", 80, 232, 689, 65, optionFont);
    for (QPlainTextEdit* memo : {Memo2, Memo3, Memo4, Memo5}) {
        memo->setFrameShape(QFrame::NoFrame);
        SetTextColor(memo, QColor(colors::Black));
    }
    const QFont bold13 = PixelFont(13, true);
    const QFont bold19 = PixelFont(19, true);
    Button1 = MakeButton(Panel1, "Button1", 8, 16, 65, 65, "1 ответ", bold13);
    Button2 = MakeButton(Panel1, "Button2", 8, 88, 65, 65, "2 ответ", bold13);
    Button3 = MakeButton(Panel1, "Button3", 8, 160, 65, 65, "3 ответ", bold13);
    Button4 = MakeButton(Panel1, "Button4", 8, 232, 65, 65, "4 ответ", bold13);
    Button7 = MakeButton(Panel1, "Button7", 8, 160, 376, 137, "Вернитесь для обновления темы", bold19);
    Button8 = MakeButton(Panel1, "Button8", 384, 160, 385, 137, captions::Exit, bold19);
    Button10 = MakeButton(Panel1, "Button10", 8, 16, 376, 137, captions::ViewResult, bold19);
}

// The counts, the question, the small "Выход", the seconds and the print
// button.
void TForm3::CreateCountsAndQuestion() {
    const QFont bold16 = PixelFont(16, true);
    Edit1 = MakeCount(this, "Edit1", 600, 24, 41, 28, bold16, Label1->text());
    SetTextColor(Edit1, QColor(colors::Green));
    Edit2 = MakeCount(this, "Edit2", 600, 80, 41, 28, bold16, Label2->text());
    SetTextColor(Edit2, QColor(colors::Red));

    Panel2 = MakePanel(this, "Panel2", 8, 8, 585, 169);
    Memo1 = MakeMemo(Panel2, "Memo1", 8, 8, 569, 153, PixelFont(19));
    Memo1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    Memo1->setAccessibleName(QString::fromUtf8("Вопрос"));

    Button6 = MakeButton(this, "Button6", 744, 144, 41, 25, captions::Exit, font());
    Edit4 = MakeCount(this, "Edit4", 600, 136, 57, 28, bold16, Label8->text());
    // Beside the number of questions and under the circle, clear of every
    // other control at any width: in the middle of the question area it
    // hid the question's text.
    Edit3 =
        MakeCount(this, "Edit3", 676, 136, 49, 45, PixelFont(32), Label3->text() + QLatin1Char(' ') + Label7->text());
    // The active-caption text colour of the classic scheme: white.
    QPalette palette = Edit3->palette();
    palette.setColor(QPalette::Base, Qt::white);
    Edit3->setPalette(palette);
    Button9 = MakeButton(this, "Button9", 392, 200, 385, 137, "Распечатка результата", PixelFont(19, true));
}

// The tab order, the option digits and the options' names for a screen
// reader.
void TForm3::SetUpKeys() {
    // The end-of-test buttons take the tab in reading order, the print button
    // (a child of the window) included, and only then the small "Выход".
    SetTabOrder({Button5, Button1, Button2, Button3, Button4, Button10, Button9, Button7, Button8, Button6});
    for (int k = 1; k <= 4; ++k) {
        QPushButton* button = OptionButtons()[static_cast<std::size_t>(k - 1)];
        // Digit k, on the main row or the keypad, presses it while it can be pressed.
        auto* digit = new QShortcut(QKeySequence(static_cast<int>(Qt::Key_1) + k - 1), this);
        connect(digit, &QShortcut::activated, button, [button] {
            if (button->isEnabled()) button->click();
        });
        // The option's text is named for a screen reader by its button.
        OptionMemos()[static_cast<std::size_t>(k - 1)]->setAccessibleName(button->text());
    }
    SetUpKeyboard(Button5);
    // Every key reaches the control with the focus, or the screen when none
    // has it; each of them lets the screen see the key first.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

void TForm3::ConnectButtons() {
    for (int k = 1; k <= 4; ++k)
        connect(OptionButtons()[static_cast<std::size_t>(k - 1)], &QPushButton::clicked, this,
                [this, k] { AnswerClick(k); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
    connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
    connect(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
    connect(Button10, &QPushButton::clicked, this, [this] { Button10Click(); });
}

// The screen shows the view from the start, and every change at once.
void TForm3::ShowWholeView() {
    subscription_ = flow_.Engine().View().Subscribe([this](TViewField field) { ShowField(field); });
    for (TViewField field :
         {TViewField::QuestionText, TViewField::OptionText, TViewField::OptionsEnabled, TViewField::Indicator,
          TViewField::RightText, TViewField::WrongText, TViewField::TotalText, TViewField::SecondsText,
          TViewField::AdvanceCaption, TViewField::AdvanceEnabled, TViewField::EndButtonsVisible})
        ShowField(field);
}

// The countdown's tick, from the flow's tick source. Runs from creation to
// the end of the program, whichever screen shows.
void TForm3::StartTicks() {
    ITickSource& ticks = flow_.Ticks();
    auto* timer = dynamic_cast<TTimerTicks*>(&ticks);
    Timer1 = timer ? timer->Timer() : nullptr;
    ticks.Start([this] { Timer1Timer(); });
}

TForm3::~TForm3() { flow_.Engine().View().Unsubscribe(subscription_); }

void TForm3::ShowField(TViewField field) {
    const TQuestionView& view = flow_.Engine().View();
    switch (field) {
        case TViewField::QuestionText:
            Memo1->setPlainText(QStr(view.QuestionText()));
            questionShownAt_ = flow_.Clock().MillisecondsOfDay();
            break;
        case TViewField::OptionText: {
            for (int k = 1; k <= 4; ++k)
                OptionMemos()[static_cast<std::size_t>(k - 1)]->setPlainText(QStr(view.OptionText(k)));
            // An option without a text cannot be chosen.
            ShowOptionsEnabled();
            break;
        }
        case TViewField::OptionsEnabled: ShowOptionsEnabled(); break;
        case TViewField::Indicator:
            switch (view.Indicator()) {
                case TIndicator::Neutral: Shape1->SetBrushColor(BtnFace()); break;
                case TIndicator::Right: Shape1->SetBrushColor(QColor(colors::Lime)); break;
                case TIndicator::Wrong: Shape1->SetBrushColor(QColor(colors::Red)); break;
            }
            break;
        case TViewField::RightText: Edit1->setText(QStr(view.RightText())); break;
        case TViewField::WrongText: Edit2->setText(QStr(view.WrongText())); break;
        case TViewField::TotalText: Edit4->setText(QStr(view.TotalText())); break;
        case TViewField::SecondsText:
            Edit3->setText(QStr(view.SecondsText()));
            SetCaption(Label9, QStr(view.SecondsText()));
            break;
        case TViewField::AdvanceCaption: Button5->setText(QStr(view.AdvanceCaption())); break;
        case TViewField::AdvanceEnabled: Button5->setEnabled(view.AdvanceEnabled()); break;
        case TViewField::EndButtonsVisible:
            for (QPushButton* button : {Button7, Button8, Button9, Button10})
                button->setVisible(view.EndButtonsVisible());
            break;
    }
}

void TForm3::ShowOptionsEnabled() {
    const TQuestionView& view = flow_.Engine().View();
    for (int k = 1; k <= 4; ++k) OptionButtons()[static_cast<std::size_t>(k - 1)]->setEnabled(view.OptionEnabled(k));
}

void TForm3::PlaceFocus() {
    // Where the trainee goes on: the first end-of-test button, else the
    // advance button; else, while a question waits for its answer, its text,
    // where Enter and Space answer nothing. An option is chosen by its
    // digit, a click, or a button the trainee moves to: never by a key
    // pressed for the question before. Never a count, never the small
    // "Выход".
    QWidget* target = Memo1;
    if (flow_.Engine().View().EndButtonsVisible())
        target = Button10;
    else if (Button5->isEnabled())
        target = Button5;
    target->setFocus(Qt::OtherFocusReason);
}

std::int64_t TForm3::Since(std::int64_t at) {
    // The time of day starts again at midnight.
    return (flow_.Clock().MillisecondsOfDay() - at + DayMilliseconds) % DayMilliseconds;
}

bool TForm3::KeysSettled() { return Since(questionShownAt_) >= KeySettleMilliseconds; }

bool TForm3::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return TScreen::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!AnswersOrAdvances(key->key())) return TScreen::eventFilter(watched, event);
    // Each press is asked first as a shortcut of the control with the focus,
    // or of the screen when none has it: it is judged there, once. Its way
    // up to the parents and the plain key press that follows when no
    // shortcut takes it keep that judgement.
    QWidget* focus = QApplication::focusWidget();
    if (type == QEvent::ShortcutOverride && watched == (focus ? focus : this)) {
        // A key held down repeats, and not every system marks the repeats:
        // the same key again within the settling time is still held.
        const bool held = key->key() == lastKey_ && Since(lastKeyAt_) < KeySettleMilliseconds;
        lastKey_ = key->key();
        lastKeyAt_ = flow_.Clock().MillisecondsOfDay();
        dropLastKey_ = held || key->isAutoRepeat() || !KeysSettled();
    }
    if ((dropLastKey_ && key->key() == lastKey_) || key->isAutoRepeat() || !KeysSettled()) {
        // Taken here, a digit's shortcut does not fire, and the key press
        // that follows is dropped too.
        event->accept();
        return true;
    }
    return TScreen::eventFilter(watched, event);
}

void TForm3::AnswerClick(int k) {
    RunGuarded([this, k] { flow_.Engine().AnswerQuestion(k); });
    PlaceFocus();
}

void TForm3::Button5Click() {
    RunGuarded([this] { flow_.Engine().ShowNextQuestion(); });
    PlaceFocus();
}

void TForm3::Button6Click() { LeaveTest(); }

void TForm3::Button7Click() {
    RunGuarded([this] { flow_.BackToTopics(); });
}

void TForm3::Button8Click() { Terminate(); }

void TForm3::Button9Click() {
    RunGuarded([this] {
        flow_.PrintProtocol();
        flow_.WriteReportFile();
    });
}

void TForm3::Button10Click() {
    RunGuarded([this] { flow_.ShowProtocol(); });
}

void TForm3::Timer1Timer() {
    const int position = flow_.Engine().State().Position;
    RunGuarded([this] { flow_.Engine().CountdownTick(); });
    // Only a time-out moves the focus; an ordinary tick leaves it be.
    if (flow_.Engine().State().Position != position) PlaceFocus();
}

void TForm3::FormShow() { PlaceFocus(); }

void TForm3::FormClose() { LeaveTest(); }

void TForm3::LeaveTest() {
    RunGuarded([this] {
        if (flow_.ExitTest()) Terminate();
    });
}

void TForm3::FormHelp() {
    flow_.ShowHelp(
        "Вопросы теста. «Старт» показывает первый вопрос; выберите один из четырех ответов. "
        "На каждый ответ дается 60 секунд, и время идет, пока открыта эта справка. После последнего "
        "вопроса можно посмотреть результат, распечатать протокол, вернуться к темам или выйти. "
        "На экзамене ответ сразу открывает следующий вопрос; Enter, нажатый сразу после нового вопроса, "
        "ничего не выбирает: отвечайте цифрой 1–4 или клавишей Tab дойдите до кнопки ответа и нажмите Enter.",
        "1–4 — ответ, или Tab до кнопки ответа и Enter; Enter — «Старт» или «Дальше»; Tab — к кнопкам");
}

}  // namespace gmdss
