#pragma once
// Shared by the launcher tests: a copy of the sample bank to break, an
// installed tree with a stand-in trainer, and dialogs and an exec that
// only record what they are asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Launcher.h"
#include "TempDir.h"
#include "TestState.h"

namespace gmdss::launcher::testing {

namespace fs = std::filesystem;
using gmdss::testing::TTempDir;

inline std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The four sample files in `dir`, with an empty "Отчеты" when asked.
inline void CopySample(const fs::path& dir, bool reports = true) {
    fs::create_directories(dir);
    for (const std::string& name : BankFiles()) fs::copy_file(fs::path(GMDSS_SAMPLE_DIR) / name, dir / name);
    if (reports) fs::create_directory(dir / "Отчеты");
}

// Whether a file can be made in `dir`: permission bits do not hold for a
// process that can override them.
inline bool CanCreateIn(const fs::path& dir) {
    const fs::path probe = dir / "probe";
    std::ofstream out(probe);
    if (!out) return false;
    out.close();
    fs::remove(probe);
    return true;
}

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// An installed tree under `root`: bin/ with a trainer that is an executable
// shell script, and the sample bank where the launcher looks for it.
struct TInstalledTree {
    explicit TInstalledTree(const fs::path& root) : Root(root), Bin(root / "bin") {
        fs::create_directories(Bin);
        // The stand-in tells who it is, where it runs and what it was given.
        WriteBytes(Bin / "gmdss-trainer",
                   "#!/bin/sh\nprintf '%s\\n' \"$$\" \"$(pwd -P)\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done\n");
        fs::permissions(Bin / "gmdss-trainer", fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        Sample = (Bin / GMDSS_SAMPLE_FROM_BIN).lexically_normal();
        CopySample(Sample, false);
    }
    TInstall Install() const { return {Bin.string(), GMDSS_SAMPLE_FROM_BIN}; }

    fs::path Root;
    fs::path Bin;
    fs::path Sample;
};

class TRecordingDialogs : public ILaunchDialogs {
public:
    bool StartAnyway(const std::string& problems) override {
        Problems.push_back(problems);
        return Answer;
    }
    void ShowFailure(const std::string& text) override { Failures.push_back(text); }

    bool Answer = false;
    std::vector<std::string> Problems;
    std::vector<std::string> Failures;
};

struct TExecCall {
    std::string Trainer;
    std::string Dir;
    std::vector<std::string> Args;
};

// An exec that records its call and returns.
struct TRecordingExec {
    std::vector<TExecCall> Calls;
    TExec Exec() {
        return [this](const std::string& trainer, const std::string& dir, const std::vector<std::string>& args) {
            Calls.push_back({trainer, dir, args});
        };
    }
};

}  // namespace gmdss::launcher::testing
