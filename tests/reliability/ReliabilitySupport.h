#pragma once
// Shared by the reliability tests: scratch folders, whole-file reads and
// writes, a clock that stands still and the sample bank's bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "Clocks.h"
#include "Engine.h"
#include "HeadlessScreens.h"
#include "Paths.h"
#include "TempDir.h"
#include "Text.h"

namespace gmdss::reliability {

namespace fs = std::filesystem;

inline const std::string kSampleDir = GMDSS_SAMPLE_DIR;
// Bank file `file` by the 0..3 index the tables use.
inline const std::string& BankFile(int file) { return BankFiles()[static_cast<std::size_t>(file)]; }

// A folder of its own under the system's temporary folder, removed at the end.
class TScratch {
public:
    TScratch() : path_(testing::MakeTempFolder("gmdss-reliability")) {}
    ~TScratch() {
        std::error_code ec;
        // Give back any permission a test took away, so everything goes.
        constexpr fs::perms kOpen = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec;
        const fs::path root = PathFromUtf8(path_);
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            std::error_code ignored;
            if (it->is_directory(ec) && !it->is_symlink(ec)) fs::permissions(it->path(), kOpen, ignored);
        }
        fs::permissions(root, kOpen, ec);
        fs::remove_all(root, ec);
    }
    TScratch(const TScratch&) = delete;
    TScratch& operator=(const TScratch&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(PathFromUtf8(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

inline std::string SampleBytes(const std::string& name) { return ReadBytes(kSampleDir + "/" + name); }

// The UTF-8 name of the reports folder, as it stands on disk.
inline std::string ReportsFolderName() { return Utf8FromCp1251(Cp("Отчеты")); }

using testing::TStillClock;

// The engine over a bank folder, with windowless screens, as the course
// and question screens drive it.
struct TTrainer {
    explicit TTrainer(const std::string& bankDir) : Engine(Clock, Screens) {
        Screens.Attach(&Engine);
        Engine.BankDir = bankDir;
    }
    TStillClock Clock;
    THeadlessScreens Screens;
    TEngine Engine;
};

}  // namespace gmdss::reliability
