// gmdss-bank normalize: UTF-8 or CP1251 with any line ends in, CP1251
// with CR LF out, written whole or not at all.
#include <algorithm>
#include <cstring>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "NoPermissionOverride.h"
#endif

#include "BankFixture.h"

namespace gmdss::bank::testing {
namespace {

const std::string kText = "001\nЧто означает «Мэйдэй» — сигнал № 1?\r\nБедствие\n\nЛ. Ёлка, ё\n";

// Files in the folder other than `keep`: leftovers of a temporary file.
std::vector<std::string> Others(const TTempDir& dir, const std::vector<std::string>& keep) {
    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator(PathFromUtf8(dir.Path()))) {
        const std::string name = Utf8FromPath(entry.path().filename());
        if (std::find(keep.begin(), keep.end(), name) == keep.end()) others.push_back(name);
    }
    return others;
}

TEST(BankNormalize, Utf8WithMixedLineEndsBecomesCp1251WithCrLfAndBack) {
    TTempDir dir;
    dir.Write("in.txt", "\xEF\xBB\xBF" + kText + "последняя без конца");
    const TRun run = RunTool({"normalize", dir.File("in.txt"), dir.File("out.txt")});
    ASSERT_EQ(run.Code, ExitClean) << run.Err;
    const std::string expected =
        Cp("001\r\nЧто означает «Мэйдэй» — сигнал № 1?\r\nБедствие\r\n\r\nЛ. Ёлка, ё\r\nпоследняя без конца\r\n");
    EXPECT_EQ(dir.Read("out.txt"), expected);
    EXPECT_NE(run.Out.find("6 строк"), std::string::npos) << run.Out;

    // Already CP1251 with CR LF: nothing changes.
    ASSERT_EQ(RunTool({"normalize", dir.File("out.txt"), dir.File("again.txt")}).Code, ExitClean);
    EXPECT_EQ(dir.Read("again.txt"), expected);
    EXPECT_EQ(Others(dir, {"in.txt", "out.txt", "again.txt"}), std::vector<std::string> {});
}

TEST(BankNormalize, Cp1251WithBareLineFeedsGetsCrLfOnly) {
    TTempDir dir;
    dir.Write("in.txt", Cp("Вопрос\nОтвет\r\n") + "\x98\n");  // 0x98 has no character: kept as it is
    ASSERT_EQ(RunTool({"normalize", dir.File("in.txt"), dir.File("out.txt")}).Code, ExitClean);
    EXPECT_EQ(dir.Read("out.txt"), Cp("Вопрос\r\nОтвет\r\n") + "\x98\r\n");
}

TEST(BankNormalize, Cp1251AfterAByteOrderMarkLosesTheMark) {
    TTempDir dir;
    dir.Write("in.txt", "\xEF\xBB\xBF" + Cp("001\r\nВопрос\r\n"));
    ASSERT_EQ(RunTool({"normalize", dir.File("in.txt"), dir.File("out.txt")}).Code, ExitClean);
    EXPECT_EQ(dir.Read("out.txt"), Cp("001\r\nВопрос\r\n"));
}

// Where two texts first differ (npos: nowhere): a long text that fails is
// not printed whole.
std::size_t FirstDifference(const std::string& a, const std::string& b) {
    const auto [at, other] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return at == a.end() && other == b.end() ? std::string::npos : static_cast<std::size_t>(at - a.begin());
}

// The input is read in chunks (64 KiB). Eleven bytes of UTF-8 repeat over
// more than one chunk, and a prefix of 0 to 10 bytes moves each chunk
// boundary through every byte of them: inside a two- and a three-byte
// character, between the CR and the LF of a CR LF, after a lone CR. The
// CP1251 form of the same text repeats every 7 bytes.
TEST(BankNormalize, ChunkBoundaryMayFallInsideACharacterOrALineEnd) {
    std::string utf8;
    std::string cp1251;
    std::string expected;
    for (int i = 0; i < 10000; ++i) {
        utf8 += "ж\r\n—\rё\n";
        cp1251 += Cp("ж\r\n—\rё\n");
        expected += Cp("ж\r\n—\r\nё\r\n");
    }
    TTempDir dir;
    for (std::size_t prefix = 0; prefix < 11; ++prefix) {
        const std::string pad(prefix, 'x');
        for (const std::string& input : {pad + utf8 + "аб", pad + cp1251 + Cp("аб")}) {
            dir.Write("in.txt", input);
            const TRun run = RunTool({"normalize", dir.File("in.txt"), dir.File("out.txt")});
            ASSERT_EQ(run.Code, ExitClean) << prefix << run.Err;
            EXPECT_EQ(FirstDifference(dir.Read("out.txt"), pad + expected + Cp("аб\r\n")), std::string::npos) << prefix;
            EXPECT_NE(run.Out.find(": 30001 строк"), std::string::npos) << prefix << run.Out;
        }
        // Lines and columns are counted across the boundaries too.
        dir.Write("in.txt", pad + utf8 + "аб≤");
        const TRun run = RunTool({"normalize", dir.File("in.txt"), dir.File("refused.txt")});
        EXPECT_EQ(run.Code, ExitProblems) << prefix;
        EXPECT_NE(run.Err.find("строка 30001, столбец 3: символа «≤»"), std::string::npos) << prefix << run.Err;
        EXPECT_FALSE(dir.Exists("refused.txt")) << prefix;
    }
}

TEST(BankNormalize, CharacterWithoutCp1251FormIsRefusedWithLineAndColumn) {
    const struct {
        std::string Input;
        std::string Message;
    } cases[] = {
        {"Первая\r\nДа ≤ нет\n", "строка 2, столбец 4: символа «≤» (U+2264) нет в CP1251"},
        // The column goes on counting across chunks (64 KiB) of one line.
        {"ж\n" + std::string(70000, 'x') + "ё≤", "строка 2, столбец 70002: символа «≤» (U+2264) нет в CP1251"},
    };
    for (const auto& c : cases) {
        TTempDir dir;
        dir.Write("in.txt", c.Input);
        const TRun run = RunTool({"normalize", dir.File("in.txt"), dir.File("out.txt")});
        EXPECT_EQ(run.Code, ExitProblems);
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
        EXPECT_FALSE(dir.Exists("out.txt"));
        EXPECT_EQ(Others(dir, {"in.txt"}), std::vector<std::string> {});
    }
}

TEST(BankNormalize, RefusedCharacterLeavesAnExistingOutAsItWas) {
    TTempDir dir;
    dir.Write("in.txt", "ok\n😀\n");
    dir.Write("out.txt", "old");
    EXPECT_EQ(RunTool({"normalize", dir.File("in.txt"), dir.File("out.txt")}).Code, ExitProblems);
    EXPECT_EQ(dir.Read("out.txt"), "old");
}

TEST(BankNormalize, BinaryInputIsRefused) {
    TTempDir dir;
    dir.Write("in.txt", std::string("ab\0cd\n", 6));
    const TRun run = RunTool({"normalize", dir.File("in.txt"), dir.File("out.txt")});
    EXPECT_EQ(run.Code, ExitProblems);
    EXPECT_FALSE(dir.Exists("out.txt"));
}

TEST(BankNormalize, SameFileIsRefusedUnlessInPlace) {
    TTempDir dir;
    dir.Write("in.txt", "строка\n");
    std::filesystem::create_hard_link(PathFromUtf8(dir.File("in.txt")), PathFromUtf8(dir.File("link.txt")));
    for (const std::string out : {"in.txt", "link.txt"}) {
        const TRun run = RunTool({"normalize", dir.File("in.txt"), dir.File(out)});
        EXPECT_EQ(run.Code, ExitCannotRun) << out;
        EXPECT_NE(run.Err.find("--in-place"), std::string::npos);
        EXPECT_EQ(dir.Read("in.txt"), "строка\n");
    }
    ASSERT_EQ(RunTool({"normalize", dir.File("in.txt"), dir.File("in.txt"), "--in-place"}).Code, ExitClean);
    EXPECT_EQ(dir.Read("in.txt"), Cp("строка\r\n"));
}

// Permission bits are POSIX: a Windows file takes its access from its
// folder, which the new file shares.
#ifndef _WIN32
TEST(BankNormalize, OutKeepsItsPermissions) {
    TTempDir dir;
    dir.Write("in.txt", "a\n");
    dir.Write("out.txt", "");
    ::chmod(dir.File("out.txt").c_str(), 0640);
    ASSERT_EQ(RunTool({"normalize", dir.File("in.txt"), dir.File("out.txt")}).Code, ExitClean);
    struct stat st {};
    ASSERT_EQ(::stat(dir.File("out.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}
#endif

#ifndef _WIN32
struct stat LinkStatus(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// A link is followed to its file, which takes the text; the link stays.
TEST(BankNormalize, InPlaceThroughALinkConvertsItsFileAndTheLinkStays) {
    TTempDir dir;
    dir.Write("Question.txt", "строка\n");
    ::chmod(dir.File("Question.txt").c_str(), 0640);
    std::filesystem::create_symlink("Question.txt", PathFromUtf8(dir.File("link.txt")));
    const TRun refused = RunTool({"normalize", dir.File("Question.txt"), dir.File("link.txt")});
    EXPECT_EQ(refused.Code, ExitCannotRun);
    EXPECT_NE(refused.Err.find("--in-place"), std::string::npos) << refused.Err;
    ASSERT_EQ(RunTool({"normalize", dir.File("link.txt"), dir.File("link.txt"), "--in-place"}).Code, ExitClean);
    EXPECT_TRUE(S_ISLNK(LinkStatus(dir.File("link.txt")).st_mode));
    EXPECT_EQ(dir.Read("Question.txt"), Cp("строка\r\n"));
    EXPECT_EQ(LinkStatus(dir.File("Question.txt")).st_mode & 07777, 0640u);
    EXPECT_EQ(Others(dir, {"Question.txt", "link.txt"}), std::vector<std::string> {});
}

// Root replaces a file of the trainees' group with one of the same owner,
// group and mode, in place or not.
TEST(BankNormalize, OutKeepsItsOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root gives a file another owner";
    const struct {
        uid_t Owner;
        gid_t Group;
        bool InPlace;
    } cases[] = {{0, 65534, false}, {0, 65534, true}, {65534, 65534, false}, {65534, 0, true}};
    for (const auto& c : cases) {
        TTempDir dir;
        dir.Write("in.txt", "строка\n");
        const std::string out = c.InPlace ? dir.File("in.txt") : dir.File("out.txt");
        if (!c.InPlace) dir.Write("out.txt", "");
        ASSERT_EQ(::chown(out.c_str(), c.Owner, c.Group), 0);
        ASSERT_EQ(::chmod(out.c_str(), 0640), 0);
        std::vector<std::string> args = {"normalize", dir.File("in.txt"), out};
        if (c.InPlace) args.push_back("--in-place");
        ASSERT_EQ(RunTool(args).Code, ExitClean) << c.Owner << ":" << c.Group;
        const struct stat st = LinkStatus(out);
        EXPECT_EQ(st.st_uid, c.Owner);
        EXPECT_EQ(st.st_gid, c.Group);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
}

// A trainee may not make files in the bank's folder: the reason is said in
// Russian, the system's own words beside it.
TEST(BankNormalize, AReadOnlyFolderIsRefusedWithTheReasonInRussian) {
    TTempDir dir;
    dir.Write("Question.txt", "строка\n");
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
    std::vector<TRun> runs;
    {
        gmdss::testing::TNoPermissionOverride trainee;
        if (!trainee.Dropped() && ::geteuid() == 0) {
            ::chmod(dir.Path().c_str(), 0755);
            GTEST_SKIP() << "root keeps its way past permission bits here";
        }
        runs.push_back(RunTool({"normalize", dir.File("Question.txt"), dir.File("Question.txt"), "--in-place"}));
        runs.push_back(RunTool({"normalize", dir.File("Question.txt"), dir.File("out.txt")}));
    }
    ::chmod(dir.Path().c_str(), 0755);
    for (const auto& [run, out] :
         {std::pair {runs[0], dir.File("Question.txt")}, std::pair {runs[1], dir.File("out.txt")}}) {
        EXPECT_EQ(run.Code, ExitCannotRun);
        EXPECT_EQ(run.Err, "gmdss-bank normalize: «" + out + "» не записан: нет права создавать файлы в папке «" +
                               dir.Path() + "», а новый файл пишется в ней рядом со старым и заменяет его (" +
                               std::strerror(EACCES) + ")\n");
    }
    EXPECT_EQ(dir.Read("Question.txt"), "строка\n");
}

// A device or a pipe is written as it stands; what would be refused is
// refused before the first byte, since nothing written there comes back.
TEST(BankNormalize, ADeviceOrAPipeTakesTheTextAsItStands) {
    TTempDir dir;
    dir.Write("in.txt", "строка\n");
    dir.Write("bad.txt", "строка\nда ≤ нет\n");
    std::string device = dir.File("null");
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) device = "/dev/null";
    EXPECT_EQ(RunTool({"normalize", dir.File("in.txt"), device}).Code, ExitClean);
    EXPECT_TRUE(S_ISCHR(LinkStatus(device).st_mode));

    // The reader is there before the writer, so that nothing waits.
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
    const int reader = ::open(dir.File("pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    auto drain = [reader] {
        std::string got;
        char buffer[256];
        for (long n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
        return got;
    };
    const TRun bad = RunTool({"normalize", dir.File("bad.txt"), dir.File("pipe")});
    EXPECT_EQ(bad.Code, ExitProblems);
    EXPECT_NE(bad.Err.find("строка 2, столбец 4: символа «≤»"), std::string::npos) << bad.Err;
    EXPECT_EQ(drain(), "");
    EXPECT_EQ(RunTool({"normalize", dir.File("in.txt"), dir.File("pipe")}).Code, ExitClean);
    EXPECT_EQ(drain(), Cp("строка\r\n"));
    ::close(reader);
    EXPECT_TRUE(S_ISFIFO(LinkStatus(dir.File("pipe")).st_mode));
}
#endif

TEST(BankNormalize, BadArgumentsCannotRun) {
    TTempDir dir;
    dir.Write("in.txt", "a\n");
    EXPECT_EQ(RunTool({"normalize", dir.File("in.txt")}).Code, ExitCannotRun);
    EXPECT_EQ(RunTool({"normalize", dir.File("none.txt"), dir.File("out.txt")}).Code, ExitCannotRun);
    EXPECT_EQ(RunTool({"normalize", dir.File("in.txt"), dir.Path()}).Code, ExitCannotRun);
    EXPECT_EQ(RunTool({"normalize", dir.File("in.txt"), dir.File("x/out.txt")}).Code, ExitCannotRun);
    EXPECT_EQ(RunTool({"normalize", dir.File("in.txt"), dir.File("out.txt"), "--force"}).Code, ExitCannotRun);
}

}  // namespace
}  // namespace gmdss::bank::testing
