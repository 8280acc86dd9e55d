#pragma once
// Every string the engine and the protocol hold is code page 1251, one byte
// one character. The source keeps the program's texts readable as UTF-8
// literals; this is the one place where they are turned into CP1251 bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace gmdss {

// UTF-8 to CP1251. A character with no CP1251 form, or a malformed UTF-8
// sequence, becomes "?". When firstBad is given it receives the byte offset
// (in the input) of the first such character, or std::string::npos.
std::string Cp1251FromUtf8(std::string_view utf8, std::size_t* firstBad = nullptr);

// CP1251 to UTF-8. The one unassigned byte (0x98) becomes U+FFFD.
std::string Utf8FromCp1251(std::string_view cp1251);

// One step of UTF-8 decoding, the only decoder there is. Returns the length
// (1..4) of the well-formed sequence at byte `i` (i < s.size()) and stores
// its code point in `cp` when given; 0 when the sequence is malformed: a
// stray or invalid byte, an overlong form, a surrogate, a value past
// U+10FFFF. kIncomplete when `s` ends inside a sequence whose bytes are
// well formed so far, so that a reader of pieces can wait for the rest; the
// value is judged only once the sequence is whole.
constexpr std::size_t kIncomplete = static_cast<std::size_t>(-1);
std::size_t Utf8Sequence(std::string_view s, std::size_t i, char32_t* cp = nullptr);

// Appends the UTF-8 form of a code point (not a surrogate, at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t cp);

// Appends `utf8` in lower case (Latin and Cyrillic), "ё" read as "е": how
// trainees' names and groups compare. A byte that is no UTF-8 stands for
// itself.
void AppendFolded(std::string& out, std::string_view utf8);

// Text order with each run of digits taken as its number, so that
// "Группа 2" comes before "Группа 10"; bytes compare as they are. Numbers
// that are equal ("02", "2") are told apart by their text.
bool NaturalLess(std::string_view a, std::string_view b);

// A literal of the program's own, given in UTF-8, as CP1251 bytes.
inline std::string Cp(std::string_view utf8) { return Cp1251FromUtf8(utf8); }

// A UTF-8 string literal as a template argument (CpText).
template <std::size_t N>
struct TUtf8Literal {
    constexpr TUtf8Literal(const char (&text)[N]) {
        for (std::size_t i = 0; i < N; ++i) Text[i] = text[i];
    }
    char Text[N] {};
};

// The system's fixed text `Utf8` in CP1251, converted once, the first time
// it is asked for: CpText<"Время истекло">().
template <TUtf8Literal Utf8>
const std::string& CpText() {
    static const std::string text = Cp(Utf8.Text);
    return text;
}

}  // namespace gmdss
