// A test end while another program (here another open file description of
// this one) holds the journal's lock, inside the offscreen trainer: level-1
// exams answered to their last question. For each exam:
//   end    the click on the last answer, up to the end of its handling, on
//          the screens' thread: what the test end costs the trainee;
//   row    from that click until the row's outcome is known (written, or
//          given up and kept in the spool);
//   stall  the longest turn of the screens' event loop while the row was
//          on its way.
// At the end, the process's peak resident memory. With --free the lock is
// not held, for comparison.
//
//   journal_lock_bench [--free] [exams]    (3 exams unless told)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "Flow.h"
#include "Journal.h"
#include "Platform.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "journal_lock_bench: %s\n", what.c_str());
    std::exit(2);
}

void Click(QPushButton* button) {
    if (!button->isVisible() || !button->isEnabled())
        Fail(button->objectName().toStdString() + " cannot be clicked now");
    QTest::mouseClick(button, Qt::LeftButton);
}

double Ms(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

}  // namespace

int main(int argc, char* argv[]) {
    bool free = false;
    int exams = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--free") == 0)
            free = true;
        else
            exams = std::max(1, std::atoi(argv[i]));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    gmdss::PrepareApplication();
    gmdss::SetMessageBoxHook([](QMessageBox& box) { Fail("error box: " + box.text().toStdString()); });

    QTemporaryDir dir;
    for (const std::string& name : gmdss::BankFiles())
        if (!QFile::copy(QString::fromStdString(GMDSS_SAMPLE_DIR "/" + name),
                         dir.path() + "/" + QString::fromStdString(name)))
            Fail("cannot copy the sample bank");
    QDir(dir.path()).mkdir(QString::fromUtf8("Отчеты"));
    const QByteArray journal = QFile::encodeName(dir.path() + QString::fromUtf8("/Журнал.csv"));
    {
        QFile file(QString::fromLocal8Bit(journal));
        if (!file.open(QIODevice::WriteOnly)) Fail("cannot make the journal");
        file.write(QByteArray::fromStdString(gmdss::JournalHead()));
    }
    const int holder = ::open(journal.constData(), O_RDWR | O_CLOEXEC);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (!free && (holder < 0 || ::fcntl(holder, F_OFD_SETLK, &whole) != 0)) Fail("cannot hold the journal's lock");

    gmdss::TFlowSettings settings;
    settings.WorkDir = QFile::encodeName(dir.path()).toStdString();
    settings.Station = "bench";
    settings.SpoolFolder = QFile::encodeName(dir.path() + "/state").toStdString();
    gmdss::TManualTicks ticks;
    settings.Ticks = &ticks;
    gmdss::TFlow flow(settings);
    flow.Run();
    gmdss::TForm3* form3 = flow.Form3();
    const gmdss::TTestState& state = flow.Engine().State();
    std::printf("%s\n", free ? "lock free" : "lock held");
    for (int exam = 1; exam <= exams; ++exam) {
        Click(exam == 1 ? flow.Form1()->Button1 : form3->Button7);
        Click(flow.Form2()->Button2);
        Click(form3->Button5);
        QCoreApplication::processEvents();
        while (state.Position < state.QuestionCount) {
            Click(form3->Button1);
            QCoreApplication::processEvents();
        }
        QElapsedTimer end;
        end.start();
        Click(form3->Button1);  // the last answer ends the exam
        const double endMs = Ms(end);
        if (state.Position != state.QuestionCount + 1) Fail("the exam did not end");
        double stall = 0;
        while (!flow.WaitForJournal(std::chrono::milliseconds(0))) {
            QElapsedTimer turn;
            turn.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            stall = std::max(stall, Ms(turn));
            QThread::msleep(1);
        }
        std::printf("exam %d: end %.3f ms, row %.1f ms, stall %.3f ms\n", exam, endMs, Ms(end), stall);
        while (!form3->Button7->isVisible()) {
            Click(form3->Button1);
            QCoreApplication::processEvents();
        }
    }
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    if (holder >= 0) ::close(holder);
    return 0;
}
