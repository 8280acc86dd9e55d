#include "Unit1.h"

#include <QDate>
#include <QFontMetrics>
#include <QLocale>
#include <algorithm>
#include <utility>

#include "Captions.h"
#include "TestState.h"
#include "Flow.h"

namespace gmdss {

namespace {

QLineEdit* MakeEdit(QWidget* parent, const char* name, int left, int top, int width, int height,
                    const char* text, const QFont& font) {
    auto* edit = Place(new QLineEdit(parent), name, left, top, width, height);
    edit->setFont(font);
    edit->setText(QString::fromUtf8(text));
    SetTextColor(edit, QColor(colors::Blue));
    return edit;
}

constexpr int DesignWidth = 792;

// The training centre's name in the large face. A centre's own line may be
// longer than the design's words, which fit: it is set smaller, so as not
// to run past the design width. The design's words are not measured, which
// would load the face before the first paint.
QFont CentreFont(const std::string& line, int index, int left) {
    QFont font = PixelFont("Small Fonts", 80);
    if (line == DefaultCentreLines[static_cast<std::size_t>(index)]) return font;
    const int room = DesignWidth - left - 8;
    const int width = QFontMetrics(font).horizontalAdvance(QString::fromStdString(line));
    if (width > room) font.setPixelSize(std::max(12, 80 * room / width));
    return font;
}

}  // namespace

TForm1::TForm1(TFlow& flow) : TScreen(QString::fromUtf8("Титульный лист"), DesignWidth, 573), flow_(flow) {
    setObjectName("Form1");

    Image1 = Place(new TPicture(this, ":/title.jpg"), "Image1", 0, 0, DesignWidth, 573);
    Image1->setCursor(Qt::PointingHandCursor);

    const QFont labelFont = PixelFont(19);
    const QColor yellow(colors::Yellow);
    Label1 = MakeLabel(this, "Label1", 88, 408, QString::fromUtf8("Фамилия"), labelFont, yellow);
    Label2 = MakeLabel(this, "Label2", 88, 456, QString::fromUtf8("Имя"), labelFont, yellow);
    Label3 = MakeLabel(this, "Label3", 88, 504, QString::fromUtf8("Отчество"), labelFont, yellow);
    const QColor lime(colors::Lime);
    const auto centre = [this, &lime](const char* name, int index, int left, int top) {
        const std::string& line = flow_.CentreLines()[static_cast<std::size_t>(index)];
        return MakeLabel(this, name, left, top, QString::fromStdString(line), CentreFont(line, index, left), lime);
    };
    Label4 = centre("Label4", 0, 104, 8);
    Label5 = centre("Label5", 1, 232, 112);
    Label6 = centre("Label6", 2, 384, 200);
    Label7 = MakeLabel(this, "Label7", 448, 392, QString::fromUtf8("Введите номер группы"),
                       PixelFont(13), yellow);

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

    RadioGroup1 = Place(new TRadioGroup(this, QString::fromUtf8("Выберите уровень подготовки")),
                        "RadioGroup1", 408, 448, 249, 97);
    SetTextColor(RadioGroup1, QColor(colors::Blue));
    RadioGroup1->SetItems({QStr(LevelInfo(1).ChoiceText), QStr(LevelInfo(2).ChoiceText),
                           QStr(LevelInfo(3).ChoiceText)});
    RadioGroup1->SetItemIndex(0);

    Button2 = Place(new QPushButton(QString::fromUtf8(captions::Exit), this), "Button2", 280, 504, 75, 33);

    SetTabOrder({Button1, Edit1, Edit2, Edit3, Edit4, Edit5, RadioGroup1->Item(0), RadioGroup1->Item(1),
                 RadioGroup1->Item(2), Button2});

    // A screen reader names each box by its label.
    const std::pair<QLineEdit*, QLabel*> labelled[] = {
        {Edit1, Label1}, {Edit2, Label2}, {Edit3, Label3}, {Edit5, Label7}};
    for (const auto& [edit, label] : labelled) edit->setAccessibleName(label->text());
    Edit4->setAccessibleName(QString::fromUtf8("Дата"));
    SetUpKeyboard(Button1);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    FormCreate();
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
    flow_.ShowHelp("Титульный лист. Введите фамилию, имя, отчество и номер группы, выберите уровень подготовки "
                   "и нажмите «Старт»; «Выход» закрывает тренажер.",
                   "Tab и Shift+Tab — к следующему и предыдущему полю; стрелки — выбор уровня; Enter — «Старт»");
}

void TForm1::FormClose() { Terminate(); }

void TForm1::resizeEvent(QResizeEvent* event) {
    TScreen::resizeEvent(event);
    Image1->setGeometry(rect());
}

}  // namespace gmdss
