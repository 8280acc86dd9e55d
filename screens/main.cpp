// The GMDSS operator trainer: four screens over the question bank in the
// working folder.
#include <QApplication>

#include "Flow.h"
#include "Platform.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    gmdss::PrepareApplication();
    gmdss::TFlow flow;
    flow.Run();
    return application.exec();
}
