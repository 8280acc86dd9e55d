#pragma once
// The one owner of an open file's descriptor: it closes the file once, when
// it goes or when told to, through the file operations that opened it, so
// that no early return leaves a descriptor open (nor a POSIX lock held).
#include <utility>

namespace gmdss {

class TFileSystem;

class TFileHandle {
public:
    TFileHandle() = default;
    // Takes `fd`, as `fs` returned it: a negative one (a failed open, with
    // errno set) owns nothing.
    TFileHandle(TFileSystem& fs, int fd) noexcept : fs_(&fs), fd_(fd) {}
    ~TFileHandle();
    TFileHandle(TFileHandle&& other) noexcept : fs_(other.fs_), fd_(std::exchange(other.fd_, -1)) {}
    TFileHandle& operator=(TFileHandle&& other) noexcept;
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;

    int Fd() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    // Closes the file now: 0, or the errno value of the close. The
    // descriptor is gone either way, and nothing is closed again.
    int Close();

private:
    void Drop();  // Close, errno kept

    TFileSystem* fs_ = nullptr;
    int fd_ = -1;
};

}  // namespace gmdss
