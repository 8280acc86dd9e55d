/*
 * Converts text between UTF-8 and CP1251, decodes and encodes single UTF-8 sequences, and orders
 * and folds names for comparison. Utf8Sequence is the one decoder: Cp1251FromUtf8 and AppendFolded
 * walk their input with it, and AppendUtf8 writes code points back out. The constant kHigh table
 * serves both directions: Utf8FromCp1251 indexes it by byte, and ByteOf searches its first 64
 * entries for the reverse. NaturalLess uses DigitRun to compare digit runs by length and then by
 * text.
 */
#include "Text.h"

#include <algorithm>
#include <array>

namespace gmdss {

namespace {

// Unicode code points of bytes 0x80..0xFF; 0 marks the one unassigned byte.
constexpr std::array<char32_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

// The CP1251 byte of a code point, or -1 when it has none.
int ByteOf(char32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    // The 64 letters are contiguous in both encodings, so arithmetic replaces the search: U+0410
    // gives 0xC0 and U+044F gives 0xFF.
    if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(cp - 0x0410 + 0xC0);
    // Bytes 0xC0..0xFF are the letters above; search 0x80..0xBF only.
    const auto end = kHigh.begin() + 0x40;
    // Code point 0 returned early above, so the 0 that marks the unassigned byte can never be
    // matched here.
    const auto at = std::find(kHigh.begin(), end, cp);
    return at == end ? -1 : static_cast<int>(0x80 + (at - kHigh.begin()));
}

}  // namespace

std::size_t Utf8Sequence(std::string_view s, std::size_t i, char32_t* cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        if (cp) *cp = b0;
        return 1;
    }
    std::size_t len;
    char32_t value;
    char32_t min;
    // Lead bytes 0xC0, 0xC1 and 0xF5..0xF7 pass this test but are rejected below by the range
    // check; for example C0 80 decodes to 0, below min 0x80, so it returns 0.
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, value = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, value = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, value = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    for (std::size_t k = 1; k < len; ++k) {
        // Only the bytes present so far have been checked, and the value is not judged yet, so an
        // overlong prefix cut short also gives kIncomplete.
        if (i + k >= s.size()) return kIncomplete;
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        value = (value << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, values past U+10FFFF and UTF-16 surrogates.
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    if (cp) *cp = value;
    return len;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // U+0416: 0x416 >> 6 is 0x10, giving 0xD0, and 0x416 & 0x3F is 0x16, giving 0x96.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        // There is no range check here; a value past U+10FFFF breaks the precondition and yields
        // bytes that Utf8Sequence would reject.
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Cp1251FromUtf8(std::string_view utf8, std::size_t* firstBad) {
    std::string out;
    out.reserve(utf8.size());
    if (firstBad) *firstBad = std::string::npos;
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = 0;
        const std::size_t len = Utf8Sequence(utf8, i, &cp);
        const bool wellFormed = len != 0 && len != kIncomplete;
        const int byte = wellFormed ? ByteOf(cp) : -1;
        // Only the first offset is kept, counted in input bytes rather than in output characters.
        if (byte < 0 && firstBad && *firstBad == std::string::npos) *firstBad = i;
        out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
        // A malformed sequence counts one byte, so what follows still reads.
        i += wellFormed ? len : 1;
    }
    return out;
}

std::string Utf8FromCp1251(std::string_view cp1251) {
    std::string out;
    out.reserve(cp1251.size() * 2);
    for (char c : cp1251) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out.push_back(c);
        } else {
            char32_t cp = kHigh[b - 0x80];
            // A table entry of 0 marks the unassigned byte, which becomes U+FFFD.
            AppendUtf8(out, cp ? cp : char32_t {0xFFFD});
        }
    }
    return out;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The run of digits at `at`, without its leading zeros; `at` moves past it.
std::string_view DigitRun(std::string_view text, std::size_t& at) {
    while (at < text.size() && text[at] == '0' && at + 1 < text.size() && IsDigit(text[at + 1])) ++at;
    // Zeros are skipped only while a digit follows, so "000" keeps one "0" and "007" becomes "7".
    const std::size_t from = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    return text.substr(from, at - from);
}

}  // namespace

bool NaturalLess(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const std::string_view x = DigitRun(a, i);
            const std::string_view y = DigitRun(b, j);
            // Without leading zeros, the longer run is the larger number: "10" is greater than
            // "2".
            if (x.size() != y.size()) return x.size() < y.size();
            if (x != y) return x < y;
            continue;
        }
        if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    // One string is a prefix of the other, so the shorter one comes first.
    if (i < a.size() || j < b.size()) return j < b.size();
    // For "a02" against "a2", both runs read as "2"; the bytes then put "a02" first, since '0' is
    // less than '2'.
    return a < b;  // equal but for leading zeros
}

void AppendFolded(std::string& out, std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const std::size_t n = Utf8Sequence(utf8, i, &cp);
        // A malformed byte is copied unchanged and the scan moves on by one byte.
        if (n == 0 || n == kIncomplete) {
            out += utf8[i++];
            continue;
        }
        if (cp >= U'A' && cp <= U'Z')
            cp += 0x20;
        else if (cp >= 0x410 && cp <= 0x42F)  // А..Я
            cp += 0x20;
        else if (cp >= 0x400 && cp <= 0x40F)  // Ѐ..Џ, Ё among them
            cp += 0x50;
        // This runs after the shift above, so U+0401 first becomes 0x451 and then 0x435.
        if (cp == 0x451) cp = 0x435;  // ё is е
        AppendUtf8(out, cp);
        i += n;
    }
}

}  // namespace gmdss
