#pragma once
// The working folder of the trainer: which one the launcher takes, and how
// the user's own folder is made on first use. The trainer reads its bank by
// bare names from the folder it starts in and writes exam reports into
// "Отчеты" there.
#include <stdexcept>
#include <string>

#include "Settings.h"

namespace gmdss::launcher {

// A launcher failure. The text is Russian (UTF-8), whole sentences for the
// dialog and for stderr.
class ELaunchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the launcher reads from its environment; an unset variable is empty.
struct TEnvironment {
    std::string BankDir;     // GMDSS_BANK_DIR: a training centre's own bank folder
    std::string DataHome;    // XDG_DATA_HOME
    std::string Home;        // HOME
    std::string Display;     // DISPLAY
    std::string Wayland;     // WAYLAND_DISPLAY
    std::string QtPlatform;  // QT_QPA_PLATFORM
    // The settings files; their notices are the trainer's to show.
    TTrainerSettings Settings;
    std::string JournalFile;  // GMDSS_JOURNAL_FILE

    static TEnvironment FromProcess();
};

// The reason of a failed system call in plain Russian, for the dialogs.
std::string SystemReason(int error);

// Whether a window can be shown: otherwise everything goes to stderr only.
bool HasDisplay(const TEnvironment& env);

struct TWorkFolder {
    std::string Path;
    // The user's own folder under the data home, which the launcher makes
    // on first use; a centre's GMDSS_BANK_DIR or bank_dir is used as it is.
    bool Own = false;
};

// GMDSS_BANK_DIR when set, else the settings' bank_dir (either must be a
// folder); otherwise ${XDG_DATA_HOME:-$HOME/.local/share}/gmdss-trainer,
// where a relative XDG_DATA_HOME is invalid and ignored.
TWorkFolder ChooseWorkFolder(const TEnvironment& env);

// Makes the user's own folder when it does not exist yet: the four sample
// files and an empty "Отчеты". The folder is put together under a temporary
// name beside it and renamed into place when complete, so a start cut short
// never leaves a half-copied bank. A folder that exists is left alone, so a
// bank file deleted from it is not brought back from the sample: it would
// mix the sample's answers into the user's bank. Returns whether it made
// the folder.
bool MakeOnFirstUse(const std::string& folder, const std::string& sampleDir);

}  // namespace gmdss::launcher
