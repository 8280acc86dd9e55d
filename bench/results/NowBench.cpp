// The tab «Сейчас»'s refresh: the status files of a classroom's 30
// stations read and judged, and the same folder with what a classmate may
// plant there (10,000 more files, a 10 MB one, a pipe, a link), which the
// bounds keep to NowListLimit files of StatusSizeLimit bytes. Goal: 30
// stations under 50 ms and 20 MB. The peak memory is reported beside the
// time (Linux: the resident high-water mark, reset before the step).
//
//   results_now_bench [--benchmark_...]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "Now.h"
#include "PeakMemory.h"
#include "Status.h"
#include "StatusFixture.h"

namespace {

using namespace gmdss;
using namespace gmdss::results;
using namespace gmdss::bench;  // the peak memory
namespace stdfs = std::filesystem;

const TStatusTime Now {2026, 12, 15, 10, 0, 0};

// A «Сейчас» folder of `stations` stations, and the planted files when asked:
// written directly, since they are the stage the program's reading is timed
// on, planted files included.
class TNowFolder {
public:
    TNowFolder(int stations, bool planted) : dir_(stdfs::temp_directory_path() / "gmdss-now-bench" / "Сейчас") {
        stdfs::remove_all(dir_.parent_path());
        stdfs::create_directories(dir_);
        for (int i = 0; i < stations; ++i) Put("PC-" + std::to_string(100 + i));
        if (!planted) return;
        for (int i = 0; i < 10000; ++i) Put("planted-" + std::to_string(10000 + i));
        std::ofstream(dir_ / "huge.txt", std::ios::binary) << std::string(10 << 20, 'x');
        ::mkfifo((dir_ / "fifo.txt").c_str(), 0600);
        stdfs::create_symlink("/etc/passwd", dir_ / "link.txt");
    }
    ~TNowFolder() { stdfs::remove_all(dir_.parent_path()); }
    std::string Path() const { return dir_.string(); }

private:
    void Put(const std::string& station) {
        std::ofstream(dir_ / StatusFileName(station), std::ios::binary)
            << StatusText(gmdss::testing::SampleStatus(station, {2026, 12, 15, 9, 58, 0}));
    }
    stdfs::path dir_;
};

void Refresh(benchmark::State& state, int stations, bool planted) {
    const TNowFolder folder(stations, planted);
    TPeakOverRuns peak;
    for (auto _ : state) {
        peak.Begin(state);
        TNowList list = ReadNow({folder.Path()}, Now);
        benchmark::DoNotOptimize(list.Entries.data());
        peak.End(state);
        state.counters["listed"] = static_cast<double>(list.Entries.size());
        state.counters["skipped"] = static_cast<double>(list.Skipped.size());
        list = TNowList();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak.Megabytes();
}

void BM_Now30Stations(benchmark::State& state) { Refresh(state, 30, false); }
BENCHMARK(BM_Now30Stations)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Now30StationsAndPlantedFiles(benchmark::State& state) { Refresh(state, 30, true); }
BENCHMARK(BM_Now30StationsAndPlantedFiles)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
