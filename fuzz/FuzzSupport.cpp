#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "Paths.h"
#include "TempDir.h"

namespace gmdss::fuzz {

const std::string kSeparator("\0\xFF\x01#", 4);

std::vector<std::string> SplitInput(const std::uint8_t* data, std::size_t size, std::size_t parts) {
    const std::string all(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> out;
    std::size_t start = 0;
    while (out.size() + 1 < parts) {
        const std::size_t at = all.find(kSeparator, start);
        if (at == std::string::npos) break;
        out.push_back(all.substr(start, at - start));
        start = at + kSeparator.size();
    }
    out.push_back(start <= all.size() ? all.substr(start) : std::string());
    out.resize(parts);
    return out;
}

namespace {

// In memory where the system has a folder for it (Linux's /dev/shm),
// otherwise under the temporary folder.
std::string MakeScratchDir() {
    const std::filesystem::path shm = "/dev/shm";
    std::string folder;
    try {
        if (shm.is_absolute()) folder = testing::MakeTempFolder("gmdss-fuzz", "/dev/shm");
    } catch (const std::exception&) {
    }
    if (folder.empty()) folder = testing::MakeTempFolder("gmdss-fuzz");
    static const std::string made = folder;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(PathFromUtf8(made), ec);
    });
    return folder;
}

}  // namespace

const std::string& ScratchDir() {
    static const std::string dir = MakeScratchDir();
    return dir;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(PathFromUtf8(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

FUZZ_ORACLE std::vector<std::string> ModelLines(const std::string& bytes) {
    const std::string text = bytes.substr(0, bytes.find('\x1A'));
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t cr = text.find('\r', i);
        if (cr == std::string::npos) {
            lines.push_back(text.substr(i));
            break;
        }
        lines.push_back(text.substr(i, cr - i));
        i = cr + 1;
        if (i < text.size() && text[i] == '\n') ++i;
    }
    return lines;
}

void Fail(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: expectation broken: %s\n", file, line, condition);
    std::abort();
}

}  // namespace gmdss::fuzz
