#pragma once
// A folder of its own under the system's temporary folder, removed at the
// end, and the names a folder holds; shared by the test suites that write
// bank files or reports. Paths are UTF-8, as the code under test takes them.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "Paths.h"

namespace gmdss::testing {

// A new, empty folder named `prefix` and a random part, in `parent` (by
// default the system's temporary folder); its path. Throws when none can
// be made there.
inline std::string MakeTempFolder(const std::string& prefix, const std::string& parent = "") {
    const std::filesystem::path in = parent.empty() ? std::filesystem::temp_directory_path() : PathFromUtf8(parent);
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char part[16];
        std::snprintf(part, sizeof part, "-%08x", entropy());
        const std::filesystem::path path = in / PathFromUtf8(prefix + part);
        std::error_code ec;
        if (std::filesystem::create_directory(path, ec)) return Utf8FromPath(path);
    }
    throw std::runtime_error("cannot make a temporary folder");
}

// The names in `folder` as the file system lists them, in UTF-8, sorted.
inline std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(PathFromUtf8(folder)))
        names.push_back(Utf8FromPath(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

class TTempDir {
public:
    explicit TTempDir(const std::string& prefix = "gmdss-test") : path_(MakeTempFolder(prefix)) {}
    ~TTempDir() {
        std::error_code ec;
        std::filesystem::remove_all(PathFromUtf8(path_), ec);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // A fixture's file inside the test's own folder: written directly, since
    // the test sets the stage that the program's output path is tried on.
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(PathFromUtf8(File(name)), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(PathFromUtf8(File(name)), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(PathFromUtf8(File(name))); }

private:
    std::string path_;
};

}  // namespace gmdss::testing
