// The system calls behind TFileSystem, for Windows: the wide (UTF-16) API
// throughout, so that names do not depend on the ANSI code page. A
// descriptor is the C runtime's, wrapping the Win32 handle, so that the
// rest of the program keeps its ints.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "FileIo.h"
#include "Paths.h"

namespace gmdss {

namespace {

// The errno value of a Win32 error, as the POSIX calls would have set it.
int ErrnoFrom(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_BAD_PATHNAME: return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_NETWORK_ACCESS_DENIED: return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_WRITE_PROTECT: return EROFS;
        case ERROR_DIRECTORY: return ENOTDIR;
        case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return ENOMEM;
        case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
        case ERROR_NOT_SAME_DEVICE: return EXDEV;
        case ERROR_INVALID_HANDLE: return EBADF;
        // A name Windows refuses, or a call the file system does not have.
        case ERROR_INVALID_NAME:
        case ERROR_INVALID_PARAMETER:
        case ERROR_INVALID_FUNCTION:
        case ERROR_NOT_SUPPORTED: return EINVAL;
        default: return EIO;
    }
}

int Fail(DWORD error) {
    errno = ErrnoFrom(error);
    return -1;
}

int FailLast() { return Fail(::GetLastError()); }

// `path` for the wide API: the full path in UTF-16; when it is too long for
// the plain form (MAX_PATH), its "\\?\" form, which has no such limit.
std::wstring WideName(const std::string& path) {
    const std::filesystem::path name = PathFromUtf8(path);
    std::error_code ec;
    std::filesystem::path full = name.is_absolute() ? name : std::filesystem::absolute(name, ec);
    if (ec) return name.native();
    if (full.native().size() < MAX_PATH) return full.native();
    full = full.lexically_normal().make_preferred();
    const std::wstring& text = full.native();
    if (text.rfind(L"\\\\?\\", 0) == 0) return text;
    if (text.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + text.substr(2);  // a network share
    return L"\\\\?\\" + text;
}

// A C runtime descriptor for `handle`, which it then owns.
int Descriptor(HANDLE handle) {
    const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        errno = EMFILE;
    }
    return fd;
}

HANDLE Handle(int fd) {
    if (fd < 0) return INVALID_HANDLE_VALUE;
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

// Readers and writers share every file: other stations append to the
// journal, and a report may be renamed over while the results program
// reads it.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

enum class TIfFolder { Fail, IsDir };

int Open(const std::string& path, DWORD access, DWORD share, DWORD disposition, TIfFolder ifFolder) {
    const std::wstring name = WideName(path);
    const HANDLE handle =
        ::CreateFileW(name.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return Descriptor(handle);
    const DWORD error = ::GetLastError();
    // A folder is refused as "access denied"; say what it is instead.
    if (error == ERROR_ACCESS_DENIED && ifFolder == TIfFolder::IsDir) {
        const DWORD attributes = ::GetFileAttributesW(name.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            errno = EISDIR;
            return -1;
        }
    }
    // A file standing where the path wants a folder is ENOTDIR on POSIX,
    // and only "path not found" here.
    if (error == ERROR_PATH_NOT_FOUND) {
        std::error_code ec;
        for (auto folder = PathFromUtf8(path).parent_path(); !folder.empty() && folder != folder.parent_path();
             folder = folder.parent_path()) {
            if (std::filesystem::is_regular_file(folder, ec)) {
                errno = ENOTDIR;
                return -1;
            }
        }
    }
    return Fail(error);
}

// The journal's lock is one byte far past any end a journal will reach:
// every station that appends takes it, while readers, which Windows keeps
// out of a locked range, read on, as they do on Linux.
// Taking it never waits.
bool LockByte(HANDLE handle, bool take) {
    OVERLAPPED at {};
    at.OffsetHigh = 0x40000000;  // at 2^62
    return take ? ::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0
                : ::UnlockFileEx(handle, 0, 1, 0, &at) != 0;
}

bool MoveTo(HANDLE handle, long long offset, DWORD from) {
    LARGE_INTEGER distance {};
    distance.QuadPart = offset;
    return ::SetFilePointerEx(handle, distance, nullptr, from) != 0;
}

// One call moves at most this much, which a DWORD holds.
constexpr std::size_t MaxTransfer = 1u << 30;

std::string Utf8FromWide(const wchar_t* text) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string utf8(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.pop_back();  // the terminating NUL
    return utf8;
}

}  // namespace

int TFileSystem::CreateNew(const std::string& path) {
    // Shared for writing too: a journal just made here is opened at once by
    // the other stations appending to it.
    return Open(path, GENERIC_WRITE, ShareAll, CREATE_NEW, TIfFolder::Fail);
}

int TFileSystem::OpenRead(const std::string& path) {
    return Open(path, GENERIC_READ, ShareAll, OPEN_EXISTING, TIfFolder::IsDir);
}

// Nothing on Windows waits in the opening.
int TFileSystem::OpenToCheck(const std::string& path) { return OpenRead(path); }

int TFileSystem::OpenAppend(const std::string& path) {
    return Open(path, GENERIC_WRITE, ShareAll, OPEN_EXISTING, TIfFolder::IsDir);
}

// LockFileEx is passed on to the server of a network share (SMB), so
// stations on other computers respect it. Once it is held, the writes go
// to the end of the file as it then stands.
int TFileSystem::Lock(int fd) {
    const HANDLE handle = Handle(fd);
    if (!LockByte(handle, true)) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) return Fail(error);
        errno = EWOULDBLOCK;  // another holds it
        return -1;
    }
    return MoveTo(handle, 0, FILE_END) ? 0 : FailLast();
}

TFileKind TFileSystem::Kind(int fd) {
    const HANDLE handle = Handle(fd);
    switch (::GetFileType(handle)) {
        case FILE_TYPE_DISK: {
            BY_HANDLE_FILE_INFORMATION info {};
            if (!::GetFileInformationByHandle(handle, &info)) return TFileKind::Unknown;
            return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? TFileKind::Folder : TFileKind::Plain;
        }
        case FILE_TYPE_UNKNOWN: return ::GetLastError() == NO_ERROR ? TFileKind::Other : TFileKind::Unknown;
        default: return TFileKind::Other;  // a device such as NUL or CON, or a pipe
    }
}

long long TFileSystem::Size(int fd) {
    LARGE_INTEGER size {};
    if (!::GetFileSizeEx(Handle(fd), &size)) return FailLast();
    return size.QuadPart;
}

int TFileSystem::Seek(int fd, long long offset) { return MoveTo(Handle(fd), offset, FILE_BEGIN) ? 0 : FailLast(); }

int TFileSystem::Truncate(int fd, long long size) {
    const HANDLE handle = Handle(fd);
    if (!MoveTo(handle, size, FILE_BEGIN) || !::SetEndOfFile(handle)) return FailLast();
    return 0;
}

long TFileSystem::Read(int fd, void* buffer, std::size_t size) {
    DWORD got = 0;
    if (::ReadFile(Handle(fd), buffer, static_cast<DWORD>(std::min(size, MaxTransfer)), &got, nullptr)) {
        return static_cast<long>(got);
    }
    const DWORD error = ::GetLastError();
    // A pipe whose writer has gone has ended.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
    return Fail(error);
}

long TFileSystem::Write(int fd, const void* data, std::size_t size) {
    DWORD put = 0;
    if (!::WriteFile(Handle(fd), data, static_cast<DWORD>(std::min(size, MaxTransfer)), &put, nullptr)) {
        return FailLast();
    }
    return static_cast<long>(put);
}

int TFileSystem::SetMode(int, unsigned) { return 0; }

// A new file inherits its folder's access list.
int TFileSystem::ShareWithFolder(int, const std::string&) { return 0; }

int TFileSystem::MakeFolder(const std::string& path) {
    return ::CreateDirectoryW(WideName(path).c_str(), nullptr) ? 0 : FailLast();
}

int TFileSystem::Sync(int fd) { return ::FlushFileBuffers(Handle(fd)) ? 0 : FailLast(); }

// The lock goes explicitly: Windows frees the locks of a closed handle only
// "when resources allow". A handle that holds none is refused quietly.
int TFileSystem::Close(int fd) {
    LockByte(Handle(fd), false);
    return ::_close(fd);
}

// Write-through: the call returns once the new name is on disk, which
// Windows has no other way to make sure of (a folder cannot be flushed).
int TFileSystem::Rename(const std::string& from, const std::string& to, bool replace) {
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    return ::MoveFileExW(WideName(from).c_str(), WideName(to).c_str(), flags) ? 0 : FailLast();
}

int TFileSystem::Unlink(const std::string& path) { return ::DeleteFileW(WideName(path).c_str()) ? 0 : FailLast(); }

// The rename was made write-through; there is no folder to flush.
int TFileSystem::SyncFolder(const std::string&) { return 0; }

namespace {

// What the handle's file is: a device, a pipe, or a file or folder of a
// disk, whose volume and index are its identity.
int StatusOfHandle(HANDLE handle, TFileStatus& status) {
    status = TFileStatus();
    const DWORD type = ::GetFileType(handle);
    if (type == FILE_TYPE_CHAR) {
        status.Type = TFileType::CharDevice;
        return 0;
    }
    if (type == FILE_TYPE_PIPE) {
        status.Type = TFileType::Fifo;
        return 0;
    }
    BY_HANDLE_FILE_INFORMATION info {};
    if (!::GetFileInformationByHandle(handle, &info)) return FailLast();
    const DWORD attributes = info.dwFileAttributes;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        status.Type = TFileType::Link;
    else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        status.Type = TFileType::Folder;
    else
        status.Type = TFileType::Plain;
    status.Mode = (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
    status.Device = info.dwVolumeSerialNumber;
    status.Inode = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return 0;
}

}  // namespace

int TFileSystem::Status(const std::string& path, TFileStatus& status, bool followLinks) {
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    const HANDLE handle = ::CreateFileW(WideName(path).c_str(), 0, ShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return FailLast();
    const int result = StatusOfHandle(handle, status);
    const int err = errno;
    ::CloseHandle(handle);
    errno = err;
    return result;
}

int TFileSystem::StatusOf(int fd, TFileStatus& status) { return StatusOfHandle(Handle(fd), status); }

int TFileSystem::OpenWrite(const std::string& path) {
    return Open(path, GENERIC_WRITE, ShareAll, OPEN_EXISTING, TIfFolder::IsDir);
}

int TFileSystem::SetOwner(int, long long, long long) { return 0; }

TFileSystem& SystemFileSystem() {
    static TFileSystem fs;
    return fs;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide) return std::vector<std::string>(argv + 1, argv + argc);
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) args.push_back(Utf8FromWide(wide[i]));
    ::LocalFree(wide);
    return args;
}

std::string ProgramFolder() {
    std::wstring path(32768, L'\0');
    const DWORD got = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (got == 0 || got >= path.size()) return {};
    path.resize(got);
    return Utf8FromWide(path.substr(0, path.find_last_of(L"\\/")).c_str());
}

// The console keeps its code page after the program ends: it gets its own
// back at exit.
void UseUtf8Console() {
    static const UINT before = ::GetConsoleOutputCP();
    if (before == 0 || before == CP_UTF8) return;  // no console, or UTF-8 already
    ::SetConsoleOutputCP(CP_UTF8);
    std::atexit([] { ::SetConsoleOutputCP(before); });
}

}  // namespace gmdss
