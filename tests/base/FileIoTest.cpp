// The file helpers on the system they are built for: UTF-8 names as the
// system's paths, and the rename that puts a file written whole in place.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <type_traits>

#include "FileIo.h"
#include "Paths.h"
#include "TempDir.h"

namespace gmdss::testing {
namespace {

namespace fs = std::filesystem;

constexpr bool kUtf16Names = std::is_same_v<fs::path::value_type, wchar_t>;

TEST(Paths, Utf8NamesReachTheSystemWholeAndComeBack) {
    const std::string name = "Отчеты/Иванов_NГруппа №Date_05-03-04Time_14-15.txt";
    const fs::path path = PathFromUtf8(name);
    EXPECT_EQ(Utf8FromPath(path), name);
    EXPECT_EQ(Utf8FromPath(path.filename()), "Иванов_NГруппа №Date_05-03-04Time_14-15.txt");
    if constexpr (kUtf16Names) {
        // UTF-16, whatever the ANSI code page; a malformed byte has no
        // UTF-16 form.
        EXPECT_EQ(path.wstring(), L"Отчеты/Иванов_NГруппа №Date_05-03-04Time_14-15.txt");
        EXPECT_EQ(Utf8FromPath(PathFromUtf8("bad\xFF")), "bad\uFFFD");
        EXPECT_EQ(Utf8FromPath(PathFromUtf8("C:\\centre\\bank")), "C:/centre/bank");
    } else {
        // The bytes as they are, whatever they are.
        EXPECT_EQ(path.native(), name);
        EXPECT_EQ(Utf8FromPath(PathFromUtf8("bad\xFF")), "bad\xFF");
        EXPECT_EQ(Utf8FromPath(PathFromUtf8("a\\b")), "a\\b");
    }
    const std::pair<std::string, std::string> folders[] = {
        {"a/b.txt", "a"}, {"b.txt", "."}, {"/b.txt", "/"}, {"a/b/", "a/b"}, {"Отчеты/x", "Отчеты"},
    };
    for (const auto& [file, folder] : folders) EXPECT_EQ(FolderOf(file), folder) << file;
}

// A name taken by another file is never replaced by a rename without
// replace: it fails with EEXIST and the temporary file waits for another
// name. With replace, the finished file takes the name's place.
TEST(AtomicFile, ARenameWithoutReplaceLeavesATakenNameAlone) {
    TTempDir dir;
    dir.Write("Отчет.txt", "the other report");
    TAtomicFile file;
    ASSERT_EQ(file.Create(dir.Path(), ".report-", ".tmp"), 0);
    ASSERT_EQ(file.Write("mine"), 0);
    ASSERT_EQ(file.Finish(), 0);
    EXPECT_EQ(file.Commit(dir.File("Отчет.txt"), false), EEXIST);
    EXPECT_EQ(dir.Read("Отчет.txt"), "the other report");
    EXPECT_EQ(dir.Read(Utf8FromPath(PathFromUtf8(file.TempPath()).filename())), "mine");
    ASSERT_EQ(file.Commit(dir.File("Отчет_2.txt"), false), 0);
    EXPECT_EQ(dir.Read("Отчет_2.txt"), "mine");

    TAtomicFile again;
    ASSERT_EQ(again.Create(dir.Path(), ".report-", ".tmp"), 0);
    ASSERT_EQ(again.Write("mine, again"), 0);
    ASSERT_EQ(again.Finish(), 0);
    ASSERT_EQ(again.Commit(dir.File("Отчет.txt"), true), 0);
    EXPECT_EQ(dir.Read("Отчет.txt"), "mine, again");
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(PathFromUtf8(dir.Path()))) files += entry.is_regular_file();
    EXPECT_EQ(files, 2u) << "no temporary file left";
}

}  // namespace
}  // namespace gmdss::testing
