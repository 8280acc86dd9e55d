#include "Flow.h"

#include <QApplication>
#include <QCryptographicHash>
#include <algorithm>
#include <QDateTime>
#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QSysInfo>
#include <QTextCursor>

#include "Advice.h"
#include "Application.h"
#include "Cp1251.h"
#include "Errors.h"
#include "JpegImage.h"
#include "Journal.h"
#include "Version.h"
#include "ReportWriter.h"
#include "Text.h"
#include "Printing.h"
#include "QtRussian.h"
#include "Review.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"

namespace gmdss {

namespace {

// The bank's fingerprint is SHA-256: Qt's, since the engine has no hash
// and the Windows build has no other library for it.
class TSha256 : public IDigest {
public:
    void Add(std::string_view bytes) override {
        hash_.addData(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    std::string Hex() override { return hash_.result().toHex().toStdString(); }

private:
    QCryptographicHash hash_ {QCryptographicHash::Sha256};
};

class TSystemWallClock : public IWallClock {
public:
    TDateTime Now() override {
        const QDateTime now = QDateTime::currentDateTime();
        TDateTime result;
        result.Year = now.date().year();
        result.Month = now.date().month();
        result.Day = now.date().day();
        result.Hour = now.time().hour();
        result.Minute = now.time().minute();
        return result;
    }
};

class TPlatformPrintDialog : public IPrintDialog {
public:
    bool Execute(QPrinter& printer, QWidget* parent, int pageCount) override {
        NeedQtRussian();
        QPrintDialog dialog(&printer, parent);
        dialog.setObjectName("PrintDialog1");
        dialog.setMinMax(1, pageCount);
        return dialog.exec() == QDialog::Accepted;
    }
};

template <class T, class TOwn>
T* OwnOrGiven(T* given, std::unique_ptr<T>& own) {
    if (given) return given;
    own = std::make_unique<TOwn>();
    return own.get();
}

std::string JournalPath(const TFlowSettings& settings) {
    if (!settings.JournalFile.empty()) return settings.JournalFile;
    const std::string& dir = settings.WorkDir;
    return (dir.empty() || dir.back() == '/' ? dir : dir + "/") + JournalFileName();
}

}  // namespace

TFlow::TFlow(const TFlowSettings& settings)
    : workDir_(settings.WorkDir),
      journalFile_(JournalPath(settings)),
      station_(settings.Station.empty() ? CpStr(QSysInfo::machineHostName()) : settings.Station),
      reviewSize_(settings.Review ? std::clamp(settings.ReviewSize, 1, MaxReviewSize) : 0),
      confirmExit_(settings.ConfirmExit),
      journalFs_(settings.JournalFileSystem ? settings.JournalFileSystem : &SystemFileSystem()),
      journalClock_(settings.JournalClock ? settings.JournalClock : &SystemWaitClock()),
      centreLines_(settings.CentreLines),
      clock_(OwnOrGiven<IClock, TSystemClock>(settings.Clock, ownClock_)),
      wallClock_(OwnOrGiven<IWallClock, TSystemWallClock>(settings.WallClock, ownWallClock_)),
      printDialog_(OwnOrGiven<IPrintDialog, TPlatformPrintDialog>(settings.PrintDialog, ownPrintDialog_)),
      ticks_(settings.Ticks),
      engine_(std::make_unique<TEngine>(*clock_, *this)),
      statusClock_(settings.StatusClock ? settings.StatusClock : &SystemStatusClock()) {
    engine_->BankDir = workDir_;
    engine_->MakeDigest = [] { return std::make_unique<TSha256>(); };
    // Hiding a screen never ends the program; only Terminate does. The
    // setting is the one QApplication's, and stays set after the flow: only
    // the flow hides all its windows between two screens, so it is the one
    // that must say so, also where no program's main runs (the tests).
    QApplication::setQuitOnLastWindowClosed(false);
    if (!ticks_) {
        ownTicks_ = std::make_unique<TTimerTicks>();
        ticks_ = ownTicks_.get();
    }
    form1_ = std::make_unique<TForm1>(*this);
    form2_ = std::make_unique<TForm2>(*this);
    form3_ = std::make_unique<TForm3>(*this);
    form4_ = std::make_unique<TForm4>(*this);
    // The four screens share one icon in the sizes a title bar, a task bar
    // and a window switcher draw; a desktop takes larger ones from the
    // installed icon theme. 128 and 256 pixels would cost a third of a
    // megabyte at start-up.
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(ReadPng(QStringLiteral(":/icon-%1.png").arg(size))));
    for (TScreen* screen : std::initializer_list<TScreen*> {form1_.get(), form2_.get(), form3_.get(), form4_.get()}) {
        screen->setWindowIcon(icon);
        screen->SetZoom(settings.Zoom);
    }
    const std::string& spoolFolder = settings.SpoolFolder;
    TForm1* deliverTo = form1_.get();
    TFileSystem& fs = *journalFs_;
    journalWriter_ = std::make_unique<TJournalWriter>(
        journalFile_, spoolFolder.empty() ? std::string() : JournalSpoolPath(spoolFolder, journalFile_),
        [this, deliverTo](const TJournalOutcome& outcome, bool ownRow) {
            QMetaObject::invokeMethod(
                deliverTo, [this, outcome, ownRow] { JournalWritten(outcome, ownRow); }, Qt::QueuedConnection);
        },
        fs, *journalClock_);
    // Rows an earlier run could not write go now, before any of this run's.
    if (JournalSpoolWaiting(journalWriter_->Spool(), fs)) journalWriter_->Flush();
    statusWriter_ = std::make_unique<TStatusWriter>(
        StatusFolder(journalFile_) + "/" + StatusFileName(Utf8FromCp1251(station_)), fs);
    // Every answer and every time-out sets the count of wrong answers.
    statusListener_ = engine_->View().Subscribe([this](TViewField field) {
        if (field == TViewField::WrongText) WriteTestStatus(false);
    });
}

TFlow::~TFlow() {
    engine_->View().Unsubscribe(statusListener_);
    // The program's end, however it came (the last window, the session's
    // end), interrupts a test under way; the writer's own end then waits
    // for the row.
    try {
        TestInterrupted();
    } catch (...) {
        // The journal never holds up the end: the row is lost, not the program.
    }
    RemoveTestStatus();
}

void TFlow::Run() { form1_->ShowScreen(); }

TDateTime TFlow::Now() { return wallClock_->Now(); }

void TFlow::ShowHelp(const char* purpose, const char* keys) const {
    const QDir work(workDir_.empty() ? QDir::currentPath() : QFile::decodeName(QByteArray::fromStdString(workDir_)));
    const QString reports = QDir::toNativeSeparators(work.absoluteFilePath(QStr(ReportsFolder())));
    const QString details =
        QString::fromUtf8("Клавиши: ") + QString::fromUtf8(keys) + QString::fromUtf8("; F1 — эта справка.\n\n") +
        QString::fromUtf8("Отчеты: после экзамена кнопка «Распечатка результата» записывает протокол в папку «") +
        reports + QString::fromUtf8("».\n\nТренажер ГМССБ, версия ") +
        QString::fromUtf8(ProgramVersion.data(), static_cast<qsizetype>(ProgramVersion.size())) + QStringLiteral(".");
    ShowHelpBox(QString::fromUtf8(purpose), details);
}

void TFlow::ShowQuestionScreen() { form3_->ShowScreen(); }

void TFlow::HideCourseScreen() { form2_->HideScreen(); }

void TFlow::TestFinished() {
    RemoveTestStatus();
    const TDateTime now = wallClock_->Now();
    journalWriter_->Append(
        JournalRecord(JournalFields(Header(form1_->Trainee(), now), engine_->State(), form2_->Ticks(), now, station_)));
}

void TFlow::TestInterrupted() {
    RemoveTestStatus();
    if (!engine_->InterruptTest()) return;
    const TDateTime now = wallClock_->Now();
    journalWriter_->Append(JournalRecord(
        InterruptedJournalFields(Header(form1_->Trainee(), now), engine_->State(), form2_->Ticks(), now, station_)));
}

bool TFlow::ExitTest() {
    if (TestUnderWay(engine_->State()) && confirmExit_ &&
        !AskYesNo(QString::fromUtf8("Прервать тест? Ответы на оставшиеся вопросы не будут засчитаны, а попытка "
                                    "будет записана в журнал как прерванная.")))
        return false;
    TestInterrupted();
    return true;
}

bool TFlow::WaitForJournal(std::chrono::milliseconds limit) {
    const bool idle = journalWriter_->WaitIdle(limit);
    QCoreApplication::sendPostedEvents(form1_.get(), QEvent::MetaCall);
    return idle;
}

void TFlow::WriteTestStatus(bool started) {
    const TTestState& state = engine_->State();
    if (started) {
        statusStart_ = statusClock_->Now();
        statusRunning_ = true;
    }
    // The last answer's status is the end's, which removes the file.
    if (!statusRunning_ || state.Position < 1 || state.Position > state.QuestionCount) return;
    const TTrainee trainee = form1_->Trainee();
    TStationStatus status;
    status.Station = Utf8FromCp1251(station_);
    status.Surname = Utf8FromCp1251(trainee.Surname);
    status.FirstName = Utf8FromCp1251(trainee.FirstName);
    status.Patronymic = Utf8FromCp1251(trainee.Patronymic);
    status.Group = Utf8FromCp1251(trainee.Group);
    status.Level = state.Level;
    status.Test = TTestLabel::Of(state, form2_->Ticks()).Format();
    status.Start = statusStart_;
    status.Question = state.Position;
    status.Questions = state.QuestionCount;
    status.Written = statusClock_->Now();
    statusWriter_->Write(StatusText(status));
}

void TFlow::RemoveTestStatus() {
    if (!statusRunning_) return;
    statusRunning_ = false;
    statusWriter_->Remove();
}

void TFlow::JournalWritten(const TJournalOutcome& outcome, bool ownRow) {
    // The spool's rows alone, at start, wait quietly for the next test end.
    if (!ownRow || (outcome.Error == 0 && outcome.SpoolError == 0) || journalNoticeShown_) return;
    journalNoticeShown_ = true;
    // A notice, not an error: the test and its protocol go on as before.
    NeedQtRussian();
    auto* notice =
        new QMessageBox(QMessageBox::Warning, QStringLiteral("Журнал результатов"),
                        QStr(JournalNoticeText(journalFile_, journalWriter_->Spool(), outcome)), QMessageBox::Ok);
    notice->setObjectName(QStringLiteral("JournalNotice"));
    notice->setWindowIcon(form1_->windowIcon());
    notice->setWindowModality(Qt::NonModal);
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->show();
}

void TFlow::StartCourse() {
    form2_->SetUpLevel(LevelInfo(form1_->RadioGroup1->ItemIndex() + 1));
    form1_->HideScreen();
    form2_->ShowScreen();
}

void TFlow::BackToTitle() {
    form1_->ShowScreen();
    form2_->HideScreen();
    form2_->HideLevelControls();
}

void TFlow::StartTest(int level, const std::function<void()>& start) {
    try {
        start();
    } catch (const EInOutError& error) {
        throw EExplainedError(
            error.what(), BankAdvice(workDir_, {QuestionFileName(), LevelInfo(level).AnswerFileName}, error.Code()));
    }
    WriteTestStatus(true);
}

void TFlow::StartTopicTest() {
    const int levelIndex = form1_->RadioGroup1->ItemIndex();
    int topicIndex = form2_->RadioGroup1->ItemIndex();
    if (topicIndex == ReviewChoice - 1) {
        // The review's entry starts the review where the list is shown; the
        // topic-box level reads the hidden list as its first choice.
        if (LevelInfo(levelIndex + 1).TopicChooser == TTopicChooser::TopicList) return StartReviewTest();
        topicIndex = ExamChoice - 1;
    }
    StartTest(levelIndex + 1, [&] { engine_->StartTopicTest(levelIndex, topicIndex, form2_->Ticks()); });
}

void TFlow::StartReviewTest() {
    const int levelIndex = form1_->RadioGroup1->ItemIndex();
    const TTrainee trainee = form1_->Trainee();
    // The rows of this run's tests first, so that the last one counts.
    journalWriter_->WaitIdle(std::chrono::milliseconds(LockWaitMilliseconds));
    const TReviewRead read = ReadReview(journalFile_, trainee, levelIndex + 1, *journalFs_);
    if (read.Error != 0) throw EExamRefused(ReviewUnreadText(journalFile_, read.Error));
    const std::string empty = ReviewEmptyText(trainee, journalFile_, read);
    if (read.Codes.empty()) throw EExamRefused(empty);
    StartTest(levelIndex + 1, [&] { engine_->StartReviewTest(levelIndex, read.Codes, reviewSize_, empty); });
}

void TFlow::StartRadioExam() {
    const int levelIndex = form1_->RadioGroup1->ItemIndex();
    StartTest(levelIndex + 1, [&] { engine_->StartRadioExam(levelIndex, form2_->Ticks()); });
}

void TFlow::BackToTopics() {
    form3_->HideScreen();
    form2_->ShowScreen();
    engine_->ClearQuestionTexts();
}

TProtocolHeader TFlow::Header(const TTrainee& trainee, const TDateTime& now) const {
    return MakeProtocolHeader(engine_->State(), trainee.Surname, trainee.FirstName, trainee.Patronymic, trainee.Group,
                              now);
}

void TFlow::ShowProtocol() {
    form4_->Memo1->clear();
    form3_->HideScreen();
    form4_->ShowScreen();
    const TProtocolHeader header = Header(form1_->Trainee(), wallClock_->Now());
    for (const std::string& line : ListingLines(header, engine_->State())) form4_->Memo1->appendPlainText(QStr(line));
    // The protocol is read from its head.
    form4_->Memo1->moveCursor(QTextCursor::Start);
}

QString TFlow::DocumentTitle(const std::string& surname) const {
    const TTestKind kind = TestKindOf(engine_->State());
    const char* title = kind == TTestKind::Exam     ? "Протокол экзамена"
                        : kind == TTestKind::Review ? "Протокол работы над ошибками"
                                                    : "Протокол теста";
    return QString::fromUtf8(title) + (surname.empty() ? QString() : QString::fromUtf8(" — ") + QStr(surname));
}

void TFlow::PrintProtocol() {
    const TDateTime now = wallClock_->Now();
    const TTrainee trainee = form1_->Trainee();
    // Laid out before the dialog, which offers the range of its pages; the
    // name fields cannot change while the dialog is open.
    const std::vector<TPrintItem> items = PrintItems(Header(trainee, now), engine_->State());
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!printDialog_->Execute(*printer_, form3_.get(), PageCount(items))) return;
    printer_->setDocName(DocumentTitle(trainee.Surname));
    PrintDocument(*printer_, items);
}

void TFlow::WriteReportFile() {
    if (!ReportFileWanted(engine_->State())) return;
    try {
        WriteReport(Header(form1_->Trainee(), wallClock_->Now()), engine_->State(), workDir_);
    } catch (const EInOutError& error) {
        throw EExplainedError(error.what(), ReportAdvice(workDir_, error.Code()));
    }
}

void TFlow::BackToQuestion() {
    form4_->HideScreen();
    form3_->ShowScreen();
}

}  // namespace gmdss
