// A test left before its last question — the question screen's small
// "Выход", a close request, the program's end — leaves exactly one journal
// row, of the answers given so far, under the test's whole question count.
// With confirm_exit the trainee is asked first and «Нет» (the default and
// Escape's) goes back to the question, its countdown running; bare, the
// exit is immediate.
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

#include "Application.h"
#include "Engine.h"
#include "Flow.h"
#include "FlowStandIns.h"
#include "Journal.h"
#include "JournalRows.h"
#include "ModalBox.h"
#include "Start.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

using namespace gmdss;

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The exact text the confirmation box must show; the box handler in leavingATestUnderWay compares
// it character for character.
const QString kQuestion =
    U("Прервать тест? Ответы на оставшиеся вопросы не будут засчитаны, а попытка будет записана в журнал как "
      "прерванная.");

}  // namespace

// QtTest runs init before and cleanup after every slot and every data row, so each case gets its
// own temporary folder, bank copies, hooks and flow.
class TInterruptTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void leavingATestUnderWay_data();
    void leavingATestUnderWay();
    void aTestNotStartedOrFinishedLeavesNoMoreRows_data();
    void aTestNotStartedOrFinishedLeavesNoMoreRows();
    void theProgramsEndInterruptsATestUnderWay();
    void theQuestionIsAskedWhereTheSettingsOrTheArgumentsSay();

private:
    void MakeFlow(bool confirmExit);
    // The exam started and its first `answered` questions answered, right
    // and wrong by turns.
    void StartExam(int answered);
    // The journal's rows, read back; every row whole.
    std::vector<TJournalRow> Rows();
    // Checks `row` is the interrupted row of the test the engine holds.
    void CheckInterruptedRow(const TJournalRow& row);
    QString Journal() const { return dir_->path() + U("/Журнал.csv"); }

    std::unique_ptr<QTemporaryDir> dir_;
    gmdss::testing::TFlowStandIns standIns_;
    std::unique_ptr<TFlow> flow_;
    // Counts calls of the terminate hook instead of ending the process, so a case can check that
    // leaving ended the program and still read the journal.
    int terminated_ = 0;
};

void TInterruptTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // The bank's files are copied beside the journal, so the flow can start tests from this
    // folder.
    for (const std::string& name : BankFiles())
        QVERIFY(QFile::copy(QString::fromStdString(GMDSS_SAMPLE_DIR "/" + name),
                            dir_->path() + "/" + QString::fromStdString(name)));
    terminated_ = 0;
    SetTerminateHook([this] { ++terminated_; });
    // No box but the question, and that only where a case answers it.
    SetMessageBoxHook({});
}

void TInterruptTest::cleanup() {
    // The flow goes first: its destruction may still write an interrupted row into dir_ and call
    // the terminate hook, so the hooks and the folder must outlive it.
    flow_.reset();
    SetTerminateHook({});
    SetMessageBoxHook({});
    dir_.reset();
}

void TInterruptTest::MakeFlow(bool confirmExit) {
    TFlowSettings settings = standIns_.Settings(dir_->path());
    settings.Station = "station-7";
    settings.ConfirmExit = confirmExit;
    flow_ = std::make_unique<TFlow>(settings);
    flow_->Run();
    flow_->Form1()->Edit1->setText(U("Петров"));
    flow_->Form1()->Edit5->setText(U("Группа 7"));
}

void TInterruptTest::StartExam(int answered) {
    flow_->StartCourse();
    flow_->Form2()->RadioGroup1->SetItemIndex(10);  // "Экзамен"
    flow_->StartTopicTest();
    TEngine& engine = flow_->Engine();
    const TTestState& state = engine.State();
    QCOMPARE(state.QuestionCount, ExamQuestionCount);
    // The first call leaves the start screen for question 1, so after `answered` answers Position
    // is answered + 1.
    engine.ShowNextQuestion();  // "Старт"
    for (int i = 1; i <= answered; ++i) {
        int chosen = 1;
        while ((state.AnswerSets[i][chosen] == state.AnswerSets[i][5]) != (i % 2 == 1)) ++chosen;
        engine.AnswerQuestion(chosen);
    }
    QCOMPARE(state.Position, answered + 1);
}

std::vector<TJournalRow> TInterruptTest::Rows() {
    std::vector<TJournalRow> rows;
    // The row is written on the journal's own thread, so reading waits for it; a failed wait
    // yields no rows. With no flow left, its destruction has already waited.
    if (!flow_ || flow_->WaitForJournal()) {
        QFile file(Journal());
        // No file means no rows, which is how the not-started case sees that nothing was written.
        if (!file.open(QIODevice::ReadOnly)) return rows;
        TJournalRows reader([&rows](TJournalRow& row) { rows.push_back(std::move(row)); });
        reader.Feed(file.readAll().toStdString());
        reader.Finish();
        // qFail records the failure without leaving this helper, so the rows read are still
        // returned.
        if (reader.Skipped() != 0) QTest::qFail("a row was skipped", __FILE__, __LINE__);
    }
    return rows;
}

void TInterruptTest::CheckInterruptedRow(const TJournalRow& row) {
    const TTestState& state = flow_->Engine().State();
    const int answered = state.Position - 1;
    QVERIFY(row.Interrupted);
    QVERIFY(row.Exam);
    QCOMPARE(row.Questions, ExamQuestionCount);
    // With right answers at odd positions, 3 answered gives Right 2 and Wrong 1; 5 gives 3 and 2.
    QCOMPARE(row.Right, (answered + 1) / 2);
    QCOMPARE(row.Wrong, answered / 2);
    QCOMPARE(row.Surname, std::string("Петров"));
    QVERIFY(row.Answers.has_value());
    QCOMPARE(static_cast<int>(row.Answers->size()), answered);
    for (int n = 1; n <= answered; ++n) {
        const TJournalAnswer& answer = (*row.Answers)[static_cast<std::size_t>(n - 1)];
        // The journal's code is the question line's first seven characters, as in "1-3-029".
        QCOMPARE(answer.Code.Cp1251(), state.ResultLog[n].QuestionLine.substr(0, 7));
        QCOMPARE(answer.Right, n % 2 == 1);
    }
}

void TInterruptTest::leavingATestUnderWay_data() {
    QTest::addColumn<bool>("confirmExit");
    QTest::addColumn<bool>("closeRequest");  // else "Выход"
    QTest::addColumn<QString>("answer");     // the box's: "Да", "Нет", "Escape"; empty: no box
    QTest::newRow("Выход, confirmed") << true << false << U("Да");
    QTest::newRow("Выход, cancelled") << true << false << U("Нет");
    QTest::newRow("close request, confirmed") << true << true << U("Да");
    QTest::newRow("close request, cancelled by Escape") << true << true << U("Escape");
    QTest::newRow("Выход, bare") << false << false << QString();
    QTest::newRow("close request, bare") << false << true << QString();
}

void TInterruptTest::leavingATestUnderWay() {
    QFETCH(bool, confirmExit);
    QFETCH(bool, closeRequest);
    QFETCH(QString, answer);
    MakeFlow(confirmExit);
    StartExam(3);
    const TTestState& state = flow_->Engine().State();
    const int secondsBefore = state.SecondsLeft;
    // A bare exit must show no box at all, so any box fails the case.
    if (answer.isEmpty()) {
        SetMessageBoxHook([](QMessageBox& box) { QFAIL(qPrintable("a box: " + box.text())); });
    } else {
        gmdss::testing::AnswerModalBox([&](QMessageBox& box) {
            QCOMPARE(box.text(), kQuestion);
            QCOMPARE(box.buttons().size(), 2);
            QPushButton* no = box.defaultButton();
            // "Нет" must be both the default and the Escape button, so Enter or Escape goes back
            // to the question.
            QVERIFY(no && box.escapeButton() == no);
            QCOMPARE(no->text(), U("Нет"));
            // The countdown goes on while the box is up.
            standIns_.Ticks.Tick();
            standIns_.Ticks.Tick();
            if (answer == U("Escape")) return QTest::keyClick(&box, Qt::Key_Escape);
            for (QAbstractButton* button : box.buttons())
                if (button->text() == answer) QTest::mouseClick(button, Qt::LeftButton);
        });
    }
    if (closeRequest) {
        flow_->Form3()->close();
    } else {
        flow_->Form3()->Button6Click();
    }
    // A QCOMPARE failing inside the box handler only returns from that lambda, so its failure is
    // checked here.
    QVERIFY(!QTest::currentTestFailed());
    // Leaving happens on "Да" and on a bare exit (empty answer); "Нет" and Escape stay in the
    // test.
    const bool left = answer != U("Нет") && answer != U("Escape");
    QCOMPARE(terminated_, left ? 1 : 0);
    std::vector<TJournalRow> rows = Rows();
    if (!left) {
        // Back at the question, its countdown running.
        QVERIFY(rows.empty());
        QVERIFY(flow_->Form3()->isVisible());
        QVERIFY(TestUnderWay(state));
        // The two ticks taken while the box was up, then one more shows the countdown still
        // running.
        QCOMPARE(state.SecondsLeft, secondsBefore - 2);
        standIns_.Ticks.Tick();
        QCOMPARE(state.SecondsLeft, secondsBefore - 3);
        // The three answers kept; no question was skipped or counted by the cancelled exit.
        QCOMPARE(state.Position, 4);
        return;
    }
    QCOMPARE(rows.size(), std::size_t {1});
    CheckInterruptedRow(rows[0]);
    QVERIFY(!TestUnderWay(state));
    // The program's end that follows adds nothing.
    flow_.reset();
    QCOMPARE(Rows().size(), std::size_t {1});
}

void TInterruptTest::aTestNotStartedOrFinishedLeavesNoMoreRows_data() {
    QTest::addColumn<bool>("confirmExit");
    QTest::newRow("bare") << false;
    QTest::newRow("with the question") << true;
}

void TInterruptTest::aTestNotStartedOrFinishedLeavesNoMoreRows() {
    QFETCH(bool, confirmExit);
    // No box in either case: nothing is under way.
    SetMessageBoxHook([](QMessageBox& box) { QFAIL(qPrintable("a box: " + box.text())); });
    MakeFlow(confirmExit);
    flow_->StartCourse();
    flow_->Form2()->RadioGroup1->SetItemIndex(10);
    flow_->StartTopicTest();
    // Before "Старт" nothing is under way: no box, no row, but the exit still terminates.
    flow_->Form3()->Button6Click();  // before "Старт"
    QCOMPARE(terminated_, 1);
    QVERIFY(Rows().empty());
    flow_.reset();
    // Even the flow's end writes nothing, so the journal file is never created.
    QVERIFY(!QFile::exists(Journal()));

    MakeFlow(confirmExit);
    // Answering every question finishes the exam, which writes its own ordinary row.
    StartExam(ExamQuestionCount);
    std::vector<TJournalRow> rows = Rows();
    QCOMPARE(rows.size(), std::size_t {1});
    QVERIFY(!rows[0].Interrupted);
    flow_->Form3()->Button6Click();
    flow_->Form3()->close();
    // One terminate from the first part, plus one each for "Выход" and the close request here, 3
    // in all.
    QCOMPARE(terminated_, 3);
    flow_.reset();
    QCOMPARE(Rows().size(), std::size_t {1});
}

void TInterruptTest::theProgramsEndInterruptsATestUnderWay() {
    MakeFlow(true);
    StartExam(5);
    // A copy, since the engine's state is gone once the flow is reset below.
    const TTestState state = flow_->Engine().State();
    // The end however it came (the last window, the session's end): the
    // flow goes, and its journal's writer waits for the row.
    flow_.reset();
    const std::vector<TJournalRow> rows = Rows();
    QCOMPARE(rows.size(), std::size_t {1});
    QVERIFY(rows[0].Interrupted);
    QCOMPARE(rows[0].Questions, ExamQuestionCount);
    // Five answered, right and wrong by turns: 3 right and 2 wrong.
    QCOMPARE(rows[0].Right + rows[0].Wrong, 5);
    QCOMPARE(rows[0].Answers ? rows[0].Answers->size() : 0u, std::size_t {5});
    QCOMPARE((*rows[0].Answers)[4].Code.Cp1251(), state.ResultLog[5].QuestionLine.substr(0, 7));
}

void TInterruptTest::theQuestionIsAskedWhereTheSettingsOrTheArgumentsSay() {
    const QString conf = dir_->path() + "/trainer.conf";
    QFile file(conf);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("confirm_exit = on\n");
    file.close();
    // Only the first settings file is given, holding confirm_exit = on; the other two paths are
    // empty.
    const TSettingsFiles files {QFile::encodeName(conf).toStdString(), "", ""};
    const TSettingsFiles none {"", "", ""};
    // Neither the file nor an argument asks: the question is off.
    QCOMPARE(ReadStart({}, none).Flow.ConfirmExit, false);  // bare
    QCOMPARE(ReadStart({"--confirm-exit"}, none).Flow.ConfirmExit, true);
    QCOMPARE(ReadStart({}, files).Flow.ConfirmExit, true);
    // The argument overrides the file's setting.
    QCOMPARE(ReadStart({"--no-confirm-exit"}, files).Flow.ConfirmExit, false);
    // A well-formed setting raises no start notice.
    QVERIFY(ReadStart({}, files).Notices.empty());
}

QTEST_MAIN(TInterruptTest)
#include "InterruptTest.moc"
