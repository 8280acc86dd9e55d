#pragma once
// The one-second tick of the question screen's countdown.
#include <QTimer>
#include <functional>
#include <utility>

namespace gmdss {

// Start is called once, by the question screen.
class ITickSource {
public:
    virtual ~ITickSource() = default;
    virtual void Start(std::function<void()> tick) = 0;
};

// Ticks when told to, and only then: for tests, and for any caller that
// drives the countdown itself.
class TManualTicks : public ITickSource {
public:
    void Start(std::function<void()> tick) override { tick_ = std::move(tick); }
    bool Started() const { return static_cast<bool>(tick_); }
    void Tick() {
        if (tick_) tick_();
    }

private:
    std::function<void()> tick_;
};

// The program's: a QTimer ("Timer1") every second, from the event loop.
class TTimerTicks : public ITickSource {
public:
    TTimerTicks();
    void Start(std::function<void()> tick) override;
    QTimer* Timer() { return &timer_; }

private:
    QTimer timer_;
};

}  // namespace gmdss
