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
// a large file is never held in memory. OUT is an output (OutputFile.h): a
// plain file is written whole or not at all, either the old file or the
// whole new one with the old one's owner, group and mode; a device or a
// pipe is written as it stands, after a third pass has made sure that
// nothing will be refused half-way.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "Errors.h"
#include "FileIo.h"
#include "OutputFile.h"
#include "Paths.h"
#include "Text.h"
#include "BankCommon.h"
#include "BankTool.h"

namespace gmdss::bank {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// The system's reason in Russian, with its own English text beside it.
std::string Reason(int err) {
    const std::string english = std::strerror(err);
    const std::string russian = Utf8FromCp1251(PlainReason(err));
    if (russian == english) return "системная ошибка " + std::to_string(err) + " (" + english + ")";
    return russian + " (" + english + ")";
}

// Reads up to `size` bytes; 0 at the end, -1 on error (errno set).
long ReadSome(int fd, char* data, std::size_t size) { return SystemFileSystem().Read(fd, data, size); }

struct TInputFacts {
    bool Utf8 = true;  // well-formed UTF-8 so far
    bool NonAscii = false;
    bool Nul = false;
};

// The first pass: is the input UTF-8, and is it text at all. Returns 0, or
// the errno value of a failed read.
int Survey(int fd, TInputFacts& facts) {
    std::string carry;  // an incomplete sequence from the end of the last chunk
    std::vector<char> buffer(kChunk);
    for (;;) {
        const long got = ReadSome(fd, buffer.data(), buffer.size());
        if (got < 0) return errno;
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
    return 0;
}

// Turns LF, CR LF and a lone CR into CR LF, across chunk boundaries. It
// counts the lines and characters it passes, which places a refused
// character too: there the input and the output count alike.
class TLineEnds {
public:
    // `text` is CP1251, one byte one character.
    void Put(std::string_view text, std::string& out) {
        for (char c : text) {
            if (c == '\n') {
                if (afterCr_) {  // the LF of a CR LF already written
                    afterCr_ = false;
                    continue;
                }
                EndLine(out);
                continue;
            }
            afterCr_ = false;
            if (c == '\r') {
                // A lone CR ends a line for the program too.
                EndLine(out);
                afterCr_ = true;
                continue;
            }
            out += c;
        }
        // Every CR and LF ends the open line, or belongs to a CR LF that has.
        // Counted once a piece: a count per character made the whole pass up
        // to 1.6 times as slow.
        const std::size_t end = text.find_last_of("\r\n");
        open_ = end == std::string_view::npos ? open_ + text.size() : text.size() - end - 1;
    }
    // A last line without a line end gets one.
    void Finish(std::string& out) {
        if (open_ > 0) EndLine(out);
        open_ = 0;
    }
    long long Lines() const { return lines_; }
    // Where the next character stands, both counted from 1.
    long long NextLine() const { return lines_ + 1; }
    long long NextColumn() const { return static_cast<long long>(open_) + 1; }

private:
    void EndLine(std::string& out) {
        out += "\r\n";
        ++lines_;
    }

    bool afterCr_ = false;
    std::size_t open_ = 0;  // characters of the line not ended yet
    long long lines_ = 0;
};

// Where a UTF-8 sequence cut by the end of a chunk starts (the size of
// `piece` when none is cut): its bytes wait for the rest in the next chunk.
std::size_t CutSequenceAt(std::string_view piece) {
    std::size_t cut = piece.size();
    std::size_t back = 0;
    while (cut > 0 && back < 3 && (static_cast<unsigned char>(piece[cut - 1]) & 0xC0) == 0x80) --cut, ++back;
    return cut > 0 && Utf8Sequence(piece, cut - 1) == kIncomplete ? cut - 1 : piece.size();
}

// The refusal of the character at `bad` in `piece`, which has no CP1251
// form: where it stands, as it looks and its code point.
std::string NoCp1251Form(const std::string& in, const TLineEnds& at, std::string_view piece, std::size_t bad) {
    char32_t cp = 0;
    const std::size_t len = Utf8Sequence(piece, bad, &cp);
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
    const std::string_view character = piece.substr(bad, len == kIncomplete || len == 0 ? 1 : len);
    return "«" + in + "», строка " + std::to_string(at.NextLine()) + ", столбец " + std::to_string(at.NextColumn()) +
           ": символа «" + std::string(character) + "» (" + code + ") нет в CP1251; ничего не записано";
}

// One run of the command, step by step. Each step returns ExitClean to go
// on, or the exit code after its message.
static_assert(ExitClean == 0, "a step's ExitClean must read as false");
class TNormalizeRun {
public:
    explicit TNormalizeRun(std::ostream& err) : err_(err) {}

    int ReadArguments(const std::vector<std::string>& args);
    int OpenInput();
    int CheckOut();
    int SurveyInput();
    int CreateOutput();
    int Convert();
    int CommitOutput();
    void Summary(std::ostream& out) const;

private:
    int Fail(const std::string& message, int code);
    int CannotRead(int e) { return Fail("«" + in_ + "» не читается: " + Reason(e), ExitCannotRun); }
    int CannotWrite(const std::string& path, int e) {
        return Fail("«" + path + "» не записывается: " + Reason(e), ExitCannotRun);
    }
    int ConvertPiece(std::string_view piece);
    // The file being written: the temporary one, or OUT itself.
    std::string Written() const { return output_.TempPath().empty() ? out_ : output_.TempPath(); }

    std::ostream& err_;
    std::string in_;
    std::string out_;
    bool inPlace_ = false;
    TFileHandle input_;  // closed when the command ends, however it ends
    TOutputPlace place_;
    bool fromUtf8_ = false;
    bool dryRun_ = false;  // converting only to find what would be refused
    TOutputFile output_;   // on failure a temporary file goes with it
    TLineEnds ends_;
};

// Every message of the command in one form.
int TNormalizeRun::Fail(const std::string& message, int code) {
    err_ << "gmdss-bank normalize: " << message << "\n";
    return code;
}

// IN, OUT and --in-place from the command line.
int TNormalizeRun::ReadArguments(const std::vector<std::string>& args) {
    std::size_t paths = 0;
    for (const auto& a : args) {
        if (a == "--in-place") {
            inPlace_ = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return Fail("непонятный аргумент «" + a + "»; см. gmdss-bank --help", ExitCannotRun);
        } else {
            (paths++ == 0 ? in_ : out_) = a;  // more than two are refused below
        }
    }
    if (paths != 2) return Fail("нужны два пути, IN и OUT; см. gmdss-bank --help", ExitCannotRun);
    return ExitClean;
}

// IN is read twice, which only a plain file allows.
int TNormalizeRun::OpenInput() {
    input_ = TFileHandle(SystemFileSystem(), SystemFileSystem().OpenRead(in_));
    if (!input_.IsOpen()) return Fail("«" + in_ + "» не открывается: " + Reason(errno), ExitCannotRun);
    if (SystemFileSystem().Kind(input_.Fd()) != TFileKind::Plain) {
        return Fail("«" + in_ + "» — не обычный файл", ExitCannotRun);
    }
    return ExitClean;
}

// OUT names a file, and IN itself only when that was asked for. Its
// symbolic links are followed: the file they lead to is OUT.
int TNormalizeRun::CheckOut() {
    if (const int e = FindOutput(out_, place_)) {
        if (e == EISDIR) return Fail("«" + out_ + "» — папка, а нужен файл", ExitCannotRun);
        return CannotWrite(out_, e);
    }
    TFileStatus input;
    const bool same = in_ == out_ || (place_.Exists && SystemFileSystem().StatusOf(input_.Fd(), input) == 0 &&
                                      SameFile(place_.Status, place_.Path, input, in_));
    if (same && !inPlace_) {
        return Fail("OUT — тот же файл, что IN; чтобы перезаписать его, добавьте --in-place", ExitCannotRun);
    }
    return ExitClean;
}

// The encoding is decided before anything is written, and binary input is
// refused; then IN is read again from the start.
int TNormalizeRun::SurveyInput() {
    TInputFacts facts;
    if (const int e = Survey(input_.Fd(), facts)) return CannotRead(e);
    if (facts.Nul) {
        return Fail("в «" + in_ + "» нулевые байты — это не текстовый файл; ничего не записано", ExitProblems);
    }
    fromUtf8_ = facts.Utf8 && facts.NonAscii;
    if (SystemFileSystem().Seek(input_.Fd(), 0) != 0) return CannotRead(errno);
    if (!place_.Direct()) return ExitClean;
    // What goes to a device or a pipe cannot be taken back: a refusal must
    // come before the first byte.
    dryRun_ = true;
    if (const int code = Convert()) return code;
    dryRun_ = false;
    ends_ = TLineEnds();
    if (SystemFileSystem().Seek(input_.Fd(), 0) != 0) return CannotRead(errno);
    return ExitClean;
}

// The temporary file goes beside OUT, so that the rename stays on one file
// system; a device or a pipe is opened as it stands.
int TNormalizeRun::CreateOutput() {
    const std::string folder = FolderOf(place_.Path);
    const std::string base = Utf8FromPath(PathFromUtf8(place_.Path).filename());
    const int e = output_.Open(place_, "." + base + ".", "");
    if (e == 0) return ExitClean;
    if (place_.Direct()) return Fail("«" + out_ + "» не открывается для записи: " + Reason(e), ExitCannotRun);
    if (e == EACCES || e == EPERM) {
        return Fail("«" + out_ + "» не записан: нет права создавать файлы в папке «" + folder +
                        "», а новый файл пишется в ней рядом со старым и заменяет его (" + std::strerror(e) + ")",
                    ExitCannotRun);
    }
    return Fail("«" + out_ + "» не записан: в папке «" + folder + "» не создаётся временный файл: " + Reason(e),
                ExitCannotRun);
}

// The second pass: IN, chunk by chunk, into the output (or nowhere, on a
// dry run).
int TNormalizeRun::Convert() {
    std::string carry;  // a UTF-8 sequence cut by the end of the last chunk
    std::vector<char> buffer(kChunk);
    bool atStart = true;
    for (;;) {
        const long got = ReadSome(input_.Fd(), buffer.data(), buffer.size());
        if (got < 0) return CannotRead(errno);
        if (got == 0 && carry.empty()) break;
        std::string text = std::move(carry);
        carry.clear();
        text.append(buffer.data(), static_cast<std::size_t>(got));
        std::string_view piece = text;
        // A byte-order mark has no CP1251 form and no meaning, in front of
        // UTF-8 and CP1251 text alike.
        if (atStart && piece.substr(0, 3) == "\xEF\xBB\xBF") piece.remove_prefix(3);
        atStart = false;
        if (fromUtf8_ && got > 0) {
            const std::size_t cut = CutSequenceAt(piece);
            carry.assign(piece.substr(cut));
            piece = piece.substr(0, cut);
        }
        if (const int code = ConvertPiece(piece)) return code;
        if (got == 0) break;
    }
    std::string tail;
    ends_.Finish(tail);
    if (dryRun_) return ExitClean;
    if (const int e = output_.Write(tail)) return CannotWrite(Written(), e);
    return ExitClean;
}

// Whole characters of IN as CP1251 with CR LF, or the refusal of the first
// one that has no CP1251 form.
int TNormalizeRun::ConvertPiece(std::string_view piece) {
    std::string converted;
    if (fromUtf8_) {
        std::size_t bad = std::string::npos;
        converted = Cp1251FromUtf8(piece, &bad);
        if (bad != std::string::npos) {
            std::string unwritten;  // the characters before it only move the count on
            ends_.Put(Cp1251FromUtf8(piece.substr(0, bad)), unwritten);
            return Fail(NoCp1251Form(in_, ends_, piece, bad), ExitProblems);
        }
        piece = converted;
    }
    std::string ready;
    ends_.Put(piece, ready);
    if (dryRun_) return ExitClean;
    if (const int e = output_.Write(ready)) return CannotWrite(Written(), e);
    return ExitClean;
}

// The finished file replaces OUT, or the device or pipe is closed.
int TNormalizeRun::CommitOutput() {
    // Windows replaces no file that is open, IN itself included.
    input_.Close();
    if (const int e = output_.Commit()) return CannotWrite(out_, e);
    return ExitClean;
}

// What was done, and whether the text had been CP1251 already.
void TNormalizeRun::Summary(std::ostream& out) const {
    out << out_ << ": " << ends_.Lines() << " строк в CP1251 с CR LF ("
        << (fromUtf8_ ? "перекодировано из UTF-8" : "текст уже был в CP1251, исправлены только концы строк") << ")\n";
}

}  // namespace

int RunNormalize(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    TNormalizeRun run(err);
    if (const int code = run.ReadArguments(args)) return code;
    if (const int code = run.OpenInput()) return code;
    if (const int code = run.CheckOut()) return code;
    if (const int code = run.SurveyInput()) return code;
    if (const int code = run.CreateOutput()) return code;
    if (const int code = run.Convert()) return code;
    if (const int code = run.CommitOutput()) return code;
    run.Summary(out);
    return ExitClean;
}

}  // namespace gmdss::bank
