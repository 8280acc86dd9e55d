#include "ReportWriter.h"

#include <cerrno>

#include "Errors.h"
#include "Text.h"

namespace gmdss {

namespace {

// Numbered report names tried before giving up.
constexpr int NameAttempts = 10000;

enum class TExisting { Missing, Same, Different };

// How the file at `path` stands against `content`. A file that cannot be
// read counts as different, so it is never replaced.
TExisting CompareExisting(TFileSystem& fs, const std::string& path, const std::string& content) {
    const int fd = fs.OpenRead(path);
    if (fd < 0) return errno == ENOENT ? TExisting::Missing : TExisting::Different;
    std::string held;
    char buffer[4096];
    bool readable = true;
    while (held.size() <= content.size()) {
        const long n = fs.Read(fd, buffer, sizeof buffer);
        if (n < 0) readable = false;
        if (n <= 0) break;
        held.append(buffer, static_cast<std::size_t>(n));
    }
    fs.Close(fd);
    return readable && held == content ? TExisting::Same : TExisting::Different;
}

}  // namespace

std::string WriteReport(const TProtocolHeader& header, const TTestState& state, const std::string& baseDir,
                        TFileSystem& fs) {
    std::string content;
    for (const std::string& line : ReportLines(header, state)) content += line + "\r\n";

    const std::string prefix = baseDir.empty() || baseDir.back() == '/' ? baseDir : baseDir + "/";
    const std::string folder = prefix + Utf8FromCp1251(ReportsFolder());
    const std::string firstTarget = prefix + Utf8FromCp1251(ReportFileName(header));
    auto check = [&](int err) {
        if (err != 0) throw InOutErrorFromErrno(err, firstTarget);
    };

    TAtomicFile file(fs);
    check(file.Create(folder, ".report-", ".tmp"));
    check(file.Write(content));
    check(file.Finish());
    for (int number = 1; number <= NameAttempts; ++number) {
        const std::string name = ReportFileNameNumbered(header, number);
        const std::string target = prefix + Utf8FromCp1251(name);
        const TExisting existing = CompareExisting(fs, target, content);
        if (existing == TExisting::Different) continue;
        const int err = file.Commit(target, existing == TExisting::Same);
        if (err == 0) return name;
        // Taken between the look and the rename: try the next number.
        if (err != EEXIST) check(err);
    }
    throw InOutErrorFromErrno(EEXIST, firstTarget);
}

}  // namespace gmdss
