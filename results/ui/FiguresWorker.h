#pragma once
// The thread that makes the window's figures (ShownFigures) of a large
// selection, so that a change of the filter leaves the window answering:
// the table is narrowed at once, the other tabs follow when their figures
// are made. Only the latest request counts: one that comes while another
// is being made replaces any still waiting, and a result is taken only for
// the request that asked for it.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "Analysis.h"
#include "Bank.h"

namespace gmdss::results {

struct TFiguresRequest {
    std::uint64_t Generation = 0;
    // Shared, so that the tests and the bank outlive a reading in progress
    // whatever the window does meanwhile.
    std::shared_ptr<const std::vector<TTestRecord>> Tests;
    std::vector<std::size_t> Shown;
    std::shared_ptr<const TBank> Bank;  // or null
    int PassMark = DefaultPassMark;
};

class TFiguresWorker {
public:
    // `made` is called on the worker's thread whenever figures are made.
    explicit TFiguresWorker(std::function<void()> made);
    // Waits for the figures being made, then ends the thread.
    ~TFiguresWorker();
    TFiguresWorker(const TFiguresWorker&) = delete;
    TFiguresWorker& operator=(const TFiguresWorker&) = delete;

    void Request(TFiguresRequest request);
    // The figures of request `generation`: null when not made yet (or made
    // for another request); `wait` waits until they are, which the request
    // must have been made for.
    std::shared_ptr<TShownFigures> Take(std::uint64_t generation, bool wait);

private:
    void Run();

    std::function<void()> made_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<TFiguresRequest> waiting_;
    std::uint64_t madeGeneration_ = 0;
    std::shared_ptr<TShownFigures> figures_;
    bool stop_ = false;
    std::thread thread_;  // last: started once the rest is there
};

}  // namespace gmdss::results
