// The trainer's start-up as gmdss-trainer runs it (ReadProgramStart and
// StartTrainer, the program's own), quitting once the title screen has
// first been painted. The shipped program has no such exit. Also tells the
// driver which photographs were decoded by then.
#include <QApplication>
#include <cstdio>
#include <memory>

#include "FirstPaint.h"
#include "Start.h"
#include "Unit1.h"
#include "Unit2.h"

int main(int argc, char* argv[]) {
    startup::ReportMainEntered();
    const gmdss::TStart start = gmdss::ReadProgramStart(argc, argv);
    QApplication application(argc, argv);
    std::unique_ptr<startup::TFirstPaintQuit> quit;
    const std::unique_ptr<gmdss::TFlow> flow = gmdss::StartTrainer(start, [&](gmdss::TFlow& made) {
        quit = std::make_unique<startup::TFirstPaintQuit>(made.Form1());
        application.installEventFilter(quit.get());
    });
    const int result = application.exec();
    const struct {
        const char* name;
        gmdss::TPicture* picture;
    } pictures[] = {{"title.jpg", flow->Form1()->Image1},
                    {"course1.jpg", flow->Form2()->Image1},
                    {"course2.jpg", flow->Form2()->Image2},
                    {"course3.jpg", flow->Form2()->Image3}};
    for (const auto& p : pictures)
        if (p.picture->Decoded()) std::printf("decoded %s\n", p.name);
    return result;
}
