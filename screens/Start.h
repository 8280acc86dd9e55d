#pragma once
// What gmdss-trainer starts with: the settings files and the command line.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Flow.h"
#include "Settings.h"

namespace gmdss {

// What the trainer takes from its environment, read once at start-up so
// that nothing below main depends on the shell it runs in.
struct TStartEnvironment {
    std::string JournalFile;  // GMDSS_JOURNAL_FILE
    std::string StateHome;    // XDG_STATE_HOME; on Windows LOCALAPPDATA
    std::string Home;         // HOME; empty on Windows
    static TStartEnvironment FromProcess();
};

struct TStart {
    TFlowSettings Flow;
    std::vector<TSettingsNotice> Notices;
    long long MoreNotices = 0;  // found beyond those listed
};

// The title screen's lines from the settings; the zoom from --zoom or
// --no-zoom (the last given), else from the settings, else off; the review
// likewise from --review or --no-review, review and review_size, and the
// question before a test is interrupted from --confirm-exit or
// --no-confirm-exit and confirm_exit. `args`
// are the arguments after the program's name. The journal's file and the
// spool's folder from `environment`.
TStart ReadStart(const std::vector<std::string>& args, const TSettingsFiles& files,
                 const TStartEnvironment& environment = {});

// The notices of the settings files, on stderr and, once the event loop
// runs, in one box over the title screen; `more` left out are counted in
// a last line. The list is kept short: a box of thousands of lines takes
// Qt many seconds to lay out.
void ShowSettingsNotices(const std::vector<TSettingsNotice>& notices, long long more = 0);

// ReadStart over the program's command line (argv[1] on), its settings
// files and its environment. Before the QApplication is made, which takes
// its own arguments out of argv.
TStart ReadProgramStart(int argc, char** argv);

// The rest of the trainer's start, once the QApplication is made: the
// application set up, the flow made on `start` and its title screen
// shown, the settings' notices queued for the event loop. `watch`, when
// given, sees the flow before the title screen shows: the start-up probe
// measures the program's own start through it.
std::unique_ptr<TFlow> StartTrainer(const TStart& start, const std::function<void(TFlow&)>& watch = {});

}  // namespace gmdss
