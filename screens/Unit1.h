#pragma once
// The title screen: the trainee's name, group and level, over the
// training centre's photograph. The main window.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Picture.h"
#include "RadioGroup.h"
#include "Review.h"
#include "Screen.h"

namespace gmdss {

class IFlowActions;

class TForm1 : public TScreen {
public:
    explicit TForm1(IFlowActions& flow);

    TPicture* Image1;          // the photograph over the whole window
    QLabel* Label1;            // "Фамилия", over the surname
    QLabel* Label2;            // "Имя", over the first name
    QLabel* Label3;            // "Отчество", over the patronymic
    QLabel* Label4;            // "Сарвинский", the centre's name in three lines
    QLabel* Label5;            // "Тренажерный"
    QLabel* Label6;            // "Центр"
    QLabel* Label7;            // "Введите номер группы", over the group
    QPushButton* Button1;      // "Старт": on to the course screen
    QLineEdit* Edit1;          // surname
    QLineEdit* Edit2;          // first name
    QLineEdit* Edit3;          // patronymic
    QLineEdit* Edit4;          // today's date, shown only
    QLineEdit* Edit5;          // group
    TRadioGroup* RadioGroup1;  // level: item index + 1
    QPushButton* Button2;      // "Выход": ends the program

    // Who is being tested, as the name and group fields hold it now (CP1251).
    TTrainee Trainee() const;

    void FormCreate();
    void Button1Click();
    void Button2Click();

protected:
    void FormClose() override;
    void FormHelp() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The creation's steps, in their order.
    void CreateTitle();
    void CreateNameAndGroup();
    void SetUpKeys();

    IFlowActions& flow_;
};

}  // namespace gmdss
