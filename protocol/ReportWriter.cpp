#include "ReportWriter.h"

#include <cerrno>

#include "Errors.h"
#include "Text.h"

namespace gmdss {

namespace {

// Numbered report names tried before giving up.
constexpr int NameAttempts = 10000;

enum class TExisting { Missing, Same, Different };

// How the file at `path` stands against `content`. Report names are easy
// to foresee: the name is looked at before anything is opened, and only a
// plain file is (a pipe put there would hold the writer until someone
// read it). A link, a pipe, a device or a folder at the name, and a file
// that cannot be read, count as different, so they are never replaced.
TExisting CompareExisting(TFileSystem& fs, const std::string& path, const std::string& content) {
    TFileStatus named;
    if (fs.Status(path, named, false) != 0) return errno == ENOENT ? TExisting::Missing : TExisting::Different;
    if (named.Type != TFileType::Plain) return TExisting::Different;
    const TFileHandle file(fs, fs.OpenToCheck(path));  // never waits, should a pipe take the name meanwhile
    const int fd = file.Fd();
    if (fd < 0) return TExisting::Different;
    TFileStatus opened;
    if (fs.StatusOf(fd, opened) != 0 || opened.Type != TFileType::Plain ||
        (named.HasIdentity() && (opened.Device != named.Device || opened.Inode != named.Inode))) {
        return TExisting::Different;
    }
    std::string held;
    char buffer[4096];
    bool readable = true;
    while (held.size() <= content.size()) {
        const long n = fs.Read(fd, buffer, sizeof buffer);
        if (n < 0) readable = false;
        if (n <= 0) break;
        held.append(buffer, static_cast<std::size_t>(n));
    }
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
