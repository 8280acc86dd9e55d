// The instructor's figures at a large centre's scale: a journal of 100,000
// rows, each with its answers (a third exams of 12 questions, the rest
// topic tests of a whole topic of 25), loaded from a folder as the program
// loads it; then the item analysis, the trainees and the groups of all of
// them. Goal: load and the three together under 1.0 s. The peak memory is
// reported beside the time (Linux: the resident high-water mark, reset
// before the step).
//
//   results_analysis_bench [--keep FILE] [--benchmark_...]
//
// --keep writes the journal to FILE as well and leaves it there, for
// timing the whole command on it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Analysis.h"
#include "BenchJournal.h"
#include "Collection.h"
#include "Journal.h"
#include "PeakMemory.h"
#include "Readers.h"
#include "TestState.h"
#include "Text.h"

namespace {

using namespace gmdss;
using namespace gmdss::results;
using namespace gmdss::bench;  // the journal, its trainees' names and the peak memory

const std::vector<TTestRecord>& Tests() {
    static const std::vector<TTestRecord> tests = [] {
        TJournalRead read = ReadJournal(MakeJournal(), "Журнал.csv");
        if (read.Skipped != 0 || read.Rows.size() != static_cast<std::size_t>(kRows))
            std::fprintf(stderr, "the generated journal read back %zu rows, %d skipped\n", read.Rows.size(),
                         read.Skipped);
        return std::move(read.Rows);
    }();
    return tests;
}

std::vector<std::size_t> All() {
    std::vector<std::size_t> all(Tests().size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    return all;
}

// The journal written once into a folder of its own, removed at the end.
class TJournalFolder {
public:
    TJournalFolder() : dir_(std::filesystem::temp_directory_path() / "gmdss-analysis-bench") {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::ofstream(dir_ / "journal.csv", std::ios::binary) << MakeJournal();
    }
    ~TJournalFolder() { std::filesystem::remove_all(dir_); }
    std::string Path() const { return dir_.string(); }

private:
    std::filesystem::path dir_;
};

// The folder read as the program reads it, then the three figures; each
// run starts from memory given back, so that every one pays for its pages
// as a fresh process does.
void BM_LoadItemsTraineesGroups(benchmark::State& state) {
    const TJournalFolder folder;
    TPeakOverRuns peak;
    for (auto _ : state) {
        peak.Begin(state);
        TLoadResult loaded = LoadFolders({folder.Path()});
        std::vector<std::size_t> all(loaded.Tests.size());
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
        const TItemAnalysis items = AnalyseItems(loaded.Tests, all, nullptr);
        const std::vector<TTraineeSummary> trainees = Trainees(loaded.Tests, all);
        const std::vector<TGroupSummary> groups = Groups(loaded.Tests, trainees, DefaultPassMark);
        benchmark::DoNotOptimize(groups.data());
        peak.End(state);
        state.counters["rows"] = static_cast<double>(loaded.Tests.size());
        state.counters["skipped"] = loaded.SkippedRows;
        loaded = TLoadResult();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak.Megabytes();
}
BENCHMARK(BM_LoadItemsTraineesGroups)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadFolder(benchmark::State& state) {
    const TJournalFolder folder;
    for (auto _ : state) {
        TLoadResult loaded = LoadFolders({folder.Path()});
        benchmark::DoNotOptimize(loaded.Tests.data());
        state.PauseTiming();
        loaded = TLoadResult();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadFolder)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ItemsTraineesGroups(benchmark::State& state) {
    const std::vector<TTestRecord>& tests = Tests();
    const std::vector<std::size_t> all = All();
    const double before = PeakMegabytes();
    double peak = 0;
    std::size_t answers = 0;
    for (const TTestRecord& test : tests) answers += test.Answers.size();
    for (auto _ : state) {
        ResetPeak();
        const double held = PeakMegabytes();
        const TItemAnalysis items = AnalyseItems(tests, all, nullptr);
        const std::vector<TTraineeSummary> trainees = Trainees(tests, all);
        const std::vector<TGroupSummary> groups = Groups(tests, trainees, DefaultPassMark);
        benchmark::DoNotOptimize(items.Items.data());
        benchmark::DoNotOptimize(trainees.data());
        benchmark::DoNotOptimize(groups.data());
        peak = std::max(peak, PeakMegabytes() - held);
        state.counters["items"] = static_cast<double>(items.Items.size());
        state.counters["trainees"] = static_cast<double>(trainees.size());
        state.counters["groups"] = static_cast<double>(groups.size());
    }
    state.counters["answers"] = static_cast<double>(answers);
    state.counters["loaded_MB"] = before;
    state.counters["peak_over_loaded_MB"] = peak;
}
BENCHMARK(BM_ItemsTraineesGroups)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_AnalyseItems(benchmark::State& state) {
    const std::vector<std::size_t> all = All();
    for (auto _ : state) benchmark::DoNotOptimize(AnalyseItems(Tests(), all, nullptr));
}
BENCHMARK(BM_AnalyseItems)->Unit(benchmark::kMillisecond);

void BM_Trainees(benchmark::State& state) {
    const std::vector<std::size_t> all = All();
    for (auto _ : state) benchmark::DoNotOptimize(Trainees(Tests(), all));
}
BENCHMARK(BM_Trainees)->Unit(benchmark::kMillisecond);

void BM_Groups(benchmark::State& state) {
    const std::vector<std::size_t> all = All();
    for (auto _ : state) benchmark::DoNotOptimize(Groups(Tests(), all, DefaultPassMark));
}
BENCHMARK(BM_Groups)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char* argv[]) {
    benchmark::Initialize(&argc, argv);
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--keep") {
            std::ofstream(argv[i + 1], std::ios::binary) << MakeJournal();
            std::printf("the journal is in %s\n", argv[i + 1]);
        }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
