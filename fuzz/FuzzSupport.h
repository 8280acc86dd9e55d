#pragma once
// Shared by the fuzz targets. The same target code runs under libFuzzer
// (fuzz/run.sh) and under the replay driver of the ordinary test run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The checking code of a target is not the code under test: leaving it out
// of the coverage instrumentation keeps its branches from steering the
// search and makes each execution cheaper.
#if defined(__clang__)
#define FUZZ_ORACLE __attribute__((no_sanitize("coverage")))
#else
#define FUZZ_ORACLE
#endif

namespace gmdss::fuzz {

// Parts of one input are separated by this byte sequence; the sample bank
// never holds it.
extern const std::string kSeparator;

// Splits `size` bytes at kSeparator into exactly `parts` pieces: missing
// pieces are empty, the last piece keeps any further separators.
std::vector<std::string> SplitInput(const std::uint8_t* data, std::size_t size, std::size_t parts);

// Reads control values off the front of an input; zero once it runs out.
class TControl {
public:
    TControl(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint32_t Bits(int bytes) {
        std::uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v = (v << 8) | Byte();
        return v;
    }
    std::size_t Used() const { return pos_ < size_ ? pos_ : size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A folder of this process for the files a target writes, on a memory file
// system where there is one. Made on first use.
const std::string& ScratchDir();
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// The lines of a bank or answer file by the rules, written independently of
// the engine's reader: the text ends at the first byte 26; a line ends at a
// CR, and an LF right after the CR belongs to the line end.
FUZZ_ORACLE std::vector<std::string> ModelLines(const std::string& bytes);

// A small generator for the choices a target makes from one control byte.
class TChoices {
public:
    explicit TChoices(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint32_t Next(std::uint32_t n) {  // 0..n-1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<std::uint32_t>(state_ % n);
    }

private:
    std::uint64_t state_;
};

[[noreturn]] void Fail(const char* condition, const char* file, int line);

}  // namespace gmdss::fuzz

// A broken expectation is a finding: abort, so that libFuzzer (or the
// replay driver's test) stops on the input.
#define FUZZ_CHECK(cond) ((cond) ? (void)0 : ::gmdss::fuzz::Fail(#cond, __FILE__, __LINE__))
