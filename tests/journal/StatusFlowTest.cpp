// The trainer keeps its station's status file while a test runs: written
// at the start, after every answer and time-out, removed at the end, when
// the test is left unfinished and when the program goes; a status folder
// that cannot be written costs the test nothing.
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "Engine.h"
#include "Flow.h"
#include "FlowStandIns.h"
#include "Platform.h"
#include "Status.h"
#include "Text.h"
#include "Unit1.h"
#include "Unit2.h"

using namespace gmdss;

namespace {

class TSteppedStatusClock : public IStatusClock {
public:
    TStatusTime Now() override {
        TStatusTime t = Time;
        ++Time.Second;
        return t;
    }
    TStatusTime Time {2026, 12, 15, 9, 30, 0};
};

}  // namespace

class TStatusFlowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void theFileFollowsTheTestFromStartToEnd();
    void aTimeOutMovesItOnAsAnAnswerDoes();
    void anUnfinishedTestsFileGoesWhenTheFlowIsToldOrGoes();
    void anUnwritableStatusFolderCostsTheTestNothing();

private:
    void MakeFlow();
    void StartTopicTest();
    TStatusRead Status() const { return ReadStatusFile(flow_->StatusFile()); }
    QString Dir() const { return dir_->path(); }

    std::unique_ptr<QTemporaryDir> dir_;
    gmdss::testing::TFlowStandIns standIns_;
    TSteppedStatusClock clock_;
    std::unique_ptr<TFlow> flow_;
};

void TStatusFlowTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    for (const std::string& name : BankFiles())
        QVERIFY(QFile::copy(QString::fromStdString(GMDSS_SAMPLE_DIR "/" + name),
                            Dir() + "/" + QString::fromStdString(name)));
    SetMessageBoxHook([](QMessageBox& box) { QFAIL(qPrintable("box: " + box.text())); });
}

void TStatusFlowTest::cleanup() {
    flow_.reset();
    dir_.reset();
}

void TStatusFlowTest::MakeFlow() {
    TFlowSettings settings = standIns_.Settings(Dir());
    // CP1251 in the flow, as the host name comes; not a safe file name.
    settings.Station = Cp1251FromUtf8("класс/../PC 7");
    settings.StatusClock = &clock_;
    flow_ = std::make_unique<TFlow>(settings);
    flow_->Run();
    flow_->Form1()->Edit1->setText(QString::fromUtf8("Петров"));
    flow_->Form1()->Edit5->setText(QString::fromUtf8("Группа 7"));
}

void TStatusFlowTest::StartTopicTest() {
    flow_->StartCourse();
    flow_->Form2()->RadioGroup1->SetItemIndex(2);  // topic 3
    flow_->StartTopicTest();
    flow_->Engine().ShowNextQuestion();
}

void TStatusFlowTest::theFileFollowsTheTestFromStartToEnd() {
    MakeFlow();
    QCOMPARE(QString::fromStdString(flow_->StatusFile()), Dir() + QString::fromUtf8("/Сейчас/класс____PC_7.txt"));
    QVERIFY(!QFile::exists(QString::fromStdString(flow_->StatusFile())));  // no test yet
    StartTopicTest();
    TEngine& engine = flow_->Engine();
    const TTestState& state = engine.State();
    QVERIFY(flow_->WaitForStatus(std::chrono::seconds(10)));
    TStatusRead read = Status();
    QCOMPARE(read.Error, 0);
    QCOMPARE(read.Status.Station, std::string("класс/../PC 7"));
    QCOMPARE(read.Status.Surname, std::string("Петров"));
    QCOMPARE(read.Status.Group, std::string("Группа 7"));
    QCOMPARE(read.Status.Level, 1);
    QCOMPARE(read.Status.Test, std::string("3"));
    QCOMPARE(read.Status.Question, 1);
    QCOMPARE(read.Status.Questions, state.QuestionCount);
    const TStatusTime start = read.Status.Start;
    for (int i = 1; i < state.QuestionCount; ++i) {
        engine.AnswerQuestion(1);
        engine.ShowNextQuestion();
        QVERIFY(flow_->WaitForStatus(std::chrono::seconds(10)));
        read = Status();
        QCOMPARE(read.Status.Question, i + 1);
        QCOMPARE(read.Status.Start, start);
        QVERIFY(StatusSeconds(read.Status.Written) > StatusSeconds(start));
    }
    engine.AnswerQuestion(1);  // the last: the end
    QVERIFY(flow_->WaitForStatus(std::chrono::seconds(10)));
    QVERIFY(!QFile::exists(QString::fromStdString(flow_->StatusFile())));
    QVERIFY(flow_->WaitForJournal());
}

void TStatusFlowTest::aTimeOutMovesItOnAsAnAnswerDoes() {
    MakeFlow();
    StartTopicTest();
    for (int tick = 0; tick <= AnswerSeconds; ++tick) flow_->Engine().CountdownTick();
    QVERIFY(flow_->WaitForStatus(std::chrono::seconds(10)));
    QCOMPARE(Status().Status.Question, 2);
}

void TStatusFlowTest::anUnfinishedTestsFileGoesWhenTheFlowIsToldOrGoes() {
    MakeFlow();
    StartTopicTest();
    flow_->Engine().AnswerQuestion(1);
    // As the unfinished test's path calls it.
    flow_->RemoveTestStatus();
    QVERIFY(flow_->WaitForStatus(std::chrono::seconds(10)));
    QVERIFY(!QFile::exists(QString::fromStdString(flow_->StatusFile())));
    // An answer after it writes nothing back: the test is no longer counted.
    flow_->Engine().ShowNextQuestion();
    flow_->Engine().AnswerQuestion(1);
    QVERIFY(flow_->WaitForStatus(std::chrono::seconds(10)));
    QVERIFY(!QFile::exists(QString::fromStdString(flow_->StatusFile())));

    StartTopicTest();
    QVERIFY(flow_->WaitForStatus(std::chrono::seconds(10)));
    const QString file = QString::fromStdString(flow_->StatusFile());
    QVERIFY(QFile::exists(file));
    flow_.reset();  // the program closed with a test running
    QVERIFY(!QFile::exists(file));
}

void TStatusFlowTest::anUnwritableStatusFolderCostsTheTestNothing() {
    // A file where the folder should be: nothing can be written there.
    QFile planted(Dir() + QString::fromUtf8("/Сейчас"));
    QVERIFY(planted.open(QIODevice::WriteOnly));
    planted.close();
    MakeFlow();
    StartTopicTest();  // no box: the hook fails the test on one
    flow_->Engine().AnswerQuestion(1);
    QVERIFY(flow_->WaitForStatus(std::chrono::seconds(10)));
    QCOMPARE(flow_->Engine().State().Position, 2);
    QCOMPARE(planted.size(), 0);
}

QTEST_MAIN(TStatusFlowTest)
#include "StatusFlowTest.moc"
