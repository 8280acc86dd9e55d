// gmdss-bank preview: the engine's own selection, printed in the answer
// file's order.
#include "BankFixture.h"

namespace gmdss::bank::testing {
namespace {

// Joins the lines with "\r\n" after each one, the last included, so every fixture file ends with a
// line break; each line goes through Cp first.
std::string CpLines(const std::vector<std::string>& utf8) {
    std::string out;
    for (const auto& line : utf8) out += Cp(line) + "\r\n";
    return out;
}

class BankPreview : public ::testing::Test {
protected:
    void SetUp() override {
        // Five codes. Level 1, topic 2 matches both "1-2-001" and the dotted "1.2.003.". "2-2-001"
        // differs only in level and "1-3-002" only in topic. "1-0-004" carries topic digit 0.
        dir.Write("Question.txt", CpLines({
                                      "1-2-001 Что такое ЦИВ?",
                                      "2-2-001 Вопрос другого уровня",
                                      "1-3-002 Вопрос другой темы",
                                      "1.2.003.Сколько каналов?",
                                      "1-0-004 Документы станции",
                                  }));
        // Six lines per entry: the number, four options, then the right answer repeated. Entry
        // "002" has no Question.txt line with level 1 and topic 2, so nothing prints it.
        dir.Write("Ansver1.txt", CpLines({
                                     "001",         "Цифровой избирательный вызов",
                                     "Радиотелекс", "АРБ",
                                     "НАВТЕКС",     "Цифровой избирательный вызов",
                                     "002",         "а",
                                     "б",           "в",
                                     "г",           "а",
                                     "003",         "1",
                                     "2",           "16",
                                     "70",          "16",
                                     "004",         "Журнал",
                                     "Лицензия",    "Диплом",
                                     "Все три",     "Все три",
                                 }));
        // Empty answer files for the other levels, so a level-2 run has no entries to print.
        dir.Write("Ansver2.txt", "");
        dir.Write("Ansver3.txt", "");
    }
    TTempDir dir;
};

TEST_F(BankPreview, TopicTestPrintsEveryQuestionInTheAnswerFilesOrder) {
    // Expects 001 and 003 and neither of the other level or topic lines; the dotted code counts as
    // topic 2 like the dashed one.
    const TRun run = RunTool({"preview", "--dir", dir.Path(), "--level", "1", "--topic", "2"});
    EXPECT_EQ(run.Code, ExitClean) << run.Err;
    // Output format: "k. " and the whole question line, then "   e) " with each option, then "   =
    // " with the right answer, and a count line last; the text compares as UTF-8.
    EXPECT_EQ(run.Out,
              "1. 1-2-001 Что такое ЦИВ?\n"
              "   1) Цифровой избирательный вызов\n"
              "   2) Радиотелекс\n"
              "   3) АРБ\n"
              "   4) НАВТЕКС\n"
              "   = Цифровой избирательный вызов\n"
              "2. 1.2.003.Сколько каналов?\n"
              "   1) 1\n"
              "   2) 2\n"
              "   3) 16\n"
              "   4) 70\n"
              "   = 16\n"
              "Вопросов: 2\n");
}

TEST_F(BankPreview, TopicTenIsCodeZero) {
    const TRun run = RunTool({"preview", "--dir", dir.Path(), "--level", "1", "--topic", "10"});
    EXPECT_EQ(run.Code, ExitClean) << run.Err;
    // rfind with position 0 tests only that the output starts with this prefix, so topic 10 picks
    // the "1-0-004" line.
    EXPECT_EQ(run.Out.rfind("1. 1-0-004 Документы станции\n   1) Журнал\n", 0), 0u) << run.Out;
    EXPECT_NE(run.Out.find("\nВопросов: 1\n"), std::string::npos);
}

TEST_F(BankPreview, TopicWithoutQuestionsGivesZero) {
    const TRun run = RunTool({"preview", "--dir", dir.Path(), "--level", "2", "--topic", "5"});
    EXPECT_EQ(run.Code, ExitClean) << run.Err;
    // With no matching line the tool still exits clean and prints just the count line.
    EXPECT_EQ(run.Out, "Вопросов: 0\n");
}

// An exam: twelve blocks of the level's lines in ascending order of
// number, each with its own entry of the answer file.
TEST(BankPreviewExam, DiplomaExamHasTwelveAscendingQuestionsWithTheirAnswers) {
    const TBank bank = CleanBank();
    TTempDir dir;
    bank.WriteTo(dir);
    for (int level : {1, 2}) {
        const TRun run = RunTool({"preview", "--dir", dir.Path(), "--level", std::to_string(level), "--exam"});
        ASSERT_EQ(run.Code, ExitClean) << run.Err;
        // Turned back to CP1251 so the lines compare byte for byte with the bank's own answer
        // strings.
        const std::string text = Cp1251FromUtf8(run.Out);
        std::istringstream lines(text);
        std::string line;
        int previous = 0;
        for (int k = 1; k <= 12; ++k) {
            ASSERT_TRUE(std::getline(lines, line));
            const std::string head = std::to_string(k) + ". " + std::to_string(level) + "-";
            ASSERT_EQ(line.compare(0, head.size(), head), 0) << Utf8FromCp1251(line);
            // Skips "k. " and the level with its dash, then two more characters (topic digit and
            // dash), and takes the three-digit number: "3. 1-2-045 ..." gives "045".
            const std::string number = line.substr(head.size() + 2, 3);
            EXPECT_GT(std::stoi(number), previous);
            // Each number must rise strictly and stay within 137 for level 1 or 48 for level 2.
            EXPECT_LE(std::stoi(number), level == 1 ? 137 : 48);
            previous = std::stoi(number);
            const auto& answers = bank.Answers[static_cast<std::size_t>(level)];
            // Entry gives the index of the number line, so the options sit at +1 to +4 and the
            // right answer at +5.
            const std::size_t at = bank.Entry(level, number);
            for (int e = 1; e <= 4; ++e) {
                ASSERT_TRUE(std::getline(lines, line));
                EXPECT_EQ(line, "   " + std::to_string(e) + ") " + answers[at + static_cast<std::size_t>(e)]);
            }
            ASSERT_TRUE(std::getline(lines, line));
            EXPECT_EQ(line, "   = " + answers[at + 5]);
        }
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(Utf8FromCp1251(line), "Вопросов: 12");
        // The count line must be the last line of the output.
        EXPECT_FALSE(std::getline(lines, line));
    }
}

// Exactly twelve questions under the ticked letters: the exam asks all of
// them, in the order of the bank.
TEST(BankPreviewExam, RadioExamOverTwelveLinesAsksThemAllInBankOrder) {
    const TBank bank = CleanBank();
    TTempDir dir;
    bank.WriteTo(dir);
    // Six letters whose lines make exactly twelve questions, so the exam takes all of them, with
    // no choice left to chance.
    const TRun run = RunTool({"preview", "--dir", dir.Path(), "--letters", "АБВГДЕ", "--exam"});
    ASSERT_EQ(run.Code, ExitClean) << run.Err;
    std::string expected;
    const auto& answers = bank.Answers[3];
    for (int k = 1; k <= 12; ++k) {
        // Entries of the third answer file follow one another in bank order, six lines each.
        const std::size_t at = static_cast<std::size_t>(k - 1) * 6;
        expected +=
            std::to_string(k) + ". " + Utf8FromCp1251(bank.Question[static_cast<std::size_t>(185 + k - 1)]) + "\n";
        for (int e = 1; e <= 4; ++e)
            expected +=
                "   " + std::to_string(e) + ") " + Utf8FromCp1251(answers[at + static_cast<std::size_t>(e)]) + "\n";
        expected += "   = " + Utf8FromCp1251(answers[at + 5]) + "\n";
    }
    expected += "Вопросов: 12\n";
    EXPECT_EQ(run.Out, expected);
}

TEST(BankPreviewExam, LettersWithoutExamTakeEveryLineOfTheTickedTopics) {
    TTempDir dir;
    CleanBank().WriteTo(dir);
    // "ЛА" lists Л first, yet the expected order puts А first: the bank's order wins over the
    // order of the letters.
    const TRun run = RunTool({"preview", "--dir", dir.Path(), "--letters", "ЛА"});
    ASSERT_EQ(run.Code, ExitClean) << run.Err;
    // The question lines: "k. " and the code up to the first space.
    std::string found;
    std::istringstream lines(run.Out);
    for (std::string line; std::getline(lines, line);) {
        // Option, answer and count lines start with a space or a non-ASCII byte, so only question
        // lines pass.
        if (line.empty() || line[0] < '0' || line[0] > '9') continue;
        // Cuts at the second space, keeping "k. " and the code.
        found += line.substr(0, line.find(' ', line.find(' ') + 1)) + "|";
    }
    EXPECT_EQ(found, "1. 3-А-001|2. 3-А-002|3. 3-Л-021|4. 3-Л-022|");
    EXPECT_NE(run.Out.find("\nВопросов: 4\n"), std::string::npos);
}

TEST(BankPreviewExam, RefusedRadioExamPrintsTheRefusalAndExitsOne) {
    TTempDir dir;
    CleanBank().WriteTo(dir);
    const TRun run = RunTool({"preview", "--dir", dir.Path(), "--letters", "АБ", "--exam"});
    EXPECT_EQ(run.Code, ExitProblems);
    // The refusal goes to stdout, not stderr, with exit code ExitProblems rather than
    // ExitCannotRun.
    EXPECT_EQ(run.Out, Utf8FromCp1251(TEngine::ExamRefusalText()) + "\n");
}

TEST(BankPreviewArgs, BadArgumentsCannotRun) {
    TTempDir dir;
    CleanBank().WriteTo(dir);
    // In order: a level with neither topic nor exam, topic together with exam, level 3, topic 11,
    // topic together with letters, letter Й, lowercase а, --letters with no value, and an unknown
    // option.
    const std::vector<std::vector<std::string>> cases = {
        {"--level", "1"},
        {"--level", "1", "--topic", "2", "--exam"},
        {"--level", "3", "--topic", "1"},
        {"--level", "1", "--topic", "11"},
        {"--level", "1", "--topic", "2", "--letters", "А"},
        {"--letters", "Й"},
        {"--letters", "а"},
        {"--letters"},
        {"--level", "1", "--exam", "--colour"},
    };
    // args is a copy, so inserting the prefix leaves cases untouched; shown is built before the
    // insert so it lists only the case's own arguments.
    for (auto args : cases) {
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        args.insert(args.begin(), {"preview", "--dir", dir.Path()});
        const TRun run = RunTool(args);
        EXPECT_EQ(run.Code, ExitCannotRun) << shown;
        // A refused command line prints nothing to stdout and explains itself on stderr.
        EXPECT_TRUE(run.Out.empty()) << shown;
        EXPECT_FALSE(run.Err.empty()) << shown;
    }
}

TEST(BankPreviewArgs, MissingFolderOrFileCannotRun) {
    TTempDir dir;
    // A folder that does not exist is refused as well as a folder that exists but is empty.
    EXPECT_EQ(RunTool({"preview", "--dir", dir.File("nowhere"), "--level", "1", "--exam"}).Code, ExitCannotRun);
    const TRun run = RunTool({"preview", "--dir", dir.Path(), "--level", "1", "--exam"});
    EXPECT_EQ(run.Code, ExitCannotRun);
    // The empty folder's message names Question.txt, the first file the tool needs.
    EXPECT_NE(run.Err.find("Question.txt: File not found."), std::string::npos) << run.Err;
}

}  // namespace
}  // namespace gmdss::bank::testing
