// The built gmdss-bank program: exit codes, bad input, and the sample bank.
#include "BankFixture.h"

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
    // One line of 100 MB: streamed, held once, reported briefly.
    {"HundredMegabyteLine",
     [](const TTempDir& d) {
         std::ofstream out(d.File("Question.txt"), std::ios::binary);
         out << "1-1-001 ";
         const std::string block(1 << 20, 'x');
         for (int i = 0; i < 100; ++i) out << block;
     },
     1, "весь файл — одна строка длиной 104857608 байт"},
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
        std::filesystem::copy_file(PathFromUtf8(std::string(GMDSS_SAMPLE_DIR) + "/" + name), PathFromUtf8(folder + "/" + name));
    const TRun run = RunExe({"check", folder});
    EXPECT_EQ(run.Code, 0) << run.Out;
    EXPECT_NE(run.Out.find("Замечаний нет."), std::string::npos) << run.Out;
}

TEST(BankCommand, SampleBankIsClean) {
    const TRun run = RunExe({"check", GMDSS_SAMPLE_DIR});
    EXPECT_EQ(run.Code, 0) << run.Out;
    EXPECT_NE(run.Out.find("Замечаний нет."), std::string::npos) << run.Out;
}

}  // namespace
}  // namespace gmdss::bank::testing
