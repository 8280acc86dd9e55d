// The question screen by keys alone, driven by a trainee who presses Enter
// out of habit after every answer and the moment each new question shows:
// no answer may be recorded that the keys did not choose after the question
// was on screen. A key within 0.3 s of a new question, by the flow's clock,
// is ignored.
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

#include "Application.h"
#include "Cp1251.h"
#include "Flow.h"
#include "FlowStandIns.h"
#include "HelperCall.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

using namespace gmdss;

namespace {

// How the trainee answers a question.
enum class TWay { Digit, KeypadDigit, TabThenEnter, TabThenSpace, TimeOut };

constexpr qint64 DayMs = 24 * 60 * 60 * 1000;

void Click(QAbstractButton* button) {
    QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(button->objectName()));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

}  // namespace

Q_DECLARE_METATYPE(TWay)

class TKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void levelOneExamWithEnterOutOfHabit();
    void levelThreeExamByKeys();
    void topicTestByKeys();
    void keySoonAfterANewQuestionIsIgnored_data();
    void keySoonAfterANewQuestionIsIgnored();
    void heldKeyAnswersOnce();

private:
    // From the title screen to the question screen's «Старт», by clicks.
    void StartLevelOneExam();
    void RunByKeys(const std::vector<TWay>& ways);
    void Answer(TWay way, int k);
    // A key pressed where the focus is, as on a keyboard; `repeated` as a
    // key held down repeats it.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeated = false);
    void Later(std::int64_t ms = 1000) { standIns_.Clock.Ms = (standIns_.Clock.Ms + ms) % DayMs; }
    int Recorded() const { return flow_->Engine().State().RightCount + flow_->Engine().State().WrongCount; }

    std::unique_ptr<QTemporaryDir> dir_;
    gmdss::testing::TFlowStandIns standIns_;
    std::unique_ptr<TFlow> flow_;
};

void TKeyboardTest::initTestCase() {
    PrepareApplication();
    SetMessageBoxHook([](QMessageBox& box) { QFAIL(qPrintable(box.text())); });
    SetTerminateHook([] {});
}

void TKeyboardTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    for (const char* name : {"Question.txt", "Ansver1.txt", "Ansver2.txt", "Ansver3.txt"})
        QVERIFY(QFile::copy(QString(GMDSS_SAMPLE_DIR "/") + name, dir_->path() + "/" + name));
    standIns_.Clock.Ms = gmdss::testing::TStillClock().Ms;
    flow_ = std::make_unique<TFlow>(standIns_.Settings(dir_->path()));
    flow_->Run();
}

void TKeyboardTest::cleanup() {
    flow_.reset();
    dir_.reset();
}

void TKeyboardTest::Press(int key, Qt::KeyboardModifiers modifiers, bool repeated) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus && focus->isVisible(), "no control the trainee sees has the focus");
    if (!repeated) return QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
    const QString text = QKeySequence(key).toString();
    QTest::simulateEvent(focus, true, key, modifiers, text, true);
    QTest::simulateEvent(focus, false, key, modifiers, text, true);
}

void TKeyboardTest::StartLevelOneExam() {
    CALL(Click(flow_->Form1()->Button1));
    CALL(Click(flow_->Form2()->RadioGroup1->Item(10)));  // «Экзамен»
    CALL(Click(flow_->Form2()->Button2));
    QVERIFY(QTest::qWaitForWindowActive(flow_->Form3()));
}

// Answers the question on screen with option k (1..4) the way given.
void TKeyboardTest::Answer(TWay way, int k) {
    TForm3* form3 = flow_->Form3();
    switch (way) {
        case TWay::Digit: return Press(Qt::Key_0 + k);
        case TWay::KeypadDigit: return Press(Qt::Key_0 + k, Qt::KeypadModifier);
        case TWay::TabThenEnter:
        case TWay::TabThenSpace:
            // From the question, or from «Дальше», the first Tab reaches option 1.
            for (int t = 0; t < k; ++t) CALL(Press(Qt::Key_Tab));
            QCOMPARE(QApplication::focusWidget(), form3->OptionButtons()[static_cast<std::size_t>(k - 1)]);
            return Press(way == TWay::TabThenEnter ? Qt::Key_Return : Qt::Key_Space);
        case TWay::TimeOut:
            for (int t = 0; t <= 60; ++t) standIns_.Ticks.Tick();
            return;
    }
}

// Runs the test shown with «Старт» to its end by keys: each question is
// answered the next way of `ways`, after Enter, Space and a digit pressed
// the moment it appears and Enter pressed again a little later; Enter
// follows every answer at once.
void TKeyboardTest::RunByKeys(const std::vector<TWay>& ways) {
    TForm3* form3 = flow_->Form3();
    const TTestState& state = flow_->Engine().State();
    const TQuestionView& view = flow_->Engine().View();
    QCOMPARE(QApplication::focusWidget(), form3->Button5);
    Later();
    CALL(Press(Qt::Key_Return));  // «Старт»
    std::size_t next = 0;
    while (!view.EndButtonsVisible()) {
        if (!view.OptionsEnabled()) {
            // Step by step: the answer stands on screen, «Дальше» has the focus.
            QCOMPARE(QApplication::focusWidget(), form3->Button5);
            Later();
            CALL(Press(Qt::Key_Return));
            continue;
        }
        const int at = state.Position;
        const int recorded = Recorded();
        // Nothing the next key presses answers the question just shown.
        for (QPushButton* option : form3->OptionButtons()) QVERIFY(QApplication::focusWidget() != option);
        for (int key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_1, Qt::Key_Enter}) CALL(Press(key));
        Later(400);
        CALL(Press(Qt::Key_Return));
        QCOMPARE(state.Position, at);
        QCOMPARE(Recorded(), recorded);

        Later();
        const TWay way = ways[next++ % ways.size()];
        const int k = 1 + at % 4;
        const QString chosen = form3->OptionMemos()[static_cast<std::size_t>(k - 1)]->toPlainText();
        CALL(Answer(way, k));
        QCOMPARE(state.Position, at + 1);
        QCOMPARE(Recorded(), recorded + 1);
        if (way == TWay::TimeOut)
            QCOMPARE(state.GivenOptions[at], 0);
        else
            QCOMPARE(QStr(state.ResultLog[at].GivenAnswer), chosen);
        CALL(Press(Qt::Key_Return));
    }
    QCOMPARE(Recorded(), state.QuestionCount);
    QCOMPARE(QApplication::focusWidget(), form3->Button10);
}

void TKeyboardTest::levelOneExamWithEnterOutOfHabit() {
    CALL(StartLevelOneExam());
    CALL(RunByKeys({TWay::Digit, TWay::KeypadDigit, TWay::TabThenEnter, TWay::TimeOut, TWay::TabThenSpace}));
    QCOMPARE(flow_->Engine().State().QuestionCount, 12);
}

void TKeyboardTest::levelThreeExamByKeys() {
    CALL(Click(flow_->Form1()->RadioGroup1->Item(2)));
    CALL(Click(flow_->Form1()->Button1));
    CALL(Click(flow_->Form2()->CheckBoxes[0]));
    CALL(Click(flow_->Form2()->CheckBoxes[1]));
    CALL(Click(flow_->Form2()->Button3));  // «Экзамен»
    QVERIFY(QTest::qWaitForWindowActive(flow_->Form3()));
    QVERIFY(flow_->Engine().State().RadioExamFlag);
    CALL(RunByKeys({TWay::TabThenEnter, TWay::Digit, TWay::TimeOut, TWay::KeypadDigit}));
    QCOMPARE(flow_->Engine().State().QuestionCount, 12);
}

void TKeyboardTest::topicTestByKeys() {
    CALL(Click(flow_->Form1()->Button1));
    CALL(Click(flow_->Form2()->RadioGroup1->Item(1)));
    CALL(Click(flow_->Form2()->Button2));
    QVERIFY(QTest::qWaitForWindowActive(flow_->Form3()));
    CALL(RunByKeys({TWay::Digit, TWay::TabThenSpace, TWay::TimeOut, TWay::TabThenEnter}));
    QCOMPARE(flow_->Engine().State().QuestionCount, 14);
}

void TKeyboardTest::keySoonAfterANewQuestionIsIgnored_data() {
    QTest::addColumn<TWay>("way");
    QTest::addColumn<bool>("repeated");
    QTest::addColumn<qint64>("shownAt");  // the time of day the second question appears
    QTest::addColumn<qint64>("after");
    QTest::addColumn<bool>("taken");
    const qint64 noon = 12 * 60 * 60 * 1000;
    QTest::newRow("digit at once") << TWay::Digit << false << noon << qint64(0) << false;
    QTest::newRow("digit +299 ms") << TWay::Digit << false << noon << qint64(299) << false;
    QTest::newRow("digit +300 ms") << TWay::Digit << false << noon << qint64(300) << true;
    QTest::newRow("keypad digit +299 ms") << TWay::KeypadDigit << false << noon << qint64(299) << false;
    QTest::newRow("keypad digit +300 ms") << TWay::KeypadDigit << false << noon << qint64(300) << true;
    QTest::newRow("Enter on an option +299 ms") << TWay::TabThenEnter << false << noon << qint64(299) << false;
    QTest::newRow("Enter on an option +300 ms") << TWay::TabThenEnter << false << noon << qint64(300) << true;
    QTest::newRow("Space on an option +299 ms") << TWay::TabThenSpace << false << noon << qint64(299) << false;
    QTest::newRow("Space on an option +300 ms") << TWay::TabThenSpace << false << noon << qint64(300) << true;
    QTest::newRow("over midnight +299 ms") << TWay::Digit << false << DayMs - 100 << qint64(299) << false;
    QTest::newRow("over midnight +300 ms") << TWay::Digit << false << DayMs - 100 << qint64(300) << true;
    QTest::newRow("digit held down, +1 s") << TWay::Digit << true << noon << qint64(1000) << false;
}

// The second question of an exam appears at `shownAt`; option 2 is chosen
// `after` milliseconds later, by the flow's clock.
void TKeyboardTest::keySoonAfterANewQuestionIsIgnored() {
    QFETCH(TWay, way);
    QFETCH(bool, repeated);
    QFETCH(qint64, shownAt);
    QFETCH(qint64, after);
    QFETCH(bool, taken);
    TForm3* form3 = flow_->Form3();
    const TTestState& state = flow_->Engine().State();
    CALL(StartLevelOneExam());
    CALL(Click(form3->Button5));  // «Старт»
    standIns_.Clock.Ms = shownAt;
    CALL(Click(form3->Button1));  // a click is not held back
    QCOMPARE(state.Position, 2);
    QCOMPARE(QApplication::focusWidget(), form3->Memo1);
    Later(after);
    const QString chosen = form3->Memo3->toPlainText();
    if (repeated)
        CALL(Press(Qt::Key_2, Qt::NoModifier, true));
    else
        CALL(Answer(way, 2));
    QCOMPARE(state.Position, taken ? 3 : 2);
    QCOMPARE(Recorded(), taken ? 2 : 1);
    if (taken) QCOMPARE(QStr(state.ResultLog[2].GivenAnswer), chosen);
}

// A digit held down for two seconds, its repeats every 40 ms not marked as
// repeats (as X11 sends them), answers one question; pressed again after a
// pause, it answers the next.
void TKeyboardTest::heldKeyAnswersOnce() {
    TForm3* form3 = flow_->Form3();
    const TTestState& state = flow_->Engine().State();
    CALL(StartLevelOneExam());
    CALL(Click(form3->Button5));  // «Старт»
    Later();
    for (int t = 0; t < 50; ++t) {
        CALL(Press(Qt::Key_2));
        Later(40);
    }
    QCOMPARE(state.Position, 2);
    QCOMPARE(Recorded(), 1);
    Later(260);
    CALL(Press(Qt::Key_2));
    QCOMPARE(state.Position, 3);
    QCOMPARE(Recorded(), 2);
}

QTEST_MAIN(TKeyboardTest)
#include "KeyboardTest.moc"
