// gmdss-results at a large centre's scale: a folder of REPORTS report files
// (20 stations, the protocol's own lines and names) and a shared journal of
// ROWS rows, the first REPORTS of them the printed exams, made from the
// sample bank. Measured: reading and merging the folder (goal: under 2 s
// for 10,000 reports and 100,000 rows), the question statistics, the CSV
// of the table, and the window's table model taking the tests and sorting
// them. The files are read warm from the page cache, as a second opening
// of the folder reads them.
//
//   results_bench [--reports N] [--rows N] [--runs N] [--keep DIR]
//
// --keep leaves the folder in DIR (made new) instead of a temporary one.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Bank.h"
#include "BenchNames.h"
#include "Engine.h"
#include "Collection.h"
#include "Export.h"
#include "Journal.h"
#include "Protocol.h"
#include "Text.h"

#ifdef GMDSS_BENCH_MODEL
#include <QCoreApplication>

#include "ResultsModels.h"
#endif

namespace {

using namespace gmdss;
using namespace gmdss::results;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kStations = 20;
using namespace gmdss::bench;  // the trainees' names

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct TQuestion {
    std::string Line;  // CP1251, code included
    char Topic;        // the CP1251 byte at position 3
    std::vector<std::string> Options;
    std::string Correct;
    double Difficulty;
};

// The sample bank's questions by level, each with a difficulty of its own.
std::vector<std::vector<TQuestion>> Questions(std::mt19937& random) {
    TBank bank;
    bank.Load(GMDSS_SAMPLE_DIR);
    std::vector<std::vector<TQuestion>> byLevel(4);
    std::uniform_real_distribution<double> difficulty(0.02, 0.6);
    for (int level = 1; level <= 3; ++level) {
        for (const char* test : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "АБВГДЕЖЗИКЛ"}) {
            for (const std::string& code : bank.TopicCodes(level, test)) {
                const TBankQuestion* q = bank.Find(code);
                TQuestion question {Cp(q->Code + " " + q->Text), q->Topic, {}, Cp(q->Correct), difficulty(random)};
                for (const std::string& option : q->Options) question.Options.push_back(Cp(option));
                byLevel[static_cast<std::size_t>(level)].push_back(std::move(question));
            }
        }
    }
    return byLevel;
}

struct TMade {
    TProtocolHeader Header;
    TTestState State;
    TDateTime When;
    int Station;
};

// The level-3 topics ticked at every station: А and В.
const TTopicTicks kTicks = {true, false, true};

// A test as the trainer runs it: a topic test takes its topic's questions in
// the bank's order, an exam 12 of the level's (at level 3 of the ticked
// topics) drawn at random.
TMade MakeTest(std::mt19937& random, const std::vector<std::vector<TQuestion>>& bank, bool exam) {
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    TMade made;
    const int levelDraw = pick(10);
    const int level = levelDraw < 6 ? 1 : levelDraw < 9 ? 2 : 3;
    TTestState& s = made.State;
    s.Level = level;
    const int topic = 1 + pick(TTopic::TopicCount);
    s.TopicChoice = exam ? ExamChoice : TopicChoiceOfEntry(topic);
    s.RadioExamFlag = exam && level == 3;
    s.Position = 1;
    std::string topics;  // the bytes of position 3 the test takes
    if (level == 3) {
        for (std::size_t box = 0; box < kTicks.size(); ++box)
            if (kTicks[box]) topics += TopicBoxes()[box].Letter;
    } else {
        topics = exam ? "0123456789" : std::to_string(s.TopicChoice);
    }
    std::vector<const TQuestion*> pool;
    for (const TQuestion& q : bank[static_cast<std::size_t>(level)])
        if (topics.find(q.Topic) != std::string::npos) pool.push_back(&q);
    std::vector<const TQuestion*> asked = pool;
    if (exam) {
        std::set<int> chosen;
        while (static_cast<int>(chosen.size()) < ExamQuestionCount) chosen.insert(pick(static_cast<int>(pool.size())));
        asked.clear();
        for (int index : chosen) asked.push_back(pool[static_cast<std::size_t>(index)]);
    }
    std::uniform_real_distribution<double> chance(0, 1);
    for (const TQuestion* question : asked) {
        const TQuestion& q = *question;
        TResultEntry& e = s.ResultLog[s.Position++];
        e.QuestionLine = q.Line;
        e.CorrectAnswer = q.Correct;
        e.GivenAnswer = q.Correct;
        if (chance(random) < q.Difficulty) {
            e.GivenAnswer = pick(8) == 0 ? TEngine::TimeoutAnswerText() : q.Options[static_cast<std::size_t>(pick(4))];
            if (e.GivenAnswer == q.Correct) e.GivenAnswer = TEngine::TimeoutAnswerText();
        }
        // The journal's answers column: the answer file's option given.
        const auto given = std::find(q.Options.begin(), q.Options.end(), e.GivenAnswer);
        s.GivenOptions[s.Position - 1] = given == q.Options.end() ? 0 : static_cast<int>(given - q.Options.begin()) + 1;
        ++(e.GivenAnswer == e.CorrectAnswer ? s.RightCount : s.WrongCount);
    }
    s.QuestionCount = static_cast<int>(asked.size());
    made.When = TDateTime {2024, 1 + pick(12), 1 + pick(28), 8 + pick(10), pick(60)};
    made.Station = pick(kStations);
    made.Header = MakeProtocolHeader(s, Cp(kSurnames[pick(20)]), Cp(kNames[pick(8)]), Cp(kPatronymics[pick(6)]),
                                     Cp("Группа " + std::to_string(1 + pick(12))), made.When);
    return made;
}

// The report as WriteReport leaves it, without its sync per file, which
// would make the making slow and changes nothing of what is read.
void PutReport(const std::string& stationDir, const TMade& made) {
    std::string content;
    for (const std::string& line : ReportLines(made.Header, made.State)) content += line + "\r\n";
    for (int number = 1;; ++number) {
        const std::string path = stationDir + "/" + Utf8FromCp1251(ReportFileNameNumbered(made.Header, number));
        if (fs::exists(path)) continue;
        std::ofstream(path, std::ios::binary) << content;
        return;
    }
}

void MakeCentre(const std::string& dir, int reports, int rows) {
    std::mt19937 random(20240517);
    const auto bank = Questions(random);
    for (int station = 1; station <= kStations; ++station)
        fs::create_directories(fs::path(dir) / ("station" + std::to_string(station)) / Utf8FromCp1251(ReportsFolder()));
    std::string journal = JournalHead();
    for (int row = 0; row < rows; ++row) {
        const bool printed = row < reports;
        TMade made = MakeTest(random, bank, printed || row % 3 == 0);
        journal += JournalRecord(
            JournalFields(made.Header, made.State, kTicks, made.When, "station" + std::to_string(made.Station + 1)));
        if (!printed) continue;
        // Printed a minute after the end.
        if (++made.When.Minute == 60) {
            made.When.Minute = 0;
            ++made.When.Hour;
        }
        made.Header = MakeProtocolHeader(made.State, made.Header.Surname, made.Header.FirstName, made.Header.Patronymic,
                                         made.Header.Group, made.When);
        PutReport(dir + "/station" + std::to_string(made.Station + 1), made);
    }
    std::ofstream(dir + "/" + JournalFileName(), std::ios::binary) << journal;
}

int Value(int argc, char* argv[], const std::string& option, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == option) return std::atoi(argv[i + 1]);
    return fallback;
}

}  // namespace

int main(int argc, char* argv[]) {
    const int reports = Value(argc, argv, "--reports", 10000);
    const int rows = std::max(reports, Value(argc, argv, "--rows", 100000));
    const int runs = std::max(1, Value(argc, argv, "--runs", 5));
    std::string keep;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--keep") keep = argv[i + 1];
    const std::string dir = keep.empty() ? (fs::temp_directory_path() / "gmdss-results-bench").string() : keep;
    fs::remove_all(dir);

    const auto madeStart = Clock::now();
    MakeCentre(dir, reports, rows);
    std::printf("made %d report files and %d journal rows in %s (%.0f ms)\n", reports, rows, dir.c_str(),
                Ms(Clock::now() - madeStart));

    std::vector<double> load, stats, csv;
    TLoadResult loaded;
    for (int run = 0; run <= runs; ++run) {  // run 0 warms the cache
        const auto start = Clock::now();
        loaded = LoadFolders({dir});
        const auto read = Clock::now();
        std::vector<std::size_t> all(loaded.Tests.size());
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
        const auto questions = QuestionStats(loaded.Tests, all, nullptr);
        const auto counted = Clock::now();
        const std::string table = TableCsv(loaded.Tests, all, DefaultPassMark);
        const auto written = Clock::now();
        if (run == 0) continue;
        load.push_back(Ms(read - start));
        stats.push_back(Ms(counted - read));
        csv.push_back(Ms(written - counted));
    }
    std::printf("%s\n", StatusLine(loaded).c_str());
    std::printf("load (read, parse, merge), median of %d: %.0f ms  [goal < 2000 ms]\n", runs, Median(load));
    std::printf("question statistics of all tests: %.1f ms\n", Median(stats));
    std::printf("CSV of the whole table: %.1f ms\n", Median(csv));

#ifdef GMDSS_BENCH_MODEL
    QCoreApplication application(argc, argv);
    std::vector<double> fill, bySurname, byDate;
    for (int run = 0; run < runs; ++run) {
        TTestsModel model;
        const auto start = Clock::now();
        model.SetTests(loaded.Tests);
        const auto filled = Clock::now();
        model.sort(TTestsModel::Surname, Qt::AscendingOrder);
        const auto sorted = Clock::now();
        model.sort(TTestsModel::Date, Qt::DescendingOrder);
        const auto dated = Clock::now();
        fill.push_back(Ms(filled - start));
        bySurname.push_back(Ms(sorted - filled));
        byDate.push_back(Ms(dated - sorted));
    }
    std::printf("table model: take %zu tests %.1f ms, sort by surname %.1f ms, by date %.1f ms\n", loaded.Tests.size(),
                Median(fill), Median(bySurname), Median(byDate));
#endif
    if (keep.empty()) fs::remove_all(dir);
    return 0;
}
