#pragma once
// The time of day, which the engine reseeds its draws from: the system's
// for the programs (the trainer and gmdss-bank's preview), a still one for
// the tests.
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

}  // namespace gmdss
