// A program's output named on its command line: a plain file replaced
// whole, a device or a pipe written as it stands, a link followed to its
// file, and where an output lies against the files and folders being read.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include "OutputFile.h"
#include "Paths.h"
#include "TempDir.h"

namespace gmdss::testing {
namespace {

namespace fs = std::filesystem;

TEST(OutputFile, ANewNameOrAPlainFileTakesTheOutputWholeAndAFolderIsRefused) {
    TTempDir dir;
    ASSERT_EQ(WriteOutput(dir.File("new.csv"), "table", ".out-"), 0);
    EXPECT_EQ(dir.Read("new.csv"), "table");
    dir.Write("old.csv", "a much longer old table");
    ASSERT_EQ(WriteOutput(dir.File("old.csv"), "new", ".out-"), 0);
    EXPECT_EQ(dir.Read("old.csv"), "new");
    fs::create_directory(PathFromUtf8(dir.File("folder")));
    EXPECT_EQ(WriteOutput(dir.File("folder"), "x", ".out-"), EISDIR);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(PathFromUtf8(dir.Path()))) ++entries;
    EXPECT_EQ(entries, 3u) << "no temporary file left";
}

// By identity: another name of the same folder is no way round.
TEST(OutputFile, AnOutputIsFoundInsideAFolderUnderAnyOfItsNames) {
    TTempDir dir;
    fs::create_directories(PathFromUtf8(dir.File("read/sub")));
    dir.Write("read/sub/journal.csv", "rows");
    std::error_code ec;
    fs::create_directory_symlink(PathFromUtf8(dir.File("read")), PathFromUtf8(dir.File("alias")), ec);
    const bool links = !ec;
    fs::create_hard_link(PathFromUtf8(dir.File("read/sub/journal.csv")), PathFromUtf8(dir.File("copy.csv")), ec);
    const bool hardLinks = !ec;
    const struct {
        std::string Output;
        std::string Input;
        bool Within;
        std::vector<std::string> Inside;
    } cases[] = {
        {"read/sub/new.csv", "read", true, {"sub", "new.csv"}},
        {"read/sub/journal.csv", "read/sub/journal.csv", true, {}},
        {"copy.csv", "read/sub/journal.csv", hardLinks, {}},  // a hard link: the same file
        {"copy.csv", "read", false, {}},
        {"read/../other.csv", "read", false, {}},
        {"alias/sub/new.csv", "read", links,
         links ? std::vector<std::string> {"sub", "new.csv"} : std::vector<std::string> {}},
        {"read/sub/new.csv", "alias", links,
         links ? std::vector<std::string> {"sub", "new.csv"} : std::vector<std::string> {}},
    };
    for (const auto& c : cases) {
        TOutputPlace place;
        ASSERT_EQ(FindOutput(dir.File(c.Output), place), 0) << c.Output;
        std::vector<std::string> inside = {"stale"};
        EXPECT_EQ(OutputWithin(place, dir.File(c.Input), inside), c.Within) << c.Output << " in " << c.Input;
        EXPECT_EQ(inside, c.Inside) << c.Output << " in " << c.Input;
    }
}

#ifndef _WIN32

struct stat LinkStatus(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// The null device: a node of its own where the test may make one (root),
// so that a fault here replaces no device the system uses; otherwise
// /dev/null itself, which only root could replace.
std::string NullDevice(const TTempDir& dir) {
    const std::string own = dir.File("null-device");
    return ::mknod(own.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 ? own : "/dev/null";
}

TEST(OutputFile, ADeviceIsWrittenAsItStandsAndNeverReplaced) {
    TTempDir dir;
    const std::string device = NullDevice(dir);
    const struct stat before = LinkStatus(device);
    ASSERT_TRUE(S_ISCHR(before.st_mode));
    EXPECT_EQ(WriteOutput(device, "table", ".out-"), 0);
    // Through a link too, which stays a link.
    fs::create_symlink(PathFromUtf8(device), PathFromUtf8(dir.File("null")));
    EXPECT_EQ(WriteOutput(dir.File("null"), "table", ".out-"), 0);
    const struct stat after = LinkStatus(device);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    EXPECT_TRUE(S_ISLNK(LinkStatus(dir.File("null")).st_mode));
    EXPECT_EQ(fs::read_symlink(PathFromUtf8(dir.File("null"))), PathFromUtf8(device));
}

// The reader waits in its open until the output is opened for writing. A
// second name of the pipe lets the test end that wait whatever the writer
// did: should the pipe have been replaced, the reader gets no bytes and the
// test fails instead of hanging.
TEST(OutputFile, APipeIsWrittenToItsReaderAndStaysAPipe) {
    TTempDir dir;
    const std::string fifo = dir.File("out.csv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::link(fifo.c_str(), dir.File("watch").c_str()), 0);
    std::string got;
    std::thread reader([&] {
        const int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        char buffer[256];
        for (long n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
        ::close(fd);
    });
    EXPECT_EQ(WriteOutput(fifo, "table\r\n", ".out-"), 0);
    if (const int unblock = ::open(dir.File("watch").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); unblock >= 0)
        ::close(unblock);
    reader.join();
    EXPECT_EQ(got, "table\r\n");
    EXPECT_TRUE(S_ISFIFO(LinkStatus(fifo).st_mode));
}

TEST(OutputFile, ALinkStaysALinkAndItsFileTakesTheOutputKeepingItsMode) {
    TTempDir dir;
    fs::create_directory(PathFromUtf8(dir.File("data")));
    dir.Write("data/table.csv", "old table, longer");
    ASSERT_EQ(::chmod(dir.File("data/table.csv").c_str(), 0640), 0);
    fs::create_symlink("data/table.csv", PathFromUtf8(dir.File("link.csv")));
    fs::create_symlink("link.csv", PathFromUtf8(dir.File("chain.csv")));
    fs::create_symlink("data/missing.csv", PathFromUtf8(dir.File("dangling.csv")));
    const struct {
        std::string Link;
        std::string Target;
        std::string LinkText;
    } cases[] = {
        {"link.csv", "data/table.csv", "data/table.csv"},
        {"chain.csv", "data/table.csv", "link.csv"},
        {"dangling.csv", "data/missing.csv", "data/missing.csv"},  // made where the link leads
    };
    for (const auto& c : cases) {
        ASSERT_EQ(WriteOutput(dir.File(c.Link), "new " + c.Link, ".out-"), 0) << c.Link;
        EXPECT_TRUE(S_ISLNK(LinkStatus(dir.File(c.Link)).st_mode)) << c.Link;
        EXPECT_EQ(fs::read_symlink(PathFromUtf8(dir.File(c.Link))), fs::path(c.LinkText)) << c.Link;
        EXPECT_EQ(dir.Read(c.Target), "new " + c.Link) << c.Link;
    }
    EXPECT_EQ(LinkStatus(dir.File("data/table.csv")).st_mode & 07777, 0640u);
}

#endif

}  // namespace
}  // namespace gmdss::testing
