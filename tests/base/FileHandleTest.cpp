// The owner of a descriptor closes it exactly once, and a moved-from owner
// closes nothing.
#include <gtest/gtest.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "FileHandle.h"
#include "FileIo.h"

namespace gmdss {
namespace {

// Closes nothing for real: records each descriptor closed, and fails the
// close of `failing` with EIO.
class TCloseLog : public TFileSystem {
public:
    int Close(int fd) override {
        Closed.push_back(fd);
        if (fd != Failing) return 0;
        errno = EIO;
        return -1;
    }
    std::vector<int> Closed;
    int Failing = -1;
};

TEST(FileHandle, ClosesItsFileOnceWhenItGoes) {
    TCloseLog fs;
    { const TFileHandle file(fs, 7); }
    { const TFileHandle failed(fs, -1); }
    { const TFileHandle none; }
    EXPECT_EQ(fs.Closed, std::vector<int> {7});
}

TEST(FileHandle, MovedFromClosesNothing) {
    TCloseLog fs;
    {
        TFileHandle first(fs, 7);
        TFileHandle second(std::move(first));
        EXPECT_FALSE(first.IsOpen());  // NOLINT(bugprone-use-after-move): the state a move leaves
        EXPECT_EQ(second.Fd(), 7);
        TFileHandle third(fs, 8);
        third = std::move(second);  // 8 goes now
        EXPECT_EQ(fs.Closed, std::vector<int> {8});
        EXPECT_EQ(third.Fd(), 7);
    }
    EXPECT_EQ(fs.Closed, (std::vector<int> {8, 7}));
}

TEST(FileHandle, CloseTellsTheFailureAndNeverClosesAgain) {
    TCloseLog fs;
    fs.Failing = 7;
    {
        TFileHandle file(fs, 7);
        EXPECT_EQ(file.Close(), EIO);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.Close(), 0);
    }
    EXPECT_EQ(fs.Closed, std::vector<int> {7});
}

TEST(FileHandle, GoingKeepsErrnoAsItWas) {
    TCloseLog fs;
    fs.Failing = 7;
    {
        const TFileHandle file(fs, 7);
        errno = ENOENT;
    }
    EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace gmdss
