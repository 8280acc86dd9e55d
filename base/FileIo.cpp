#include "FileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>

#include "Paths.h"

namespace gmdss {

std::string TFileSystem::RandomNamePart() {
    // Made afresh, so that processes forked from one another draw apart.
    std::random_device entropy;
    char part[17];
    std::snprintf(part, sizeof part, "%08x%08x", entropy(), entropy());
    return part;
}

TAtomicFile::~TAtomicFile() {
    file_.Close();
    if (!temp_.empty()) fs_.Unlink(temp_);
}

int TAtomicFile::Create(const std::string& folder, const std::string& prefix, const std::string& suffix) {
    folder_ = folder;
    for (int attempt = 1; attempt <= TempNameAttempts; ++attempt) {
        const std::string path = folder + "/" + prefix + fs_.RandomNamePart() + suffix;
        file_ = TFileHandle(fs_, fs_.CreateNew(path));
        if (file_.IsOpen()) {
            temp_ = path;
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

int WriteAll(TFileSystem& fs, int fd, std::string_view data) {
    while (!data.empty()) {
        const long n = fs.Write(fd, data.data(), data.size());
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

int LockWithin(TFileSystem& fs, IWaitClock& clock, int fd, long long deadline) {
    // Short pauses first: most locks are another station's append, which
    // takes milliseconds.
    constexpr long long FirstPause = 10;
    constexpr long long LongestPause = 250;
    for (long long pause = FirstPause;; pause = std::min(pause * 2, LongestPause)) {
        if (fs.Lock(fd) == 0) return 0;
        if (errno != EWOULDBLOCK) return errno;
        const long long left = deadline - clock.Milliseconds();
        if (left <= 0) return EWOULDBLOCK;
        clock.Pause(std::min(pause, left));
    }
}

int AppendHeld(TFileSystem& fs, int fd, std::string_view head, std::string_view record) {
    const long long before = fs.Size(fd);
    if (before < 0) return errno;
    std::string data;
    data.reserve(head.size() + record.size());
    if (before == 0) data = head;
    data += record;
    int err = WriteAll(fs, fd, data);
    // Synced under the lock: a network client hands the record to the
    // server here, before the next station may look at the file's end.
    if (err == 0 && fs.Sync(fd) != 0) err = errno;
    if (err != 0) fs.Truncate(fd, before);
    return err;
}

bool BeginsWithHead(std::string_view start, std::string_view head) {
    constexpr std::string_view Bom = "\xEF\xBB\xBF";
    if (start == head) return true;
    if (head.substr(0, Bom.size()) != Bom) return false;
    head.remove_prefix(Bom.size());
    return start.substr(0, head.size()) == head;
}

namespace {

// Whether the file at `path` is empty or begins with `head` (BeginsWithHead).
// A file this process may write but not read (a drop box) cannot be told,
// and counts as beginning so. Looked at before the lock is taken: closing
// any descriptor of a file gives up the process's POSIX locks on it. A file
// that holds something other then can never come to begin with `head`.
bool EmptyOrBeginsWith(TFileSystem& fs, const std::string& path, std::string_view head) {
    if (head.empty()) return true;
    const TFileHandle file(fs, fs.OpenToCheck(path));
    if (!file.IsOpen()) return true;
    std::string start(head.size(), '\0');
    std::size_t got = 0;
    while (got < start.size()) {
        const long n = fs.Read(file.Fd(), start.data() + got, start.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got == 0 || BeginsWithHead(std::string_view(start).substr(0, got), head);
}

// Opens `path` for appending, making it when missing.
TFileHandle OpenOrMake(TFileSystem& fs, const std::string& path) {
    // A name that keeps vanishing and reappearing (a dangling link) is
    // given up after a few rounds.
    for (int round = 0; round < 3; ++round) {
        TFileHandle file(fs, fs.OpenAppend(path));
        if (file.IsOpen() || errno != ENOENT) return file;
        const TFileHandle created(fs, fs.CreateNew(path));
        if (created.IsOpen()) {
            // Others of the folder's group append to it too; should that
            // fail, the file is still this station's to write.
            fs.ShareWithFolder(created.Fd(), FolderOf(path));
        } else if (errno != EEXIST) {
            return {};
        }
    }
    errno = ENOENT;
    return {};
}

}  // namespace

int AppendLocked(const std::string& path, std::string_view head, std::string_view record, TFileSystem& fs,
                 IWaitClock& clock, long long waitMilliseconds, std::string_view accepted) {
    const long long deadline = clock.Milliseconds() + waitMilliseconds;
    TFileHandle file = OpenOrMake(fs, path);
    // A pipe or a device without a reader.
    if (!file.IsOpen()) return errno == ENXIO ? NotPlainFileError : errno;
    const int fd = file.Fd();
    int err = 0;
    if (const TFileKind kind = fs.Kind(fd); kind == TFileKind::Other || kind == TFileKind::Folder) {
        err = NotPlainFileError;
    } else if (!EmptyOrBeginsWith(fs, path, accepted.empty() ? head : accepted)) {
        err = ForeignFileError;
    } else if ((err = LockWithin(fs, clock, fd, deadline)) == 0) {
        err = AppendHeld(fs, fd, head, record);
    }
    const int closed = file.Close();
    return err != 0 ? err : closed;
}

int TAtomicFile::Write(std::string_view data) { return WriteAll(fs_, file_.Fd(), data); }

int TAtomicFile::SetMode(unsigned mode) { return fs_.SetMode(file_.Fd(), mode) == 0 ? 0 : errno; }

int TAtomicFile::SetOwner(long long owner, long long group) {
    return fs_.SetOwner(file_.Fd(), owner, group) == 0 ? 0 : errno;
}

int TAtomicFile::Finish() {
    if (fs_.Sync(file_.Fd()) != 0) return errno;
    return file_.Close();
}

int TAtomicFile::Commit(const std::string& target, bool replace) {
    if (fs_.Rename(temp_, target, replace) != 0) return errno;
    temp_.clear();
    return fs_.SyncFolder(folder_) == 0 ? 0 : errno;
}

}  // namespace gmdss
