/*
 * Works out which folder the trainer runs in and makes the user's own one when it is missing.
 * TEnvironment::FromProcess reads the variables and settings once, ChooseWorkFolder picks a folder
 * from them in a fixed order, and MakeOnFirstUse fills a folder it chose under the data home. The
 * new folder is built under a hidden staging name beside the target and renamed into place, so it
 * appears whole or not at all. Every failure is thrown as ELaunchError with a Russian sentence
 * that names the folder and what to do.
 */
#include "WorkFolder.h"

#include "Errors.h"
#include "Protocol.h"
#include "TestState.h"
#include "Text.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace gmdss::launcher {

namespace fs = std::filesystem;

namespace {

// An unset variable and one set to an empty value both come back empty, and callers treat both as
// unset.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string Quoted(const std::string& path) { return "«" + path + "»"; }

}  // namespace

TEnvironment TEnvironment::FromProcess() {
    TEnvironment env;
    env.BankDir = Variable("GMDSS_BANK_DIR");
    env.DataHome = Variable("XDG_DATA_HOME");
    env.Home = Variable("HOME");
    env.Display = Variable("DISPLAY");
    env.Wayland = Variable("WAYLAND_DISPLAY");
    env.QtPlatform = Variable("QT_QPA_PLATFORM");
    env.Settings = ReadSettings(TSettingsFiles::FromProcess());
    env.JournalFile = Variable("GMDSS_JOURNAL_FILE");
    return env;
}

// PlainReason gives its text in CP1251; the dialogs and stderr take UTF-8, so it is converted
// here.
std::string SystemReason(int error) { return Utf8FromCp1251(PlainReason(error)); }

// Any one of the three being non-empty counts as a display.
bool HasDisplay(const TEnvironment& env) {
    return !env.Display.empty() || !env.Wayland.empty() || !env.QtPlatform.empty();
}

namespace {

// A centre's folder, `setIn` where it was set and `setting` the name to fix.
TWorkFolder CentreFolder(const std::string& dir, const std::string& setIn, const std::string& setting) {
    // With an error code, a folder that cannot be examined counts as not found instead of throwing
    // filesystem_error.
    std::error_code ignored;
    if (!fs::is_directory(dir, ignored)) {
        throw ELaunchError("Папка банка вопросов, заданная " + setIn + ", не найдена: " + Quoted(dir) + ". Укажите в " +
                           setting + " существующую папку с файлами банка " + "или уберите эту настройку.");
    }
    // Own is false: a centre's folder is used as it stands and is never made or filled.
    return {dir, false};
}

}  // namespace

TWorkFolder ChooseWorkFolder(const TEnvironment& env) {
    // GMDSS_BANK_DIR wins over bank_dir. The settings' file and line go into the message, so the
    // user can find the line to fix.
    if (!env.BankDir.empty()) return CentreFolder(env.BankDir, "в GMDSS_BANK_DIR", "GMDSS_BANK_DIR");
    if (const auto& dir = env.Settings.BankDir) {
        const TSettingSource& source = env.Settings.BankDirSource;
        return CentreFolder(
            *dir, "настройкой bank_dir (" + Quoted(source.File) + ", строка " + std::to_string(source.Line) + ")",
            "bank_dir");
    }
    std::string data;
    // Only an absolute XDG_DATA_HOME is taken. With XDG_DATA_HOME=data and HOME=/home/u, the data
    // home is /home/u/.local/share.
    if (!env.DataHome.empty() && env.DataHome.front() == '/') {
        data = env.DataHome;
    } else if (!env.Home.empty()) {
        data = (fs::path(env.Home) / ".local" / "share").string();
    } else {
        throw ELaunchError(
            "Не задана ни переменная XDG_DATA_HOME, ни HOME: неизвестно, где держать "
            "рабочую папку тренажера. Задайте HOME или GMDSS_BANK_DIR.");
    }
    // With no XDG_DATA_HOME and HOME=/home/u, this gives /home/u/.local/share/gmdss-trainer,
    // marked Own.
    return {(fs::path(data) / "gmdss-trainer").string(), true};
}

namespace {

// The failure of making the folder, with the system's reason.
[[noreturn]] void CannotMake(const std::string& folder, const std::string& reason) {
    throw ELaunchError("Не удалось создать рабочую папку тренажера " + Quoted(folder) + ": " + reason +
                       ". Проверьте, что домашняя папка доступна для записи и на диске есть место.");
}

// A new folder under a name of its own beside `folder`; a leftover of a
// start cut short is removed first.
fs::path MakeStaging(const fs::path& folder) {
    // For /d/gmdss-trainer in process 4321, the staging folder is /d/.gmdss-trainer.new-4321. It
    // has the same parent, so the final rename stays within one directory, and the pid keeps two
    // launchers running at once apart.
    const fs::path staging =
        folder.parent_path() / ("." + folder.filename().string() + ".new-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(staging, ec);
    // The 0777 mode is narrowed by the process umask.
    if (::mkdir(staging.c_str(), 0777) != 0) CannotMake(folder.string(), SystemReason(errno));
    return staging;
}

}  // namespace

bool MakeOnFirstUse(const std::string& folder, const std::string& sampleDir) {
    const fs::path target(folder);
    std::error_code ec;
    // symlink_status sees the link itself, so a dangling link counts as existing. is_directory
    // then follows it, so only a link to a real folder is accepted.
    if (fs::exists(fs::symlink_status(target, ec))) {
        if (!fs::is_directory(target, ec)) {
            throw ELaunchError("Рабочая папка тренажера " + Quoted(folder) +
                               " — не папка. Уберите этот файл, и тренажер создаст папку заново.");
        }
        return false;
    }
    // The data home itself may not exist yet on a fresh account.
    fs::create_directories(target.parent_path(), ec);
    if (ec) CannotMake(folder, SystemReason(ec.value()));
    const fs::path staging = MakeStaging(target);
    try {
        for (const std::string& name : BankFiles()) {
            const fs::path from = fs::path(sampleDir) / name;
            fs::copy_file(from, staging / name, ec);
            if (ec) {
                throw ELaunchError("Не удалось скопировать образец банка вопросов " + Quoted(from.string()) + ": " +
                                   SystemReason(ec.value()) + ". Переустановите пакет gmdss-trainer.");
            }
        }
        if (::mkdir((staging / kReportsFolderName).c_str(), 0777) != 0) CannotMake(folder, SystemReason(errno));
        // When another folder already stands at the target, rename fails with EEXIST or ENOTEMPTY.
        // That folder is kept, and the staging copy is discarded.
        if (::rename(staging.c_str(), target.c_str()) != 0) {
            const int error = errno;
            // Another launcher made the folder meanwhile: that one is used.
            if (error != EEXIST && error != ENOTEMPTY) CannotMake(folder, SystemReason(error));
            fs::remove_all(staging, ec);
            return false;
        }
    } catch (...) {
        fs::remove_all(staging, ec);
        throw;
    }
    return true;
}

}  // namespace gmdss::launcher
