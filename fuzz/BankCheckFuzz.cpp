// gmdss-bank check over fuzzed bank and answer files: it must never crash
// or throw, its counts must be those the selection would take, its findings
// must point at lines the files have, and everything it prints must be
// well-formed UTF-8 for the terminal.
//
// Input: one control byte, then "Question.txt", "Ansver1.txt",
// "Ansver2.txt" and "Ansver3.txt", separated by kSeparator. Bit f of the
// control byte leaves file f out; bit 4 + f puts a folder in its place.
#include <array>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "TestState.h"
#include "BankTool.h"

using namespace gmdss;
using namespace gmdss::fuzz;

namespace {

const char* const kFiles[4] = {"Question.txt", "Ansver1.txt", "Ansver2.txt", "Ansver3.txt"};

FUZZ_ORACLE bool WellFormedUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t len;
        char32_t cp;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            cp = b & 0x07;
        } else {
            return false;
        }
        if (i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += len;
    }
    return true;
}

FUZZ_ORACLE int BoxOf(char c) {
    for (std::size_t b = 0; b < TopicBoxes().size(); ++b) {
        if (TopicBoxes()[b].Letter == c) return static_cast<int>(b);
    }
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    TControl control(data, size);
    const std::uint8_t layout = control.Byte();
    const std::size_t used = control.Used();
    const std::vector<std::string> parts = SplitInput(data + used, size - used, 4);

    // The folder stays from one input to the next; each of the four names
    // is brought to the state this input asks for.
    static const std::string dir = ScratchDir() + "/bank";
    static const bool made = fs::create_directory(dir);
    (void)made;
    std::array<bool, 4> present {};
    for (std::size_t f = 0; f < 4; ++f) {
        const std::string path = dir + "/" + kFiles[f];
        std::error_code ec;
        const bool isFolder = fs::is_directory(fs::symlink_status(path, ec));
        if (layout & (0x10u << f)) {
            if (!isFolder) {
                fs::remove(path, ec);
                fs::create_directory(path);
            }
        } else if (layout & (1u << f)) {
            fs::remove_all(path, ec);
        } else {
            if (isFolder) fs::remove_all(path, ec);
            WriteFile(path, parts[f]);
            present[f] = true;
        }
    }

    const bank::TCheckResult result = bank::CheckBank(dir);

    // Findings point at a file of the four and at a line it has.
    std::array<long long, 4> lines {};
    for (std::size_t f = 0; f < 4; ++f) lines[f] = present[f] ? static_cast<long long>(ModelLines(parts[f]).size()) : 0;
    std::size_t lastFile = 0;
    long long lastLine = 0;
    for (const bank::TFinding& finding : result.Findings) {
        std::size_t f = 0;
        while (f < 4 && finding.File != kFiles[f]) ++f;
        FUZZ_CHECK(f < 4);
        FUZZ_CHECK(finding.Line >= 0 && finding.Line <= lines[f] + 1);
        FUZZ_CHECK(f > lastFile || (f == lastFile && finding.Line >= lastLine));
        lastFile = f;
        lastLine = finding.Line;
        FUZZ_CHECK(WellFormedUtf8(finding.What) && WellFormedUtf8(finding.Effect));
    }
    FUZZ_CHECK(result.FindingCount() >= static_cast<long long>(result.Findings.size()));

    // The counts are those the selection passes take, before their limit.
    const std::string& bank = parts[0];
    const std::string visible = bank.substr(0, bank.find('\x1A'));
    const bool readable = present[0] && !bank.empty() && visible.find('\0') == std::string::npos;
    FUZZ_CHECK(result.BankRead == readable);
    std::array<std::array<int, 11>, 4> topics {};
    std::array<int, 4> levels {};
    if (readable) {
        for (const std::string& line : ModelLines(bank)) {
            if (line.size() < 3) continue;
            const char level = line[0];
            const char code = line[2];
            if (level == '1' || level == '2') {
                ++levels[static_cast<std::size_t>(level - '0')];
                if (code >= '0' && code <= '9')
                    ++topics[static_cast<std::size_t>(level - '0')]
                            [code == '0' ? 10 : static_cast<std::size_t>(code - '0')];
            }
            const int box = BoxOf(code);
            if (box >= 0) {
                ++levels[3];
                ++topics[3][static_cast<std::size_t>(box)];
            }
        }
    }
    FUZZ_CHECK(result.TopicLines == topics);
    FUZZ_CHECK(result.LevelLines == levels);

    std::ostringstream out;
    bank::PrintCheck(result, out);
    FUZZ_CHECK(!out.str().empty() && WellFormedUtf8(out.str()));
    return 0;
}
