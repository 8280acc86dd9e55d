#include "LineReader.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "Errors.h"
#include "FileIo.h"

namespace gmdss {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEof = '\x1A';

}  // namespace

void TLineReader::Open(const std::string& path) {
    Close();
    TFileSystem& fs = SystemFileSystem();
    // Opened without waiting, so that a pipe in the file's place is told
    // before anything waits for a writer.
    TFileHandle file(fs, fs.OpenToCheck(path));
    if (!file.IsOpen()) throw InOutErrorFromErrno(errno, path);
    const TFileKind kind = fs.Kind(file.Fd());
    const long long size = kind == TFileKind::Plain ? fs.Size(file.Fd()) : 0;
    if (kind != TFileKind::Plain || size > MaxBankFileBytes) {
        // A device such as /dev/zero never ends, and one line of it would
        // fill the memory.
        if (kind == TFileKind::Folder) throw InOutErrorFromErrno(EISDIR, path);
        throw kind == TFileKind::Plain ? TooLargeFileError() : NotRegularFileError();
    }
    file_ = std::move(file);
    path_ = path;
    fileSize_ = size > 0 ? size : 0;
    readSoFar_ = 0;
    buffer_.resize(kBufferSize);
    pos_ = len_ = 0;
    eof_ = stopped_ = false;
    tap_ = nullptr;
}

void TLineReader::Close() {
    file_.Close();
    pos_ = len_ = 0;
    eof_ = true;
}

bool TLineReader::Fill() {
    if (eof_ || stopped_ || !file_.IsOpen()) return false;
    const long got = SystemFileSystem().Read(file_.Fd(), buffer_.data(), buffer_.size());
    if (got < 0) throw InOutErrorFromErrno(errno, path_);
    pos_ = 0;
    len_ = static_cast<std::size_t>(got);
    readSoFar_ += got;
    if (tap_ && got > 0) tap_(std::string_view(buffer_.data(), len_));
    if (got == 0) {
        eof_ = true;
        return false;
    }
    // A byte 26 ends the file: cut the block there once, so that the line
    // scan only has to look for CR.
    if (const void* sub = std::memchr(buffer_.data(), kEof, len_)) {
        len_ = static_cast<std::size_t>(static_cast<const char*>(sub) - buffer_.data());
        stopped_ = true;
    }
    return len_ > 0;
}

void TLineReader::ReadRest() {
    // A file that others keep appending to is read no further than any
    // bank file may be long.
    while (file_.IsOpen() && !eof_ && readSoFar_ <= MaxBankFileBytes) {
        const long got = SystemFileSystem().Read(file_.Fd(), buffer_.data(), buffer_.size());
        if (got < 0) throw InOutErrorFromErrno(errno, path_);
        if (got == 0) break;
        readSoFar_ += got;
        if (tap_) tap_(std::string_view(buffer_.data(), static_cast<std::size_t>(got)));
    }
    eof_ = stopped_ = true;
    pos_ = len_ = 0;
}

bool TLineReader::AtEnd() { return pos_ == len_ && !Fill(); }

std::string TLineReader::ReadLine() {
    std::string line;
    ReadLine(line);
    return line;
}

void TLineReader::ReadLine(std::string& line) {
    line.clear();
    if (AtEnd()) return;
    bool reserved = false;
    for (;;) {
        const char* begin = buffer_.data() + pos_;
        const std::size_t avail = len_ - pos_;
        const char* cr = static_cast<const char*>(std::memchr(begin, kCr, avail));
        const std::size_t run = cr ? static_cast<std::size_t>(cr - begin) : avail;
        line.append(begin, run);
        pos_ += run;
        if (cr) {
            ++pos_;  // the CR
            // An LF right after the CR is part of the line end, also when
            // it stands at the start of the next block.
            if ((pos_ < len_ || Fill()) && buffer_[pos_] == kLf) ++pos_;
            break;
        }
        // A line longer than a block may run to the end of the file: make
        // room for the rest at once instead of growing it step by step.
        if (!reserved && line.size() > buffer_.size() && fileSize_ > readSoFar_) {
            line.reserve(line.size() + static_cast<std::size_t>(fileSize_ - readSoFar_));
            reserved = true;
        }
        if (!Fill()) break;  // the last line has no line end
    }
}

}  // namespace gmdss
