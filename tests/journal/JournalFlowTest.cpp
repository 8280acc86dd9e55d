// The trainer writes the journal: one row when a test ends, its last
// question answered or timed out, whether it is printed or not; the row
// beside the bank or where GMDSS_JOURNAL_FILE says; and a journal that
// cannot be written costs one notice per run and nothing else.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "Engine.h"
#include "Flow.h"
#include "FlowStandIns.h"
#include "Journal.h"
#include "Platform.h"
#include "Start.h"
#include "Text.h"
#include "Trainee.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"

using namespace gmdss;

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The journal's file operations on a clock of their own, whose pauses wait
// until the test opens the gate: a lock's wait lasts exactly as long as the
// test needs, then passes at once.
class TGatedFileSystem : public TFileSystem, public IWaitClock {
public:
    long long Milliseconds() override { return now_; }
    void Pause(long long milliseconds) override {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [&] { return open_; });
        now_ += milliseconds;
    }
    void SetOpen(bool open) {
        std::lock_guard lock(mutex_);
        open_ = open;
        opened_.notify_all();
    }

private:
    std::atomic<long long> now_ {0};
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = true;
};

// The journal's lock, held by another open file description, as a
// spreadsheet or a backup tool would.
class THeldLock {
public:
    explicit THeldLock(const QString& path) : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC)) {
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        held_ = fd_ >= 0 && ::fcntl(fd_, F_OFD_SETLK, &whole) == 0;
    }
    ~THeldLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    THeldLock(const THeldLock&) = delete;
    THeldLock& operator=(const THeldLock&) = delete;
    bool Held() const { return held_; }

private:
    int fd_;
    bool held_ = false;
};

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
    void aFlowBuiltWithoutTheOptionIgnoresTheVariable();
    void anUnwritableJournalIsOneNoticePerRunAndTheTestGoesOn();
    void aHeldLockCostsTheScreensNothingAndItsRowsComeLaterInOrder();
    void aPipeAtTheJournalsPathIsNeverWaitedFor();
    void aBankFileNamedAsTheJournalIsLeftAsItWas();
    void aNamePastedInWholeStopsAtTheLimit();

private:
    void MakeFlow(const std::string& journalFile = "");
    // Runs the test the course screen starts, right at odd positions and
    // wrong at even ones, the last question timing out when asked; then
    // waits for its row to be written when asked.
    void RunTest(bool exam, bool lastTimesOut = false, bool waitForRow = true);
    // The rows of the file at `path` after the journal's head.
    QString RowsOf(const QString& path) const;
    // The notice shown; fails unless it is exactly one.
    QString NoticeText() const;
    QString Dir() const { return dir_->path(); }
    QString Journal() const { return Dir() + U("/Журнал.csv"); }
    QString SpoolFolder() const { return Dir() + U("/state/gmdss-trainer"); }
    // The spool of the journal at `journal`, as the trainer names it.
    QString Spool(const QString& journal) const {
        return QFile::decodeName(QByteArray::fromStdString(JournalSpoolPath(
            QFile::encodeName(SpoolFolder()).toStdString(), QFile::encodeName(journal).toStdString())));
    }
    QString ExpectedRow(const char* test) const;

    std::unique_ptr<QTemporaryDir> dir_;
    gmdss::testing::TFlowStandIns standIns_;
    TGatedFileSystem fs_;
    std::unique_ptr<TFlow> flow_;
};

void TJournalFlowTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    for (const std::string& name : BankFiles())
        QVERIFY(QFile::copy(QString::fromStdString(GMDSS_SAMPLE_DIR "/" + name),
                            Dir() + "/" + QString::fromStdString(name)));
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
    // The test's end, and with it the journal's date and time.
    standIns_.WallClock.Time = {2024, 5, 17, 9, 5};
    TFlowSettings settings = standIns_.Settings(Dir());
    settings.JournalFile = journalFile;
    settings.Station = "station-7";
    settings.SpoolFolder = QFile::encodeName(SpoolFolder()).toStdString();
    settings.JournalFileSystem = &fs_;
    settings.JournalClock = &fs_;
    flow_ = std::make_unique<TFlow>(settings);
    flow_->Run();
    flow_->Form1()->Edit1->setText(U("Петров;\"Иван\""));
    flow_->Form1()->Edit5->setText(U("Группа 7"));
}

void TJournalFlowTest::RunTest(bool exam, bool lastTimesOut, bool waitForRow) {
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
    const QByteArray journalBefore = ReadAll(Journal());
    for (int i = 1; i <= state.QuestionCount; ++i) {
        QCOMPARE(ReadAll(Journal()), journalBefore);  // not before the test has ended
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
    // The row is written on the journal's own thread.
    if (waitForRow) QVERIFY(flow_->WaitForJournal());
}

QString TJournalFlowTest::RowsOf(const QString& path) const {
    const QByteArray bytes = ReadAll(path);
    const QByteArray head = QByteArray::fromStdString(JournalHead());
    return bytes.startsWith(head) ? QString::fromUtf8(bytes.mid(head.size())) : QStringLiteral("<no head>");
}

QString TJournalFlowTest::NoticeText() const {
    const QList<QMessageBox*> notices = Notices();
    return notices.size() == 1 ? notices[0]->text() : QStringLiteral("%1 notices").arg(notices.size());
}

// The row the finished test should have left, from its own log.
// Each answer as the option of the answer file whose text was given (the
// sample's options differ within a question), 0 for none: a time-out.
QString AnswersOf(const TTestState& s) {
    QFile file(QString::fromStdString(GMDSS_SAMPLE_DIR "/" + LevelInfo(s.Level).AnswerFileName));
    if (!file.open(QIODevice::ReadOnly)) return "unreadable answer file";
    const QList<QByteArray> lines = file.readAll().split('\n');
    QStringList answers;
    for (int n = 1; n <= s.QuestionCount; ++n) {
        const TResultEntry& e = s.ResultLog[n];
        const QByteArray number = QByteArray::fromStdString(e.QuestionLine.substr(4, 3));
        int option = 0;
        const auto line = [&lines](qsizetype i) { return lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i]; };
        for (qsizetype i = 0; i + 4 < lines.size(); ++i) {
            if (line(i) != number) continue;
            for (int k = 1; k <= 4; ++k)
                if (line(i + k).toStdString() == e.GivenAnswer) option = k;
            break;
        }
        answers << QStr(e.QuestionLine.substr(0, 7)) + ":" + QString::number(option);
    }
    return answers.join(' ');
}

// The bank's fingerprint as an instructor computes it:
// cat Question.txt Ansver1.txt | sha256sum | cut -c1-12
QString BankOf(int level) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const std::string& name : {QuestionFileName(), LevelInfo(level).AnswerFileName}) {
        QFile file(QString::fromStdString(GMDSS_SAMPLE_DIR "/" + name));
        if (!file.open(QIODevice::ReadOnly)) return "unreadable bank file";
        hash.addData(file.readAll());
    }
    return QString::fromLatin1(hash.result().toHex().left(12));
}

QString TJournalFlowTest::ExpectedRow(const char* test) const {
    const TTestState& s = flow_->Engine().State();
    QStringList wrong;
    for (int n = 1; n <= s.QuestionCount; ++n)
        if (s.ResultLog[n].GivenAnswer != s.ResultLog[n].CorrectAnswer)
            wrong << QStr(s.ResultLog[n].QuestionLine.substr(0, 7));
    return U("2024-05-17;09:05;\"Петров;\"\"Иван\"\"\";Иван;Иванович;Группа 7;%1;%2;%3;%4;%5;%6;station-7;%7;%8\r\n")
        .arg(s.Level)
        .arg(U(test))
        .arg(s.QuestionCount)
        .arg(s.RightCount)
        .arg(s.WrongCount)
        .arg(wrong.join(' '))
        .arg(AnswersOf(s))
        .arg(BankOf(s.Level));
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
    QCOMPARE(QString::fromUtf8(ReadAll(Journal()).mid(static_cast<int>(JournalHead().size()))), ExpectedRow("экзамен"));
}

void TJournalFlowTest::theVariableNamesTheJournal() {
    const QString shared = Dir() + U("/общая папка/журнал группы.csv");
    QVERIFY(QDir(Dir()).mkdir(U("общая папка")));
    qputenv("GMDSS_JOURNAL_FILE", QFile::encodeName(shared));
    // Read once, when the program starts, and handed to the flow.
    const TStart start = ReadStart({}, {"", "", ""}, TStartEnvironment::FromProcess());
    qunsetenv("GMDSS_JOURNAL_FILE");
    MakeFlow(start.Flow.JournalFile);
    flow_->Form2()->RadioGroup1->SetItemIndex(0);
    RunTest(false);
    QVERIFY(!QFile::exists(Journal()));
    QCOMPARE(QString::fromUtf8(ReadAll(shared).mid(static_cast<int>(JournalHead().size()))), ExpectedRow("1"));
}

void TJournalFlowTest::aFlowBuiltWithoutTheOptionIgnoresTheVariable() {
    // A test run in a shell where the variable names a real journal.
    const QString elsewhere = Dir() + U("/журнал станции.csv");
    qputenv("GMDSS_JOURNAL_FILE", QFile::encodeName(elsewhere));
    MakeFlow();
    flow_->Form2()->RadioGroup1->SetItemIndex(0);
    RunTest(false);
    QVERIFY(!QFile::exists(elsewhere));
    QCOMPARE(QString::fromUtf8(ReadAll(Journal()).mid(static_cast<int>(JournalHead().size()))), ExpectedRow("1"));
    // The spool's folder, too, comes from the start alone.
    QCOMPARE(
        ReadStart({}, {"", "", ""}, {.JournalFile = "", .StateHome = "/state", .Home = "/home/u"}).Flow.SpoolFolder,
        std::string("/state/gmdss-trainer"));
    QCOMPARE(ReadStart({}, {"", "", ""}).Flow.SpoolFolder, std::string());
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

void TJournalFlowTest::aHeldLockCostsTheScreensNothingAndItsRowsComeLaterInOrder() {
    QFile journal(Journal());
    QVERIFY(journal.open(QIODevice::WriteOnly));
    journal.write(QByteArray::fromStdString(JournalHead()));
    journal.close();
    const QString spool = Spool(Journal());
    auto lock = std::make_unique<THeldLock>(Journal());
    QVERIFY(lock->Held());
    fs_.SetOpen(false);  // the lock's wait lasts until the gate opens
    MakeFlow();
    flow_->Form2()->RadioGroup1->SetItemIndex(2);

    // The test ends while the row still waits for the lock: the screens go
    // on, and no notice has come yet.
    RunTest(false, false, false);
    const QString first = ExpectedRow("3");
    flow_->ShowProtocol();
    QVERIFY(flow_->Form4()->Memo1->toPlainText().contains(U("Петров;\"Иван\"")));
    flow_->BackToQuestion();
    QCoreApplication::processEvents();
    QVERIFY(!flow_->WaitForJournal(std::chrono::milliseconds(0)));
    QCOMPARE(Notices().size(), 0);

    // The wait ends: the row is in the spool, the journal as it was, and
    // the trainee has the notice.
    fs_.SetOpen(true);
    QVERIFY(flow_->WaitForJournal());
    QCOMPARE(RowsOf(Journal()), QString());
    QCOMPARE(RowsOf(spool), first);
    QCOMPARE(NoticeText(), QStr(JournalFailureText(QFile::encodeName(Journal()).toStdString(), EWOULDBLOCK)));

    // The lock goes: the next test end writes the waiting row before its own.
    lock.reset();
    flow_->BackToTopics();
    flow_->Form2()->RadioGroup1->SetItemIndex(0);
    RunTest(false);
    const QString second = ExpectedRow("1");
    QCOMPARE(RowsOf(Journal()), first + second);
    QCOMPARE(ReadAll(spool), QByteArray());
    QCOMPARE(Notices().size(), 1);  // once per run

    // Held again at a test end, and gone by the next start: the start
    // writes the row.
    lock = std::make_unique<THeldLock>(Journal());
    QVERIFY(lock->Held());
    flow_->BackToTopics();
    RunTest(false);
    const QString third = ExpectedRow("1");  // its own shuffle, so its own answers
    QCOMPARE(RowsOf(spool), third);
    QCOMPARE(Notices().size(), 1);
    lock.reset();
    flow_.reset();
    MakeFlow();
    QVERIFY(flow_->WaitForJournal());
    QCOMPARE(RowsOf(Journal()), first + second + third);
    QCOMPARE(ReadAll(spool), QByteArray());
    QCOMPARE(Notices().size(), 1);  // the start itself tells nothing
}

void TJournalFlowTest::aPipeAtTheJournalsPathIsNeverWaitedFor() {
    const QString pipe = Dir() + U("/журнал-канал.csv");
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    MakeFlow(QFile::encodeName(pipe).toStdString());
    flow_->Form2()->RadioGroup1->SetItemIndex(10);
    RunTest(true);
    QCOMPARE(NoticeText(), QStr(JournalFailureText(QFile::encodeName(pipe).toStdString(), NotPlainFileError)));
    QVERIFY(NoticeText().contains(pipe));
    QCOMPARE(RowsOf(Spool(pipe)), ExpectedRow("экзамен"));
}

void TJournalFlowTest::aBankFileNamedAsTheJournalIsLeftAsItWas() {
    const QString question = Dir() + U("/Question.txt");
    const QByteArray before = ReadAll(question);
    MakeFlow(QFile::encodeName(question).toStdString());
    flow_->Form2()->RadioGroup1->SetItemIndex(10);
    RunTest(true);
    QCOMPARE(ReadAll(question), before);
    QVERIFY(NoticeText().contains(U("«") + question + U("»: это не журнал")));
    QCOMPARE(RowsOf(Spool(question)), ExpectedRow("экзамен"));
    // The test goes on: its protocol and report as ever.
    flow_->WriteReportFile();
    QCOMPARE(QDir(Dir() + U("/Отчеты")).entryList(QDir::Files).size(), 1);
    QCOMPARE(ReadAll(question), before);
}

// A name pasted in whole (a field takes 32,767 characters by default) stops
// at the journal's limit in every name box, and the row keeps it whole.
void TJournalFlowTest::aNamePastedInWholeStopsAtTheLimit() {
    MakeFlow();
    TForm1* form = flow_->Form1();
    const QString pasted(32767, QChar(0x2116));  // "№", three bytes in UTF-8
    for (QLineEdit* edit : {form->Edit1, form->Edit2, form->Edit3, form->Edit5}) {
        edit->clear();
        edit->insert(pasted);
        QCOMPARE(edit->text(), pasted.left(static_cast<int>(MaxNameLength)));
    }
    flow_->Form2()->RadioGroup1->SetItemIndex(0);
    RunTest(false);
    const QString row = RowsOf(Journal());
    QVERIFY2(row.startsWith(U("2024-05-17;09:05;") + pasted.left(static_cast<int>(MaxNameLength)) + ";"),
             qPrintable(row.left(40)));
}

QTEST_MAIN(TJournalFlowTest)
#include "JournalFlowTest.moc"
