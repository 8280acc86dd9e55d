// The GMDSS operator trainer: four screens over the question bank in the
// working folder.
#include <QApplication>
#include <string>
#include <vector>

#include "Flow.h"
#include "Platform.h"
#include "Start.h"

int main(int argc, char* argv[]) {
    // The settings files and --zoom or --no-zoom.
    const gmdss::TStart start =
        gmdss::ReadStart(std::vector<std::string>(argv + 1, argv + argc), gmdss::TSettingsFiles::FromProcess());
    QApplication application(argc, argv);
    gmdss::PrepareApplication();
    gmdss::TFlow flow(start.Flow);
    flow.Run();
    gmdss::ShowSettingsNotices(start.Notices);
    return application.exec();
}
