#pragma once
// The errors the engine and the protocol raise. Their texts are CP1251
// bytes, shown by the screens in a message box.
#include <stdexcept>
#include <string>

namespace gmdss {

// A file that cannot be opened, read or written. The text is the one a
// trainee's workstation has always shown for it: "File not found",
// "Path not found", "Access denied", "Disk full", otherwise "I/O error N";
// a folder in a file's place is "Is a directory".
class EInOutError : public std::runtime_error {
public:
    EInOutError(int code, const std::string& text) : std::runtime_error(text), code_(code) {}
    // The errno value behind the error (0 when none).
    int Code() const { return code_; }

private:
    int code_;
};

// Builds the error for a failed file operation on `path` from errno.
// ENOENT gives "Path not found" when a folder on the path is missing and
// "File not found" otherwise.
EInOutError InOutErrorFromErrno(int err, const std::string& path);

// A file that is refused before anything is read from it: a device or a
// pipe, which may never end ("Not a regular file", code ENODEV), or a file
// larger than the reader takes ("File too large", code EFBIG).
EInOutError NotRegularFileError();
EInOutError TooLargeFileError();

// The reason of a failed system call in plain Russian (CP1251), for the
// messages that speak to people rather than keep the workstation's texts.
std::string PlainReason(int err);

// The radiotelephone exam cannot be drawn from fewer than 12 questions.
class EExamRefused : public std::runtime_error {
public:
    explicit EExamRefused(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace gmdss
