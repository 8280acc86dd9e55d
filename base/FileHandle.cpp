#include "FileHandle.h"

#include <cerrno>

#include "FileIo.h"

namespace gmdss {

TFileHandle::~TFileHandle() { Drop(); }

TFileHandle& TFileHandle::operator=(TFileHandle&& other) noexcept {
    if (this != &other) {
        Drop();
        fs_ = other.fs_;
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void TFileHandle::Drop() {
    // errno stays as the caller's last failure left it: an open that failed
    // is read after the handle it went into has closed its old file.
    const int saved = errno;
    Close();
    errno = saved;
}

int TFileHandle::Close() {
    if (fd_ < 0) return 0;
    const int fd = std::exchange(fd_, -1);
    return fs_->Close(fd) == 0 ? 0 : errno;
}

}  // namespace gmdss
