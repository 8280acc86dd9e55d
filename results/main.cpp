// gmdss-results, the instructor's program: the results the trainer's
// journals and report files record, in a window or, for scripts, as CSV
// files from the command line.
#include <QApplication>
#include <QSettings>
#include <iostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "QtRussian.h"
#include "ResultsWindow.h"

int main(int argc, char* argv[]) {
    using namespace gmdss::results;
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The command line needs no display.
    if (WantsCommandLine(args)) return RunCommandLine(args, std::cout, std::cerr);

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("gmdss-results"));
    QApplication::setApplicationDisplayName(QStringLiteral("Результаты ГМССБ"));
    QApplication::setOrganizationName(QStringLiteral("gmdss-trainer"));
    gmdss::InstallQtRussian(application);
    // What Qt has not taken for itself names folders to open.
    QStringList folders;
    const QStringList rest = QApplication::arguments().mid(1);
    for (const QString& arg : rest) {
        if (arg.startsWith(QLatin1Char('-')) && arg != QLatin1String("-")) {
            std::cerr << "gmdss-results: неизвестный параметр " << arg.toStdString()
                      << ". Справка: gmdss-results --help\n";
            return 2;
        }
        folders << arg;
    }
    QSettings settings;
    // The trainer's settings files (from HOME and XDG_CONFIG_HOME): the
    // centre's name that heads the record sheet.
    TResultsWindow window(settings, gmdss::ReadSettings(gmdss::TSettingsFiles::FromProcess()), folders);
    window.show();
    return application.exec();
}
