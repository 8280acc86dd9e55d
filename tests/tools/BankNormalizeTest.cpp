// gmdss-bank normalize: UTF-8 or CP1251 with any line ends in, CP1251
// with CR LF out, written whole or not at all.
#include <algorithm>

#ifndef _WIN32
#include <sys/stat.h>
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
    EXPECT_EQ(Others(dir, {"in.txt", "out.txt", "again.txt"}), std::vector<std::string>{});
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
        EXPECT_EQ(Others(dir, {"in.txt"}), std::vector<std::string>{});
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
