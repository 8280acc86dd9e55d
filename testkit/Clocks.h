#pragma once
// The engine's clock for tests: it stands at the time of day the test sets.
#include <cstdint>

#include "Engine.h"

namespace gmdss::testing {

class TStillClock : public IClock {
public:
    std::int64_t MillisecondsOfDay() override { return Ms; }
    std::int64_t Ms = 45296789;  // 12:34:56.789
};

}  // namespace gmdss::testing
