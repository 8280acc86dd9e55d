#pragma once
// gmdss-trainer-launch, the program the menu entry starts: it picks the
// working folder, makes the user's own one on first use, checks it, and
// replaces itself with the trainer started there. Everything but the
// dialogs and the real exec lives here, so tests run it without a display.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "WorkFolder.h"

namespace gmdss::launcher {

// The dialogs; the launcher has none without a display.
class ILaunchDialogs {
public:
    virtual ~ILaunchDialogs() = default;
    // The problems found (UTF-8); true when the user starts the trainer anyway.
    virtual bool StartAnyway(const std::string& problems) = 0;
    // A failure that stops the launcher (UTF-8).
    virtual void ShowFailure(const std::string& text) = 0;
};

// Starts `trainer` in `dir` with `args` after the program name, replacing
// the calling process; returns only by throwing ELaunchError.
using TExec =
    std::function<void(const std::string& trainer, const std::string& dir, const std::vector<std::string>& args)>;
void ExecTrainer(const std::string& trainer, const std::string& dir, const std::vector<std::string>& args);

// Where the launcher runs from and where the installed pieces lie.
struct TInstall {
    // The launcher's own folder, where the trainer is installed beside it;
    // empty: the folder of the running program.
    std::string BinDir;
    std::string SampleFromBin;  // the sample bank, relative to BinDir
};

// The folder of the running program (from /proc/self/exe).
std::string ProgramFolder();

// The whole launcher. `args` are the arguments after the program name:
// "--check DIR" checks DIR and prints what it finds; anything else is
// passed on to the trainer, with "--zoom" added unless they or the
// settings turn the zoom off or on, and "--review" and "--confirm-exit"
// likewise. `dialogs` is null without a display. Returns the exit code
// when the trainer is not started (0 when a stand-in `exec` returns).
int RunLauncher(const std::vector<std::string>& args, const TEnvironment& env, const TInstall& install,
                ILaunchDialogs* dialogs, std::ostream& out, std::ostream& err, const TExec& exec = ExecTrainer);

}  // namespace gmdss::launcher
