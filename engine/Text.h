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

// A literal of the program's own, given in UTF-8, as CP1251 bytes.
inline std::string Cp(std::string_view utf8) { return Cp1251FromUtf8(utf8); }

// Plain decimal, no leading zeros, no filler.
std::string IntToStr(long long value);

}  // namespace gmdss
