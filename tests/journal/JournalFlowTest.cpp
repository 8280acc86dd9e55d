// The trainer writes the journal: one row when a test ends, its last
// question answered or timed out, whether it is printed or not; the row
// beside the bank or where GMDSS_JOURNAL_FILE says; and a journal that
// cannot be written costs one notice per run and nothing else.
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>
#include <memory>

#include "Engine.h"
#include "Flow.h"
#include "Journal.h"
#include "Platform.h"
#include "Text.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"

using namespace gmdss;

namespace {

// The test's end, and with it the journal's date and time.
class TFixedWallClock : public IWallClock {
public:
    TDateTime Now() override { return {2024, 5, 17, 9, 5}; }
};

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<QMessageBox*> Notices() {
    QList<QMessageBox*> notices;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->objectName() == "JournalNotice") notices << box;
    return notices;
}

}  // namespace

class TJournalFlowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aTopicTestEndsWithOneRowBesideTheBank();
    void anExamEndingInATimeoutIsOneRowAndPrintingAddsNone();
    void levelThreeNamesTheTickedLetters();
    void theVariableNamesTheJournal();
    void anUnwritableJournalIsOneNoticePerRunAndTheTestGoesOn();

private:
    void MakeFlow(const std::string& journalFile = "");
    // Runs the test the course screen starts, right at odd positions and
    // wrong at even ones, the last question timing out when asked.
    void RunTest(bool exam, bool lastTimesOut = false);
    QString Dir() const { return dir_->path(); }
    QString Journal() const { return Dir() + U("/Журнал.csv"); }
    QString ExpectedRow(const char* test) const;

    std::unique_ptr<QTemporaryDir> dir_;
    TFixedWallClock wallClock_;
    std::unique_ptr<TFlow> flow_;
};

void TJournalFlowTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    for (const std::string& name : BankFiles())
        QVERIFY(QFile::copy(QString::fromStdString(GMDSS_SAMPLE_DIR "/" + name), Dir() + "/" + QString::fromStdString(name)));
    QVERIFY(QDir(Dir()).mkdir(U("Отчеты")));
    SetMessageBoxHook([](QMessageBox& box) { QFAIL(qPrintable("error box: " + box.text())); });
}

void TJournalFlowTest::cleanup() {
    flow_.reset();
    for (QMessageBox* box : Notices()) delete box;
    dir_.reset();
    qunsetenv("GMDSS_JOURNAL_FILE");
}

void TJournalFlowTest::MakeFlow(const std::string& journalFile) {
    flow_ = std::make_unique<TFlow>(TFlowSettings{.WorkDir = QFile::encodeName(Dir()).toStdString(),
                                                  .JournalFile = journalFile,
                                                  .Station = "station-7",
                                                  .WallClock = &wallClock_});
    flow_->Form3()->Timer1->stop();
    flow_->Run();
    flow_->Form1()->Edit1->setText(U("Петров;\"Иван\""));
    flow_->Form1()->Edit5->setText(U("Группа 7"));
}

void TJournalFlowTest::RunTest(bool exam, bool lastTimesOut) {
    flow_->StartCourse();
    if (exam && flow_->Form1()->RadioGroup1->ItemIndex() == 2) {
        flow_->StartRadioExam();
    } else {
        flow_->StartTopicTest();
    }
    TEngine& engine = flow_->Engine();
    const TTestState& state = engine.State();
    QVERIFY(state.QuestionCount > 1);
    engine.ShowNextQuestion();
    for (int i = 1; i <= state.QuestionCount; ++i) {
        QCOMPARE(QFile::exists(Journal()), false);  // not before the test has ended
        if (i == state.QuestionCount && lastTimesOut) {
            for (int tick = 0; tick <= AnswerSeconds; ++tick) engine.CountdownTick();
        } else {
            // Right at odd positions, wrong at even ones.
            int chosen = 1;
            while ((state.AnswerSets[i][chosen] == state.AnswerSets[i][5]) != (i % 2 == 1)) ++chosen;
            engine.AnswerQuestion(chosen);
        }
        if (!exam && i < state.QuestionCount) engine.ShowNextQuestion();
    }
    QCOMPARE(state.Position, state.QuestionCount + 1);
}

// The row the finished test should have left, from its own log.
QString TJournalFlowTest::ExpectedRow(const char* test) const {
    const TTestState& s = flow_->Engine().State();
    QStringList wrong;
    for (int n = 1; n <= s.QuestionCount; ++n)
        if (s.ResultLog[n].GivenAnswer != s.ResultLog[n].CorrectAnswer)
            wrong << QStr(s.ResultLog[n].QuestionLine.substr(0, 7));
    return U("2024-05-17;09:05;\"Петров;\"\"Иван\"\"\";Иван;Иванович;Группа 7;%1;%2;%3;%4;%5;%6;station-7\r\n")
        .arg(s.Level)
        .arg(U(test))
        .arg(s.QuestionCount)
        .arg(s.RightCount)
        .arg(s.WrongCount)
        .arg(wrong.join(' '));
}

void TJournalFlowTest::aTopicTestEndsWithOneRowBesideTheBank() {
    MakeFlow();
    flow_->Form2()->RadioGroup1->SetItemIndex(2);  // topic 3
    RunTest(false);
    const QByteArray bytes = ReadAll(Journal());
    QVERIFY(bytes.startsWith(QByteArray::fromStdString(JournalHead())));
    QCOMPARE(QString::fromUtf8(bytes.mid(static_cast<int>(JournalHead().size()))), ExpectedRow("3"));
    // The end screen and the protocol as ever; nothing went to "Отчеты".
    flow_->Engine().ShowNextQuestion();
    QVERIFY(flow_->Engine().View().EndButtonsVisible());
    QCOMPARE(ReadAll(Journal()), bytes);
    flow_->ShowProtocol();
    QVERIFY(flow_->Form4()->Memo1->toPlainText().startsWith(U("Протокол экзамена")));
    QCOMPARE(QDir(Dir() + U("/Отчеты")).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(Notices().size(), 0);
}

void TJournalFlowTest::anExamEndingInATimeoutIsOneRowAndPrintingAddsNone() {
    MakeFlow();
    flow_->Form2()->RadioGroup1->SetItemIndex(10);  // "Экзамен"
    RunTest(true, true);
    const TTestState& s = flow_->Engine().State();
    QCOMPARE(s.ResultLog[12].GivenAnswer, TEngine::TimeoutAnswerText());
    const QString row = ExpectedRow("экзамен");
    QVERIFY(row.contains(QStr(s.ResultLog[12].QuestionLine.substr(0, 7)) + ";station-7"));
    const QByteArray before = ReadAll(Journal());
    QCOMPARE(QString::fromUtf8(before.mid(static_cast<int>(JournalHead().size()))), row);

    // The print button's report file.
    flow_->WriteReportFile();
    QCOMPARE(ReadAll(Journal()), before);
    // "Отчеты" holds the report and nothing else.
    const QStringList reports = QDir(Dir() + U("/Отчеты")).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(reports.size(), 1);
    QVERIFY(reports[0].endsWith(U("Date_17-05-24Time_09-05.txt")));
}

void TJournalFlowTest::levelThreeNamesTheTickedLetters() {
    MakeFlow();
    flow_->Form1()->RadioGroup1->SetItemIndex(2);
    flow_->StartCourse();
    for (int box : {2, 6, 10}) flow_->Form2()->CheckBoxes[static_cast<std::size_t>(box)]->setChecked(true);
    flow_->Form2()->RadioGroup1->SetItemIndex(10);  // the list's "Экзамен" does not count at level 3
    RunTest(false);
    QCOMPARE(QString::fromUtf8(ReadAll(Journal()).mid(static_cast<int>(JournalHead().size()))), ExpectedRow("ВЖЛ"));

    // Its exam, from the "Экзамен" button, is "экзамен".
    flow_->BackToTopics();
    QFile::remove(Journal());
    RunTest(true);
    QCOMPARE(QString::fromUtf8(ReadAll(Journal()).mid(static_cast<int>(JournalHead().size()))),
             ExpectedRow("экзамен"));
}

void TJournalFlowTest::theVariableNamesTheJournal() {
    const QString shared = Dir() + U("/общая папка/журнал группы.csv");
    QVERIFY(QDir(Dir()).mkdir(U("общая папка")));
    qputenv("GMDSS_JOURNAL_FILE", QFile::encodeName(shared));
    MakeFlow();
    qunsetenv("GMDSS_JOURNAL_FILE");  // read once, when the program starts
    flow_->Form2()->RadioGroup1->SetItemIndex(0);
    RunTest(false);
    QVERIFY(!QFile::exists(Journal()));
    QCOMPARE(QString::fromUtf8(ReadAll(shared).mid(static_cast<int>(JournalHead().size()))), ExpectedRow("1"));
}

void TJournalFlowTest::anUnwritableJournalIsOneNoticePerRunAndTheTestGoesOn() {
    const QString missing = Dir() + U("/нет такой папки/Журнал.csv");
    MakeFlow(QFile::encodeName(missing).toStdString());
    flow_->Form2()->RadioGroup1->SetItemIndex(10);
    RunTest(true);
    QList<QMessageBox*> notices = Notices();
    QCOMPARE(notices.size(), 1);
    QMessageBox* notice = notices[0];
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->windowModality(), Qt::NonModal);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(notice->text(), QStr(JournalFailureText(QFile::encodeName(missing).toStdString(), ENOENT)));
    // The test ended as ever, and its protocol and report work.
    QVERIFY(flow_->Engine().View().EndButtonsVisible());
    flow_->ShowProtocol();
    QVERIFY(flow_->Form4()->Memo1->toPlainText().contains(U("Петров;\"Иван\"")));
    flow_->BackToQuestion();
    flow_->WriteReportFile();
    QCOMPARE(QDir(Dir() + U("/Отчеты")).entryList(QDir::Files).size(), 1);

    // Once per run: the next test fails as quietly, with the notice closed or not.
    notice->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(Notices().size(), 0);
    flow_->BackToTopics();
    RunTest(true);
    QCOMPARE(Notices().size(), 0);
    QVERIFY(!QFile::exists(missing));
}

QTEST_MAIN(TJournalFlowTest)
#include "JournalFlowTest.moc"
