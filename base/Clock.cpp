/*
 * Reads the system's local time of day for TSystemClock. SystemWaitClock gives one steady clock
 * that every caller shares, and its pause sleeps the calling thread.
 */
#include "Clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace gmdss {

std::int64_t TSystemClock::MillisecondsOfDay() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local {};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    // The local time holds whole seconds only, so the milliseconds come from the epoch count: at
    // 09:30:15 and 234 ms this gives 34215 * 1000 + 234 = 34215234.
    const auto millisecond = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    return (static_cast<std::int64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 + millisecond;
}

namespace {

class TSystemWaitClock : public IWaitClock {
public:
    long long Milliseconds() override {
        using namespace std::chrono;
        return static_cast<long long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void Pause(long long milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

}  // namespace

IWaitClock& SystemWaitClock() {
    // Made on the first call and kept for the life of the program.
    static TSystemWaitClock clock;
    return clock;
}

}  // namespace gmdss
