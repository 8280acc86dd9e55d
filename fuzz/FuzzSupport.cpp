#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "SystemCall.h"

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

std::string MakeScratchDir() {
    std::string base = "/dev/shm";
    struct stat st {};
    if (::stat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || ::access(base.c_str(), W_OK) != 0) {
        base = std::filesystem::temp_directory_path().string();
    }
    std::string pattern = base + "/gmdss-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    static const std::string made = pattern;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(made, ec);
    });
    return pattern;
}

}  // namespace

const std::string& ScratchDir() {
    static const std::string dir = MakeScratchDir();
    return dir;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot write " + path);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = RetryOnInterrupt([&] { return ::write(fd, bytes.data() + done, bytes.size() - done); });
        if (n <= 0) {
            ::close(fd);
            throw std::runtime_error("cannot write " + path);
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

std::string ReadFile(const std::string& path) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot read " + path);
    char buffer[65536];
    for (;;) {
        const ssize_t n = RetryOnInterrupt([&] { return ::read(fd, buffer, sizeof buffer); });
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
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
