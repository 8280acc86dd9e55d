/*
 * Turns errno values into the exception texts the workstation shows, and into plain Russian
 * reasons for messages meant for people. For a missing path, InOutErrorFromErrno checks the path's
 * parent folder to tell whether the folder or the file is missing. The two fixed errors carry
 * ENODEV and EFBIG as their codes.
 */
#include "Errors.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "Paths.h"
#include "Text.h"

namespace gmdss {

namespace {

// True when the folder part of `path` is missing or not a folder.
bool FolderMissing(const std::string& path) {
    const std::filesystem::path file = PathFromUtf8(path);
    if (!file.has_parent_path()) return false;  // the working folder
    std::error_code ec;
    // A failed check sets ec and gives false, so an unreadable parent also counts as missing.
    return !std::filesystem::is_directory(file.parent_path(), ec);
}

}  // namespace

EInOutError InOutErrorFromErrno(int err, const std::string& path) {
    switch (err) {
        case ENOENT:
        case ENOTDIR:
            // ENOTDIR always gives "Path not found". ENOENT gives it only when the parent is
            // missing: for "a/b.txt" with "a" absent the result is "Path not found", and with "a"
            // present it is "File not found".
            if (err == ENOTDIR || FolderMissing(path)) return EInOutError(err, "Path not found");
            return EInOutError(err, "File not found");
        case EACCES:
        case EPERM: return EInOutError(err, "Access denied");
        case EISDIR: return EInOutError(err, "Is a directory");
        case ENOSPC: return EInOutError(err, "Disk full");
        default: return EInOutError(err, "I/O error " + std::to_string(err));
    }
}

EInOutError NotRegularFileError() { return EInOutError(ENODEV, "Not a regular file"); }

EInOutError TooLargeFileError() { return EInOutError(EFBIG, "File too large"); }

std::string PlainReason(int err) {
    switch (err) {
        case EACCES:
        case EPERM: return Cp("нет прав доступа");
        case ENOENT: return Cp("нет такой папки или файла");
        case ENOSPC:
#ifdef EDQUOT  // a quota, where the system has them
        case EDQUOT:
#endif
            return Cp("на диске нет места");
        case EROFS: return Cp("диск открыт только для чтения");
        case ENOTDIR: return Cp("часть пути — не папка");
        case EISDIR: return Cp("это папка, а не файл");
        case ENAMETOOLONG: return Cp("слишком длинное имя файла или путь");
        // Any other value falls back to the C library's own text, which is returned without Cp.
        default: return std::strerror(err);
    }
}

}  // namespace gmdss
