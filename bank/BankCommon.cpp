/*
 * Collects the helpers the bank commands share: joining and testing paths through std::filesystem,
 * quoting CP1251 or UTF-8 text for messages, streaming CP1251 text to UTF-8 output, telling UTF-8
 * Cyrillic from CP1251, and finding a topic box by its letter. Both quoting functions cut the text
 * first and convert or escape only the kept part, so a huge line costs no more than its excerpt.
 * Visible, shared by both, keeps control bytes from breaking a message across lines.
 */
#include "BankCommon.h"

#include <algorithm>
#include <filesystem>

#include "Paths.h"
#include "TestState.h"
#include "Text.h"

namespace gmdss::bank {

std::string JoinPath(const std::string& dir, const std::string& name) {
    return Utf8FromPath(PathFromUtf8(dir) / PathFromUtf8(name));
}

bool IsDirectory(const std::string& path) {
    // The error_code overload makes a missing or unreadable path give false instead of throwing.
    std::error_code ignored;
    return std::filesystem::is_directory(PathFromUtf8(path), ignored);
}

namespace {

// Control bytes shown as their pictures (U+2400..U+2421), so that a line
// end or a byte 26 inside an excerpt stays on the message's line.
std::string Visible(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            AppendUtf8(out, b == 0x7F ? 0x2421 : 0x2400 + b);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

std::string Quote(std::string_view cp1251, std::size_t max) {
    // CP1251 is one byte per character, so cutting at `max` bytes before conversion keeps exactly
    // `max` characters.
    std::string out = "«" + Visible(Utf8FromCp1251(cp1251.substr(0, max)));
    if (cp1251.size() > max)
        out += "…» (всего " + std::to_string(cp1251.size()) + " байт)";
    else
        out += "»";
    return out;
}

std::string QuoteUtf8(std::string_view utf8, std::size_t max) {
    if (utf8.size() <= max) return "«" + Visible(utf8) + "»";
    std::size_t cut = max;
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
    return "«" + Visible(utf8.substr(0, cut)) + "…» (всего " + std::to_string(utf8.size()) + " байт)";
}

void WriteCp1251(std::ostream& out, std::string_view cp1251) {
    constexpr std::size_t kPiece = 64 * 1024;
    // Single-byte CP1251 cannot split a character at a 64 KiB piece boundary.
    for (std::size_t at = 0; at < cp1251.size(); at += kPiece) out << Utf8FromCp1251(cp1251.substr(at, kPiece));
}

bool LooksUtf8(std::string_view bytes) {
    bool cyrillic = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t len = Utf8Sequence(bytes, i);
        // Malformed bytes, or a sequence cut off by the end, mean not UTF-8.
        if (len == 0 || len == kIncomplete) return false;
        if (len == 2 && (bytes[i] == '\xD0' || bytes[i] == '\xD1')) cyrillic = true;
        i += len;
    }
    return cyrillic;
}

int BoxOf(char c) {
    const auto& boxes = TopicBoxes();
    const auto box = std::find_if(boxes.begin(), boxes.end(), [c](const TTopicBox& b) { return b.Letter == c; });
    // The index follows the order of TopicBoxes().
    return box == boxes.end() ? -1 : static_cast<int>(box - boxes.begin());
}

}  // namespace gmdss::bank
