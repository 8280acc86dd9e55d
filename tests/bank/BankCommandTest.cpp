// The built gmdss-bank program: exit codes, bad input, and the sample bank.
#include "BankFixture.h"

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#endif

namespace gmdss::bank::testing {
namespace {

TEST(BankCommand, HelpAndUnknownCommands) {
    TRun run = RunExe({"--help"});
    EXPECT_EQ(run.Code, 0);
    EXPECT_NE(run.Out.find("gmdss-bank check [ПАПКА]"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("gmdss-bank normalize IN OUT [--in-place]"), std::string::npos);
    EXPECT_EQ(RunExe({}).Code, 2);
    EXPECT_EQ(RunExe({"verify"}).Code, 2);
    EXPECT_EQ(RunExe({"check", "a", "b"}).Code, 2);
}

struct TBadInput {
    const char* Name;
    std::function<void(const TTempDir&)> Make;
    int Code;
    const char* Says;
};

std::ostream& operator<<(std::ostream& os, const TBadInput& c) { return os << c.Name; }

const TBadInput kBadInputs[] = {
    {"MissingFolder", [](const TTempDir&) {}, 2, "не найдена"},
    {"EmptyFiles",
     [](const TTempDir& d) {
         for (auto name : {"Question.txt", "Ansver1.txt", "Ansver2.txt", "Ansver3.txt"}) d.Write(name, "");
     },
     1, "Question.txt: файл пуст"},
    {"NoFiles", [](const TTempDir&) {}, 1, "Question.txt: файл не открывается: File not found"},
    {"BinaryFile",
     [](const TTempDir& d) {
         std::ifstream exe(GMDSS_BANK_EXE, std::ios::binary);
         d.Write("Question.txt", std::string(std::istreambuf_iterator<char>(exe), {}));
     },
     1, "нулевой байт: это не текстовый файл"},
    // One line of 60 MB, within the limit: streamed, held once, reported
    // briefly.
    {"SixtyMegabyteLine",
     [](const TTempDir& d) {
         std::ofstream out(d.File("Question.txt"), std::ios::binary);
         out << "1-1-001 ";
         const std::string block(1 << 20, 'x');
         for (int i = 0; i < 60; ++i) out << block;
     },
     1, "весь файл — одна строка длиной 62914568 байт"},
    // Larger than any bank, or a device, or a folder: refused before
    // reading, as the trainer refuses it.
    {"SixtyFiveMegabyteFile",
     [](const TTempDir& d) {
         d.Write("Question.txt", "");
         std::filesystem::resize_file(PathFromUtf8(d.File("Question.txt")), 65u * 1024 * 1024);
     },
     1,
     "Question.txt: файл больше 64 МБ (68157440 байт): таких больших банков не бывает, он не проверяется\n"
     "    → любой тест любого уровня останавливается с сообщением «File too large.»\n"},
    {"FolderForTheBank",
     [](const TTempDir& d) { std::filesystem::create_directory(PathFromUtf8(d.File("Question.txt"))); }, 1,
     "Question.txt: на месте файла лежит папка с тем же именем\n"
     "    → любой тест любого уровня останавливается с сообщением «Is a directory.» Исправление: уберите эту "
     "папку и положите на её место файл банка.\n"},
#ifndef _WIN32
    {"DeviceForTheBank",
     [](const TTempDir& d) { std::filesystem::create_symlink("/dev/zero", d.File("Question.txt")); }, 1,
     "Question.txt: это не обычный файл (устройство или канал), он не проверяется\n"
     "    → любой тест любого уровня останавливается с сообщением «Not a regular file.»\n"},
#endif
};

class BankBadInput : public ::testing::TestWithParam<TBadInput> {};

TEST_P(BankBadInput, ClearMessageAndNonZeroExit) {
    const TBadInput& c = GetParam();
    TTempDir dir;
    c.Make(dir);
    const std::string folder = std::string(c.Name) == "MissingFolder" ? dir.File("nowhere") : dir.Path();
    const TRun run = RunExe({"check", folder});
    EXPECT_EQ(run.Code, c.Code) << run.Out;
    EXPECT_NE(run.Out.find(c.Says), std::string::npos) << run.Out.substr(0, 4000);
    EXPECT_LT(run.Out.size(), 100000u);  // excerpts, never the long line itself
}

INSTANTIATE_TEST_SUITE_P(Inputs, BankBadInput, ::testing::ValuesIn(kBadInputs),
                         [](const auto& param_info) { return std::string(param_info.param.Name); });

// The folder's name reaches the program, and through it the file system,
// whole, whatever the system's code page.
TEST(BankCommand, AFolderWithACyrillicNameIsChecked) {
    TTempDir dir;
    const std::string folder = dir.File("Банк вопросов №1");
    std::filesystem::create_directory(PathFromUtf8(folder));
    for (const std::string& name : BankFiles())
        std::filesystem::copy_file(PathFromUtf8(std::string(GMDSS_SAMPLE_DIR) + "/" + name),
                                   PathFromUtf8(folder + "/" + name));
    const TRun run = RunExe({"check", folder});
    EXPECT_EQ(run.Code, 0) << run.Out;
    EXPECT_NE(run.Out.find("Замечаний нет."), std::string::npos) << run.Out;
}

#ifndef _WIN32
// Peak memory of the program checking a folder whose bank file is refused
// before reading: a device that never ends, a file larger than any bank.
long PeakKilobytes(const std::vector<std::string>& args, int code) {
    std::vector<char*> argv = {const_cast<char*>(GMDSS_BANK_EXE)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, GMDSS_BANK_EXE, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != code) return -1;
    return usage.ru_maxrss;
}

TEST(BankCommand, ARefusedFileTakesLittleMemory) {
    TTempDir dir;
    for (const std::string& name : BankFiles())
        std::filesystem::copy_file(PathFromUtf8(std::string(GMDSS_SAMPLE_DIR) + "/" + name),
                                   PathFromUtf8(dir.File(name)));
    // What the program takes for a whole, sound bank: a sanitizer build
    // needs several megabytes more than a plain one.
    const long sound = PeakKilobytes({"check", dir.Path()}, 0);
    ASSERT_GT(sound, 0);
    std::filesystem::remove(dir.File("Question.txt"));
    std::filesystem::create_symlink("/dev/zero", dir.File("Question.txt"));
    std::filesystem::resize_file(dir.File("Ansver1.txt"), 65u * 1024 * 1024);
    const long check = PeakKilobytes({"check", dir.Path()}, ExitProblems);
    // The selection reads through the trainer's own line reader, which would
    // hold the file's one line whole.
    std::filesystem::remove(dir.File("Question.txt"));
    std::filesystem::copy(dir.File("Ansver1.txt"), dir.File("Question.txt"));
    const long preview = PeakKilobytes({"preview", "--dir", dir.Path(), "--level", "1", "--topic", "1"}, ExitCannotRun);
    for (const long peak : {check, preview}) {
        ASSERT_GT(peak, 0);
        // Reading either file would take 64 MB and more; refused, it costs
        // next to nothing over a sound bank.
        EXPECT_LT(peak, sound + 16 * 1024) << peak << " KB against " << sound << " KB";
    }
}

// Run from an installed tree, the program names the sample installed with
// it where a missing file can be had.
TEST(BankCommand, TheAdviceForAMissingFileNamesTheInstalledSample) {
    const std::string fromBin = GMDSS_BANK_SAMPLE_FROM_BIN;
    if (fromBin.empty()) GTEST_SKIP() << "this build installs no sample";
    TTempDir dir;
    const std::filesystem::path bin = PathFromUtf8(dir.File("usr/bin"));
    const std::filesystem::path sample = (bin / fromBin).lexically_normal();
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(sample);
    std::filesystem::copy_file(GMDSS_BANK_EXE, bin / "gmdss-bank");
    std::filesystem::create_directory(dir.File("bank"));
    const std::string advice =
        "Question.txt: файл не открывается: File not found\n"
        "    → любой тест любого уровня останавливается с сообщением «File not found.» "
        "Исправление: положите в папку исправный файл: из своей копии банка или из образца, "
        "установленного вместе с программой";
    const gmdss::testing::TProgramRun installed =
        gmdss::testing::RunProgram((bin / "gmdss-bank").string(), {"check", dir.File("bank")});
    EXPECT_NE(installed.Out.find(advice + " в папку «" + sample.string() + "/».\n"), std::string::npos)
        << installed.Out;
    // Without the sample beside it, no folder is named.
    std::filesystem::remove(sample);
    const gmdss::testing::TProgramRun bare =
        gmdss::testing::RunProgram((bin / "gmdss-bank").string(), {"check", dir.File("bank")});
    EXPECT_NE(bare.Out.find(advice + ".\n"), std::string::npos) << bare.Out;
}
#endif

TEST(BankCommand, SampleBankIsClean) {
    const TRun run = RunExe({"check", GMDSS_SAMPLE_DIR});
    EXPECT_EQ(run.Code, 0) << run.Out;
    EXPECT_NE(run.Out.find("Замечаний нет."), std::string::npos) << run.Out;
}

}  // namespace
}  // namespace gmdss::bank::testing
