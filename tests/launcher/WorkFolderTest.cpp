// Which working folder the launcher takes, and how the user's own folder
// is made on first use and left alone afterwards.
#include <algorithm>

#include "LaunchFixture.h"
#include "NoPermissionOverride.h"
#include "WorkFolder.h"

namespace gmdss::launcher::testing {
namespace {

// One choice of working folder: the environment in, and either the expected path or the expected
// failure text.
struct TChoiceCase {
    const char* Name;
    // "@" stands for an existing folder of the test.
    TEnvironment Env;
    std::string Path;  // expected, with "@" for that folder; empty: a failure
    // The expected TWorkFolder::Own: true only in the rows derived from DataHome or Home.
    bool Own = false;
    std::string Says;  // part of the failure's text
};

std::ostream& operator<<(std::ostream& os, const TChoiceCase& c) { return os << c.Name; }

// Replaces each '@' with dir; advancing past the inserted text keeps an '@' inside dir from being
// replaced again. For example, "@/nowhere" with dir "/tmp/x" gives "/tmp/x/nowhere".
std::string Fill(std::string s, const std::string& dir) {
    for (std::size_t at = 0; (at = s.find('@', at)) != std::string::npos; at += dir.size()) s.replace(at, 1, dir);
    return s;
}

// Sets only the three fields that decide the folder; the rest keep their defaults.
TEnvironment Env(std::string bankDir, std::string dataHome, std::string home) {
    TEnvironment env;
    env.BankDir = std::move(bankDir);
    env.DataHome = std::move(dataHome);
    env.Home = std::move(home);
    return env;
}

// A BankDir is taken as given, and if it is missing or a file the failure names GMDSS_BANK_DIR
// even though DataHome or Home would do. Otherwise an absolute DataHome gets "/gmdss-trainer", a
// relative one is ignored in favour of Home's ".local/share/gmdss-trainer", and with neither the
// failure names both variables.
const TChoiceCase kChoices[] = {
    {"BankDir", Env("@", "/data", "/home/u"), "@", false, ""},
    {"BankDirMissing", Env("@/nowhere", "/data", "/home/u"), "", false, "GMDSS_BANK_DIR"},
    {"BankDirIsAFile", Env("@/file", "", "/home/u"), "", false, "GMDSS_BANK_DIR"},
    {"DataHomeAbsolute", Env("", "/data", "/home/u"), "/data/gmdss-trainer", true, ""},
    {"DataHomeRelativeIgnored", Env("", "data", "/home/u"), "/home/u/.local/share/gmdss-trainer", true, ""},
    {"HomeOnly", Env("", "", "/home/u"), "/home/u/.local/share/gmdss-trainer", true, ""},
    {"RelativeDataHomeNoHome", Env("", "data", ""), "", false, "ни переменная XDG_DATA_HOME, ни HOME"},
    {"Neither", Env("", "", ""), "", false, "ни переменная XDG_DATA_HOME, ни HOME"},
};

class FolderChoice : public ::testing::TestWithParam<TChoiceCase> {};

TEST_P(FolderChoice, TakesTheRightFolder) {
    const TChoiceCase& c = GetParam();
    TTempDir dir;
    // The file the BankDirIsAFile row points at.
    WriteBytes(fs::path(dir.Path()) / "file", "x");
    TEnvironment env = c.Env;
    // Only BankDir is filled in, since it is the only field that refers to the temporary folder.
    env.BankDir = Fill(env.BankDir, dir.Path());
    if (c.Path.empty()) {
        try {
            ChooseWorkFolder(env);
            FAIL() << "no failure";
        } catch (const ELaunchError& e) {
            EXPECT_TRUE(Contains(e.what(), c.Says)) << e.what();
        }
        return;
    }
    const TWorkFolder folder = ChooseWorkFolder(env);
    EXPECT_EQ(folder.Path, Fill(c.Path, dir.Path()));
    EXPECT_EQ(folder.Own, c.Own);
}

INSTANTIATE_TEST_SUITE_P(Cases, FolderChoice, ::testing::ValuesIn(kChoices),
                         [](const auto& param_info) { return std::string(param_info.param.Name); });

// An empty environment has no display; any one of the three variables set is enough.
TEST(Display, AnyOfTheThreeVariablesGivesOne) {
    EXPECT_FALSE(HasDisplay(TEnvironment {}));
    TEnvironment x;
    x.Display = ":0";
    TEnvironment wayland;
    wayland.Wayland = "wayland-0";
    TEnvironment platform;
    platform.QtPlatform = "offscreen";
    for (const TEnvironment& env : {x, wayland, platform}) EXPECT_TRUE(HasDisplay(env));
}

// The folder's entries, so that a leftover of any name shows.
std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Sorted so the comparison does not depend on the order the directory is listed in.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FirstUse, MakesTheFolderWithTheSampleAndAnEmptyReportsFolder) {
    TTempDir dir;
    const fs::path data = fs::path(dir.Path()) / "deep" / "share";
    const fs::path work = data / "gmdss-trainer";
    // Two levels above the folder are missing, so MakeOnFirstUse must create the parents; it
    // returns true when it made the folder.
    ASSERT_TRUE(MakeOnFirstUse(work.string(), GMDSS_SAMPLE_DIR));
    for (const std::string& name : BankFiles()) {
        EXPECT_EQ(ReadBytes(work / name), ReadBytes(fs::path(GMDSS_SAMPLE_DIR) / name)) << name;
    }
    EXPECT_TRUE(fs::is_directory(work / "Отчеты"));
    EXPECT_TRUE(fs::is_empty(work / "Отчеты"));
    EXPECT_EQ(Entries(work),
              (std::vector<std::string> {"Ansver1.txt", "Ansver2.txt", "Ansver3.txt", "Question.txt", "Отчеты"}));
    // Exactly one entry under data: no partly made folder is left under another name.
    EXPECT_EQ(Entries(data), std::vector<std::string> {"gmdss-trainer"});  // nothing left under a temporary name
}

TEST(FirstUse, LaterAMissingFileIsNotBroughtBack) {
    TTempDir dir;
    const fs::path work = fs::path(dir.Path()) / "gmdss-trainer";
    ASSERT_TRUE(MakeOnFirstUse(work.string(), GMDSS_SAMPLE_DIR));
    fs::remove(work / "Ansver2.txt");
    WriteBytes(work / "Ansver1.txt", "own");
    // The folder exists, so the call returns false and neither restores the removed file nor
    // overwrites the edited one.
    EXPECT_FALSE(MakeOnFirstUse(work.string(), GMDSS_SAMPLE_DIR));
    EXPECT_FALSE(fs::exists(work / "Ansver2.txt"));
    EXPECT_EQ(ReadBytes(work / "Ansver1.txt"), "own");
}

TEST(FirstUse, WithoutTheSampleNothingIsLeftThatLooksLikeABank) {
    TTempDir dir;
    const fs::path sample = fs::path(dir.Path()) / "sample";
    CopySample(sample, false);
    fs::remove(sample / "Ansver3.txt");
    const fs::path work = fs::path(dir.Path()) / "data" / "gmdss-trainer";
    try {
        // A sample without Ansver3.txt must fail with a message naming the sample and the missing
        // file.
        MakeOnFirstUse(work.string(), sample.string());
        FAIL() << "no failure";
    } catch (const ELaunchError& e) {
        EXPECT_TRUE(Contains(e.what(), "образец банка")) << e.what();
        EXPECT_TRUE(Contains(e.what(), "Ansver3.txt")) << e.what();
    }
    // Not even a partial folder is left, and a later call with the full sample succeeds as a first
    // use again.
    EXPECT_TRUE(Entries(work.parent_path()).empty());
    // The next start tries again from the beginning.
    EXPECT_TRUE(MakeOnFirstUse(work.string(), GMDSS_SAMPLE_DIR));
}

TEST(FirstUse, AFileInThePlaceOfTheFolderIsAFailure) {
    TTempDir dir;
    const fs::path work = fs::path(dir.Path()) / "gmdss-trainer";
    WriteBytes(work, "x");
    // A file where the folder should be is an error, and the file keeps its content.
    EXPECT_THROW(MakeOnFirstUse(work.string(), GMDSS_SAMPLE_DIR), ELaunchError);
    EXPECT_EQ(ReadBytes(work), "x");
}

TEST(FirstUse, AnUnwritableHomeIsAFailure) {
    TTempDir dir;
    const fs::path home = fs::path(dir.Path()) / "home";
    fs::create_directory(home);
    fs::permissions(home, fs::perms::owner_read | fs::perms::owner_exec);
    const gmdss::testing::TNoPermissionOverride asUser;
    // Skipped when the process can still create files despite the bits, as a process that
    // overrides them can.
    if (!asUser.Dropped() && CanCreateIn(home)) GTEST_SKIP() << "permission bits do not hold here";
    const fs::path work = home / ".local" / "share" / "gmdss-trainer";
    try {
        MakeOnFirstUse(work.string(), GMDSS_SAMPLE_DIR);
        ADD_FAILURE() << "no failure";
    } catch (const ELaunchError& e) {
        // The message gives both the step that failed and the system's reason in Russian.
        EXPECT_TRUE(Contains(e.what(), "Не удалось создать рабочую папку")) << e.what();
        EXPECT_TRUE(Contains(e.what(), "нет прав доступа")) << e.what();
    }
    // Restores access so the temporary folder can be removed.
    fs::permissions(home, fs::perms::owner_all);
}

}  // namespace
}  // namespace gmdss::launcher::testing
