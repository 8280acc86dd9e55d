// The results window over 100,000 journal rows with their answers: how
// long a change of the filter holds the window, from the group typed (or
// the level chosen) until it answers again with the table narrowed (goal:
// under 0.2 s); and, apart, until every other tab (the question
// statistics, the item analysis, the trainees and the groups), made on the
// window's worker thread, shows the tests selected. Runs on Qt's offscreen
// platform unless told another.
//
//   results_filter_bench [--runs N]
#include <QApplication>
#include <QComboBox>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "BenchJournal.h"
#include "ResultsWindow.h"

namespace {

using namespace gmdss;
using namespace gmdss::results;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int Value(int argc, char* argv[], const std::string& option, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == option) return std::atoi(argv[i + 1]);
    return fallback;
}

struct TTimes {
    std::vector<double> Held, Filled;
};

// The time `change` holds the window, events processed after it included,
// and the time until the other tabs are filled.
template <typename TChange>
void Time(TResultsWindow& window, TTimes& times, const TChange& change) {
    const auto start = Clock::now();
    change();
    QApplication::processEvents();
    times.Held.push_back(Ms(Clock::now() - start));
    window.FinishFigures();
    times.Filled.push_back(Ms(Clock::now() - start));
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int runs = std::max(1, Value(argc, argv, "--runs", 5));
    QTemporaryDir dir;
    std::ofstream(dir.filePath(QStringLiteral("Журнал.csv")).toStdString(), std::ios::binary) << bench::MakeJournal();
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);

    const auto opening = Clock::now();
    TResultsWindow window(settings, TTrainerSettings {}, {dir.path()});
    window.show();
    QApplication::processEvents();
    std::printf("opened %d journal rows in %.0f ms\n", bench::kRows, Ms(Clock::now() - opening));

    auto* group = window.findChild<QComboBox*>(QStringLiteral("GroupCombo"));
    auto* level = window.findChild<QComboBox*>(QStringLiteral("LevelBox"));
    window.FinishFigures();
    TTimes toGroup, toAll, toLevel, toAnyLevel;
    for (int run = 0; run < runs; ++run) {
        Time(window, toGroup, [group] { group->setEditText(QStringLiteral("Группа 3")); });
        Time(window, toAll, [group] { group->setEditText(QString()); });
        Time(window, toLevel, [level] { level->setCurrentIndex(2); });
        Time(window, toAnyLevel, [level] { level->setCurrentIndex(0); });
    }
    std::printf("filter change, median of %d: window held [goal < 200 ms], other tabs filled\n", runs);
    const std::pair<const char*, const TTimes*> changes[] = {{"all tests -> group \"Группа 3\"", &toGroup},
                                                             {"group -> all tests            ", &toAll},
                                                             {"all levels -> level 2         ", &toLevel},
                                                             {"level 2 -> all levels         ", &toAnyLevel}};
    for (const auto& [name, times] : changes)
        std::printf("  %s  %4.0f ms  %5.0f ms\n", name, Median(times->Held), Median(times->Filled));
    return 0;
}
