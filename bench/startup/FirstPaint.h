#pragma once
// Shared by the start-up probes: waits for the first paint of a window
// and then, once that paint has run to its end, writes the monotonic clock
// reading on stdout and leaves the event loop. The start of main is
// written too, so that the driver can tell process loading from the rest.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <cstdio>

#include "Monotonic.h"

namespace startup {

inline void ReportMainEntered() { std::printf("main %lld\n", static_cast<long long>(MonotonicNs())); }

// Installed on the application, so that a paint of any widget of the
// window counts, whichever of them the paint reaches first.
class TFirstPaintQuit : public QObject {
public:
    explicit TFirstPaintQuit(QWidget* window) : window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_) {
            seen_ = true;
            // Queued: it runs after the whole window has been painted.
            QMetaObject::invokeMethod(
                this,
                [] {
                    std::printf("painted %lld\n", static_cast<long long>(MonotonicNs()));
                    std::fflush(stdout);
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
    bool seen_ = false;
};

}  // namespace startup
