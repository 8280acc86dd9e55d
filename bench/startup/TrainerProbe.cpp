// The trainer's start-up as gmdss-trainer runs it, quitting once the title
// screen has first been painted. The shipped program has no such exit.
// Also tells the driver which photographs were decoded by then.
#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "FirstPaint.h"
#include "Flow.h"
#include "Platform.h"
#include "Start.h"
#include "Unit1.h"
#include "Unit2.h"

int main(int argc, char* argv[]) {
    startup::ReportMainEntered();
    const gmdss::TStart start =
        gmdss::ReadStart(std::vector<std::string>(argv + 1, argv + argc), gmdss::TSettingsFiles::FromProcess(),
                         gmdss::TStartEnvironment::FromProcess());
    QApplication application(argc, argv);
    gmdss::PrepareApplication();
    gmdss::TFlow flow(start.Flow);
    startup::TFirstPaintQuit quit(flow.Form1());
    application.installEventFilter(&quit);
    flow.Run();
    const int result = application.exec();
    const struct {
        const char* name;
        gmdss::TPicture* picture;
    } pictures[] = {{"title.jpg", flow.Form1()->Image1},
                    {"course1.jpg", flow.Form2()->Image1},
                    {"course2.jpg", flow.Form2()->Image2},
                    {"course3.jpg", flow.Form2()->Image3}};
    for (const auto& p : pictures)
        if (p.picture->Decoded()) std::printf("decoded %s\n", p.name);
    return result;
}
