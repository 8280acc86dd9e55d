#pragma once
// The course screen: the level's photograph, and the topic list or the
// topic boxes from which a test is started.
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <array>

#include "TestState.h"
#include "Picture.h"
#include "RadioGroup.h"
#include "Screen.h"

namespace gmdss {

class IFlowActions;

// The review of mistakes, where the course screen offers it: its caption,
// and the one line of the topic list it takes.
inline constexpr const char* ReviewCaption = "Работа над ошибками";
inline constexpr int ReviewLift = 16;

class TForm2 : public TScreen {
public:
    explicit TForm2(IFlowActions& flow);

    TPicture* Image1;                       // level 1's photograph
    TPicture* Image3;                       // level 3's photograph
    TPicture* Image2;                       // level 2's photograph
    TRadioGroup* RadioGroup1;               // topic list of levels 1 and 2
    QFrame* Panel1;                         // topic boxes of level 3
    QLabel* Label3;                         // "Темы:", over the topic boxes
    std::array<QCheckBox*, 11> CheckBoxes;  // CheckBox1 .. CheckBox11: topics А .. Л
    QPushButton* Button1;                   // "Назад": back to the title screen
    QPushButton* Button2;                   // "Вперед": starts the test
    QPushButton* Button3;                   // "Экзамен": level 3's exam
    QPushButton* Button4;  // "Работа над ошибками" of level 3; null without the review
    QFrame* Panel2;        // the prompt's panel
    QLabel* Label1;        // prompt, first line
    QLabel* Label2;        // prompt, second line, per level

    // The title screen's "Старт": caption, chooser, prompt and picture of
    // the level.
    void SetUpLevel(const TLevelInfo& info);
    // "Назад" leaves no level's controls behind.
    void HideLevelControls();
    TTopicTicks Ticks() const;

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();

protected:
    void FormShow() override;
    void FormHide() override;
    void FormClose() override;
    void FormHelp() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    IFlowActions& flow_;
};

}  // namespace gmdss
