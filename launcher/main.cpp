// gmdss-trainer-launch: the menu entry's program. It picks the trainer's
// working folder, checks it, and becomes the trainer started there.
#include <iostream>
#include <string>
#include <vector>

#include "LaunchDialogs.h"
#include "Launcher.h"

#ifndef GMDSS_SAMPLE_FROM_BIN
#error "GMDSS_SAMPLE_FROM_BIN: the installed sample bank relative to the program's folder"
#endif

int main(int argc, char* argv[]) {
    using namespace gmdss::launcher;
    // Copied before Qt can take its options out of argv: the trainer gets
    // every argument as given.
    const std::vector<std::string> args(argv + 1, argv + argc);
    const TEnvironment env = TEnvironment::FromProcess();
    TQtDialogs qtDialogs(argc, argv);
    ILaunchDialogs* dialogs = HasDisplay(env) ? &qtDialogs : nullptr;
    return RunLauncher(args, env, TInstall{"", GMDSS_SAMPLE_FROM_BIN}, dialogs, std::cout, std::cerr);
}
