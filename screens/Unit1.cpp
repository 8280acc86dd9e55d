#include "Unit1.h"

#include <QDate>
#include <QFontMetrics>
#include <QLocale>
#include <algorithm>
#include <utility>

#include "Application.h"
#include "Colors.h"
#include "Controls.h"
#include "Cp1251.h"
#include "Fonts.h"
#include "Captions.h"
#include "TestState.h"
#include "Trainee.h"
#include "FlowActions.h"
#include "Settings.h"

namespace gmdss {

namespace {

QLineEdit* MakeEdit(QWidget* parent, const char* name, int left, int top, int width, int height, const char* text,
                    const QFont& font) {
    auto* edit = Place(new QLineEdit(parent), name, left, top, width, height);
    edit->setFont(font);
    edit->setText(QString::fromUtf8(text));
    SetTextColor(edit, QColor(colors::Blue));
    return edit;
}

constexpr int DesignWidth = 792;

// The training centre's name in the large face. A centre's own line may be
// longer than the design's words, which fit: it is set smaller, down to
// a floor, and what still does not fit is cut off with "…", so that it
// never runs past the design width. The design's words are not measured,
// which would load the face before the first paint.
struct TCentreLine {
    QString Text;
    QFont Font;
};

TCentreLine CentreLine(const std::string& line, int index, int left) {
    TCentreLine shown {QString::fromStdString(line), PixelFont("Small Fonts", 80)};
    if (line == DefaultCentreLines[static_cast<std::size_t>(index)]) return shown;
    constexpr int FloorPixels = 12;
    const int room = DesignWidth - left - 8;
    // Far more characters than the floor's face fits in the room are never
    // measured: a line of a megabyte would take Qt seconds to lay out.
    constexpr qsizetype MeasuredLength = 4 * DesignWidth;
    const QChar ellipsis(0x2026);
    if (shown.Text.size() > MeasuredLength) {
        shown.Text.truncate(MeasuredLength);
        if (shown.Text.back().isHighSurrogate()) shown.Text.chop(1);
        shown.Text += ellipsis;
    }
    const int width = QFontMetrics(shown.Font).horizontalAdvance(shown.Text);
    if (width <= room) return shown;
    // A small face is hinted to whole pixels, and the zoom rounds its size:
    // at the floor, some room is kept to spare so that the zoomed line
    // still ends within the zoomed design.
    int fit = room;
    if (80 * room / width >= FloorPixels) {
        shown.Font.setPixelSize(80 * room / width);
    } else {
        shown.Font.setPixelSize(FloorPixels);
        fit = room - room / 16;
    }
    const QFontMetrics metrics(shown.Font);
    if (metrics.horizontalAdvance(shown.Text) > fit) shown.Text = metrics.elidedText(shown.Text, Qt::ElideRight, fit);
    return shown;
}

}  // namespace

TForm1::TForm1(IFlowActions& flow) : TScreen(QString::fromUtf8("Титульный лист"), DesignWidth, 573), flow_(flow) {
    setObjectName("Form1");
    // The controls are made in this order, which is their order in the window.
    CreateTitle();
    CreateNameAndGroup();
    RadioGroup1 = Place(new TRadioGroup(this, QString::fromUtf8("Выберите уровень подготовки")), "RadioGroup1", 408,
                        448, 249, 97);
    SetTextColor(RadioGroup1, QColor(colors::Blue));
    RadioGroup1->SetItems(
        {QStr(LevelInfo(1).ChoiceText), QStr(LevelInfo(2).ChoiceText), QStr(LevelInfo(3).ChoiceText)});
    RadioGroup1->SetItemIndex(0);
    Button2 = Place(new QPushButton(QString::fromUtf8(captions::Exit), this), "Button2", 280, 504, 75, 33);
    SetUpKeys();
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    FormCreate();
}

// The photograph, the boxes' labels and the training centre's name.
void TForm1::CreateTitle() {
    Image1 = Place(new TPicture(this, ":/title.jpg"), "Image1", 0, 0, DesignWidth, 573);
    Image1->setCursor(Qt::PointingHandCursor);

    const QFont labelFont = PixelFont(19);
    const QColor yellow(colors::Yellow);
    Label1 = MakeLabel(this, "Label1", 88, 408, QString::fromUtf8("Фамилия"), labelFont, yellow);
    Label2 = MakeLabel(this, "Label2", 88, 456, QString::fromUtf8("Имя"), labelFont, yellow);
    Label3 = MakeLabel(this, "Label3", 88, 504, QString::fromUtf8("Отчество"), labelFont, yellow);
    const QColor lime(colors::Lime);
    const auto centre = [this, &lime](const char* name, int index, int left, int top) {
        const TCentreLine line = CentreLine(flow_.CentreLines()[static_cast<std::size_t>(index)], index, left);
        return MakeLabel(this, name, left, top, line.Text, line.Font, lime);
    };
    Label4 = centre("Label4", 0, 104, 8);
    Label5 = centre("Label5", 1, 232, 112);
    Label6 = centre("Label6", 2, 384, 200);
    Label7 = MakeLabel(this, "Label7", 448, 392, QString::fromUtf8("Введите номер группы"), PixelFont(13), yellow);
}

// "Старт", the name's three boxes, the date and the group.
void TForm1::CreateNameAndGroup() {
    Button1 = Place(new QPushButton(QString::fromUtf8("Старт"), this), "Button1", 280, 456, 75, 33);
    SetTextColor(Button1, QColor(colors::Red));

    const QFont editFont = PixelFont(11);
    Edit1 = MakeEdit(this, "Edit1", 88, 433, 121, 21, "Иванов", editFont);
    Edit1->setCursor(Qt::PointingHandCursor);
    Edit2 = MakeEdit(this, "Edit2", 88, 480, 121, 21, "Иван", editFont);
    Edit3 = MakeEdit(this, "Edit3", 88, 528, 121, 21, "Иванович", editFont);
    // The free face is wider than the one the box was sized for: the date
    // keeps to the box, slightly condensed.
    QFont dateFont = PixelFont(19);
    dateFont.setStretch(QFont::SemiCondensed);
    Edit4 = MakeEdit(this, "Edit4", 688, 472, 89, 32, "01.01.2002", dateFont);
    Edit4->setReadOnly(true);
    // Shown only: out of the tab chain.
    Edit4->setFocusPolicy(Qt::NoFocus);
    Edit5 = MakeEdit(this, "Edit5", 464, 416, 121, 21, "Группа №", editFont);
    // A name pasted in whole stops at the journal's limit, where the
    // trainee sees it; one Qt character is one CP1251 byte or fewer.
    for (QLineEdit* name : {Edit1, Edit2, Edit3, Edit5}) name->setMaxLength(static_cast<int>(MaxNameLength));
}

// The tab order, the boxes' names for a screen reader and Enter.
void TForm1::SetUpKeys() {
    SetTabOrder({Button1, Edit1, Edit2, Edit3, Edit4, Edit5, RadioGroup1->Item(0), RadioGroup1->Item(1),
                 RadioGroup1->Item(2), Button2});

    // A screen reader names each box by its label.
    const std::pair<QLineEdit*, QLabel*> labelled[] = {
        {Edit1, Label1}, {Edit2, Label2}, {Edit3, Label3}, {Edit5, Label7}};
    for (const auto& [edit, label] : labelled) edit->setAccessibleName(label->text());
    Edit4->setAccessibleName(QString::fromUtf8("Дата"));
    SetUpKeyboard(Button1);
}

void TForm1::FormCreate() {
    RunGuarded([this] {
        const TDateTime now = flow_.Now();
        QLocale locale = QLocale::system();
        // A system with no locale chosen (C, POSIX) would show an English
        // date that the box cuts off: the screens' own language serves.
        if (locale.language() == QLocale::C) locale = QLocale(QLocale::Russian, QLocale::Russia);
        Edit4->setText(locale.toString(QDate(now.Year, now.Month, now.Day), QLocale::ShortFormat));
        Edit4->setCursorPosition(0);
    });
}

void TForm1::Button1Click() {
    RunGuarded([this] { flow_.StartCourse(); });
}

void TForm1::Button2Click() { Terminate(); }

void TForm1::FormHelp() {
    flow_.ShowHelp(
        "Титульный лист. Введите фамилию, имя, отчество и номер группы, выберите уровень подготовки "
        "и нажмите «Старт»; «Выход» закрывает тренажер.",
        "Tab и Shift+Tab — к следующему и предыдущему полю; стрелки — выбор уровня; Enter — «Старт»");
}

TTrainee TForm1::Trainee() const {
    return {CpStr(Edit1->text()), CpStr(Edit2->text()), CpStr(Edit3->text()), CpStr(Edit5->text())};
}

void TForm1::FormClose() { Terminate(); }

void TForm1::resizeEvent(QResizeEvent* event) {
    TScreen::resizeEvent(event);
    Image1->setGeometry(rect());
}

}  // namespace gmdss
