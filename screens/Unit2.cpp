/*
 * Builds the course screen once, with every level's controls hidden. SetUpLevel then shows the
 * chosen level's picture, chooser and prompt, and HideLevelControls takes them away again on the
 * way back. Its buttons hand control to the flow through RunGuarded: back to the title, a topic
 * test, level 3's exam or the review of mistakes. Ticks reads the topic boxes for the flow, and
 * showing or hiding the screen is passed on to the engine.
 */
#include "Unit2.h"

#include "Application.h"
#include "Colors.h"
#include "Controls.h"
#include "Cp1251.h"
#include "Fonts.h"
#include "Engine.h"
#include "FlowActions.h"

namespace gmdss {

// The course screen's controls in their design order, which is also the
// tab order, each with its geometry, caption and handler: kept in one
// place so that the order reads as the screen shows it.
TForm2::TForm2(IFlowActions& flow) : TScreen(QStr(LevelInfo(3).CourseCaption), 794, 573), flow_(flow) {
    // The window title starts as level 3's caption; SetUpLevel sets the chosen level's.
    setObjectName("Form2");

    // Pictures first: they lie below every other control.
    Image1 = Place(new TPicture(this, ":/course1.jpg"), "Image1", 0, 0, 794, 573);
    Image3 = Place(new TPicture(this, ":/course3.jpg"), "Image3", 0, 0, 794, 573);
    Image2 = Place(new TPicture(this, ":/course2.jpg"), "Image2", 0, 0, 794, 573);
    // Every picture starts hidden; SetUpLevel shows the level's one.
    for (TPicture* image : {Image1, Image2, Image3}) image->hide();

    // The review's entry takes one more line in the topic list: the list,
    // the topic boxes and the prompt over them stand one line higher.
    const bool review = flow_.ReviewOffered();
    // With the review, the list, the boxes and the prompt rise 16 pixels and the list grows by 16:
    // the list's top goes from 368 to 352 and the prompt panel's from 328 to 312.
    const int lift = review ? ReviewLift : 0;
    RadioGroup1 =
        Place(new TRadioGroup(this, QString::fromUtf8("Темы")), "RadioGroup1", 368, 368 - lift, 425, 193 + lift);
    std::vector<QString> topics;
    for (const std::string& item : TopicListItems()) topics.push_back(QStr(item));
    // The review's entry is appended last, so it never shifts the indexes of the topic items
    // before it.
    if (review) topics.push_back(QString::fromUtf8(ReviewCaption));
    RadioGroup1->SetItems(topics);
    RadioGroup1->SetItemIndex(10);
    RadioGroup1->hide();

    Panel1 = MakePanel(this, "Panel1", 368, 360 - lift, 425, 209);
    Panel1->hide();
    Label3 = MakeLabel(Panel1, "Label3", 8, 8, QString::fromUtf8("Темы:"), PixelFont(13, true));
    // Eleven boxes, 16 pixels apart from 24: CheckBox11 stands at 184 and ends at 201, inside the
    // panel's 209.
    for (int i = 0; i < 11; ++i) {
        const std::string name = "CheckBox" + std::to_string(i + 1);
        auto* box = Place(new QCheckBox(QStr(TopicBoxes()[static_cast<std::size_t>(i)].Caption), Panel1), name.c_str(),
                          8, 24 + 16 * i, 417, 17);
        CheckBoxes[static_cast<std::size_t>(i)] = box;
    }

    Button1 = Place(new QPushButton(QString::fromUtf8("Назад"), this), "Button1", 240, 504, 75, 25);
    Button2 = Place(new QPushButton(QString::fromUtf8("Вперед"), this), "Button2", 240, 408, 75, 25);
    Button3 = Place(new QPushButton(QString::fromUtf8("Экзамен"), this), "Button3", 240, 456, 75, 25);
    // "Экзамен" and the review button show only with the topic boxes, from SetUpLevel.
    Button3->hide();
    // Beside "Экзамен", to its left: the topic boxes leave no room to its right.
    Button4 =
        review ? Place(new QPushButton(QString::fromUtf8(ReviewCaption), this), "Button4", 96, 456, 136, 25) : nullptr;
    if (Button4) Button4->hide();

    Panel2 = MakePanel(this, "Panel2", 368, 328 - lift, 425, 41);
    const QFont promptFont = PixelFont(16, true);
    const QColor black(colors::Black);
    Label1 = MakeLabel(Panel2, "Label1", 8, 2, QStr(CoursePromptFirstLine()), promptFont, black);
    Label2 = MakeLabel(Panel2, "Label2", 16, 18, QStr(LevelInfo(3).CoursePrompt), promptFont, black);

    // The topic boxes take the tab from the bottom row up.
    SetTabOrder({RadioGroup1->Item(RadioGroup1->Count() - 1), Button1, Button2, Button3});
    // The chain goes on from the last of "Назад", "Вперед", "Экзамен" and the review button when
    // it exists, so no null button enters the tab order.
    QWidget* previous = Button3;
    if (Button4) {
        QWidget::setTabOrder(Button3, Button4);
        previous = Button4;
    }
    for (int i = 10; i >= 0; --i) {
        QWidget::setTabOrder(previous, CheckBoxes[static_cast<std::size_t>(i)]);
        previous = CheckBoxes[static_cast<std::size_t>(i)];
    }

    SetUpKeyboard(Button2);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    if (Button4) connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
}

// SetUpLevel only shows controls: changing level without HideLevelControls first would leave the
// earlier level's picture and chooser visible too.
void TForm2::SetUpLevel(const TLevelInfo& info) {
    setWindowTitle(QStr(info.CourseCaption));
    // The chooser takes the focus: the chosen topic, or the first topic box.
    if (info.TopicChooser == TTopicChooser::TopicList) {
        RadioGroup1->show();
        // No focus moves when the group has no item at its chosen index.
        if (QRadioButton* chosen = RadioGroup1->Item(RadioGroup1->ItemIndex())) chosen->setFocus();
    } else {
        Panel1->show();
        Button3->show();
        if (Button4) Button4->show();
        CheckBoxes[0]->setFocus();
    }
    // Only the prompt's second line changes with the level; the first is the same for every level.
    SetCaption(Label2, QStr(info.CoursePrompt));
    switch (info.CoursePicture) {
        case TCoursePicture::Image1: Image1->show(); break;
        case TCoursePicture::Image2: Image2->show(); break;
        case TCoursePicture::Image3: Image3->show(); break;
    }
}

void TForm2::HideLevelControls() {
    for (QWidget* control : std::initializer_list<QWidget*> {RadioGroup1, Panel1, Button3, Image1, Image2, Image3})
        control->hide();
    if (Button4) Button4->hide();
}

// Entry i tells whether CheckBox i+1 is ticked, read afresh on each call.
TTopicTicks TForm2::Ticks() const {
    TTopicTicks ticks {};
    for (std::size_t i = 0; i < ticks.size(); ++i) ticks[i] = CheckBoxes[i]->isChecked();
    return ticks;
}

void TForm2::Button1Click() {
    RunGuarded([this] { flow_.BackToTitle(); });
}

void TForm2::Button2Click() {
    RunGuarded([this] { flow_.StartTopicTest(); });
}

void TForm2::Button3Click() {
    RunGuarded([this] { flow_.StartRadioExam(); });
}

void TForm2::Button4Click() {
    RunGuarded([this] { flow_.StartReviewTest(); });
}

void TForm2::FormShow() { flow_.Engine().CourseScreenShown(); }

// Every hide, whether for a test or back to the title, has the engine reshuffle the answer order.
void TForm2::FormHide() { flow_.Engine().ShuffleAnswerOrder(); }

void TForm2::FormClose() { Terminate(); }

void TForm2::FormHelp() {
    const char* const purpose =
        "Выбор темы. Для общего и ограниченного диплома выберите одну из десяти тем или «Экзамен» "
        "(12 случайных вопросов) и нажмите «Вперед». Для радиотелефониста отметьте изученные темы "
        "и нажмите «Вперед» (все их вопросы) или «Экзамен» (12 из них). «Назад» — к титульному листу.";
    const char* const keys = "стрелки — выбор темы; Пробел — отметить тему; Tab — к кнопкам; Enter — «Вперед»";
    // Without the review, the help stops at the purpose and the keys.
    if (!flow_.ReviewOffered()) return flow_.ShowHelp(purpose, keys);
    // The review's paragraph is appended to the purpose; the joined string lives until ShowHelp
    // returns, so its c_str stays valid for the call.
    const std::string review = std::string(purpose) +
                               "\n\n«Работа над ошибками» (последняя строка списка тем, у радиотелефониста — кнопка "
                               "рядом с «Экзамен»): тест из вопросов этого уровня, на которые вы ответили неверно "
                               "или не успели ответить и с тех пор не ответили верно дважды подряд, сначала "
                               "недавние. Слушатель узнается по фамилии, имени, отчеству и группе с титульного листа.";
    flow_.ShowHelp(review.c_str(), keys);
}

void TForm2::resizeEvent(QResizeEvent* event) {
    TScreen::resizeEvent(event);
    // The pictures follow the window's size, hidden or not, after the base screen's own resizing.
    for (TPicture* image : {Image1, Image2, Image3}) image->setGeometry(rect());
}

}  // namespace gmdss
