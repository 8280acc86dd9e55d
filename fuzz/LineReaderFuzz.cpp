// The line reader against the line rules: every byte sequence reads as the
// lines the rules give, however the lines fall across the reader's blocks.
//
// Input: one control byte, two bytes for the padding, then the file. With
// bit 0 of the control byte, lines of "x" are put in front so that the
// file's own bytes straddle the reader's 64 KiB block boundary; the last of
// them runs on into the file's first line.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "LineReader.h"

using namespace gmdss;
using namespace gmdss::fuzz;

namespace {

constexpr std::size_t kBlock = 64 * 1024;

// Reads every line, as the passes do: test for the end, then read.
std::vector<std::string> ReadAll(TLineReader& reader, bool reuse) {
    std::vector<std::string> lines;
    std::string line = "left over";
    while (!reader.AtEnd()) {
        if (reuse) {
            reader.ReadLine(line);
            lines.push_back(line);
        } else {
            lines.push_back(reader.ReadLine());
        }
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TControl control(data, size);
    const std::uint8_t flags = control.Byte();
    const std::uint32_t shift = control.Bits(2) % 600;
    std::string content(reinterpret_cast<const char*>(data) + control.Used(), size - control.Used());
    if (flags & 1) {
        std::string pad;
        while (pad.size() < kBlock - shift) pad += std::string(998, 'x') + "\r\n";
        pad.resize(kBlock - shift);
        content.insert(0, pad);
    }

    const std::string path = ScratchDir() + "/lines.txt";
    WriteFile(path, content);
    const std::vector<std::string> expected = ModelLines(content);

    TLineReader reader;
    reader.Open(path);
    FUZZ_CHECK(ReadAll(reader, flags & 2) == expected);

    // At the end, reads give empty lines and stay at the end, as the answer
    // lookup's five reads without an end test rely on.
    for (int i = 0; i < 3; ++i) {
        FUZZ_CHECK(reader.ReadLine().empty());
        std::string line = "left over";
        reader.ReadLine(line);
        FUZZ_CHECK(line.empty());
        FUZZ_CHECK(reader.AtEnd());
    }

    // The same reader opened again starts afresh.
    if (flags & 4) {
        reader.Open(path);
        FUZZ_CHECK(ReadAll(reader, !(flags & 2)) == expected);
    }
    reader.Close();
    FUZZ_CHECK(reader.AtEnd());
    return 0;
}
