// The line reader: line ends, byte 26, long lines, and the error texts.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "EngineTestSupport.h"
#include "Errors.h"
#include "LineReader.h"
#include "Paths.h"
#include "Text.h"

namespace gmdss::testing {
namespace {

std::vector<std::string> ReadAll(const std::string& path) {
    TLineReader reader;
    reader.Open(path);
    std::vector<std::string> lines;
    while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
    // At the end, reads keep returning empty strings.
    EXPECT_EQ(reader.ReadLine(), "");
    EXPECT_TRUE(reader.AtEnd());
    return lines;
}

TEST(LineReader, LineEnds) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},        // a lone CR ends a line
        {"a\nb\r\nc", {"a\nb", "c"}},  // a lone LF is part of the line; no final line end
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a\n", "b"}},
        {"\r\n", {""}},
        {"a\r\nb\x1A"
         "c\r\nd\r\n",
         {"a", "b"}},  // byte 26 mid-line ends the file
        {"a\r\n\x1A\r\nb\r\n", {"a"}},
        {"a\r\x1A\nb", {"a"}},  // an LF after byte 26 is never reached
        {std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
        {"\xC0\xFF\x98\r\n", {"\xC0\xFF\x98"}},
    };
    TTempDir dir;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        dir.Write("f.txt", cases[i].bytes);
        EXPECT_EQ(ReadAll(dir.File("f.txt")), cases[i].lines) << "case " << i;
    }
}

TEST(LineReader, LineEndsAcrossBufferBoundaries) {
    // Lines sized so that the CR, the LF and byte 26 fall on the edges of
    // the reader's blocks, whatever block size it uses up to 64 KiB.
    TTempDir dir;
    for (std::size_t block : {4096u, 65536u}) {
        for (std::size_t shift : {0u, 1u, 2u}) {
            const std::string first(block - shift, 'x');
            const std::string bytes = first + "\r\n" + "y\r\nz" + "\x1A" + "w";
            dir.Write("f.txt", bytes);
            EXPECT_EQ(ReadAll(dir.File("f.txt")), (std::vector<std::string> {first, "y", "z"}))
                << block << "/" << shift;
        }
    }
}

TEST(LineReader, BareLineFeedsMakeOneLongLine) {
    std::string bytes;
    for (int i = 0; i < 60000; ++i) bytes += "question line " + std::to_string(i) + "\n";  // about 1.2 MB
    TTempDir dir;
    dir.Write("f.txt", bytes);
    TLineReader reader;
    reader.Open(dir.File("f.txt"));
    std::string line = "stale";
    reader.ReadLine(line);
    EXPECT_EQ(line, bytes);
    EXPECT_TRUE(reader.AtEnd());
}

TEST(LineReader, ReopeningStartsAgain) {
    TTempDir dir;
    dir.Write("a.txt", "1\r\n2\r\n");
    dir.Write("b.txt", "x\x1A");
    TLineReader reader;
    reader.Open(dir.File("b.txt"));
    EXPECT_EQ(reader.ReadLine(), "x");
    EXPECT_TRUE(reader.AtEnd());
    reader.Open(dir.File("a.txt"));
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.ReadLine(), "1");
    EXPECT_EQ(reader.ReadLine(), "2");
    reader.Close();
    EXPECT_TRUE(reader.AtEnd());
}

TEST(LineReader, OpenFailuresCarryThePlatformText) {
    TTempDir dir;
    dir.Write("plain.txt", "x");
    std::filesystem::create_directory(dir.File("folder"));
    struct Case {
        std::string path;
        const char* text;
        int code;
    };
    const Case cases[] = {
        {dir.File("missing.txt"), "File not found", ENOENT},
        {dir.File("nofolder/Question.txt"), "Path not found", ENOENT},
        {dir.File("plain.txt/Question.txt"), "Path not found", ENOTDIR},
        {dir.File("folder"), "Is a directory", EISDIR},
        {dir.File("large.txt"), "File too large", EFBIG},
#ifndef _WIN32  // a device that never ends, and a pipe nothing writes to
        {"/dev/zero", "Not a regular file", ENODEV},
        {dir.File("pipe.txt"), "Not a regular file", ENODEV},
#endif
    };
    // Larger than any bank by a byte; a sparse file takes no disk. One of
    // exactly the limit still opens.
    dir.Write("large.txt", "");
    std::filesystem::resize_file(PathFromUtf8(dir.File("large.txt")), static_cast<std::uintmax_t>(MaxBankFileBytes));
    TLineReader atTheLimit;
    EXPECT_NO_THROW(atTheLimit.Open(dir.File("large.txt")));
    atTheLimit.Close();
    std::filesystem::resize_file(PathFromUtf8(dir.File("large.txt")),
                                 static_cast<std::uintmax_t>(MaxBankFileBytes + 1));
#ifndef _WIN32
    ASSERT_EQ(::mkfifo(dir.File("pipe.txt").c_str(), 0600), 0);
#endif
    for (const auto& c : cases) {
        TLineReader reader;
        try {
            reader.Open(c.path);
            ADD_FAILURE() << c.path << " opened";
        } catch (const EInOutError& e) {
            EXPECT_STREQ(e.what(), c.text) << c.path;
            EXPECT_EQ(e.Code(), c.code) << c.path;
        }
    }
}

TEST(LineReader, ErrnoTexts) {
    TTempDir dir;
    struct Case {
        int err;
        std::string path;
        const char* text;
    };
    const Case cases[] = {
        {ENOENT, dir.File("x.txt"), "File not found"},
        {ENOENT, "x.txt", "File not found"},
        {ENOENT, dir.File("gone/x.txt"), "Path not found"},
        {EACCES, "x.txt", "Access denied"},
        {EPERM, "x.txt", "Access denied"},
        {EISDIR, "x.txt", "Is a directory"},
        {ENOSPC, "x.txt", "Disk full"},
        {EIO, "x.txt", "I/O error 5"},
        {EMFILE, "x.txt", "I/O error 24"},
    };
    for (const auto& c : cases) {
        const EInOutError e = InOutErrorFromErrno(c.err, c.path);
        EXPECT_STREQ(e.what(), c.text) << c.err << " " << c.path;
        EXPECT_EQ(e.Code(), c.err);
    }
}

// The reasons told in sentences: Russian for what people meet, the
// system's own text only for the rare rest.
TEST(LineReader, PlainReasons) {
    const struct {
        int err;
        const char* text;
    } cases[] = {
        {EACCES, "нет прав доступа"},
        {EISDIR, "это папка, а не файл"},
        {ENAMETOOLONG, "слишком длинное имя файла или путь"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8FromCp1251(PlainReason(c.err)), c.text) << c.err;
}

}  // namespace
}  // namespace gmdss::testing
