#include "engine/LineReader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Errors.h"

namespace gmdss {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEof = '\x1A';

}  // namespace

TLineReader::~TLineReader() { Close(); }

void TLineReader::Open(const std::string& path) {
    Close();
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw InOutErrorFromErrno(errno, path);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw InOutErrorFromErrno(EISDIR, path);
    }
    fd_ = fd;
    path_ = path;
    buffer_.resize(kBufferSize);
    pos_ = len_ = 0;
    eof_ = stopped_ = false;
    lineNumber_ = 1;
}

void TLineReader::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    pos_ = len_ = 0;
    eof_ = true;
}

bool TLineReader::Fill() {
    if (eof_ || fd_ < 0) return false;
    ssize_t got;
    do {
        got = ::read(fd_, buffer_.data(), buffer_.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) throw InOutErrorFromErrno(errno, path_);
    pos_ = 0;
    len_ = static_cast<std::size_t>(got);
    if (got == 0) eof_ = true;
    return got > 0;
}

bool TLineReader::AtEnd() {
    if (stopped_) return true;
    if (pos_ == len_ && !Fill()) return true;
    if (buffer_[pos_] == kEof) {
        stopped_ = true;
        return true;
    }
    return false;
}

std::string TLineReader::ReadLine() {
    std::string line;
    ReadLine(line);
    return line;
}

void TLineReader::ReadLine(std::string& line) {
    line.clear();
    if (AtEnd()) return;
    for (;;) {
        const char* begin = buffer_.data() + pos_;
        const std::size_t avail = len_ - pos_;
        const char* cr = static_cast<const char*>(std::memchr(begin, kCr, avail));
        const std::size_t run = cr ? static_cast<std::size_t>(cr - begin) : avail;
        // A byte 26 ends the file, also in the middle of a line.
        if (const char* sub = static_cast<const char*>(std::memchr(begin, kEof, run))) {
            line.append(begin, static_cast<std::size_t>(sub - begin));
            pos_ += static_cast<std::size_t>(sub - begin);
            stopped_ = true;
            break;
        }
        line.append(begin, run);
        pos_ += run;
        if (cr) {
            ++pos_;  // the CR
            // An LF right after the CR is part of the line end, also when
            // it stands at the start of the next block.
            if ((pos_ < len_ || Fill()) && buffer_[pos_] == kLf) ++pos_;
            break;
        }
        if (!Fill()) break;  // the last line has no line end
    }
    ++lineNumber_;
}

}  // namespace gmdss
