/*
 * Makes ShownFigures on one background thread. Request stores the latest request, and Run takes
 * it, computes, stores the result with that request's generation, wakes waiters and calls made_.
 * Take hands the result to whoever names that generation. All shared state is guarded by mutex_,
 * and changed_ is notified after each change.
 */
#include "FiguresWorker.h"

#include <utility>

namespace gmdss::results {

// thread_ is declared last, so Run starts only after the other members are built.
TFiguresWorker::TFiguresWorker(std::function<void()> made) : made_(std::move(made)), thread_([this] { Run(); }) {}

TFiguresWorker::~TFiguresWorker() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
        waiting_.reset();
    }
    changed_.notify_all();
    thread_.join();
}

void TFiguresWorker::Request(TFiguresRequest request) {
    {
        const std::lock_guard lock(mutex_);
        waiting_ = std::move(request);
    }
    changed_.notify_all();
}

std::shared_ptr<TShownFigures> TFiguresWorker::Take(std::uint64_t generation, bool wait) {
    std::unique_lock lock(mutex_);
    if (wait) changed_.wait(lock, [&] { return madeGeneration_ == generation; });
    if (madeGeneration_ != generation || !figures_) return nullptr;
    // exchange hands the figures over once, and a second Take for the same generation returns
    // null.
    return std::exchange(figures_, nullptr);
}

void TFiguresWorker::Run() {
    for (;;) {
        TFiguresRequest request;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stop_ || waiting_; });
            if (stop_) return;
            request = std::move(*waiting_);
            waiting_.reset();
        }
        auto figures = std::make_shared<TShownFigures>(
            ShownFigures(*request.Tests, request.Shown, request.Bank.get(), request.PassMark));
        {
            const std::lock_guard lock(mutex_);
            madeGeneration_ = request.Generation;
            figures_ = std::move(figures);
        }
        changed_.notify_all();
        made_();
    }
}

}  // namespace gmdss::results
