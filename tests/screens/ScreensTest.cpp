// The four screens driven by clicks over a small bank in a temporary
// working folder, with fixed clocks and the print dialog replaced.
#include <QAccessible>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QGroupBox>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>
#include <functional>
#include <memory>

#include "Engine.h"
#include "EngineTestAccess.h"
#include "Text.h"
#include "Advice.h"
#include "Errors.h"
#include "Flow.h"
#include "FlowStandIns.h"
#include "HelperCall.h"
#include "JpegImage.h"
#include "NoPermissionOverride.h"
#include "Platform.h"
#include "QtRussian.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"

using namespace gmdss;

namespace {

// Confirms and prints to a PDF file, all pages or a range, or cancels.
class TTestPrintDialog : public IPrintDialog {
public:
    bool Execute(QPrinter& printer, QWidget*, int pageCount) override {
        ++Calls;
        PageCount = pageCount;
        if (!Confirm) return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(Path);
        if (FromPage > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(FromPage, ToPage);
        } else {
            printer.setPrintRange(QPrinter::AllPages);
        }
        return true;
    }
    bool Confirm = false;
    QString Path;
    int FromPage = 0;  // 0: all pages
    int ToPage = 0;
    int Calls = 0;
    int PageCount = 0;
};

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

std::string Num3(int n) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%03d", n);
    return buffer;
}

void WriteCp(const QString& path, const std::vector<std::string>& utf8Lines) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (const std::string& line : utf8Lines) file.write(QByteArray::fromStdString(Cp(line) + "\r\n"));
}

// Level 1: questions 001..137 over topics 1..9; level 3: 14 questions of
// topic А. The first option is always the right one.
void WriteBank(const QString& dir) {
    std::vector<std::string> bank, answers1, answers3;
    for (int n = 1; n <= 137; ++n) {
        const std::string no = std::to_string(n);
        bank.push_back("1." + std::to_string(1 + (n - 1) % 9) + "." + Num3(n) + " Вопрос " + no + " общего диплома?");
        answers1.insert(answers1.end(), {Num3(n), "Верно " + no, "Неверно " + no + "а", "Неверно " + no + "б",
                                         "Неверно " + no + "в", "Верно " + no});
    }
    for (int n = 1; n <= 14; ++n) {
        const std::string no = std::to_string(n);
        bank.push_back("3.А." + Num3(n) + " Вопрос " + no + " радиотелефониста?");
        answers3.insert(answers3.end(),
                        {Num3(n), "Да " + no, "Нет " + no + "а", "Нет " + no + "б", "Нет " + no + "в", "Да " + no});
    }
    WriteCp(dir + "/Question.txt", bank);
    WriteCp(dir + "/Ansver1.txt", answers1);
    WriteCp(dir + "/Ansver3.txt", answers3);
    QVERIFY(QDir(dir).mkdir(U("Отчеты")));
}

// Types text as a keyboard would, also characters beyond Latin-1.
void Type(QWidget* edit, const QString& text) {
    for (const uint cp : text.toUcs4()) {
        const char32_t one = cp;
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString::fromUcs4(&one, 1), Qt::NoModifier);
    }
}

// Clicks a control the trainee can see and use, near its left edge, where
// radio items and check boxes have their mark.
void Click(QAbstractButton* button) {
    QVERIFY2(button->isVisible(), qPrintable(button->objectName() + " is not visible"));
    QVERIFY2(button->isEnabled(), qPrintable(button->objectName() + " is not enabled"));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// What a poppler-utils tool (pdfinfo, pdftotext) writes on its standard
// output about a PDF file.
void RunPdfTool(const QString& tool, const QStringList& args, QString* output) {
    QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(),
             qPrintable(tool + " is missing: install the package poppler-utils"));
    QProcess process;
    process.start(tool, args);
    QVERIFY2(process.waitForFinished(), qPrintable(tool + " did not finish"));
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             qPrintable(tool + " failed: " + QString::fromLocal8Bit(process.readAllStandardError())));
    *output = QString::fromUtf8(process.readAllStandardOutput());
}

QStringList Lines(const QByteArray& cp1251) {
    QStringList lines = QStr(cp1251.toStdString()).split(U("\r\n"));
    return lines;
}

}  // namespace

class TScreensTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void platformConversionsAndFaces();
    void startUpShowsOnlyTheTitleScreen();
    void levelOneExamFromTitleToReport();
    void levelThreeExamFromTitleToReport();
    void courseScreenSetUpPerLevelAndCleanUp();
    void backToTopicsResetsQuestionCount();
    void everyViewFieldIsBound();
    void secondsBoxClearOfEveryControlAtAnyWidth();
    void hiddenScreensFitLabelsAndTakeFontsWhenShown();
    void photographsDecodeAlikeInBothForms();
    void returnFromResultAndFreshListing();
    void refusedRadioExamKeepsCourseScreen();
    void printedProtocolAsPdf();
    void printedPageRanges();
    void closeRequestsAndExitButtons();
    void qtTextsReadInRussian();
    void groupBoxFrameAsTheBaseStyleDrawsIt();
    void fileErrorsNameTheFileAndWhatToDo();
    void otherErrorsGetARussianSentence();
    void wholeLevelOneExamByKeys();
    void keyboardThroughCourseAndRun();
    void focusFrameAndAccessibleNames();
    void reviewOnTheCourseScreenAtEachLevel();
    void reviewBoxesWhenNothingToReviewOrNoJournal();
    void wholeReviewTestEndsInAJournalRow();

private:
    // The flow, anew: as the trainer starts bare, or with the review of
    // mistakes offered.
    void MakeFlow(bool review);
    QString JournalFile() const { return Dir() + U("/Журнал.csv"); }
    QString Dir() const { return dir_->path(); }
    QStringList VisibleScreens() const;
    void AnswerAll(bool stepByStep, const std::function<bool(int)>& right);
    void RunLevelOneExam();
    QStringList Reports() const;
    void RecordBoxes();
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void WaitActive(QWidget* screen);
    QString PdfInfo(const QString& field);

    std::unique_ptr<QTemporaryDir> dir_;
    gmdss::testing::TFlowStandIns standIns_;
    TTestPrintDialog printDialog_;
    std::unique_ptr<TFlow> flow_;
    // What the message boxes said: main text, informative text, icon.
    QStringList errors_;
    QStringList advice_;
    QList<QMessageBox::Icon> icons_;
    int terminations_ = 0;
};

void TScreensTest::RecordBoxes() {
    SetMessageBoxHook([this](QMessageBox& box) {
        QCOMPARE(box.windowTitle(), U("Тренажер ГМССБ"));
        errors_ << box.text();
        advice_ << box.informativeText();
        icons_ << box.icon();
    });
}

void TScreensTest::initTestCase() {
    PrepareApplication();
    RecordBoxes();
    SetTerminateHook([this] { ++terminations_; });
}

void TScreensTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    CALL(WriteBank(Dir()));
    printDialog_ = TTestPrintDialog();
    errors_.clear();
    advice_.clear();
    icons_.clear();
    terminations_ = 0;
    standIns_.Clock.Ms = gmdss::testing::TStillClock().Ms;
    MakeFlow(false);
}

void TScreensTest::MakeFlow(bool review) {
    flow_.reset();
    TFlowSettings settings = standIns_.Settings(Dir(), &printDialog_);
    settings.Review = review;
    flow_ = std::make_unique<TFlow>(settings);
    flow_->Run();
}

void TScreensTest::cleanup() {
    flow_.reset();
    dir_.reset();
}

QStringList TScreensTest::VisibleScreens() const {
    QStringList visible;
    for (QWidget* form :
         std::initializer_list<QWidget*> {flow_->Form1(), flow_->Form2(), flow_->Form3(), flow_->Form4()})
        if (form->isVisible()) visible << form->objectName();
    return visible;
}

QStringList TScreensTest::Reports() const { return QDir(Dir() + U("/Отчеты")).entryList(QDir::Files); }

// Answers every question of the run on screen, right or wrong as asked.
void TScreensTest::AnswerAll(bool stepByStep, const std::function<bool(int)>& right) {
    TForm3* form = flow_->Form3();
    const TTestState& state = flow_->Engine().State();
    const std::array<QPushButton*, 4> buttons {form->Button1, form->Button2, form->Button3, form->Button4};
    const std::array<QPlainTextEdit*, 4> memos {form->Memo2, form->Memo3, form->Memo4, form->Memo5};
    QCOMPARE(form->Button5->text(), U("Старт"));
    CALL(Click(form->Button5));
    for (int i = 1; i <= state.QuestionCount; ++i) {
        QCOMPARE(state.Position, i);
        QVERIFY(!form->Memo1->toPlainText().isEmpty());
        const QString correct = QStr(state.AnswerSets[i][5]);
        int chosen = -1;
        for (int k = 0; k < 4 && chosen < 0; ++k)
            if ((memos[static_cast<std::size_t>(k)]->toPlainText() == correct) == right(i)) chosen = k;
        QVERIFY(chosen >= 0);
        CALL(Click(buttons[static_cast<std::size_t>(chosen)]));
        QCOMPARE(form->Shape1->BrushColor(),
                 !stepByStep && i < state.QuestionCount ? BtnFace() : QColor(right(i) ? colors::Lime : colors::Red));
        if (stepByStep) CALL(Click(form->Button5));
    }
    QCOMPARE(form->Memo1->toPlainText(), U("Вопросов больше нет!"));
    QCOMPARE(form->Button5->text(), U("Вопросов больше нет!"));
    for (QPushButton* button : {form->Button7, form->Button8, form->Button9, form->Button10})
        QVERIFY(button->isVisible());
}

// A key pressed where the focus is, as on a keyboard, by a trainee who
// looks before pressing: the question screen ignores a key in the moment
// after its question changes.
void TScreensTest::Press(int key, Qt::KeyboardModifiers modifiers) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus, "no control has the focus");
    QVERIFY2(focus->isVisible(), qPrintable(focus->objectName() + " has the focus unseen"));
    standIns_.Clock.Ms += TForm3::KeySettleMilliseconds;
    QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
}

void TScreensTest::WaitActive(QWidget* screen) {
    QVERIFY2(QTest::qWaitForWindowActive(screen), qPrintable(screen->objectName() + " is not active"));
}

// One field of pdfinfo's account of the printed file.
QString TScreensTest::PdfInfo(const QString& field) {
    QString info;
    RunPdfTool("pdfinfo", {printDialog_.Path}, &info);
    const QRegularExpression line("(?m)^" + QRegularExpression::escape(field) + ":\\s+(.*)$");
    const QRegularExpressionMatch match = line.match(info);
    return match.hasMatch() ? match.captured(1).trimmed() : QStringLiteral("(no %1)").arg(field);
}

void TScreensTest::RunLevelOneExam() {
    CALL(Click(flow_->Form1()->Button1));
    CALL(Click(flow_->Form2()->Button2));
    CALL(AnswerAll(false, [](int i) { return i % 2 == 1; }));
}

void TScreensTest::platformConversionsAndFaces() {
    QCOMPARE(CpStr(U("Иван №5")), Cp("Иван №5"));
    // Typed characters with no CP1251 form, one "?" each.
    QCOMPARE(CpStr(U("a✓b😀")), std::string("a?b?"));
    QCOMPARE(QStr(Cp("Группа №")), U("Группа №"));
    QCOMPARE(ErrorBoxText("File not found"), U("File not found."));
    QCOMPARE(ErrorBoxText(Cp("Нет вопросов.")), U("Нет вопросов."));
    QCOMPARE(QFontInfo(PixelFont("MS Sans Serif", 11)).family(), U("Liberation Sans"));
    QCOMPARE(QFontInfo(PixelFont("Small Fonts", 80)).family(), U("Liberation Sans"));
    QCOMPARE(QFontInfo(QFont(QStr(PrintFontFace()))).family(), U("Liberation Serif"));
}

void TScreensTest::startUpShowsOnlyTheTitleScreen() {
    TForm1* form1 = flow_->Form1();
    QCOMPARE(VisibleScreens(), QStringList {"Form1"});
    QVERIFY(form1->windowState().testFlag(Qt::WindowMaximized));
    const Qt::WindowFlags flags = form1->windowFlags();
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint) && flags.testFlag(Qt::WindowTitleHint));
    for (Qt::WindowType button : {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                  Qt::WindowCloseButtonHint})
        QVERIFY(!flags.testFlag(button));
    QCOMPARE(form1->windowTitle(), U("Титульный лист"));
    QCOMPARE(form1->Edit4->text(), QLocale::system().language() == QLocale::C
                                       ? U("05.03.2004")
                                       : QLocale::system().toString(QDate(2004, 3, 5), QLocale::ShortFormat));
    QCOMPARE(form1->RadioGroup1->ItemIndex(), 0);
    QCOMPARE(form1->Edit5->text(), U("Группа №"));
    QCOMPARE(form1->Label4->pos(), QPoint(104, 8));
    QCOMPARE(form1->Edit1->geometry(), QRect(88, 433, 121, 21));
    QCOMPARE(form1->Image1->geometry(), form1->rect());
    QVERIFY(!QApplication::quitOnLastWindowClosed());
    // One icon on all four, in the sizes window decorations draw.
    QCOMPARE(form1->windowIcon().availableSizes(),
             (QList<QSize> {QSize(16, 16), QSize(22, 22), QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(64, 64)}));
    for (TScreen* form : std::initializer_list<TScreen*> {flow_->Form2(), flow_->Form3(), flow_->Form4()})
        QCOMPARE(form->windowIcon().cacheKey(), form1->windowIcon().cacheKey());
    // The photographs decode when first drawn.
    for (TPicture* image : {flow_->Form2()->Image1, flow_->Form2()->Image2, flow_->Form2()->Image3}) {
        QVERIFY(!image->Decoded());
        image->grab();
        QVERIFY(image->Decoded());
    }
    form1->Image1->grab();
    QVERIFY(form1->Image1->Decoded());
    // A fresh flow's timer: started with the question screen, every second.
    TFlowSettings settings = standIns_.Settings({});
    settings.Ticks = nullptr;
    TFlow fresh(settings);
    QVERIFY(fresh.Form3()->Timer1->isActive());
    QCOMPARE(fresh.Form3()->Timer1->interval(), 1000);
    // A flow given its own tick source starts that one, and no timer.
    QVERIFY(standIns_.Ticks.Started());
    QVERIFY(!flow_->Form3()->Timer1);
}

void TScreensTest::levelOneExamFromTitleToReport() {
    TForm1* form1 = flow_->Form1();
    TForm3* form3 = flow_->Form3();
    form1->Edit1->clear();
    Type(form1->Edit1, U("Петров"));
    form1->Edit2->clear();
    Type(form1->Edit2, U("Иван✓"));
    form1->Edit5->clear();
    Type(form1->Edit5, U("Группа 7/2"));

    CALL(Click(form1->Button1));
    QCOMPARE(VisibleScreens(), QStringList {"Form2"});
    CALL(Click(flow_->Form2()->Button2));
    QCOMPARE(VisibleScreens(), QStringList {"Form3"});
    QCOMPARE(form3->Edit4->text(), U("12"));
    CALL(AnswerAll(false, [](int i) { return i % 2 == 1; }));
    QCOMPARE(form3->Edit1->text(), U("6"));
    QCOMPARE(form3->Edit2->text(), U("6"));
    QVERIFY(!form3->Button5->isEnabled());

    CALL(Click(form3->Button10));
    QCOMPARE(VisibleScreens(), QStringList {"Form4"});
    const QStringList listing = flow_->Form4()->Memo1->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(listing.size(), 7 + 4 * 12);
    QCOMPARE(listing[0], U("Протокол экзамена"));
    QCOMPARE(listing[2], U("Ф.И.О.: Петров Иван? Иванович, "));
    QCOMPARE(listing[3], U("Группа 7/2"));
    QCOMPARE(listing[4], U("Дата: 05-03-04; Время:14-15"));
    QCOMPARE(listing[5], U("Получено ответо: 12; Правильных:6; Неправильных:6."));
    CALL(Click(flow_->Form4()->Button1));
    QCOMPARE(VisibleScreens(), QStringList {"Form3"});

    // A printer that fails ends the click: no report.
    printDialog_.Confirm = true;
    printDialog_.Path = Dir() + "/no such folder/protocol.pdf";
    CALL(Click(form3->Button9));
    QCOMPARE(errors_, QStringList {U("Printing failed.")});
    QCOMPARE(icons_, QList<QMessageBox::Icon> {QMessageBox::Critical});
    QVERIFY2(advice_[0].contains(U("«") + QDir::toNativeSeparators(printDialog_.Path) + U("»")) &&
                 advice_[0].contains(U("выберите в диалоге печати другую папку")),
             qPrintable(advice_[0]));
    QVERIFY(Reports().isEmpty());
    // A cancelled dialog still leaves the report.
    printDialog_.Confirm = false;
    CALL(Click(form3->Button9));
    QCOMPARE(errors_.size(), 1);
    QCOMPARE(VisibleScreens(), QStringList {"Form3"});
    const QString name = U("Петров_NГруппа 7_2Date_05-03-04Time_14-15.txt");
    QCOMPARE(Reports(), QStringList {name});
    QFile report(Dir() + U("/Отчеты/") + name);
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QByteArray bytes = report.readAll();
    QVERIFY(bytes.endsWith("\r\n"));
    const QStringList lines = Lines(bytes.chopped(2));
    QCOMPARE(lines.size(), 43);
    QCOMPARE(lines[1], QStr(LevelInfo(1).ProtocolPhrase));
    QCOMPARE(lines[5], U("Получено ответов: 12; Правильных:6; Неправильных:6."));
    QVERIFY(lines[7].startsWith(U("Вопрос: 1.")));
}

void TScreensTest::levelThreeExamFromTitleToReport() {
    TForm1* form1 = flow_->Form1();
    TForm2* form2 = flow_->Form2();
    TForm3* form3 = flow_->Form3();
    CALL(Click(form1->RadioGroup1->Item(2)));
    CALL(Click(form1->Button1));
    QCOMPARE(VisibleScreens(), QStringList {"Form2"});
    CALL(Click(form2->CheckBoxes[0]));
    CALL(Click(form2->Button3));
    QCOMPARE(VisibleScreens(), QStringList {"Form3"});
    QVERIFY(flow_->Engine().State().RadioExamFlag);
    // No forward-button test yet this run: the exam goes step by step.
    CALL(AnswerAll(true, [](int i) { return i != 3; }));
    QCOMPARE(form3->Edit1->text(), U("11"));
    QCOMPARE(form3->Edit2->text(), U("1"));

    printDialog_.Confirm = true;
    printDialog_.Path = Dir() + "/exam.pdf";
    CALL(Click(form3->Button9));
    QCOMPARE(printDialog_.Calls, 1);
    QVERIFY(errors_.isEmpty());
    QCOMPARE(PdfInfo("Title"), U("Протокол экзамена — Иванов"));
    const QStringList reports = Reports();
    QCOMPARE(reports.size(), 1);
    QFile report(Dir() + U("/Отчеты/") + reports[0]);
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QStringList lines = Lines(report.readAll().chopped(2));
    QCOMPARE(lines.size(), 43);
    QCOMPARE(lines[1], QStr(LevelInfo(3).ProtocolPhrase));
    // The third question was answered wrong, the others right.
    QVERIFY(lines[14].startsWith(U("Ответ слушателя: Нет ")));
    QVERIFY(lines[15].startsWith(U("Правильный ответ: Да ")));
    QCOMPARE(lines[8].mid(lines[8].indexOf(U("Да"))), lines[9].mid(lines[9].indexOf(U("Да"))));
}

void TScreensTest::courseScreenSetUpPerLevelAndCleanUp() {
    TForm1* form1 = flow_->Form1();
    TForm2* form2 = flow_->Form2();
    struct TCase {
        int Index;
        const char* Caption;
        const char* Prompt;
        QWidget* Image;
        bool TopicList;
    };
    const TCase cases[] = {
        {0, "Общий диплом оператора ГМССБ", " или экзамен", form2->Image1, true},
        {2, "Операторы радиотелефонисты малых (неконвенционных) судов прибрежного плавания",
         " или все изученные темы для экзамена", form2->Image3, false},
        {1, "Ограниченный диплом оператора ГМССБ", " или экзамен", form2->Image2, true},
    };
    for (const TCase& c : cases) {
        CALL(Click(form1->RadioGroup1->Item(c.Index)));
        CALL(Click(form1->Button1));
        QCOMPARE(VisibleScreens(), QStringList {"Form2"});
        QCOMPARE(form2->windowTitle(), U(c.Caption));
        QCOMPARE(form2->Label1->text(), U(" Выберите тему для закрепления материала"));
        QCOMPARE(form2->Label2->text(), U(c.Prompt));
        for (QWidget* image : std::initializer_list<QWidget*> {form2->Image1, form2->Image2, form2->Image3})
            QCOMPARE(image->isVisible(), image == c.Image);
        QCOMPARE(c.Image->geometry(), form2->rect());
        QCOMPARE(form2->RadioGroup1->isVisible(), c.TopicList);
        QCOMPARE(form2->Panel1->isVisible(), !c.TopicList);
        QCOMPARE(form2->Button3->isVisible(), !c.TopicList);
        QVERIFY(form2->Button1->isVisible() && form2->Button2->isVisible() && form2->Panel2->isVisible());
        // Without the review: the eleven entries and no fourth button, where they always stood.
        QCOMPARE(form2->RadioGroup1->Count(), 11);
        QVERIFY(!form2->Button4 && !form2->findChild<QWidget*>("Button4"));
        QCOMPARE(form2->RadioGroup1->geometry(), QRect(368, 368, 425, 193));
        QCOMPARE(form2->Panel1->geometry(), QRect(368, 360, 425, 209));
        QCOMPARE(form2->Panel2->geometry(), QRect(368, 328, 425, 41));
        if (c.TopicList)
            QCOMPARE(form2->RadioGroup1->ItemIndex(), 10);
        else
            for (QCheckBox* box : form2->CheckBoxes) QVERIFY(!box->isChecked());

        CALL(Click(form2->Button1));
        QCOMPARE(VisibleScreens(), QStringList {"Form1"});
        for (QWidget* control : std::initializer_list<QWidget*> {form2->RadioGroup1, form2->Panel1, form2->Button3,
                                                                 form2->Image1, form2->Image2, form2->Image3})
            QVERIFY(control->isHidden());
    }
}

void TScreensTest::backToTopicsResetsQuestionCount() {
    CALL(RunLevelOneExam());
    TForm3* form3 = flow_->Form3();
    TTestState& state = TEngineTestAccess::State(flow_->Engine());
    QCOMPARE(state.QuestionCount, 12);
    CALL(Click(form3->Button7));
    QCOMPARE(VisibleScreens(), QStringList {"Form2"});
    QCOMPARE(state.QuestionCount, 0);
    for (QPlainTextEdit* memo : {form3->Memo1, form3->Memo2, form3->Memo3, form3->Memo4, form3->Memo5})
        QVERIFY(memo->toPlainText().isEmpty());
    // Only the program's own show resets it, not a window manager's restore.
    state.QuestionCount = 7;
    flow_->Form2()->showMinimized();
    flow_->Form2()->showMaximized();
    QCOMPARE(state.QuestionCount, 7);
    state.QuestionCount = 0;
    // "Назад" right away shuffles nothing.
    const auto answers = state.AnswerSets;
    CALL(Click(flow_->Form2()->Button1));
    QCOMPARE(VisibleScreens(), QStringList {"Form1"});
    QVERIFY(state.AnswerSets == answers);
}

void TScreensTest::everyViewFieldIsBound() {
    TForm3* form = flow_->Form3();
    TQuestionView& view = TEngineTestAccess::View(flow_->Engine());
    // The design-time state, from the view at start-up.
    QCOMPARE(form->Button5->text(), U("Вперед"));
    QCOMPARE(form->Edit3->text(), U("60"));
    QCOMPARE(form->Label9->text(), U("60"));
    QVERIFY(!form->Button1->isEnabled());
    QVERIFY(form->Button10->isHidden());

    view.SetQuestionText(Cp("Что такое ЦИВ?"));
    QCOMPARE(form->Memo1->toPlainText(), U("Что такое ЦИВ?"));
    const std::array<QPlainTextEdit*, 4> memos {form->Memo2, form->Memo3, form->Memo4, form->Memo5};
    for (int k = 1; k <= 4; ++k) {
        view.SetOptionText(k, Cp("Вариант ") + std::to_string(k));
        QCOMPARE(memos[static_cast<std::size_t>(k - 1)]->toPlainText(), U("Вариант ") + QString::number(k));
    }
    for (bool on : {true, false}) {
        view.SetOptionsEnabled(on);
        for (QPushButton* button : {form->Button1, form->Button2, form->Button3, form->Button4})
            QCOMPARE(button->isEnabled(), on);
        view.SetAdvanceEnabled(on);
        QCOMPARE(form->Button5->isEnabled(), on);
        view.SetEndButtonsVisible(on);
        for (QPushButton* button : {form->Button7, form->Button8, form->Button9, form->Button10})
            QCOMPARE(button->isVisibleTo(form), on);
    }
    const std::pair<TIndicator, QColor> lamps[] = {{TIndicator::Right, QColor(colors::Lime)},
                                                   {TIndicator::Wrong, QColor(colors::Red)},
                                                   {TIndicator::Neutral, BtnFace()}};
    for (const auto& [indicator, colour] : lamps) {
        view.SetIndicator(indicator);
        QCOMPARE(form->Shape1->BrushColor(), colour);
    }
    view.SetRightText("7");
    QCOMPARE(form->Edit1->text(), U("7"));
    view.SetWrongText("5");
    QCOMPARE(form->Edit2->text(), U("5"));
    view.SetTotalText("12");
    QCOMPARE(form->Edit4->text(), U("12"));
    view.SetSecondsText("09");
    QCOMPARE(form->Edit3->text(), U("09"));
    QCOMPARE(form->Label9->text(), U("09"));
    view.SetAdvanceCaption(Cp("Дальше"));
    QCOMPARE(form->Button5->text(), U("Дальше"));
    // And the timer's tick reaches the view through the screen.
    standIns_.Ticks.Tick();
    QCOMPARE(form->Edit3->text(), U("00"));
}

// The seconds box keeps its size and place and covers no other control of
// the question screen, at any width the window may be maximised to.
void TScreensTest::secondsBoxClearOfEveryControlAtAnyWidth() {
    TForm3* form = flow_->Form3();
    form->ShowScreen();
    TEngineTestAccess::View(flow_->Engine()).SetEndButtonsVisible(true);
    for (int width : {800, 1024, 1280, 1366, 1600, 1920, 2560, 3840}) {
        form->resize(width, 700);
        QCOMPARE(form->Edit3->geometry(), QRect(676, 136, 49, 45));
        for (QWidget* control : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (control == form->Edit3) continue;
            QVERIFY2(!control->geometry().intersects(form->Edit3->geometry()),
                     qPrintable(QStringLiteral("width %1: over %2").arg(width).arg(control->objectName())));
        }
        QCOMPARE(form->Button9->pos(), QPoint(392, 200));
        QCOMPARE(form->Panel1->geometry(), QRect(8, 184, 777, 305));
    }
}

// A hidden screen sizes its labels and gives its edit boxes and memos their
// fonts when it is first shown; by then everything is as it was made.
void TScreensTest::hiddenScreensFitLabelsAndTakeFontsWhenShown() {
    const auto expectFitted = [](QWidget* form) {
        int fitted = 0;
        for (QLabel* label : form->findChildren<QLabel*>()) {
            if (!label->isVisible()) continue;
            QCOMPARE(label->size(), label->sizeHint());
            ++fitted;
        }
        QVERIFY(fitted >= 2);
    };
    CALL(expectFitted(flow_->Form1()));
    // The level-3 course screen: its caption changed while hidden, and the
    // topic boxes' panel shown while it was.
    CALL(Click(flow_->Form1()->RadioGroup1->Item(2)));
    CALL(Click(flow_->Form1()->Button1));
    QVERIFY(flow_->Form2()->Label3->isVisible());
    CALL(expectFitted(flow_->Form2()));

    // The countdown's caption: changed while shown, fitted at once; changed
    // while hidden again, fitted when shown.
    TForm3* form3 = flow_->Form3();
    TQuestionView& view = TEngineTestAccess::View(flow_->Engine());
    form3->ShowScreen();
    flow_->Form4()->ShowScreen();
    CALL(expectFitted(form3));
    view.SetSecondsText("60");
    QCOMPARE(form3->Label9->size(), form3->Label9->sizeHint());
    const QSize wide = form3->Label9->size();
    form3->HideScreen();
    view.SetSecondsText("7");
    form3->ShowScreen();
    QCOMPARE(form3->Label9->size(), form3->Label9->sizeHint());
    QVERIFY(form3->Label9->width() < wide.width());

    const struct {
        QWidget* Control;
        int Pixels;
        bool Bold;
    } fonts[] = {{form3->Memo1, 19, false},
                 {form3->Memo2, 16, true},
                 {form3->Edit1, 16, true},
                 {form3->Edit3, 32, false},
                 {flow_->Form4()->Memo1, 16, false}};
    for (const auto& f : fonts) {
        QCOMPARE(f.Control->font().pixelSize(), f.Pixels);
        QCOMPARE(f.Control->font().bold(), f.Bold);
        QCOMPARE(QFontInfo(f.Control->font()).family(), U("Liberation Sans"));
    }
}

// The screens draw the photographs from RGB32: the same pixels as the
// 24-bit decoding, opaque.
void TScreensTest::photographsDecodeAlikeInBothForms() {
    QFile file(":/title.jpg");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    const QImage rgb = DecodeJpeg(data);
    const QImage rgb32 = DecodeJpeg(data, QImage::Format_RGB32);
    QCOMPARE(rgb32.format(), QImage::Format_RGB32);
    QCOMPARE(rgb32.size(), QSize(768, 512));
    QCOMPARE(rgb32, rgb.convertToFormat(QImage::Format_RGB32));
    for (int y = 0; y < rgb32.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb32.constScanLine(y));
        for (int x = 0; x < rgb32.width(); ++x) QCOMPARE(qAlpha(row[x]), 255);
    }
    QVERIFY(DecodeJpeg(data.left(data.size() / 2), QImage::Format_RGB32).isNull());
    QVERIFY(DecodeJpeg(data, QImage::Format_ARGB32).isNull());
}

void TScreensTest::returnFromResultAndFreshListing() {
    CALL(RunLevelOneExam());
    TForm3* form3 = flow_->Form3();
    TForm4* form4 = flow_->Form4();
    CALL(Click(form3->Button10));
    const QString first = form4->Memo1->toPlainText();
    QCOMPARE(first.count(QLatin1Char('\n')) + 1, 55);
    CALL(Click(form4->Button1));
    QCOMPARE(VisibleScreens(), QStringList {"Form3"});
    for (QPushButton* button : {form3->Button7, form3->Button8, form3->Button9, form3->Button10})
        QVERIFY(button->isVisible());
    CALL(Click(form3->Button10));
    QCOMPARE(VisibleScreens(), QStringList {"Form4"});
    QCOMPARE(form4->Memo1->toPlainText(), first);
    // A close request on the result screen acts as "Возврат".
    form4->close();
    QCOMPARE(VisibleScreens(), QStringList {"Form3"});
    QCOMPARE(terminations_, 0);
}

void TScreensTest::refusedRadioExamKeepsCourseScreen() {
    CALL(Click(flow_->Form1()->RadioGroup1->Item(2)));
    CALL(Click(flow_->Form1()->Button1));
    CALL(Click(flow_->Form2()->Button3));
    QCOMPARE(errors_, QStringList {ErrorBoxText(TEngine::ExamRefusalText())});
    // A notice, not a failure.
    QCOMPARE(icons_, QList<QMessageBox::Icon> {QMessageBox::Information});
    QCOMPARE(advice_, QStringList {QString()});
    QCOMPARE(VisibleScreens(), QStringList {"Form2"});
}

void TScreensTest::printedProtocolAsPdf() {
    // Topic 1 at level 1, every answer wrong: 16 blocks of three lines,
    // more than one page holds.
    TForm2* form2 = flow_->Form2();
    TForm3* form3 = flow_->Form3();
    flow_->Form1()->Edit1->setText(U("Петров"));
    CALL(Click(flow_->Form1()->Button1));
    CALL(Click(form2->RadioGroup1->Item(0)));
    CALL(Click(form2->Button2));
    QCOMPARE(form3->Edit4->text(), U("16"));
    CALL(AnswerAll(true, [](int) { return false; }));

    printDialog_.Confirm = true;
    printDialog_.Path = Dir() + "/protocol.pdf";
    CALL(Click(form3->Button9));
    QVERIFY(errors_.isEmpty());
    QCOMPARE(VisibleScreens(), QStringList {"Form3"});
    // A topic test leaves no report.
    QVERIFY(Reports().isEmpty());

    QCOMPARE(printDialog_.PageCount, 2);
    QCOMPARE(PdfInfo("Pages"), U("2"));
    QCOMPARE(PdfInfo("Title"), U("Протокол теста — Петров"));

    QString printed;
    CALL(RunPdfTool("pdftotext", {"-layout", printDialog_.Path, "-"}, &printed));
    for (const char* expected :
         {"Протокол экзамена", "Ф.И.О.: Петров Иван Иванович,", "Дата: 05-03-04 Время:14-15",
          "Поставлено вопросов: 16; Правильных:0; Неправильных:16.", "Вопрос: Вопрос 1 общего диплома?",
          "Ответ слушателя (неправильный):Неверно", "Правильный ответ: Верно 127", "Подпись экзаменуемого"})
        QVERIFY2(printed.contains(U(expected)), expected);

    // Lines 30 layout units apart are 30/150 inch apart on the page.
    QString html;
    CALL(RunPdfTool("pdftotext", {"-f", "1", "-l", "1", "-bbox", printDialog_.Path, "-"}, &html));
    auto top = [&html](const QString& word) {
        const QRegularExpression re("yMin=\"([0-9.]+)\"[^>]*>" + QRegularExpression::escape(word) + "<");
        const QRegularExpressionMatch match = re.match(html);
        return match.hasMatch() ? match.captured(1).toDouble() : -1000.0;
    };
    const double gap = top(U("Дата:")) - top(U("Группа"));
    QVERIFY2(qAbs(gap - 30.0 / 150 * 72) < 0.5, qPrintable(QString::number(gap)));
}

void TScreensTest::closeRequestsAndExitButtons() {
    flow_->Form1()->close();
    QCOMPARE(terminations_, 1);
    QCOMPARE(VisibleScreens(), QStringList {"Form1"});
    CALL(Click(flow_->Form1()->Button2));
    QCOMPARE(terminations_, 2);
    CALL(Click(flow_->Form1()->Button1));
    flow_->Form2()->close();
    QCOMPARE(terminations_, 3);
    CALL(Click(flow_->Form2()->Button2));
    flow_->Form3()->close();
    QCOMPARE(terminations_, 4);
    CALL(Click(flow_->Form3()->Button6));
    QCOMPARE(terminations_, 5);
    QCOMPARE(VisibleScreens(), QStringList {"Form3"});
}

// The print dialog's range picks the pages printed.
void TScreensTest::printedPageRanges() {
    // Topic 1 at level 1, every answer wrong: two pages, the signature on
    // the second.
    flow_->Form1()->Edit1->setText(U("Петров"));
    CALL(Click(flow_->Form1()->Button1));
    CALL(Click(flow_->Form2()->RadioGroup1->Item(0)));
    CALL(Click(flow_->Form2()->Button2));
    CALL(AnswerAll(true, [](int) { return false; }));
    const struct {
        int From;
        int To;
        bool Header;     // "Протокол экзамена" on the one page printed
        bool Signature;  // "Подпись экзаменуемого" on it
    } ranges[] = {{2, 2, false, true}, {1, 1, true, false}};
    for (const auto& r : ranges) {
        const QString name = QStringLiteral("%1-%2").arg(r.From).arg(r.To);
        printDialog_.Confirm = true;
        printDialog_.Path = Dir() + "/range-" + name + ".pdf";
        printDialog_.FromPage = r.From;
        printDialog_.ToPage = r.To;
        CALL(Click(flow_->Form3()->Button9));
        QVERIFY(errors_.isEmpty());
        QCOMPARE(PdfInfo("Pages"), U("1"));
        QString printed;
        CALL(RunPdfTool("pdftotext", {"-layout", printDialog_.Path, "-"}, &printed));
        QVERIFY2(printed.contains(U("Протокол экзамена")) == r.Header, qPrintable(name));
        QVERIFY2(printed.contains(U("Подпись экзаменуемого")) == r.Signature, qPrintable(name));
        QVERIFY2(printed.contains(U("Вопрос:")), qPrintable(name));
    }
}

// Qt's own texts come from its Russian catalogue, whatever the system's
// language; a missing catalogue changes nothing.
void TScreensTest::qtTextsReadInRussian() {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    QTranslator catalogue;
    QVERIFY2(catalogue.load("qtbase_ru", folder), "Qt's Russian catalogue is missing: install qt6-translations-l10n");
    const auto translated = [&catalogue](const char* context, const char* text) {
        const QString russian = catalogue.translate(context, text);
        return russian.isEmpty() ? QStringLiteral("(untranslated %1)").arg(QLatin1String(text)) : russian;
    };

    // The program's message box ("OK" reads the same in Russian), and the
    // question the print dialog asks before it overwrites a file.
    QString okText;
    SetMessageBoxHook([&okText](QMessageBox& box) { okText = box.button(QMessageBox::Ok)->text(); });
    RunGuarded([] { throw std::runtime_error("File not found"); });
    RecordBoxes();
    QCOMPARE(okText, translated("QPlatformTheme", "OK"));
    QMessageBox question(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(question.button(QMessageBox::Yes)->text(), translated("QPlatformTheme", "&Yes"));
    QCOMPARE(question.button(QMessageBox::No)->text(), translated("QPlatformTheme", "&No"));

    // The print dialog.
    QPrinter printer;
    QPrintDialog dialog(&printer);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text(), translated("QPrintDialog", "&Print"));
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), translated("QPlatformTheme", "Cancel"));
    QCOMPARE(dialog.windowTitle(), translated("QPrintDialog", "Print"));

    // An edit box's context menu.
    std::unique_ptr<QMenu> menu(flow_->Form1()->Edit1->createStandardContextMenu());
    QCOMPARE(menu->actions().first()->text().section(QLatin1Char('\t'), 0, 0), translated("QLineEdit", "&Undo"));

    QTemporaryDir empty;
    const QString before = QCoreApplication::translate("QPlatformTheme", "OK");
    QVERIFY(!InstallQtRussian(*QCoreApplication::instance(), empty.path()));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), before);
}

// The program draws a group box's frame from the base style's own
// picture, to spare reading it through every image plugin: the level
// choice looks exactly as the base style would draw it, titled or not.
void TScreensTest::groupBoxFrameAsTheBaseStyleDrawsIt() {
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QVERIFY(fusion);
    const auto* program = qobject_cast<QProxyStyle*>(QApplication::style());
    QVERIFY(program && program->baseStyle()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) == 0);
    TRadioGroup* level = flow_->Form1()->RadioGroup1;
    for (const QString& title : {level->title(), QString()}) {
        QGroupBox box(title);
        box.setFont(level->font());
        box.resize(level->size());
        const QImage ours = box.grab().toImage();
        box.setStyle(fusion.get());
        const QImage base = box.grab().toImage();
        box.setStyle(nullptr);
        QCOMPARE(ours, base);
    }
}

// Every error box over a file names the file or folder, the working folder
// and what to do, under the error's own text; the screen stays.
void TScreensTest::fileErrorsNameTheFileAndWhatToDo() {
    const QString reports = U("Отчеты");
    const struct {
        const char* Name;
        std::function<void(const QString&)> Break;
        bool Report;  // breaks the report after an exam, else the test start
        const char* Text;
        QStringList Advice;
        const char* Screen;
    } cases[] = {
        {"bank missing",
         [](const QString& dir) { QVERIFY(QFile::remove(dir + "/Question.txt")); },
         false,
         "File not found.",
         {U("Файл «Question.txt» не найден в рабочей папке"), U("скопируйте его туда")},
         "Form2"},
        {"answers a folder",
         [](const QString& dir) {
             QVERIFY(QFile::remove(dir + "/Ansver1.txt"));
             QVERIFY(QDir(dir).mkdir("Ansver1.txt"));
         },
         false,
         "Is a directory.",
         {U("на месте файла «Ansver1.txt» лежит папка"), U("уберите ее")},
         "Form2"},
        {"bank a folder",
         [](const QString& dir) {
             QVERIFY(QFile::remove(dir + "/Question.txt"));
             QVERIFY(QDir(dir).mkdir("Question.txt"));
         },
         false,
         "Is a directory.",
         {U("на месте файла «Question.txt» лежит папка"), U("уберите ее")},
         "Form2"},
        // Refused before a byte is read: one line of either would fill the
        // memory.
        {"bank a device",
         [](const QString& dir) {
             QVERIFY(QFile::remove(dir + "/Question.txt"));
             QVERIFY(QFile::link("/dev/zero", dir + "/Question.txt"));
         },
         false,
         "Not a regular file.",
         {U("«Question.txt» в рабочей папке"), U("не обычный файл, а устройство")},
         "Form2"},
        {"answers too large",
         [](const QString& dir) { QVERIFY(QFile::resize(dir + "/Ansver1.txt", 65 * 1024 * 1024)); },
         false,
         "File too large.",
         {U("Файл «Ansver1.txt» в рабочей папке"), U("больше 64 МБ")},
         "Form2"},
        {"reports missing",
         [reports](const QString& dir) { QVERIFY(QDir(dir).rmdir(reports)); },
         true,
         "Path not found.",
         {U("нет папки «Отчеты» — создайте ее"), U("«Распечатка результата»")},
         "Form3"},
        {"reports read-only",
         [reports](const QString& dir) {
             QVERIFY(QFile::setPermissions(dir + "/" + reports, QFile::ReadOwner | QFile::ExeOwner));
         },
         true,
         "Access denied.",
         {U("запись в папку «Отчеты» рабочей папки"), U("разрешите ее")},
         "Form3"},
    };
    for (const auto& c : cases) {
        cleanup();
        init();
        CALL(c.Break(Dir()));
        if (c.Report) {
            CALL(RunLevelOneExam());
            testing::TNoPermissionOverride asAUser;
            QVERIFY(asAUser.Dropped());
            CALL(Click(flow_->Form3()->Button9));
        } else {
            CALL(Click(flow_->Form1()->Button1));
            CALL(Click(flow_->Form2()->Button2));
        }
        QCOMPARE(errors_, QStringList {U(c.Text)});
        QCOMPARE(icons_, QList<QMessageBox::Icon> {QMessageBox::Critical});
        for (const QString& part : c.Advice + QStringList {U("«") + QDir::toNativeSeparators(Dir()) + U("»")})
            QVERIFY2(advice_[0].contains(part), qPrintable(QString(c.Name) + ": " + advice_[0]));
        QCOMPARE(VisibleScreens(), QStringList {c.Screen});
    }
}

// A path too long for the system, a lack of memory and any other error
// reach the trainee with a Russian sentence beside the short text.
void TScreensTest::otherErrorsGetARussianSentence() {
    gmdss::testing::TFlowStandIns standIns;
    TFlowSettings settings = standIns.Settings(Dir() + "/" + QString(5000, 'a'), &printDialog_);
    TFlow flow(settings);
    flow.Run();
    CALL(Click(flow.Form1()->Button1));
    CALL(Click(flow.Form2()->Button2));
    QCOMPARE(errors_, QStringList {U("I/O error %1.").arg(ENAMETOOLONG)});
    QVERIFY2(advice_[0].startsWith(U("Путь к рабочей папке «")) && advice_[0].contains(U("слишком длинный")),
             qPrintable(advice_[0]));
    QCOMPARE(ReportAdvice({}, ENAMETOOLONG),
             U("Отчет не сохранен: путь к папке «Отчеты» рабочей папки «") + WorkFolderText({}) +
                 U("» слишком длинный. Запускайте тренажер в папке с более коротким путем."));

    const struct {
        std::function<void()> Throw;
        const char* Text;
        const char* Says;
    } cases[] = {
        {[] { throw std::bad_alloc(); }, "std::bad_alloc.", "Тренажеру не хватило памяти"},
        {[] { throw std::length_error("basic_string::_M_create"); }, "basic_string::_M_create.",
         "непредвиденная ошибка"},
        {[] { throw 42; }, "Unknown error.", "непредвиденная ошибка"},
        {[] { throw EInOutError(EIO, "I/O error 5"); }, "I/O error 5.", "проверьте ее и диск"},
    };
    for (const auto& c : cases) {
        errors_.clear();
        advice_.clear();
        RunGuarded(c.Throw);
        QCOMPARE(errors_, QStringList {U(c.Text)});
        QVERIFY2(advice_[0].contains(U(c.Says)), qPrintable(advice_[0]));
    }
}

// A whole level-1 exam by keys alone: Enter on each screen's default
// button, the digits for the answers, on the main row and the keypad.
void TScreensTest::wholeLevelOneExamByKeys() {
    TForm3* form3 = flow_->Form3();
    const TTestState& state = flow_->Engine().State();
    CALL(WaitActive(flow_->Form1()));
    QCOMPARE(QApplication::focusWidget(), flow_->Form1()->Button1);
    CALL(Press(Qt::Key_Return));
    QCOMPARE(VisibleScreens(), QStringList {"Form2"});
    CALL(WaitActive(flow_->Form2()));
    // The topic list has the focus, on "Экзамен": Enter is "Вперед".
    QCOMPARE(QApplication::focusWidget(), flow_->Form2()->RadioGroup1->Item(10));
    CALL(Press(Qt::Key_Enter, Qt::KeypadModifier));
    QCOMPARE(VisibleScreens(), QStringList {"Form3"});
    CALL(WaitActive(form3));
    QCOMPARE(QApplication::focusWidget(), form3->Button5);
    QCOMPARE(form3->Button5->text(), U("Старт"));
    CALL(Press(Qt::Key_Return));
    for (int i = 1; i <= 12; ++i) {
        QCOMPARE(state.Position, i);
        const bool right = i % 2 == 1;
        int digit = 0;
        for (int k = 1; k <= 4 && digit == 0; ++k)
            if ((form3->OptionMemos()[static_cast<std::size_t>(k - 1)]->toPlainText() ==
                 QStr(state.AnswerSets[i][5])) == right)
                digit = k;
        QVERIFY(digit > 0);
        CALL(Press(Qt::Key_1 + digit - 1, i % 3 == 0 ? Qt::KeypadModifier : Qt::NoModifier));
        QCOMPARE(state.Position, i + 1);
        // Never a count, nor an option the next key would answer unread:
        // the next question's text, then the end.
        QCOMPARE(QApplication::focusWidget(), i < 12 ? static_cast<QWidget*>(form3->Memo1) : form3->Button10);
    }
    QCOMPARE(form3->Edit1->text(), U("6"));
    QCOMPARE(form3->Edit2->text(), U("6"));
    for (QPushButton* button : {form3->Button7, form3->Button8, form3->Button9, form3->Button10})
        QVERIFY(button->isVisible());
    // Digits do nothing once the test is over.
    CALL(Press(Qt::Key_1));
    QCOMPARE(state.RightCount + state.WrongCount, 12);

    CALL(Press(Qt::Key_Return));
    QCOMPARE(VisibleScreens(), QStringList {"Form4"});
    CALL(WaitActive(flow_->Form4()));
    CALL(Press(Qt::Key_Return));
    QCOMPARE(VisibleScreens(), QStringList {"Form3"});
    CALL(WaitActive(form3));
    QCOMPARE(QApplication::focusWidget(), form3->Button10);
    // The end-of-test buttons in reading order, then the small "Выход".
    for (QWidget* next : std::initializer_list<QWidget*> {form3->Button9, form3->Button7, form3->Button8,
                                                          form3->Button6, form3->Button10}) {
        CALL(Press(Qt::Key_Tab));
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

// The arrows choose the topic, Space ticks a box, and in a step-by-step
// run the focus goes to "Дальше" after an answer and after a time-out.
void TScreensTest::keyboardThroughCourseAndRun() {
    TForm2* form2 = flow_->Form2();
    TForm3* form3 = flow_->Form3();
    const TTestState& state = flow_->Engine().State();
    CALL(WaitActive(flow_->Form1()));
    CALL(Press(Qt::Key_Return));
    CALL(WaitActive(form2));
    for (int i = 9; i >= 0; --i) {
        CALL(Press(Qt::Key_Up));
        QCOMPARE(form2->RadioGroup1->ItemIndex(), i);
    }
    CALL(Press(Qt::Key_Down));
    QCOMPARE(form2->RadioGroup1->ItemIndex(), 1);
    // Tab leaves the list: one tab stop, the chosen topic.
    CALL(Press(Qt::Key_Tab));
    QCOMPARE(QApplication::focusWidget(), form2->Button1);
    CALL(Press(Qt::Key_Tab));
    QCOMPARE(QApplication::focusWidget(), form2->Button2);
    CALL(Press(Qt::Key_Return));
    CALL(WaitActive(form3));
    QCOMPARE(form3->Edit4->text(), U("16"));  // topic 2
    CALL(Press(Qt::Key_Return));
    CALL(Press(Qt::Key_2));
    QCOMPARE(state.Position, 2);
    QCOMPARE(QApplication::focusWidget(), form3->Button5);
    QCOMPARE(form3->Button5->text(), U("Дальше"));
    CALL(Press(Qt::Key_Return));
    QCOMPARE(state.Position, 2);
    QVERIFY(form3->Button1->isEnabled());
    // The trainee moves to an option; a tick leaves the focus there, the
    // time-out brings it back to "Дальше".
    CALL(Press(Qt::Key_Tab));
    QCOMPARE(QApplication::focusWidget(), form3->Button1);
    standIns_.Ticks.Tick();
    QCOMPARE(QApplication::focusWidget(), form3->Button1);
    for (int t = 0; t < 61; ++t) standIns_.Ticks.Tick();
    QCOMPARE(state.Position, 3);
    QCOMPARE(QApplication::focusWidget(), form3->Button5);
    // The tab chain holds only what can be pressed: no count, no memo.
    QSet<QWidget*> chain;
    for (int i = 0; i < 12; ++i) {
        CALL(Press(Qt::Key_Tab));
        chain << QApplication::focusWidget();
    }
    QCOMPARE(chain, (QSet<QWidget*> {form3->Button5, form3->Button6}));

    // Level 3: Space ticks the first topic box, which has the focus.
    form3->Button7->show();  // the way back, as at the end of a test
    CALL(Click(form3->Button7));
    CALL(Click(form2->Button1));
    CALL(Click(flow_->Form1()->RadioGroup1->Item(2)));
    CALL(Click(flow_->Form1()->Button1));
    CALL(WaitActive(form2));
    QCOMPARE(QApplication::focusWidget(), form2->CheckBoxes[0]);
    CALL(Press(Qt::Key_Space));
    QVERIFY(form2->CheckBoxes[0]->isChecked());
    CALL(Press(Qt::Key_Return));
    QCOMPARE(VisibleScreens(), QStringList {"Form3"});
    QCOMPARE(form3->Edit4->text(), U("14"));
}

// The focus frame is a clear mark, and edit boxes are named by their labels
// for a screen reader.
void TScreensTest::focusFrameAndAccessibleNames() {
    TForm1* form1 = flow_->Form1();
    CALL(WaitActive(form1));
    QPushButton* button = form1->Button2;
    const QColor highlight = button->palette().color(QPalette::Highlight);
    const auto marked = [&highlight](QWidget* control) {
        const QImage image = control->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == highlight;
        return count;
    };
    const int unfocused = marked(button);
    button->setFocus(Qt::TabFocusReason);
    QVERIFY(button->hasFocus());
    // At least a frame of FocusFrameWidth pixels round the button's inside.
    const int frame = FocusFrameWidth * 2 * (button->width() + button->height() - 24);
    QVERIFY2(marked(button) - unfocused >= frame, qPrintable(QString::number(marked(button) - unfocused)));
    QRadioButton* item = form1->RadioGroup1->Item(0);
    const int itemUnfocused = marked(item);
    item->setFocus(Qt::TabFocusReason);
    QVERIFY2(marked(item) - itemUnfocused >= FocusFrameWidth * 20, "radio item");

    const std::pair<QWidget*, const char*> named[] = {
        {form1->Edit1, "Фамилия"},
        {form1->Edit2, "Имя"},
        {form1->Edit3, "Отчество"},
        {form1->Edit5, "Введите номер группы"},
        {flow_->Form3()->Edit1, "Правильно"},
        {flow_->Form3()->Edit2, "Неправильно"},
        {flow_->Form3()->Edit4, "Всего вопросов"},
        {flow_->Form3()->Edit3, "Осталось секунд"},
    };
    for (const auto& [edit, name] : named) {
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(edit);
        QVERIFY(reader);
        QCOMPARE(reader->text(QAccessible::Name), U(name));
    }
}

// With the review offered: the twelfth entry of the topic list, reached by
// the arrows and started by Enter; at level 3 the button beside "Экзамен",
// next to it in the tab chain.
void TScreensTest::reviewOnTheCourseScreenAtEachLevel() {
    MakeFlow(true);
    TForm1* form1 = flow_->Form1();
    TForm2* form2 = flow_->Form2();
    const QString none = U("Ошибок для повторения нет: журнала результатов «") + JournalFile() + U("» еще нет.");
    CALL(WaitActive(form1));
    CALL(Press(Qt::Key_Return));
    CALL(WaitActive(form2));
    QCOMPARE(form2->RadioGroup1->Count(), 12);
    QCOMPARE(form2->RadioGroup1->Item(10)->text(), U("Экзамен"));
    QCOMPARE(form2->RadioGroup1->Item(11)->text(), U("Работа над ошибками"));
    QVERIFY(!form2->Button4->isVisible());
    QCOMPARE(QApplication::focusWidget(), form2->RadioGroup1->Item(10));
    CALL(Press(Qt::Key_Down));
    QCOMPARE(form2->RadioGroup1->ItemIndex(), 11);
    // Still one tab stop, the chosen entry, before the buttons.
    for (QWidget* next : std::initializer_list<QWidget*> {form2->Button1, form2->Button2}) {
        CALL(Press(Qt::Key_Tab));
        QCOMPARE(QApplication::focusWidget(), next);
    }
    CALL(Press(Qt::Key_Tab, Qt::ShiftModifier));
    CALL(Press(Qt::Key_Tab, Qt::ShiftModifier));
    QCOMPARE(QApplication::focusWidget(), form2->RadioGroup1->Item(11));
    CALL(Press(Qt::Key_Return));
    QCOMPARE(errors_, QStringList {none});
    QCOMPARE(icons_, QList<QMessageBox::Icon> {QMessageBox::Information});
    QCOMPARE(VisibleScreens(), QStringList {"Form2"});

    // Level 3, in a fresh run (a box shown leaves the offscreen windows
    // without a focus): the button, after "Экзамен" in the tab chain; the
    // list's review entry does not count there.
    CALL(Click(form2->Button1));
    QVERIFY(form2->Button4->isHidden());
    MakeFlow(true);
    form1 = flow_->Form1();
    form2 = flow_->Form2();
    form2->RadioGroup1->SetItemIndex(11);
    CALL(Click(form1->RadioGroup1->Item(2)));
    CALL(Click(form1->Button1));
    CALL(WaitActive(form2));
    QVERIFY(form2->Button4->isVisible() && form2->Button3->isVisible());
    QCOMPARE(form2->Button4->text(), U("Работа над ошибками"));
    QCOMPARE(form2->Button4->y(), form2->Button3->y());
    QVERIFY(form2->Button4->geometry().right() < form2->Button3->x());
    form2->Button3->setFocus(Qt::TabFocusReason);
    for (QWidget* next : std::initializer_list<QWidget*> {form2->Button4, form2->CheckBoxes[10]}) {
        CALL(Press(Qt::Key_Tab));
        QCOMPARE(QApplication::focusWidget(), next);
    }
    CALL(Press(Qt::Key_Tab, Qt::ShiftModifier));
    CALL(Press(Qt::Key_Space));
    QCOMPARE(errors_, (QStringList {none, none}));
    QCOMPARE(icons_, (QList<QMessageBox::Icon> {QMessageBox::Information, QMessageBox::Information}));
    QCOMPARE(VisibleScreens(), QStringList {"Form2"});
    // "Вперед" with a box ticked is the topic test, as ever.
    CALL(Click(form2->CheckBoxes[0]));
    CALL(Click(form2->Button2));
    QCOMPARE(VisibleScreens(), QStringList {"Form3"});
    QCOMPARE(flow_->Engine().State().QuestionCount, 14);
    QVERIFY(flow_->Engine().State().TopicChoice != ReviewChoice);
}

// Nothing open for this trainee, or a journal that cannot be read: an
// information box, and the course screen stays.
void TScreensTest::reviewBoxesWhenNothingToReviewOrNoJournal() {
    MakeFlow(true);
    QFile journal(JournalFile());
    QVERIFY(journal.open(QIODevice::WriteOnly));
    // Another trainee's mistake, and one of this trainee's put right twice.
    journal.write(QByteArray::fromStdString(JournalHead()) +
                  U("2024-01-01;10:00;Петров;Иван;Иванович;Группа №;1;1;1;0;1;1.1.001;ст;1.1.001:2\r\n"
                    "2024-01-01;10:00;Иванов;Иван;Иванович;Группа №;1;1;1;0;1;1.1.010;ст;1.1.010:2\r\n"
                    "2024-01-02;10:00;Иванов;Иван;Иванович;Группа №;1;1;1;1;0;;ст;1.1.010:1\r\n"
                    "2024-01-03;10:00;иванов;иван;иванович;группа №;1;1;1;1;0;;ст;1.1.010:1\r\n")
                      .toUtf8());
    journal.close();
    CALL(Click(flow_->Form1()->Button1));
    TForm2* form2 = flow_->Form2();
    CALL(Click(form2->RadioGroup1->Item(11)));
    CALL(Click(form2->Button2));
    QCOMPARE(errors_,
             QStringList {U("Ошибок для повторения нет: у слушателя «Иванов Иван Иванович», группа «Группа №», "
                            "на этом уровне нет неисправленных ошибок. Ошибка исправлена, когда на вопрос "
                            "дважды подряд ответили верно.")});
    QCOMPARE(VisibleScreens(), QStringList {"Form2"});

    // A folder where the journal should be.
    QVERIFY(QFile::remove(JournalFile()));
    QVERIFY(QDir(Dir()).mkdir(U("Журнал.csv")));
    CALL(Click(form2->Button2));
    QCOMPARE(errors_.size(), 2);
    QCOMPARE(errors_[1], U("Работу над ошибками начать нельзя: журнал результатов «") + JournalFile() +
                             U("» не прочитан: это папка, а не файл."));
    QCOMPARE(icons_, (QList<QMessageBox::Icon> {QMessageBox::Information, QMessageBox::Information}));
    QCOMPARE(VisibleScreens(), QStringList {"Form2"});
}

// A topic test with three mistakes, then their review: step by step, its
// protocol on screen and printed, no report file, and a journal row
// "ошибки"; the one missed again leads the next review.
void TScreensTest::wholeReviewTestEndsInAJournalRow() {
    MakeFlow(true);
    TForm2* form2 = flow_->Form2();
    TForm3* form3 = flow_->Form3();
    const TTestState& state = flow_->Engine().State();
    const auto code = [&state](int n) { return state.QuestionLines[n].substr(0, 7); };
    CALL(Click(flow_->Form1()->Button1));
    CALL(Click(form2->RadioGroup1->Item(0)));
    CALL(Click(form2->Button2));
    CALL(AnswerAll(true, [](int i) { return i != 3 && i != 7 && i != 8; }));
    const std::vector<std::string> missed = {code(3), code(7), code(8)};
    QVERIFY(flow_->WaitForJournal());

    CALL(Click(form3->Button7));
    CALL(Click(form2->RadioGroup1->Item(11)));
    CALL(Click(form2->Button2));
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
    QCOMPARE(VisibleScreens(), QStringList {"Form3"});
    QCOMPARE(form3->Edit4->text(), U("3"));
    QCOMPARE((std::vector<std::string> {code(1), code(2), code(3)}), missed);
    // The second of them wrong again.
    CALL(AnswerAll(true, [](int i) { return i != 2; }));
    QVERIFY(!state.RadioExamFlag);
    QVERIFY(flow_->WaitForJournal());

    CALL(Click(form3->Button10));
    // Titled as what it is, on screen and on paper: never taken for an exam's.
    const QString listing = flow_->Form4()->Memo1->toPlainText();
    QVERIFY2(listing.startsWith(U("Протокол работы над ошибками\n")), qPrintable(listing));
    QVERIFY2(listing.contains(U(": 3; Правильных:2; Неправильных:1.")), qPrintable(listing));
    CALL(Click(flow_->Form4()->Button1));
    printDialog_.Confirm = true;
    printDialog_.Path = Dir() + "/review.pdf";
    CALL(Click(form3->Button9));
    QVERIFY(QFile::exists(printDialog_.Path));
    QVERIFY(Reports().isEmpty());
    QVERIFY2(PdfInfo("Title").startsWith(U("Протокол работы над ошибками")), qPrintable(PdfInfo("Title")));
    QString printed;
    CALL(RunPdfTool("pdftotext", {"-layout", printDialog_.Path, "-"}, &printed));
    QVERIFY2(printed.contains(U("Протокол работы над ошибками")) && !printed.contains(U("Протокол экзамена")),
             qPrintable(printed));

    QFile journal(JournalFile());
    QVERIFY(journal.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(journal.readAll()).split(U("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 3);
    const QStringList fields = rows[2].split(';');
    QCOMPARE(fields.size(), 15);
    QCOMPARE(fields[6], U("1"));
    QCOMPARE(fields[7], U("ошибки"));
    QVERIFY(QRegularExpression(U("^[0-9a-f]{12}$")).match(fields[14]).hasMatch());  // the bank it was drawn from
    QCOMPARE(fields.mid(8, 3), (QStringList {"3", "2", "1"}));
    QCOMPARE(fields[11], QStr(missed[1]));

    // Missed most recently, it comes first; the others have one right answer.
    CALL(Click(form3->Button7));
    CALL(Click(form2->Button2));
    QCOMPARE((std::vector<std::string> {code(1), code(2), code(3)}),
             (std::vector<std::string> {missed[1], missed[0], missed[2]}));
}

QTEST_MAIN(TScreensTest)
#include "ScreensTest.moc"
