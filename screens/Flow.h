#pragma once
// The program's start-up and the moves between its four screens. It owns
// the one engine and the four screens. The question screen's own buttons
// and tick (answer, next question, countdown) call the engine directly;
// every other handler forwards to one of the flow's operations, which
// reach the engine or the protocol.
#include <QString>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "Engine.h"
#include "FlowActions.h"
#include "JournalWriter.h"
#include "Protocol.h"
#include "Settings.h"
#include "Status.h"

class QPrinter;
class QWidget;

namespace gmdss {

class TForm1;
class TForm2;
class TForm3;
class TForm4;
struct TTrainee;

// The local date and time, for the protocol and the title screen's date.
class IWallClock {
public:
    virtual ~IWallClock() = default;
    virtual TDateTime Now() = 0;
};

// The print dialog: asks whether to print and sets the printer up, its
// page range within the document's `pageCount` pages included. Returns
// false when the user cancels.
class IPrintDialog {
public:
    virtual ~IPrintDialog() = default;
    virtual bool Execute(QPrinter& printer, QWidget* parent, int pageCount) = 0;
};

struct TFlowSettings {
    // The folder of the bank files and of "Отчеты", a file-system path;
    // empty for the working folder.
    std::string WorkDir;
    // The results journal, a file-system path; empty: "Журнал.csv" in
    // WorkDir. The flow reads no environment: GMDSS_JOURNAL_FILE comes
    // here through ReadStart.
    std::string JournalFile;
    // The computer's name in the journal; empty: the host name.
    std::string Station;
    // Left empty, the system's clocks and the platform's print dialog serve.
    IClock* Clock = nullptr;
    IWallClock* WallClock = nullptr;
    IPrintDialog* PrintDialog = nullptr;
    // Left empty, a QTimer every second (TTimerTicks).
    ITickSource* Ticks = nullptr;
    // The title screen's three large lines, the training centre's name (UTF-8).
    std::array<std::string, 3> CentreLines {DefaultCentreLines[0], DefaultCentreLines[1], DefaultCentreLines[2]};
    // Every screen's layout scaled to fit its window.
    bool Zoom = false;
    // The course screen offers the review of the trainee's mistakes, at
    // most ReviewSize questions.
    bool Review = false;
    int ReviewSize = DefaultReviewSize;
    // "Выход" and a close request during a test ask before they interrupt it.
    bool ConfirmExit = false;
    // Where rows wait that the journal did not take; empty: nowhere. The
    // program's is ${XDG_STATE_HOME:-~/.local/state}/gmdss-trainer (on
    // Windows %LOCALAPPDATA%\gmdss-trainer), set by ReadStart.
    std::string SpoolFolder;
    // The journal's file operations, and the clock and pauses its lock is
    // waited by; left empty, the system's.
    TFileSystem* JournalFileSystem = nullptr;
    IWaitClock* JournalClock = nullptr;
    // The clock of the station's status file (Status.h); left empty, the
    // system's local time.
    IStatusClock* StatusClock = nullptr;
};

class TFlow : public IScreenFlow, public IFlowActions {
public:
    // Creates the four screens in order; only the title screen is shown,
    // by Run.
    explicit TFlow(const TFlowSettings& settings = {});
    ~TFlow() override;
    TFlow(const TFlow&) = delete;
    TFlow& operator=(const TFlow&) = delete;

    // Shows the main window, maximised; the caller runs the event loop.
    void Run();

    TEngine& Engine() override { return *engine_; }
    TForm1* Form1() const { return form1_.get(); }
    TForm2* Form2() const { return form2_.get(); }
    TForm3* Form3() const { return form3_.get(); }
    TForm4* Form4() const { return form4_.get(); }
    TDateTime Now() override;
    ITickSource& Ticks() override { return *ticks_; }
    IClock& Clock() override { return *clock_; }
    const std::array<std::string, 3>& CentreLines() const override { return centreLines_; }

    // With where the reports go and the program's version.
    void ShowHelp(const char* purpose, const char* keys) const override;

    // What a test start asks of the screens.
    void ShowQuestionScreen() override;
    void HideCourseScreen() override;
    // Appends the test's row to the journal, on the journal's own thread:
    // the screens never wait for it. The notice, when it fails, comes
    // through the event loop.
    void TestFinished() override;
    // Waits, `limit` at most, until the rows given are written, and shows
    // the notice of their outcome; whether they are.
    bool WaitForJournal(std::chrono::milliseconds limit = JournalExitWait);
    // Removes the station's status file (Status.h), off the screens'
    // thread: at the test's end, when the flow goes with a test running,
    // and when a test is left unfinished. Nothing when no test runs.
    void RemoveTestStatus();
    // The station's status file, beside the journal in «Сейчас».
    const std::string& StatusFile() const { return statusWriter_->Path(); }
    // Waits, `limit` at most, until the status file is as the test stands.
    bool WaitForStatus(std::chrono::milliseconds limit) { return statusWriter_->WaitIdle(limit); }

    // The handlers' operations.
    void StartCourse() override;
    void BackToTitle() override;
    void StartTopicTest() override;
    void StartRadioExam() override;
    // The trainee's open mistakes at the level, read from the journal; an
    // information box when there are none or the journal cannot be read.
    void StartReviewTest() override;
    bool ReviewOffered() const override { return reviewSize_ > 0; }
    void BackToTopics() override;
    void ShowProtocol() override;
    void PrintProtocol() override;
    void WriteReportFile() override;
    void BackToQuestion() override;
    bool ExitTest() override;
    // A test under way ends before its last question: its row, of the
    // answers given so far, goes to the journal, once. Nothing when no test
    // is under way (not started, or finished).
    void TestInterrupted();

private:
    TProtocolHeader Header(const TTrainee& trainee, const TDateTime& now) const;
    // The printed document's title: "Протокол экзамена — ", for a review
    // "Протокол работы над ошибками — ", for a topic test "Протокол теста — ",
    // and the surname (CP1251).
    QString DocumentTitle(const std::string& surname) const;
    // Runs a test start; a bank file it cannot read is named in the error.
    void StartTest(int level, const std::function<void()>& start);
    // The outcome of a row written (the UI thread's).
    void JournalWritten(const TJournalOutcome& outcome, bool ownRow);
    // The status file written at a test's start and after each answer.
    void WriteTestStatus(bool started);

    std::string workDir_;
    std::string journalFile_;
    std::string station_;
    int reviewSize_;  // 0: no review offered
    bool confirmExit_;
    TFileSystem* journalFs_;
    IWaitClock* journalClock_;
    bool journalNoticeShown_ = false;  // once per run
    std::array<std::string, 3> centreLines_;
    std::unique_ptr<IClock> ownClock_;
    std::unique_ptr<IWallClock> ownWallClock_;
    std::unique_ptr<IPrintDialog> ownPrintDialog_;
    IClock* clock_;
    IWallClock* wallClock_;
    IPrintDialog* printDialog_;
    ITickSource* ticks_;
    std::unique_ptr<TEngine> engine_;
    std::unique_ptr<QPrinter> printer_;
    // Last, so that the screens go before the engine they mirror.
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TForm2> form2_;
    std::unique_ptr<TForm3> form3_;
    std::unique_ptr<TForm4> form4_;
    // The program's tick source, when none is given: after the screens, so
    // that it stops before the question screen it ticks goes.
    std::unique_ptr<ITickSource> ownTicks_;
    // After the screens, so that it goes first: its end waits for the rows
    // still being written, and no outcome reaches a screen that has gone.
    std::unique_ptr<TJournalWriter> journalWriter_;
    IStatusClock* statusClock_;
    std::unique_ptr<TStatusWriter> statusWriter_;
    TStatusTime statusStart_;
    bool statusRunning_ = false;  // a test runs and its status file is kept
    int statusListener_ = 0;
};

}  // namespace gmdss
