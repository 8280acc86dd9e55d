// A long run through the four screens, offscreen: 100 tests one after
// another, clicked as a trainee clicks them, over a copy of the sample
// bank. Every test ends in the protocol on screen and, after an exam, in a
// report file. The heap must stay flat from test 30 to test 100; leaks are
// LeakSanitizer's to find in the sanitizer build.
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <memory>

#include "MemoryUse.h"
#include "Engine.h"
#include "Text.h"
#include "Flow.h"
#include "FlowStandIns.h"
#include "Platform.h"
#include "RunToEnd.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"

using namespace gmdss;
using gmdss::reliability::HeapInUse;

namespace {

// Cancels, or prints to a PDF file.
class TPdfDialog : public IPrintDialog {
public:
    bool Execute(QPrinter& printer, QWidget*, int) override {
        if (!Confirm) return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(Path);
        return true;
    }
    bool Confirm = false;
    QString Path;
};

// Clicks as the trainee does, and lets the event loop deliver what the
// click queued (the windows' expose and paint events), as it would between
// two clicks.
void Click(QAbstractButton* button) {
    QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(button->objectName()));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    QCoreApplication::processEvents();
}

// The offscreen platform cannot raise a window; every screen switch says so.
QtMessageHandler previousHandler = nullptr;
void QuietRaise(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("does not support raise()"))) return;
    previousHandler(type, context, message);
}

#define CALL(expr)                              \
    do {                                        \
        expr;                                   \
        if (QTest::currentTestFailed()) return; \
    } while (false)

}  // namespace

class TScreensSoak : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void hundredTestsThroughTheScreens();

private:
    void OneTest(int n);

    QTemporaryDir dir_;
    // The soak ticks the countdown itself.
    gmdss::testing::TFlowStandIns standIns_;
    TPdfDialog printDialog_;
    std::unique_ptr<TFlow> flow_;
    QStringList errors_;
    int exams_ = 0;
};

void TScreensSoak::initTestCase() {
    previousHandler = qInstallMessageHandler(QuietRaise);
    PrepareApplication();
    SetMessageBoxHook([this](QMessageBox& box) { errors_ << box.text(); });
    SetTerminateHook([] {});
    QVERIFY(dir_.isValid());
    for (const char* name : {"Question.txt", "Ansver1.txt", "Ansver2.txt", "Ansver3.txt"})
        QVERIFY(QFile::copy(QString(GMDSS_SAMPLE_DIR "/") + name, dir_.path() + "/" + name));
    QVERIFY(QDir(dir_.path()).mkdir(QString::fromUtf8("Отчеты")));
    flow_ = std::make_unique<TFlow>(standIns_.Settings(dir_.path(), &printDialog_));
    flow_->Run();
}

// Title, course, the run with a timeout now and then, the protocol on
// screen, the print button, and back to the title.
void TScreensSoak::OneTest(int n) {
    TForm1* form1 = flow_->Form1();
    TForm2* form2 = flow_->Form2();
    TForm3* form3 = flow_->Form3();
    const TTestState& state = flow_->Engine().State();
    // One minute further for every test, so every report has a name of its own.
    standIns_.WallClock.Time = {2004, 3, 5, 8 + n / 60, n % 60};
    standIns_.Clock.Ms = 36000000 + 1000 * n;

    const int kind = n % 4;
    const int level = kind == 0 ? 0 : kind == 1 ? 1 : 2;
    form1->Edit1->setText(QString::fromUtf8("Иванов") + QString::number(n % 5));
    CALL(Click(form1->RadioGroup1->Item(level)));
    CALL(Click(form1->Button1));
    switch (kind) {
        case 0:  // general diploma exam, advancing by itself
            CALL(Click(form2->RadioGroup1->Item(10)));
            CALL(Click(form2->Button2));
            break;
        case 1:  // a restricted diploma topic, step by step
            CALL(Click(form2->RadioGroup1->Item(n % 10)));
            CALL(Click(form2->Button2));
            break;
        default:  // two topic boxes: the exam button, or forward
            for (int b = 0; b < 11; ++b)
                form2->CheckBoxes[static_cast<std::size_t>(b)]->setChecked(b == n % 11 || b == (n + 5) % 11);
            CALL(Click(kind == 2 ? form2->Button3 : form2->Button2));
            break;
    }
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
    QVERIFY(form3->isVisible());

    const std::array<QPushButton*, 4> options {form3->Button1, form3->Button2, form3->Button3, form3->Button4};
    const bool ran = gmdss::testing::RunToEnd(
        flow_->Engine(), [&] { Click(form3->Button5); },
        [&](int at) {
            if ((at + n) % 5 == 0) {
                for (int t = 0; t <= AnswerSeconds && state.Position == at; ++t) {
                    standIns_.Ticks.Tick();
                    QCoreApplication::processEvents();
                }
            } else {
                Click(options[static_cast<std::size_t>((at + n) % 4)]);
            }
        });
    QVERIFY2(ran, qPrintable(QStringLiteral("test %1 stopped at question %2").arg(n).arg(state.Position)));
    if (QTest::currentTestFailed()) return;
    QCOMPARE(state.RightCount + state.WrongCount, state.QuestionCount);

    CALL(Click(form3->Button10));
    QCOMPARE(flow_->Form4()->Memo1->toPlainText().count(QLatin1Char('\n')) + 1, 7 + 4 * state.QuestionCount);
    CALL(Click(flow_->Form4()->Button1));

    const bool exam = ReportFileWanted(state);
    printDialog_.Confirm = n % 25 == 0;
    printDialog_.Path = dir_.path() + "/protocol.pdf";
    CALL(Click(form3->Button9));
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
    if (exam) ++exams_;
    QCOMPARE(QDir(dir_.path() + QString::fromUtf8("/Отчеты")).entryList(QDir::Files).size(), exams_);

    CALL(Click(form3->Button7));
    CALL(Click(form2->Button1));
    QVERIFY(form1->isVisible());
}

void TScreensSoak::hundredTestsThroughTheScreens() {
    // Test 30 is past the first printout, which fills Qt's caches for good.
    std::size_t heapAt30 = 0;
    for (int n = 1; n <= 100; ++n) {
        CALL(OneTest(n));
        if (n == 30) heapAt30 = HeapInUse();
    }
    const std::size_t heapAt100 = HeapInUse();
    std::printf("screens soak: 100 tests, %d reports; heap in use %zu B after 30, %zu B after 100\n", exams_, heapAt30,
                heapAt100);
    QCOMPARE(exams_, 50);
    // Caches settle slowly (some 50 bytes a test after the first hundred);
    // a leak of 2 KiB a test would already break this bound.
    QVERIFY2(heapAt100 <= heapAt30 + 128 * 1024, "the heap grows from test to test");
}

QTEST_MAIN(TScreensSoak)
#include "ScreensSoakTest.moc"
