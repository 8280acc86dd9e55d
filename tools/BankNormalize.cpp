// gmdss-bank normalize: a bank or answer file saved in UTF-8 or CP1251,
// with LF or CR LF line ends, rewritten as CP1251 with CR LF.
//
// Which encoding the input is in: UTF-8 when all of its bytes are
// well-formed UTF-8 and at least one is not ASCII; otherwise it is taken
// as CP1251 already and only its line ends change. Russian text in CP1251
// is practically never well-formed UTF-8 (its capitals, 0xC0..0xDF, would
// have to be followed by 0x80..0xBF punctuation), and pure ASCII reads
// the same either way.
//
// The input is read twice, streamed: once to decide, once to convert, so
// a large file is never held in memory. OUT is written whole or not at all
// (TAtomicFile): OUT is either the old file or the whole new one.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileIo.h"
#include "SystemCall.h"
#include "Text.h"
#include "BankCommon.h"
#include "BankTool.h"

namespace gmdss::bank {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

std::string ErrnoText(int err) { return std::strerror(err); }

// Closes the input when the command ends, however it ends.
class TFd {
public:
    explicit TFd(int fd) : fd_(fd) {}
    ~TFd() { ::close(fd_); }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

// Reads up to `size` bytes; 0 at the end, -1 on error (errno set).
ssize_t ReadSome(int fd, char* data, std::size_t size) {
    return RetryOnInterrupt([&] { return ::read(fd, data, size); });
}

struct TInputFacts {
    bool Utf8 = true;      // well-formed UTF-8 so far
    bool NonAscii = false;
    bool Nul = false;
};

// The first pass: is the input UTF-8, and is it text at all.
bool Survey(int fd, TInputFacts& facts, int& error) {
    std::string carry;  // an incomplete sequence from the end of the last chunk
    std::vector<char> buffer(kChunk);
    for (;;) {
        const ssize_t got = ReadSome(fd, buffer.data(), buffer.size());
        if (got < 0) {
            error = errno;
            return false;
        }
        if (got == 0) break;
        std::string_view chunk(buffer.data(), static_cast<std::size_t>(got));
        if (chunk.find('\0') != std::string_view::npos) facts.Nul = true;
        if (!facts.Utf8) continue;
        std::string joined;
        if (!carry.empty()) {
            joined = carry;
            joined.append(chunk);
            chunk = joined;
            carry.clear();
        }
        std::size_t i = 0;
        while (i < chunk.size()) {
            if (static_cast<unsigned char>(chunk[i]) < 0x80) {
                ++i;
                continue;
            }
            facts.NonAscii = true;
            const std::size_t len = Utf8Sequence(chunk, i);
            if (len == kIncomplete) {
                carry.assign(chunk.substr(i));
                break;
            }
            if (len == 0) {
                facts.Utf8 = false;
                break;
            }
            i += len;
        }
    }
    if (!carry.empty()) facts.Utf8 = false;  // the file ends inside a sequence
    return true;
}

// Turns LF, CR LF and a lone CR into CR LF, across chunk boundaries.
class TLineEnds {
public:
    void Put(std::string_view text, std::string& out) {
        for (char c : text) {
            if (c == '\n') {
                if (afterCr_) {  // the LF of a CR LF already written
                    afterCr_ = false;
                    continue;
                }
                out += "\r\n";
                ++lines_;
                lineOpen_ = false;
                continue;
            }
            afterCr_ = false;
            if (c == '\r') {
                // A lone CR ends a line for the program too.
                out += "\r\n";
                ++lines_;
                afterCr_ = true;
                lineOpen_ = false;
                continue;
            }
            out += c;
            lineOpen_ = true;
        }
    }
    // A last line without a line end gets one.
    void Finish(std::string& out) {
        if (lineOpen_) {
            out += "\r\n";
            ++lines_;
        }
        lineOpen_ = false;
    }
    long long Lines() const { return lines_; }

private:
    bool afterCr_ = false;
    bool lineOpen_ = false;
    long long lines_ = 0;
};

}  // namespace

int RunNormalize(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> paths;
    bool inPlace = false;
    for (const auto& a : args) {
        if (a == "--in-place") inPlace = true;
        else if (a.size() > 1 && a[0] == '-') {
            err << "gmdss-bank normalize: непонятный аргумент «" << a << "»; см. gmdss-bank --help\n";
            return ExitCannotRun;
        } else {
            paths.push_back(a);
        }
    }
    if (paths.size() != 2) {
        err << "gmdss-bank normalize: нужны два пути, IN и OUT; см. gmdss-bank --help\n";
        return ExitCannotRun;
    }
    const std::string& in = paths[0];
    const std::string& outPath = paths[1];

    const int inFd = RetryOnInterrupt([&] { return ::open(in.c_str(), O_RDONLY | O_CLOEXEC); });
    if (inFd < 0) {
        err << "gmdss-bank normalize: «" << in << "» не открывается: " << ErrnoText(errno) << "\n";
        return ExitCannotRun;
    }
    TFd input(inFd);
    struct stat inStat {};
    if (::fstat(input.Get(), &inStat) != 0 || !S_ISREG(inStat.st_mode)) {
        err << "gmdss-bank normalize: «" << in << "» — не обычный файл\n";
        return ExitCannotRun;
    }
    struct stat outStat {};
    const bool outExists = ::stat(outPath.c_str(), &outStat) == 0;
    if (outExists && S_ISDIR(outStat.st_mode)) {
        err << "gmdss-bank normalize: «" << outPath << "» — папка, а нужен файл\n";
        return ExitCannotRun;
    }
    const bool same = in == outPath || (outExists && outStat.st_dev == inStat.st_dev && outStat.st_ino == inStat.st_ino);
    if (same && !inPlace) {
        err << "gmdss-bank normalize: OUT — тот же файл, что IN; чтобы перезаписать его, добавьте --in-place\n";
        return ExitCannotRun;
    }

    TInputFacts facts;
    int error = 0;
    if (!Survey(input.Get(), facts, error)) {
        err << "gmdss-bank normalize: «" << in << "» не читается: " << ErrnoText(error) << "\n";
        return ExitCannotRun;
    }
    if (facts.Nul) {
        err << "gmdss-bank normalize: в «" << in << "» нулевые байты — это не текстовый файл; ничего не записано\n";
        return ExitProblems;
    }
    const bool fromUtf8 = facts.Utf8 && facts.NonAscii;
    if (::lseek(input.Get(), 0, SEEK_SET) != 0) {
        err << "gmdss-bank normalize: «" << in << "» не читается: " << ErrnoText(errno) << "\n";
        return ExitCannotRun;
    }

    const auto slash = outPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : outPath.substr(0, slash);
    const std::string base = slash == std::string::npos ? outPath : outPath.substr(slash + 1);
    TAtomicFile output;
    if (const int e = output.Create(folder, "." + base + ".", "")) {
        err << "gmdss-bank normalize: в папке «" << folder << "» не создаётся временный файл: " << ErrnoText(e) << "\n";
        return ExitCannotRun;
    }
    // On return the temporary file goes with `output`.
    auto fail = [&](const std::string& message, int code) {
        err << "gmdss-bank normalize: " << message << "\n";
        return code;
    };
    auto cannotWrite = [&](const std::string& path, int e) {
        return fail("«" + path + "» не записывается: " + ErrnoText(e), ExitCannotRun);
    };

    TLineEnds ends;
    std::string carry;
    std::string converted;
    std::vector<char> buffer(kChunk);
    bool atStart = true;
    long long line = 1;    // where the next input character stands
    long long column = 1;  // counted in characters
    bool afterCr = false;
    for (;;) {
        const ssize_t got = ReadSome(input.Get(), buffer.data(), buffer.size());
        if (got < 0) return fail("«" + in + "» не читается: " + ErrnoText(errno), ExitCannotRun);
        if (got == 0 && carry.empty()) break;
        std::string text = carry;
        text.append(buffer.data(), static_cast<std::size_t>(got));
        carry.clear();
        std::string_view piece = text;
        // A byte-order mark has no CP1251 form and no meaning, in front of
        // UTF-8 and CP1251 text alike.
        if (atStart && piece.substr(0, 3) == "\xEF\xBB\xBF") piece.remove_prefix(3);
        if (fromUtf8) {
            // Hold back a sequence cut by the end of the chunk.
            if (got > 0) {
                std::size_t cut = piece.size();
                std::size_t back = 0;
                while (cut > 0 && back < 3 && (static_cast<unsigned char>(piece[cut - 1]) & 0xC0) == 0x80) --cut, ++back;
                if (cut > 0 && Utf8Sequence(piece, cut - 1) == kIncomplete) --cut;
                else cut = piece.size();
                carry.assign(piece.substr(cut));
                piece = piece.substr(0, cut);
            }
            std::size_t bad = std::string::npos;
            converted = Cp1251FromUtf8(piece, &bad);
            // Where the characters of this piece end, or the first one with
            // no CP1251 form stands.
            const std::size_t stop = bad == std::string::npos ? piece.size() : bad;
            for (std::size_t i = 0; i < stop; ++i) {
                const char c = piece[i];
                if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
                if (c == '\n' && afterCr) {
                    afterCr = false;
                    continue;
                }
                afterCr = c == '\r';
                if (c == '\n' || c == '\r') {
                    ++line;
                    column = 1;
                } else {
                    ++column;
                }
            }
            if (bad != std::string::npos) {
                char32_t cp = 0;
                Utf8Sequence(piece, bad, &cp);
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
                const std::size_t len = Utf8Sequence(piece, bad);
                const std::string_view character = piece.substr(bad, len == kIncomplete || len == 0 ? 1 : len);
                return fail("«" + in + "», строка " + std::to_string(line) + ", столбец " + std::to_string(column) +
                                ": символа «" + std::string(character) + "» (" + code +
                                ") нет в CP1251; ничего не записано",
                            ExitProblems);
            }
        } else {
            converted.assign(piece);
        }
        atStart = false;
        std::string ready;
        ends.Put(converted, ready);
        if (const int e = output.Write(ready)) return cannotWrite(output.TempPath(), e);
        if (got == 0) break;
    }
    std::string tail;
    ends.Finish(tail);
    if (const int e = output.Write(tail)) return cannotWrite(output.TempPath(), e);

    // OUT keeps its permissions; a new OUT has the usual ones already.
    if (outExists) {
        if (const int e = output.SetMode(outStat.st_mode & 07777)) return cannotWrite(output.TempPath(), e);
    }
    if (const int e = output.Finish()) return cannotWrite(output.TempPath(), e);
    if (const int e = output.Commit(outPath, true)) return cannotWrite(outPath, e);

    out << outPath << ": " << ends.Lines() << " строк в CP1251 с CR LF ("
        << (fromUtf8 ? "перекодировано из UTF-8" : "текст уже был в CP1251, исправлены только концы строк") << ")\n";
    return ExitClean;
}

}  // namespace gmdss::bank
