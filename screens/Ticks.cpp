/*
 * Gives the program's tick source a QTimer named "Timer1", firing every second once Start runs.
 */
#include "Ticks.h"

namespace gmdss {

TTimerTicks::TTimerTicks() {
    timer_.setObjectName("Timer1");
    timer_.setInterval(1000);
}

void TTimerTicks::Start(std::function<void()> tick) {
    QObject::connect(&timer_, &QTimer::timeout, std::move(tick));
    timer_.start();
}

}  // namespace gmdss
