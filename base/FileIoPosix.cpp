// The system calls behind TFileSystem, for POSIX systems.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileIo.h"
#include "SystemCall.h"

namespace gmdss {

int TFileSystem::CreateNew(const std::string& path) {
    return RetryOnInterrupt([&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); });
}

int TFileSystem::OpenRead(const std::string& path) {
    return RetryOnInterrupt([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
}

// Non-blocking, so that opening a pipe does not wait for a writer.
int TFileSystem::OpenToCheck(const std::string& path) {
    return RetryOnInterrupt([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); });
}

// Non-blocking, so that a pipe does not wait for a reader; a plain file
// writes as ever.
int TFileSystem::OpenAppend(const std::string& path) {
    return RetryOnInterrupt([&] { return ::open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC); });
}

// A POSIX record lock rather than flock: network file systems (NFS, SMB)
// pass it on to the server, so stations on other computers respect it.
int TFileSystem::Lock(int fd) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;  // from the start, l_len 0: to any end
    if (RetryOnInterrupt([&] { return ::fcntl(fd, F_SETLK, &whole); }) == 0) return 0;
    // Held by another: EACCES or EAGAIN, as the system has it.
    if (errno == EACCES || errno == EAGAIN) errno = EWOULDBLOCK;
    return -1;
}

TFileKind TFileSystem::Kind(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return TFileKind::Unknown;
    if (S_ISREG(st.st_mode)) return TFileKind::Plain;
    return S_ISDIR(st.st_mode) ? TFileKind::Folder : TFileKind::Other;
}

long long TFileSystem::Size(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

int TFileSystem::Seek(int fd, long long offset) {
    return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset) ? 0 : -1;
}

int TFileSystem::Truncate(int fd, long long size) {
    return RetryOnInterrupt([&] { return ::ftruncate(fd, static_cast<off_t>(size)); });
}

long TFileSystem::Read(int fd, void* buffer, std::size_t size) {
    return RetryOnInterrupt([&] { return ::read(fd, buffer, size); });
}

long TFileSystem::Write(int fd, const void* data, std::size_t size) {
    return RetryOnInterrupt([&] { return ::write(fd, data, size); });
}

int TFileSystem::SetMode(int fd, unsigned mode) { return ::fchmod(fd, static_cast<mode_t>(mode)); }

// As shared repositories do: a folder made group-writable for a class
// (mode 2775) gets files its whole group may write, whatever the umask of
// the one who happened to make each first.
int TFileSystem::ShareWithFolder(int fd, const std::string& folder) {
    struct stat in {
    }, st {};
    if (::stat(folder.c_str(), &in) != 0 || ::fstat(fd, &st) != 0) return -1;
    if ((in.st_mode & S_IWGRP) == 0) return 0;
    // Without the set-group-ID bit on the folder the file has the maker's
    // own group; one of the maker's groups it may take.
    if (st.st_gid != in.st_gid && ::fchown(fd, static_cast<uid_t>(-1), in.st_gid) == 0) st.st_gid = in.st_gid;
    if (st.st_gid != in.st_gid) return 0;
    return ::fchmod(fd, (st.st_mode & 07777) | S_IRGRP | S_IWGRP);
}

int TFileSystem::MakeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0700); }

int TFileSystem::Sync(int fd) {
    return RetryOnInterrupt([&] { return ::fsync(fd); });
}

// Never again after EINTR: the descriptor is gone either way on Linux.
int TFileSystem::Close(int fd) { return ::close(fd); }

int TFileSystem::Rename(const std::string& from, const std::string& to, bool replace) {
    if (replace) return ::rename(from.c_str(), to.c_str());
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // A file system without no-replace renames: check, then rename.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}

int TFileSystem::Unlink(const std::string& path) { return ::unlink(path.c_str()); }

int TFileSystem::SyncFolder(const std::string& folder) {
    const int fd = RetryOnInterrupt([&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    // A folder one may write in but not read cannot be opened to be synced.
    if (fd < 0) return errno == EACCES ? 0 : -1;
    const int result = RetryOnInterrupt([&] { return ::fsync(fd); });
    const int err = errno;
    ::close(fd);
    // EINVAL: a file system that has no way to sync a folder.
    if (result == 0 || err == EINVAL) return 0;
    errno = err;
    return -1;
}

namespace {

TFileStatus StatusFrom(const struct stat& st) {
    TFileStatus status;
    if (S_ISREG(st.st_mode))
        status.Type = TFileType::Plain;
    else if (S_ISDIR(st.st_mode))
        status.Type = TFileType::Folder;
    else if (S_ISLNK(st.st_mode))
        status.Type = TFileType::Link;
    else if (S_ISCHR(st.st_mode))
        status.Type = TFileType::CharDevice;
    else if (S_ISFIFO(st.st_mode))
        status.Type = TFileType::Fifo;
    status.Mode = static_cast<unsigned>(st.st_mode & 07777);
    status.Owner = static_cast<long long>(st.st_uid);
    status.Group = static_cast<long long>(st.st_gid);
    status.Device = static_cast<unsigned long long>(st.st_dev);
    status.Inode = static_cast<unsigned long long>(st.st_ino);
    return status;
}

}  // namespace

int TFileSystem::Status(const std::string& path, TFileStatus& status, bool followLinks) {
    struct stat st {};
    if ((followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) return -1;
    status = StatusFrom(st);
    return 0;
}

int TFileSystem::StatusOf(int fd, TFileStatus& status) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return -1;
    status = StatusFrom(st);
    return 0;
}

// No O_CREAT, no O_TRUNC; O_NOCTTY, so that a terminal written to never
// becomes the program's own.
int TFileSystem::OpenWrite(const std::string& path) {
    return RetryOnInterrupt([&] { return ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY); });
}

int TFileSystem::SetOwner(int fd, long long owner, long long group) {
    return ::fchown(fd, static_cast<uid_t>(owner), static_cast<gid_t>(group));
}

TFileSystem& SystemFileSystem() {
    static TFileSystem fs;
    return fs;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

void UseUtf8Console() {}

std::string ProgramFolder() {
    std::string path(4096, '\0');
    const ssize_t got = ::readlink("/proc/self/exe", path.data(), path.size());
    if (got <= 0 || static_cast<std::size_t>(got) >= path.size()) return {};
    path.resize(static_cast<std::size_t>(got));
    return path.substr(0, path.rfind('/'));
}

}  // namespace gmdss
