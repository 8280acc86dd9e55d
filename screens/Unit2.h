#pragma once
// The course screen: the level's photograph, and the topic list or the
// topic boxes from which a test is started.
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <array>

#include "TestState.h"
#include "Platform.h"

namespace gmdss {

class TFlow;

class TForm2 : public TScreen {
public:
    explicit TForm2(TFlow& flow);

    TPicture* Image1;
    TPicture* Image3;
    TPicture* Image2;
    TRadioGroup* RadioGroup1;
    QFrame* Panel1;
    QLabel* Label3;
    std::array<QCheckBox*, 11> CheckBoxes;  // CheckBox1 .. CheckBox11
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QFrame* Panel2;
    QLabel* Label1;
    QLabel* Label2;

    // The title screen's "Старт": caption, chooser, prompt and picture of
    // the level.
    void SetUpLevel(const TLevelInfo& info);
    // "Назад" leaves no level's controls behind.
    void HideLevelControls();
    TTopicTicks Ticks() const;

    void Button1Click();
    void Button2Click();
    void Button3Click();

protected:
    void FormShow() override;
    void FormHide() override;
    void FormClose() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TFlow& flow_;
};

}  // namespace gmdss
