// The answer latency, measured inside the trainer: in a level-1 exam,
// which moves on by itself, the time from a click on the first option
// button to the end of the paint that shows the next question. Runs in the
// current folder, which must hold a bank; writes one "answer <ms>" line per
// answer.
//
//   startup_answer_probe [answers]
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QtTest>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Monotonic.h"
#include "Flow.h"
#include "Platform.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "startup_answer_probe: %s\n", what.c_str());
    std::exit(2);
}

// Notes the paints of one widget.
class TPaintSeen : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) Seen = true;
        return false;
    }
    bool Seen = false;
};

// Runs the event loop without sleeping until a paint has been seen. The
// whole window is painted within one event, so when the loop returns
// after the flag was set, that paint has ended.
void SpinUntil(const bool& seen, const char* what) {
    QElapsedTimer timer;
    timer.start();
    while (!seen) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (timer.elapsed() > 5000) Fail(std::string("no paint within 5 s: ") + what);
    }
}

void Drain() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Click(QPushButton* button) {
    if (!button->isVisible() || !button->isEnabled())
        Fail(button->objectName().toStdString() + " cannot be clicked now");
    QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace

int main(int argc, char* argv[]) {
    const int wanted = argc > 1 ? std::max(1, std::atoi(argv[1])) : 220;
    QApplication application(argc, argv);
    gmdss::PrepareApplication();
    gmdss::TFlow flow;
    flow.Run();
    gmdss::TForm3* form3 = flow.Form3();
    TPaintSeen memo1;
    form3->Memo1->viewport()->installEventFilter(&memo1);
    Drain();

    const gmdss::TTestState& state = flow.Engine().State();
    int measured = 0;
    bool first = true;
    while (measured < wanted) {
        // A new exam, from the title screen or back from the end of the
        // last one, up to its first question.
        Click(first ? flow.Form1()->Button1 : form3->Button7);
        first = false;
        Click(flow.Form2()->Button2);
        Click(form3->Button5);
        memo1.Seen = false;
        SpinUntil(memo1.Seen, "question 1");
        if (state.QuestionCount != 12) Fail("the exam did not select 12 questions");
        // The last answer ends the exam instead of showing a question.
        while (state.Position < state.QuestionCount && measured < wanted) {
            const int before = state.Position;
            Drain();
            memo1.Seen = false;
            const std::int64_t start = startup::MonotonicNs();
            Click(form3->Button1);
            SpinUntil(memo1.Seen, "the next question");
            const std::int64_t end = startup::MonotonicNs();
            if (state.Position != before + 1) Fail("the exam did not move on to the next question");
            std::printf("answer %.4f\n", static_cast<double>(end - start) / 1e6);
            ++measured;
        }
        while (!form3->Button7->isVisible()) {
            Click(form3->Button1);
            Drain();
        }
    }
    return 0;
}
