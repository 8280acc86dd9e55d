#pragma once
// The clocks the libraries are given: the time of day, which the engine
// reseeds its draws from, and a steady clock with a pause, which a lock is
// waited for by. The system's for the programs, a still or stepped one for
// the tests, so that nothing really waits.
#include <cstdint>

namespace gmdss {

class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds since midnight, local time.
    virtual std::int64_t MillisecondsOfDay() = 0;
};

// The system's local time of day.
class TSystemClock : public IClock {
public:
    std::int64_t MillisecondsOfDay() override;
};

class IWaitClock {
public:
    virtual ~IWaitClock() = default;
    // A steady clock in milliseconds, from any start.
    virtual long long Milliseconds() = 0;
    virtual void Pause(long long milliseconds) = 0;
};

// The system's steady clock and pause.
IWaitClock& SystemWaitClock();

}  // namespace gmdss
