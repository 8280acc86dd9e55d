#include "FileIo.h"

#include <cerrno>
#include <cstdio>
#include <random>

namespace gmdss {

std::string TFileSystem::RandomNamePart() {
    // Made afresh, so that processes forked from one another draw apart.
    std::random_device entropy;
    char part[17];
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
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

int TAtomicFile::Write(std::string_view data) {
    while (!data.empty()) {
        const long n = fs_.Write(fd_, data.data(), data.size());
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

int TAtomicFile::SetMode(unsigned mode) { return fs_.SetMode(fd_, mode) == 0 ? 0 : errno; }

int TAtomicFile::Finish() {
    if (fs_.Sync(fd_) != 0) return errno;
    const int fd = fd_;
    fd_ = -1;  // closed whatever Close says
    return fs_.Close(fd) == 0 ? 0 : errno;
}

int TAtomicFile::Commit(const std::string& target, bool replace) {
    if (fs_.Rename(temp_, target, replace) != 0) return errno;
    temp_.clear();
    return fs_.SyncFolder(folder_) == 0 ? 0 : errno;
}

}  // namespace gmdss
