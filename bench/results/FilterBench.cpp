// The results window over 100,000 journal rows with their answers: how
// long a change of the filter takes, from the group typed (or the level
// chosen) to every tab showing the tests it selects: the table, the
// question statistics, the item analysis, the trainees and the groups.
// Goal: under 0.2 s. Runs on Qt's offscreen platform unless told another.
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

// The time `change` takes, events processed after it included.
template <typename TChange>
double Timed(const TChange& change) {
    const auto start = Clock::now();
    change();
    QApplication::processEvents();
    return Ms(Clock::now() - start);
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
    std::vector<double> toGroup, toAll, toLevel, toAnyLevel;
    for (int run = 0; run < runs; ++run) {
        toGroup.push_back(Timed([group] { group->setEditText(QStringLiteral("Группа 3")); }));
        toAll.push_back(Timed([group] { group->setEditText(QString()); }));
        toLevel.push_back(Timed([level] { level->setCurrentIndex(2); }));
        toAnyLevel.push_back(Timed([level] { level->setCurrentIndex(0); }));
    }
    std::printf("filter change, median of %d  [goal < 200 ms]\n", runs);
    std::printf("  all tests -> group \"Группа 3\": %.0f ms\n", Median(toGroup));
    std::printf("  group -> all tests:             %.0f ms\n", Median(toAll));
    std::printf("  all levels -> level 2:          %.0f ms\n", Median(toLevel));
    std::printf("  level 2 -> all levels:          %.0f ms\n", Median(toAnyLevel));
    return 0;
}
