#pragma once
// What a flow under test runs on in place of the system's clocks and the
// question screen's timer, and the settings that hand them to it.
#include <QFile>
#include <QString>

#include "Clocks.h"
#include "Flow.h"

namespace gmdss::testing {

// The local date and time, where the test sets them.
class TFixedWallClock : public IWallClock {
public:
    TDateTime Now() override { return Time; }
    TDateTime Time {2004, 3, 5, 14, 15};
};

struct TFlowStandIns {
    TStillClock Clock;
    TFixedWallClock WallClock;
    // The tests drive the countdown themselves where it matters.
    TManualTicks Ticks;

    // A flow's settings over the folder `dir`, on these stand-ins and the
    // print dialog given (none: the platform's).
    TFlowSettings Settings(const QString& dir, IPrintDialog* printDialog = nullptr) {
        TFlowSettings settings;
        settings.WorkDir = QFile::encodeName(dir).toStdString();
        settings.Clock = &Clock;
        settings.WallClock = &WallClock;
        settings.PrintDialog = printDialog;
        settings.Ticks = &Ticks;
        return settings;
    }
};

}  // namespace gmdss::testing
