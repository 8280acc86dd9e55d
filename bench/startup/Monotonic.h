#pragma once
// One clock for the benchmark and its probes: CLOCK_MONOTONIC is shared by
// all processes, so a probe's reading compares with the driver's.
#include <cstdint>
#include <ctime>

namespace startup {

inline std::int64_t MonotonicNs() {
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace startup
