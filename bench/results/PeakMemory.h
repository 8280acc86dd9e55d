#pragma once
// The peak memory the results benchmarks report beside their times.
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

}  // namespace gmdss::bench
