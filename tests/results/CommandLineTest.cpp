// gmdss-results on the command line: the CSV files, the options, the
// exit codes and messages; the bank it counts topic tests by; and the
// built program, which needs no display for any of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif
#ifdef GMDSS_RESULTS_EXE
#include <sys/wait.h>
#endif

#include "Bank.h"
#include "Collection.h"
#include "CommandLine.h"
#include "Errors.h"
#include "Export.h"
#include "ResultsFixtures.h"
#include "Version.h"

namespace gmdss::results {
namespace {

using namespace testing;  // the finished tests and files of ResultsFixtures.h

struct TRun {
    int Code = -1;
    std::string Out;
    std::string Err;
};

TRun RunCli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    TRun run;
    run.Code = RunCommandLine(args, out, err);
    run.Out = out.str();
    run.Err = err.str();
    return run;
}

class CommandLine : public ::testing::Test {
protected:
    // A centre's folder: a journal of three tests, one exam of them printed,
    // and a report whose row is missing.
    void SetUp() override {
        const TTestState exam = Exam(1, {2, 9});
        AppendRows(
            dir_.File("results/Журнал.csv"),
            {JournalRowOf(exam, TTrainee {}, {2024, 5, 17, 9, 5}),
             JournalRowOf(Finished(1, 3, 13, {1}), TTrainee {"Петров"}, {2024, 5, 17, 9, 30}),
             JournalRowOf(Exam(2, {1, 2, 3}), TTrainee {"Сидоров", "Сидор", "", "Группа 8"}, {2024, 5, 18, 11, 0})});
        WriteReportOf(dir_.File("results"), exam, TTrainee {}, {2024, 5, 17, 9, 6});
        WriteReportOf(dir_.File("results/station2"), Exam(3, {}), TTrainee {"Кузнецов"}, {2024, 5, 19, 8, 0});
    }
    std::string Folder() const { return dir_.File("results"); }
    TTempDir dir_;
};

TEST_F(CommandLine, WritesTheTableAndTheStatisticsOfTheFolders) {
    const TRun run =
        RunCli({"--csv", dir_.File("table.csv"), "--stats", dir_.File("stats.csv"), "--pass", "11", Folder()});
    ASSERT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "Тестов: 4 (журналов: 1, отчетов: 2). В выборке: 4.\n");
    const TLoadResult loaded = LoadFolders({Folder()});
    const std::vector<std::size_t> all = {0, 1, 2, 3};
    EXPECT_EQ(dir_.Read("table.csv"), TableCsv(loaded.Tests, all, 11));
    EXPECT_EQ(dir_.Read("stats.csv"), StatsCsv(QuestionStats(loaded.Tests, all, nullptr)));
    // What a spreadsheet shows, line by line.
    const std::string table = dir_.Read("table.csv");
    EXPECT_NE(table.find("\r\n2024-05-17;09:05;Иванов;Иван;Иванович;Группа 7;1;экзамен;12;10;2;1-1-002 1-1-009;"
                         "station-7;83;не сдал;" +
                         Folder() + "/Журнал.csv | " + Folder() + "/Отчеты/"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("\r\n2024-05-19;08:00;Кузнецов;Иван;Иванович;Группа 7;3;экзамен;12;12;0;;;100;сдал;" +
                         Folder() + "/station2/Отчеты/"),
              std::string::npos)
        << table;
}

TEST_F(CommandLine, TheFiltersOfTheWindowAreOptionsToo) {
    const struct {
        std::vector<std::string> Options;
        std::size_t Rows;
    } cases[] = {
        {{"--exams"}, 3},
        {{"--topics"}, 1},
        {{"--level", "2"}, 1},
        {{"--from", "2024-05-18"}, 2},
        {{"--to", "2024-05-17"}, 2},
        {{"--group", "группа 8"}, 1},
        {{"--surname", "пет"}, 1},
        {{"--exams", "--from", "2024-05-18", "--to", "2024-05-18"}, 1},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--csv", "-", Folder()};
        args.insert(args.begin(), c.Options.begin(), c.Options.end());
        const TRun run = RunCli(args);
        ASSERT_EQ(run.Code, 0) << run.Err;
        std::size_t lines = 0;
        for (std::size_t at = 0; (at = run.Out.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
        EXPECT_EQ(lines, 1 + c.Rows) << c.Options[0];
        EXPECT_NE(run.Err.find("В выборке: " + std::to_string(c.Rows) + "."), std::string::npos) << run.Err;
    }
}

// The item analysis and the trainees of a small journal: two topic tests
// with their answers, and an exam of an older row without them.
TEST(CommandLineOutputs, TheItemsAndTheTraineesByteForByte) {
    TTempDir dir;
    AppendRows(dir.File("results/Журнал.csv"),
               {JournalRowOf(Answered(1, 1, {1, 2, 0}), TTrainee {}, {2024, 5, 17, 9, 0}),
                JournalRowOf(Answered(1, 1, {1, 1, 3}), TTrainee {"Петров"}, {2024, 5, 17, 9, 30}),
                WithoutAnswers(JournalRowOf(Exam(1, {2, 9}), TTrainee {" иванов"}, {2024, 5, 18, 11, 0}))});
    const TRun run = RunCli({"--items", "-", dir.File("results")});
    ASSERT_EQ(run.Code, 0) << run.Err;
    // Question 3: a time-out and option 3, never right, so no key; question
    // 2: the key and option 2; question 1 right twice.
    EXPECT_EQ(run.Out,
              "\xEF\xBB\xBF"
              "Вопрос;Задано;Правильно;Легкость;Различение;Вариант 1;Вариант 2;Вариант 3;Вариант 4;Нет ответа;Ключ;"
              "Замечания\r\n"
              "1-1-003;2;0;0,000;;0;0;1;0;1;;слишком трудный\r\n"
              "1-1-002;2;1;0,500;;1;1;0;0;0;1;\r\n"
              "1-1-001;2;2;1,000;;2;0;0;0;0;1;слишком легкий\r\n");
    EXPECT_EQ(run.Err,
              "Тестов: 3 (журналов: 1, отчетов: 0). В выборке: 3.\n"
              "Тестов без записанных ответов (в анализ вопросов не вошли): 1.\n");

    const TRun trainees = RunCli({"--trainees", dir.File("trainees.csv"), dir.File("results")});
    ASSERT_EQ(trainees.Code, 0) << trainees.Err;
    EXPECT_EQ(trainees.Err, "Тестов: 3 (журналов: 1, отчетов: 0). В выборке: 3.\n");
    // The exam's " иванов" is the same trainee, named as in the latest test.
    EXPECT_EQ(dir.Read("trainees.csv"),
              "\xEF\xBB\xBF"
              "Фамилия;Имя;Отчество;Группа;Тестов;Экзаменов;Лучший экзамен;Последний экзамен;Дата последнего;Итог\r\n"
              " иванов;Иван;Иванович;Группа 7;2;1;10/12;10/12;2024-05-18;сдал\r\n"
              "Петров;Иван;Иванович;Группа 7;1;0;;;;\r\n");
    // The pass mark and the filters apply.
    const TRun strict = RunCli({"--trainees", "-", "--pass", "11", "--exams", dir.File("results")});
    EXPECT_NE(strict.Out.find("\r\n иванов;Иван;Иванович;Группа 7;1;1;10/12;10/12;2024-05-18;не сдал\r\n"),
              std::string::npos)
        << strict.Out;
    EXPECT_EQ(strict.Out.find("Петров"), std::string::npos);
}

TEST_F(CommandLine, TopicTestsCountTheirBanksQuestionsAsAsked) {
    TBank bank;
    bank.Load(GMDSS_SAMPLE_DIR);
    const std::vector<std::string> topic = bank.TopicCodes(1, "3");
    ASSERT_GT(topic.size(), 5u);
    // Found among the results; then named, over a folder without one.
    testing::fs::copy_file(std::string(GMDSS_SAMPLE_DIR) + "/Question.txt", Folder() + "/Question.txt");
    AppendRows(dir_.File("other/Журнал.csv"),
               {WithoutAnswers(JournalRowOf(Finished(1, 3, static_cast<int>(topic.size()), {}), TTrainee {},
                                            {2024, 5, 20, 9, 0}))});
    for (const std::vector<std::string>& args :
         {std::vector<std::string> {"--stats", "-", "--topics", Folder(), dir_.File("other")},
          std::vector<std::string> {"--stats", "-", "--topics", "--bank", GMDSS_SAMPLE_DIR, dir_.File("other")}}) {
        const TRun run = RunCli(args);
        ASSERT_EQ(run.Code, 0) << run.Err;
        for (const std::string& code : topic)
            EXPECT_NE(run.Out.find("\r\n" + code + ";1;0;0,000\r\n"), std::string::npos) << code;
    }
    EXPECT_EQ(RunCli({"--stats", "-", "--bank", dir_.File("nowhere"), Folder()}).Code, 1);
}

TEST_F(CommandLine, UnreadableInputIsExitOneNamingTheFileAndWritesNothing) {
    const TRun run = RunCli({"--csv", dir_.File("table.csv"), Folder(), dir_.File("missing")});
    EXPECT_EQ(run.Code, 1);
    EXPECT_EQ(run.Err,
              "gmdss-results: не удалось прочитать «" + dir_.File("missing") + "»: нет такой папки или файла\n");
    EXPECT_FALSE(dir_.Exists("table.csv"));

    const TRun output = RunCli({"--csv", dir_.File("no/such/folder.csv"), Folder()});
    EXPECT_EQ(output.Code, 1);
    EXPECT_EQ(output.Err, "gmdss-results: не удалось записать «" + dir_.File("no/such/folder.csv") +
                              "»: нет такой папки или файла\n");
}

// An output among what is read would replace it, or be read back as
// results next time: refused as wrong usage before anything is read or
// written. Names are compared by what the file is, not how it is spelt.
TEST_F(CommandLine, AnOutputAmongTheFilesReadIsRefusedAndTheJournalStays) {
    const std::string journalPath = Folder() + "/Журнал.csv";
    const std::string journal = dir_.Read("results/Журнал.csv");
    // A report under a name of its own, and a link to the journal.
    const std::string report =
        WriteReportOf(dir_.File("results/station3"), Exam(2, {}), TTrainee {"Орлов"}, {2024, 5, 20, 10, 0});
    fs::rename(PathFromUtf8(report), PathFromUtf8(Folder() + "/station3/report.dat"));
    // A link to the journal: where links cannot be made, a second name of the folder instead.
    std::error_code noLinks;
    fs::create_symlink(PathFromUtf8(journalPath), PathFromUtf8(dir_.File("journal-link.csv")), noLinks);
    const std::string link = noLinks ? Folder() + "/./Журнал.csv" : dir_.File("journal-link.csv");
    const std::string after = ", и следующее чтение приняло бы его за результаты; выберите другое имя или папку";
    const struct {
        std::string Output;
        std::string Reason;
    } cases[] = {
        {journalPath, "«" + journalPath + "» — один из читаемых файлов, вывод заменил бы его"},
        {link, "«" + link + "» — один из читаемых файлов, вывод заменил бы его"},
        {dir_.File("results/../results/Журнал.csv"),
         "«" + dir_.File("results/../results/Журнал.csv") + "» — один из читаемых файлов, вывод заменил бы его"},
        {Folder() + "/station3/report.dat",
         "«" + Folder() + "/station3/report.dat» — один из читаемых файлов, вывод заменил бы его"},
        {Folder() + "/Question.txt", "«" + Folder() + "/Question.txt» — файл банка вопросов, вывод заменил бы его"},
        {Folder() + "/station2/table.CSV", "«" + Folder() + "/station2/table.CSV» лежит в читаемой папке «" + Folder() +
                                               "» под именем журнала (*.csv)" + after},
        {Folder() + "/station2/Отчеты/table.txt",
         "«" + Folder() + "/station2/Отчеты/table.txt» лежит в читаемой папке «" + Folder() +
             "» под именем отчета (*.txt в папке «Отчеты»)" + after},
        // Hidden report files and a working folder under hidden parents are read too.
        {Folder() + "/Отчеты/.table.txt", "«" + Folder() + "/Отчеты/.table.txt» лежит в читаемой папке «" + Folder() +
                                              "» под именем отчета (*.txt в папке «Отчеты»)" + after},
        {Folder() + "/.local/Журнал.csv", "«" + Folder() + "/.local/Журнал.csv» лежит в читаемой папке «" + Folder() +
                                              "» под именем журнала (*.csv)" + after},
    };
    fs::create_directories(PathFromUtf8(Folder() + "/Отчеты"));
    fs::create_directories(PathFromUtf8(Folder() + "/.local"));
    for (const auto& c : cases) {
        for (const std::string option : {"--csv", "--stats", "--items", "--trainees"}) {
            const TRun run = RunCli({option, c.Output, Folder()});
            EXPECT_EQ(run.Code, 2) << c.Output;
            EXPECT_EQ(run.Err, "gmdss-results: " + c.Reason + ". Справка: gmdss-results --help\n");
            EXPECT_EQ(dir_.Read("results/Журнал.csv"), journal);
        }
    }
    // A file named alone is read too; the bank named by --bank is read.
    EXPECT_EQ(RunCli({"--csv", journalPath, journalPath}).Code, 2);
    fs::create_directory(PathFromUtf8(dir_.File("bank")));
    dir_.Write("bank/Ansver1.txt", "001\r\n");
    EXPECT_EQ(RunCli({"--stats", dir_.File("bank/Ansver1.txt"), "--bank", dir_.File("bank"), Folder()}).Code, 2);
    EXPECT_EQ(dir_.Read("results/Журнал.csv"), journal);
    EXPECT_FALSE(fs::exists(PathFromUtf8(Folder() + "/station2/table.CSV")));

    // One file for both outputs: the statistics would overwrite the table.
    const std::string both = dir_.File("both.csv");
    const TRun twice = RunCli({"--csv", both, "--stats", both, Folder()});
    EXPECT_EQ(twice.Code, 2);
    EXPECT_EQ(twice.Err, "gmdss-results: «" + both +
                             "» назван и для таблицы (--csv), и для статистики (--stats). "
                             "Справка: gmdss-results --help\n");
    const TRun items = RunCli({"--items", both, "--csv", "-", "--trainees", both, Folder()});
    EXPECT_EQ(items.Err, "gmdss-results: «" + both +
                             "» назван и для анализа вопросов (--items), и для списка учащихся (--trainees). "
                             "Справка: gmdss-results --help\n");
    EXPECT_EQ(items.Out, "");
    EXPECT_FALSE(fs::exists(PathFromUtf8(both)));

    // Hidden names other than the trainer's own are never read, and other names are no results.
    for (const std::string& fine :
         {Folder() + "/.table.csv", Folder() + "/.local/table.csv", Folder() + "/table.txt"}) {
        EXPECT_EQ(RunCli({"--csv", fine, Folder()}).Code, 0) << fine;
        EXPECT_TRUE(fs::is_regular_file(PathFromUtf8(fine))) << fine;
    }
}

#ifndef _WIN32
// A device is written as it stands, never replaced by a file: a null
// device node of the test's own where it may make one (root), so that a
// fault replaces no device the system uses.
TEST_F(CommandLine, ADeviceIsWrittenAsItStandsAndADashIsTheStandardOutput) {
    std::string device = dir_.File("null");
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) device = "/dev/null";
    const TRun run = RunCli({"--csv", device, "--stats", device, Folder()});
    EXPECT_EQ(run.Code, 0) << run.Err;
    struct stat st {};
    ASSERT_EQ(::lstat(device.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(st.st_rdev, makedev(1, 3));

    const TRun dash = RunCli({"--csv", "-", Folder()});
    EXPECT_EQ(dash.Code, 0);
    EXPECT_EQ(dash.Out, TableCsv(LoadFolders({Folder()}).Tests, {0, 1, 2, 3}, DefaultPassMark));
    EXPECT_FALSE(fs::exists(PathFromUtf8("-")));
}
#endif

TEST(CommandLineUsage, WrongUsageIsExitTwoWithTheReason) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "нужен --csv ФАЙЛ, --stats ФАЙЛ, --items ФАЙЛ или --trainees ФАЙЛ"},
        {{"dir"}, "нужен --csv ФАЙЛ, --stats ФАЙЛ, --items ФАЙЛ или --trainees ФАЙЛ"},
        {{"--csv"}, "после --csv нужно значение"},
        {{"--csv", "out.csv"}, "не названо ни одной папки с результатами"},
        {{"--csv", "out.csv", "--pass", "13", "dir"}, "--pass ждет число от 0 до 12, а не «13»"},
        {{"--csv", "out.csv", "--pass", "x", "dir"}, "--pass ждет число от 0 до 12, а не «x»"},
        {{"--csv", "out.csv", "--level", "0", "dir"}, "--level ждет число от 1 до 3, а не «0»"},
        {{"--csv", "out.csv", "--from", "17.05.2024", "dir"}, "--from ждет дату в виде ГГГГ-ММ-ДД, а не «17.05.2024»"},
        {{"--csv", "out.csv", "--all", "dir"}, "неизвестный параметр --all"},
    };
    for (const auto& [args, reason] : cases) {
        const TRun run = RunCli(args);
        EXPECT_EQ(run.Code, 2) << reason;
        EXPECT_EQ(run.Err, "gmdss-results: " + reason + ". Справка: gmdss-results --help\n");
        EXPECT_EQ(run.Out, "");
    }
    const TRun help = RunCli({"--help"});
    EXPECT_EQ(help.Code, 0);
    EXPECT_EQ(help.Out, HelpText());
    EXPECT_NE(help.Out.find("gmdss-results --csv ФАЙЛ ПАПКА…"), std::string::npos);
    EXPECT_NE(help.Out.find("Коды выхода: 0 — готово"), std::string::npos);
    for (const char* option : {"  --items ФАЙЛ ", "  --trainees ФАЙЛ ", "gmdss-results --items ФАЙЛ ПАПКА…"})
        EXPECT_NE(help.Out.find(option), std::string::npos) << option;
}

TEST(CommandLineUsage, HelpAndVersionAreAnsweredAsByEveryProgram) {
    const std::string version = "gmdss-results (Тренажер ГМССБ) " + std::string(ProgramVersion) + "\n";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--version"}, version},
        {{"-h"}, HelpText()},
        {{"--csv", "-", "--version", "--help", "dir"}, version},  // the first one asked
        {{"--help", "--version"}, HelpText()},
    };
    for (const auto& [args, answer] : cases) {
        const TRun run = RunCli(args);
        EXPECT_EQ(run.Code, 0) << args[0];
        EXPECT_EQ(run.Out, answer);
        EXPECT_EQ(run.Err, "");
    }
    // A value or a folder of that name is no question.
    TTempDir dir;
    const TRun folder = RunCli({"--csv", dir.File("out.csv"), "--", "--version"});
    EXPECT_EQ(folder.Code, 1);
    EXPECT_EQ(folder.Err, "gmdss-results: не удалось прочитать «--version»: нет такой папки или файла\n");
    const TRun value = RunCli({"--csv", "--help", dir.File("missing")});
    EXPECT_EQ(value.Code, 1);
    EXPECT_EQ(value.Out, "");
}

TEST(CommandLineUsage, TheOptionsThatAskForTheCommandLine) {
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{}, false},
        {{"folder"}, false},
        {{"--csv", "out.csv", "folder"}, true},
        {{"folder", "--stats", "-"}, true},
        {{"--items", "-", "folder"}, true},
        {{"--trainees", "-", "folder"}, true},
        {{"-h"}, true},
        {{"--help"}, true},
        {{"--version"}, true},
        {{"--", "--csv"}, false},  // a folder of that name
    };
    for (const auto& [args, wanted] : cases)
        EXPECT_EQ(WantsCommandLine(args), wanted) << ::testing::PrintToString(args);
}

TEST(ResultsBank, QuestionsByCodeAndTopic) {
    TBank bank;
    bank.Load(GMDSS_SAMPLE_DIR);
    const TBankQuestion* first = bank.Find("1-1-001");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Text, "Как расшифровывается сокращение ГМССБ?");
    ASSERT_EQ(first->Options.size(), 4u);
    EXPECT_NE(std::find(first->Options.begin(), first->Options.end(), first->Correct), first->Options.end());
    EXPECT_EQ(bank.Find("9-9-999"), nullptr);
    for (const std::string& code : bank.TopicCodes(2, "10")) EXPECT_EQ(code.substr(0, 4), "2-0-");
    const auto letters = bank.TopicCodes(3, "АЛ");
    ASSERT_FALSE(letters.empty());
    for (const std::string& code : letters)
        EXPECT_TRUE(code.rfind("3-А-", 0) == 0 || code.rfind("3-Л-", 0) == 0) << code;
    EXPECT_TRUE(bank.TopicCodes(1, "11").empty());
    TBank none;
    EXPECT_THROW(none.Load("/nonexistent"), EInOutError);
}

#ifdef GMDSS_RESULTS_EXE
// The built program: command-line mode starts no Qt application, so it
// runs without any display.
TEST_F(CommandLine, TheProgramRunsWithoutADisplay) {
    auto run = [](const std::string& args, std::string& out) {
        const std::string command =
            "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" GMDSS_RESULTS_EXE "' " + args + " 2>/dev/null";
        FILE* pipe = ::popen(command.c_str(), "r");
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        const int status = ::pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string out;
    EXPECT_EQ(run("--csv - '" + Folder() + "'", out), 0);
    EXPECT_EQ(out, TableCsv(LoadFolders({Folder()}).Tests, {0, 1, 2, 3}, DefaultPassMark));
    // A link to the standard output, a pipe here, as /dev/stdout is: the
    // table goes down the pipe and the link stays (a link of the test's own,
    // so that a fault replaces none the system uses).
    fs::create_symlink("/proc/self/fd/1", PathFromUtf8(dir_.File("stdout")));
    std::string piped;
    EXPECT_EQ(run("--csv '" + dir_.File("stdout") + "' '" + Folder() + "'", piped), 0);
    EXPECT_EQ(piped, out);
    EXPECT_TRUE(fs::is_symlink(PathFromUtf8(dir_.File("stdout"))));
    std::string help;
    EXPECT_EQ(run("--help", help), 0);
    EXPECT_EQ(help, HelpText());
    std::string none;
    EXPECT_EQ(run("--csv", none), 2);
    EXPECT_EQ(run("--csv - '" + dir_.File("missing") + "'", none), 1);
}
#endif

}  // namespace
}  // namespace gmdss::results
