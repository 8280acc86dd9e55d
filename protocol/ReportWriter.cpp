#include "ReportWriter.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "Errors.h"
#include "Text.h"

namespace gmdss {

int TReportFileSystem::Open(const std::string& path, int flags, unsigned mode) {
    return ::open(path.c_str(), flags, static_cast<mode_t>(mode));
}

long TReportFileSystem::Read(int fd, void* buffer, std::size_t size) { return ::read(fd, buffer, size); }

long TReportFileSystem::Write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }

int TReportFileSystem::Fsync(int fd) { return ::fsync(fd); }

int TReportFileSystem::Close(int fd) { return ::close(fd); }

int TReportFileSystem::Rename(const std::string& from, const std::string& to, bool replace) {
    if (replace) return ::rename(from.c_str(), to.c_str());
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // A file system without no-replace renames: check, then rename.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}

int TReportFileSystem::Unlink(const std::string& path) { return ::unlink(path.c_str()); }

TReportFileSystem& SystemFileSystem() {
    static TReportFileSystem fs;
    return fs;
}

namespace {

// Temporary names tried before giving up, and numbered report names.
constexpr int TempAttempts = 1000;
constexpr int NameAttempts = 10000;

enum class TExisting { Missing, Same, Different };

// How the file at `path` stands against `content`. A file that cannot be
// read counts as different, so it is never replaced.
TExisting CompareExisting(TReportFileSystem& fs, const std::string& path, const std::string& content) {
    const int fd = fs.Open(path, O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return errno == ENOENT ? TExisting::Missing : TExisting::Different;
    std::string held;
    char buffer[4096];
    bool readable = true;
    while (held.size() <= content.size()) {
        const long n = fs.Read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) readable = false;
        if (n <= 0) break;
        held.append(buffer, static_cast<std::size_t>(n));
    }
    fs.Close(fd);
    return readable && held == content ? TExisting::Same : TExisting::Different;
}

}  // namespace

std::string WriteReport(const TProtocolHeader& header, const TTestState& state, const std::string& baseDir) {
    return WriteReport(header, state, baseDir, SystemFileSystem());
}

std::string WriteReport(const TProtocolHeader& header, const TTestState& state, const std::string& baseDir,
                        TReportFileSystem& fs) {
    std::string content;
    for (const std::string& line : ReportLines(header, state)) content += line + "\r\n";

    const std::string prefix = baseDir.empty() || baseDir.back() == '/' ? baseDir : baseDir + "/";
    const std::string folder = prefix + Utf8FromCp1251(Cp("Отчеты"));
    const std::string firstTarget = prefix + Utf8FromCp1251(ReportFileName(header));

    // The temporary file: a dot-name no report can have, with a random part,
    // so files left behind by interrupted writes, however many, are stepped
    // over and never reused.
    std::string temp;
    int fd = -1;
    std::random_device entropy;
    for (int k = 1; k <= TempAttempts && fd < 0; ++k) {
        char suffix[17];
        std::snprintf(suffix, sizeof suffix, "%08x%08x", entropy(), entropy());
        temp = folder + "/.report-" + suffix + ".tmp";
        fd = fs.Open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) throw InOutErrorFromErrno(errno, firstTarget);
    }
    if (fd < 0) throw InOutErrorFromErrno(EEXIST, firstTarget);

    auto fail = [&](int err) -> EInOutError {
        if (fd >= 0) fs.Close(fd);
        fs.Unlink(temp);
        return InOutErrorFromErrno(err, firstTarget);
    };

    std::size_t done = 0;
    while (done < content.size()) {
        const long n = fs.Write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw fail(errno);
        if (n == 0) throw fail(ENOSPC);
        done += static_cast<std::size_t>(n);
    }
    if (fs.Fsync(fd) != 0) throw fail(errno);
    const int closing = fd;
    fd = -1;
    if (fs.Close(closing) != 0) throw fail(errno);

    for (int number = 1; number <= NameAttempts; ++number) {
        const std::string name = ReportFileNameNumbered(header, number);
        const std::string target = prefix + Utf8FromCp1251(name);
        const TExisting existing = CompareExisting(fs, target, content);
        if (existing == TExisting::Different) continue;
        if (fs.Rename(temp, target, existing == TExisting::Same) == 0) return name;
        // Taken between the look and the rename: try the next number.
        if (errno == EEXIST) continue;
        throw fail(errno);
    }
    throw fail(EEXIST);
}

}  // namespace gmdss
