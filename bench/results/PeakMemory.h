#pragma once
// The peak memory the results benchmarks report beside their times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <malloc.h>
#include <string>

namespace gmdss::bench {

// The resident high-water mark, in MB; ResetPeak starts it anew (Linux).
inline double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}

// What the heap holds free goes back to the system first, so that the
// peak counts the pages the measured code takes.
inline void ResetPeak() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The most memory one run of the measured code took over what was held
// before it, each run starting from memory given back; the giving back is
// not timed.
class TPeakOverRuns {
public:
    void Begin(benchmark::State& state) {
        state.PauseTiming();
        ResetPeak();
        held_ = PeakMegabytes();
        state.ResumeTiming();
    }
    // Leaves the timing paused: the caller resumes it after its own
    // untimed work.
    void End(benchmark::State& state) {
        state.PauseTiming();
        peak_ = std::max(peak_, PeakMegabytes() - held_);
    }
    double Megabytes() const { return peak_; }

private:
    double held_ = 0;
    double peak_ = 0;
};

}  // namespace gmdss::bench
