#pragma once
// A training centre's own settings, shared by the trainer and its launcher:
// Qt's INI format, read from the system's file and then the user's, the
// user's file winning key by key. Plain C++, so the launcher's logic and
// the tests read them without Qt.
//
//   [General]
//   bank_dir = /srv/gmdss/bank     ; the launcher's working folder
//   centre_line1 = "Морской"       ; the title screen's three large lines
//   centre_line2 = Учебный
//   centre_line3 = Центр
//   zoom = true                    ; screens scaled to fit their windows
//   review = on                    ; the course screen offers the review of mistakes
//   review_size = 20               ; the review's questions at most, 1..100
//   confirm_exit = on              ; "Выход" during a test asks before it interrupts it
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gmdss {

// Where one value was read: file and line (from 1).
struct TSettingSource {
    std::string File;
    int Line = 0;
};

// A file, line or value that could not be read. `Line` is 0 when the whole
// file is meant. `Text` says what is wrong, in Russian (UTF-8).
struct TSettingsNotice {
    std::string File;
    int Line = 0;
    std::string Text;
};

// What the files set; an unset value is empty, and the program's default
// stands for it. Texts are UTF-8.
struct TTrainerSettings {
    std::optional<std::string> BankDir;  // an absolute path, "~/" expanded
    TSettingSource BankDirSource;
    std::array<std::optional<std::string>, 3> CentreLines;
    std::optional<bool> Zoom;
    std::optional<bool> Review;
    std::optional<int> ReviewSize;  // 1..MaxReviewSize
    std::optional<bool> ConfirmExit;
    // The first MaxSettingsNotices problems of both files, and how many
    // more there were: a file of thousands of bad lines gets a short list.
    std::vector<TSettingsNotice> Notices;
    long long MoreNotices = 0;
};

// The review's questions when no file sets review_size, and the most it takes.
inline constexpr int DefaultReviewSize = 20;
inline constexpr int MaxReviewSize = 100;

// Problems listed in full; the rest are only counted.
inline constexpr std::size_t MaxSettingsNotices = 20;

// A settings file larger than this is not read at all: a few lines of
// settings never come near it, and a device or a runaway file must not
// hold up the start.
inline constexpr long long MaxSettingsFileBytes = 64 * 1024;

// The two files, in the order they are read.
struct TSettingsFiles {
    std::string System;  // /etc/gmdss-trainer/trainer.conf
    std::string User;    // ${XDG_CONFIG_HOME:-~/.config}/gmdss-trainer/trainer.conf; empty without a home
    std::string Home;    // what "~/" in bank_dir stands for

    // From the process's HOME and XDG_CONFIG_HOME (a relative one is
    // ignored, as the XDG rules say).
    static TSettingsFiles FromProcess();
};

// The three large title-screen words when no file sets them.
inline constexpr std::array<const char*, 3> DefaultCentreLines = {"Сарвинский", "Тренажерный", "Центр"};

// Reads both files; a file that does not exist is no error. A line or
// value that cannot be read is left out with a notice, so what an earlier
// file or the default gave stands for it. Only regular files are read, and
// none larger than MaxSettingsFileBytes: a pipe, a device or a larger file
// is left out whole with a notice, never waited for.
TTrainerSettings ReadSettings(const TSettingsFiles& files);

// Reads the text of one file named `file` over `settings`.
void ReadSettingsText(std::string_view text, const std::string& file, const std::string& home,
                      TTrainerSettings& settings);

// One notice as a line of text: «file», строка N: what is wrong.
std::string NoticeLine(const TSettingsNotice& notice);

// The line after the listed notices when `more` were left out:
// "…и ещё 7 замечаний."; empty when none were.
std::string MoreNoticesLine(long long more);

// What the command line asks of the zoom: the last of --zoom and
// --no-zoom, or nothing.
std::optional<bool> ZoomArgument(const std::vector<std::string>& args);
// The same for the review of mistakes: the last of --review and --no-review.
std::optional<bool> ReviewArgument(const std::vector<std::string>& args);
// And for the question before a test is interrupted: the last of
// --confirm-exit and --no-confirm-exit.
std::optional<bool> ConfirmExitArgument(const std::vector<std::string>& args);

}  // namespace gmdss
