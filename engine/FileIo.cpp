/*
 * Writes files through TFileSystem and reports each failure as an errno value, 0 meaning success.
 * TAtomicFile is used in order: Create makes a new temporary file with a random name in the target
 * folder, Write, SetMode and SetOwner act on it, Finish syncs and closes it, and Commit renames it
 * onto the target and syncs the folder. The destructor closes and unlinks whatever temporary file
 * is left. AppendLocked adds a record to a shared file under a lock.
 */
#include "FileIo.h"

#include <cerrno>
#include <cstdio>
#include <random>

namespace gmdss {

std::string TFileSystem::RandomNamePart() {
    // Made afresh, so that processes forked from one another draw apart.
    std::random_device entropy;
    char part[17];
    // Two 32-bit draws give 8 hex digits each: 16 characters plus the terminator fill the 17
    // bytes.
    std::snprintf(part, sizeof part, "%08x%08x", entropy(), entropy());
    return part;
}

TAtomicFile::~TAtomicFile() {
    if (fd_ >= 0) fs_.Close(fd_);
    if (!temp_.empty()) fs_.Unlink(temp_);
}

int TAtomicFile::Create(const std::string& folder, const std::string& prefix, const std::string& suffix) {
    folder_ = folder;
    for (int attempt = 1; attempt <= TempNameAttempts; ++attempt) {
        const std::string path = folder + "/" + prefix + fs_.RandomNamePart() + suffix;
        fd_ = fs_.CreateNew(path);
        if (fd_ >= 0) {
            temp_ = path;
            return 0;
        }
        // Only a name clash draws a new name; after TempNameAttempts clashes the result is EEXIST.
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

int WriteAll(TFileSystem& fs, int fd, std::string_view data) {
    while (!data.empty()) {
        const long n = fs.Write(fd, data.data(), data.size());
        if (n < 0) return errno;
        // A write of zero bytes would loop forever; it is taken as a full disk.
        if (n == 0) return ENOSPC;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

int AppendLocked(const std::string& path, std::string_view head, std::string_view record, TFileSystem& fs) {
    const int fd = fs.OpenAppend(path);
    if (fd < 0) return errno;
    int err = 0;
    if (fs.Lock(fd) != 0) {
        err = errno;
    } else if (const long long before = fs.Size(fd); before < 0) {
        err = errno;
    } else {
        std::string data;
        data.reserve(head.size() + record.size());
        // The head goes in only when the file is empty under the lock, so it is written once
        // however many stations append.
        if (before == 0) data = head;
        data += record;
        err = WriteAll(fs, fd, data);
        // Synced under the lock: a network client hands the record to the
        // server here, before the next station may look at the file's end.
        if (err == 0 && fs.Sync(fd) != 0) err = errno;
        // Cuts the file back to its size before, dropping a partly written record.
        if (err != 0) fs.Truncate(fd, before);
    }
    if (fs.Close(fd) != 0 && err == 0) err = errno;
    return err;
}

int TAtomicFile::Write(std::string_view data) { return WriteAll(fs_, fd_, data); }

int TAtomicFile::SetMode(unsigned mode) { return fs_.SetMode(fd_, mode) == 0 ? 0 : errno; }

int TAtomicFile::SetOwner(long long owner, long long group) {
    return fs_.SetOwner(fd_, owner, group) == 0 ? 0 : errno;
}

int TAtomicFile::Finish() {
    if (fs_.Sync(fd_) != 0) return errno;
    const int fd = fd_;
    fd_ = -1;  // closed whatever Close says
    return fs_.Close(fd) == 0 ? 0 : errno;
}

int TAtomicFile::Commit(const std::string& target, bool replace) {
    if (fs_.Rename(temp_, target, replace) != 0) return errno;
    // Cleared so the destructor no longer unlinks the renamed file.
    temp_.clear();
    return fs_.SyncFolder(folder_) == 0 ? 0 : errno;
}

}  // namespace gmdss
