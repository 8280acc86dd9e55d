#pragma once
// Reads the bank and answer files line by line, in one pass.
// A line ends at CR; an LF right after the CR belongs to the line end; a
// lone LF is part of the line; byte 26 ends the file; lines may be of any
// length. At the end, reads return empty strings.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "FileHandle.h"

namespace gmdss {

// No bank or answer file comes near this size: a larger file is refused
// before it is read.
inline constexpr long long MaxBankFileBytes = 64LL * 1024 * 1024;

class TLineReader {
public:
    TLineReader() = default;
    TLineReader(const TLineReader&) = delete;
    TLineReader& operator=(const TLineReader&) = delete;

    // Opens `path` for reading; throws EInOutError when it cannot be opened
    // or is refused: a folder ("Is a directory"), a device or a pipe ("Not
    // a regular file"; never waited for), or a file larger than
    // MaxBankFileBytes ("File too large").
    void Open(const std::string& path);
    void Close();

    // True when the next read would find the end of the file or a byte 26.
    // Throws EInOutError when the file cannot be read.
    bool AtEnd();

    // The next line without its line end; empty at the end of the file.
    std::string ReadLine();
    // The same, into `line` (reusing its storage).
    void ReadLine(std::string& line);

    // Receives every block of the file's bytes as read, a byte 26 and what
    // follows it included; set after Open, before the first read.
    void SetTap(std::function<void(std::string_view)> tap) { tap_ = std::move(tap); }
    // Reads the rest of the file for the tap, up to its end (or past
    // MaxBankFileBytes in all); no line is read after it. Throws
    // EInOutError when the file cannot be read.
    void ReadRest();

private:
    bool Fill();  // false at the end of the file or at a byte 26

    TFileHandle file_;
    std::string path_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool eof_ = false;
    bool stopped_ = false;    // a byte 26 was met
    long long fileSize_ = 0;  // at opening, for sizing very long lines
    long long readSoFar_ = 0;
    std::function<void(std::string_view)> tap_;
};

}  // namespace gmdss
