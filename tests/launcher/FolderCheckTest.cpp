// The check of the working folder: the sample passes, and each kind of
// break of a copy of it is told once, in plain words, with what to do.
#include <functional>
#include <grp.h>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BankTool.h"
#include "Engine.h"
#include "FolderCheck.h"
#include "LaunchFixture.h"
#include "NoPermissionOverride.h"
#include "Text.h"

namespace gmdss::launcher::testing {
namespace {

// Replaces every occurrence of from in s; the search resumes just past the inserted text, so a
// replacement is never scanned again. For example, "\r\n" to "\n" turns "a\r\nb\r\n" into
// "a\nb\n".
std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
        s.replace(at, from.size(), to);
    return s;
}

// Takes the answer entries of questions first..first+count-1 (six lines
// each) out of Ansver1.txt.
void RemoveEntries(const fs::path& dir, int first, int count) {
    // The whole file is edited in memory and written back once at the end.
    std::string bytes = ReadBytes(dir / "Ansver1.txt");
    for (int n = first; n < first + count; ++n) {
        // The number is searched together with its CRLF, so a number that is only the start of a
        // longer line does not match.
        const std::string number = TEngine::FormatQuestionNumber(n) + "\r\n";
        const std::size_t at = bytes.find(number);
        // ASSERT_NE returns from this void function on a miss, so the file is left unwritten and
        // the test fails.
        ASSERT_NE(at, std::string::npos) << number;
        std::size_t end = at;
        // The first find lands on the CRLF that ends the number line, so the six lines counted
        // include the number line itself. Each +2 steps past one CRLF.
        for (int k = 0; k < 6; ++k) end = bytes.find("\r\n", end) + 2;
        bytes.erase(at, end - at);
    }
    WriteBytes(dir / "Ansver1.txt", bytes);
}

// The UTF-8 byte order mark that the Bom and Utf8WithBom cases put in front of a file.
const std::string kBom = "\xEF\xBB\xBF";

// The command line each encoding and line-ending case expects in its advice; it names the file as
// both input and output, together with --in-place.
std::string Normalize(const std::string& file) { return "gmdss-bank normalize " + file + " " + file + " --in-place"; }

// One way to break a copy of the sample folder, and what the check must then report about the
// Subject it names.
struct TCase {
    const char* Name;
    std::function<void(const fs::path&)> Break;
    std::string Subject;
    std::vector<std::string> Says;  // parts of the problem's What
    std::string Todo;               // part of what to do
    std::string TodoNot = {};       // advice that would be wrong here
    // When true, the report must hold exactly one problem.
    bool Alone = true;              // the only problem told
    // Must match both report.HeldBack > 0 and whether the text says "Остальные замечания".
    bool HeldBack = false;          // consequences are held back
};

// Lets gtest print a case by its Name rather than as raw bytes.
std::ostream& operator<<(std::ostream& os, const TCase& c) { return os << c.Name; }

const TCase kCases[] = {
    {"Utf8",
     [](const fs::path& d) { WriteBytes(d / "Question.txt", Utf8FromCp1251(ReadBytes(d / "Question.txt"))); },
     "Question.txt",
     {"кодировке UTF-8", "нечитаемые знаки"},
     Normalize("Question.txt"),
     "",
     true,
     true},
    {"Utf8WithBom",
     [](const fs::path& d) { WriteBytes(d / "Ansver2.txt", kBom + Utf8FromCp1251(ReadBytes(d / "Ansver2.txt"))); },
     "Ansver2.txt",
     {"кодировке UTF-8", "метки BOM"},
     Normalize("Ansver2.txt"),
     "без метки BOM",
     true,
     true},
    // gmdss-bank normalize keeps a mark in front of CP1251 text.
    {"Bom",
     [](const fs::path& d) { WriteBytes(d / "Ansver1.txt", kBom + ReadBytes(d / "Ansver1.txt")); },
     "Ansver1.txt",
     {"метки BOM", "первая строка не узнаётся"},
     Normalize("Ansver1.txt"),
     "",
     true,
     true},
    {"LfFile",
     [](const fs::path& d) { WriteBytes(d / "Ansver3.txt", ReplaceAll(ReadBytes(d / "Ansver3.txt"), "\r\n", "\n")); },
     "Ansver3.txt",
     {"одиночными LF", "весь файл читается как одна строка"},
     Normalize("Ansver3.txt"),
     "",
     true,
     true},
    {"LfLines",
     [](const fs::path& d) {
         // Only the CR of the first CRLF at or after byte 5000 is dropped. This leaves a single
         // lone LF in the middle of the file, unlike LfFile, where every line ends in LF.
         std::string bytes = ReadBytes(d / "Question.txt");
         bytes.erase(bytes.find("\r\n", 5000), 1);
         WriteBytes(d / "Question.txt", bytes);
     },
     "Question.txt",
     {"одиночным LF вместо CR LF"},
     Normalize("Question.txt"),
     "",
     true,
     true},
    {"MissingFile",
     [](const fs::path& d) { fs::remove(d / "Ansver2.txt"); },
     "Ansver2.txt",
     {"файла нет", "тесты уровня 2 не запустятся"},
     "положите в папку исправный файл"},
    {"MissingBank",
     [](const fs::path& d) { fs::remove(d / "Question.txt"); },
     "Question.txt",
     {"файла нет", "ни один тест не запустится"},
     "положите в папку исправный файл"},
    {"FolderInsteadOfFile",
     [](const fs::path& d) {
         // The file must go before a directory can take its name.
         fs::remove(d / "Ansver1.txt");
         fs::create_directory(d / "Ansver1.txt");
     },
     "Ansver1.txt",
     {"вместо файла", "тесты уровня 1 не запустятся"},
     "уберите эту папку"},
    // Refused before reading, as the trainer refuses them.
    {"DeviceInsteadOfFile",
     [](const fs::path& d) {
         // The link points at a character device, which the check must name as such without
         // reading it.
         fs::remove(d / "Question.txt");
         fs::create_symlink("/dev/zero", d / "Question.txt");
     },
     "Question.txt",
     {"не обычный файл, а устройство или канал", "ни один тест не запустится"},
     "положите в папку исправный файл"},
    {"TooLargeFile",
     [](const fs::path& d) { fs::resize_file(d / "Ansver2.txt", 65u * 1024 * 1024); },
     "Ansver2.txt",
     {"файл больше 64 МБ", "тесты уровня 2 не запустятся"},
     "положите в папку исправный файл"},
    {"EmptyFile",
     [](const fs::path& d) { WriteBytes(d / "Ansver3.txt", ""); },
     "Ansver3.txt",
     {"файл пуст"},
     "положите в папку исправный файл"},
    {"MissingAnswers",
     [](const fs::path& d) { RemoveEntries(d, 5, 1); },
     "Ansver1.txt",
     {"не найдутся ответы", "выбрать их нельзя", "засчитывается как неверный", "вопроса 005"},
     "допишите или исправьте записи ответов"},
    // Many findings of one kind are one problem with their number.
    {"ManyMissingAnswers",
     [](const fs::path& d) { RemoveEntries(d, 20, 50); },
     "Ansver1.txt",
     {"не найдутся ответы", "(мест: 50)", "вопроса 020"},
     "допишите или исправьте записи ответов"},
    {"ThousandsOfBadLines",
     [](const fs::path& d) {
         // Five thousand empty CRLF lines are added at the end; the check must fold them into one
         // problem carrying its count.
         std::string bytes = ReadBytes(d / "Question.txt");
         for (int i = 0; i < 5000; ++i) bytes += "\r\n";
         WriteBytes(d / "Question.txt", bytes);
     },
     "Question.txt",
     {"замечания к содержанию банка", "(мест: 5000)", "пустая строка"},
     "исправьте эти строки"},
    {"ReportsMissing",
     [](const fs::path& d) { fs::remove(d / "Отчеты"); },
     "Отчеты",
     {"папки «Отчеты» нет", "протоколы экзаменов не сохранятся"},
     "создайте в рабочей папке папку «Отчеты»"},
    {"ReportsIsAFile",
     [](const fs::path& d) {
         // The sample's "Отчеты" folder is removed first, so that an empty file can take its name.
         fs::remove(d / "Отчеты");
         WriteBytes(d / "Отчеты", "");
     },
     "Отчеты",
     {"файл, а не папка"},
     "создайте на его месте папку «Отчеты»"},
    {"ReportsReadOnly",
     [](const fs::path& d) { fs::permissions(d / "Отчеты", fs::perms::owner_read | fs::perms::owner_exec); },
     "Отчеты",
     {"нельзя записать", "нет прав доступа"},
     "право записи в папку «Отчеты»"},
};

class FolderCheck : public ::testing::TestWithParam<TCase> {};

TEST_P(FolderCheck, TellsTheBreakOnceInPlainWords) {
    const TCase& c = GetParam();
    TTempDir dir;
    const fs::path work(dir.Path());
    CopySample(work);
    // The break is made before privileges are touched, as the user running the tests.
    c.Break(work);
    // Tests run as root, for whom a read-only folder takes files all the same.
    const gmdss::testing::TNoPermissionOverride asUser;
    // The case is skipped only when the override could not be dropped and "Отчеты" still takes a
    // new file; otherwise the expected problem could not appear.
    if (!asUser.Dropped() && std::string(c.Name) == "ReportsReadOnly" && CanCreateIn(work / "Отчеты")) {
        GTEST_SKIP() << "permission bits do not hold here";
    }
    const TFolderReport report = CheckWorkFolder(work.string());
    // Write access to "Отчеты" is restored after the check so the temporary folder can be removed.
    // The error is ignored because in other cases "Отчеты" is missing or is a file.
    std::error_code ignored;
    fs::permissions(work / "Отчеты", fs::perms::owner_all, ignored);

    // The problem is looked up by Subject rather than by position in the list.
    const auto found = std::find_if(report.Problems.begin(), report.Problems.end(),
                                    [&](const TProblem& p) { return p.Subject == c.Subject; });
    ASSERT_NE(found, report.Problems.end()) << DescribeProblems(work.string(), report);
    for (const std::string& part : c.Says) EXPECT_TRUE(Contains(found->What, part)) << part << "\n" << found->What;
    EXPECT_TRUE(Contains(found->Todo, c.Todo)) << found->Todo;
    if (!c.TodoNot.empty()) {
        EXPECT_FALSE(Contains(found->Todo, c.TodoNot)) << found->Todo;
    }
    if (c.Alone) {
        EXPECT_EQ(report.Problems.size(), 1u) << DescribeProblems(work.string(), report);
    }
    EXPECT_EQ(report.HeldBack > 0, c.HeldBack) << report.HeldBack;

    const std::string text = DescribeProblems(work.string(), report);
    // Each problem appears in the text as a bullet line, "• Subject: What".
    EXPECT_TRUE(Contains(text, "• " + c.Subject + ": " + found->What)) << text;
    EXPECT_EQ(Contains(text, "Остальные замечания"), c.HeldBack) << text;
    // The full list stays with gmdss-bank check, which the text names.
    EXPECT_EQ(Contains(text, "gmdss-bank check '" + work.string() + "'"), c.Subject != "Отчеты") << text;
    // size() counts bytes, so the limit holds for the encoded text, not for the letters shown.
    EXPECT_LT(text.size(), 2000u) << text;
}

// Each instance is named after its case, which gives names such as
// Breaks/FolderCheck.TellsTheBreakOnceInPlainWords/Utf8.
INSTANTIATE_TEST_SUITE_P(Breaks, FolderCheck, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.Name); });

TEST(FolderCheckClean, TheSampleWithItsReportsFolderIsClean) {
    TTempDir dir;
    CopySample(dir.Path());
    const TFolderReport report = CheckWorkFolder(dir.Path());
    EXPECT_TRUE(report.Clean()) << DescribeProblems(dir.Path(), report);
    EXPECT_EQ(report.HeldBack, 0);
    // The check leaves nothing behind in "Отчеты".
    EXPECT_TRUE(fs::is_empty(fs::path(dir.Path()) / "Отчеты"));
}

TEST(FolderCheckClean, WarningsOfTheBanksWordingShowNoDialog) {
    TTempDir dir;
    CopySample(dir.Path());
    // The first question made longer than the question screen shows in full.
    const fs::path bank = fs::path(dir.Path()) / "Question.txt";
    std::string bytes = ReadBytes(bank);
    // The 300 letters go just before the first CRLF, at the end of the first line.
    bytes.insert(bytes.find("\r\n"), std::string(300, 'x'));
    WriteBytes(bank, bytes);
    const bank::TCheckResult checked = bank::CheckBank(dir.Path());
    // These two asserts make sure the edit gave warnings and no errors; otherwise a Clean report
    // would prove nothing about warnings.
    ASSERT_GT(checked.WarningCount(), 0);
    ASSERT_EQ(checked.ErrorCount(), 0);
    const TFolderReport report = CheckWorkFolder(dir.Path());
    EXPECT_TRUE(report.Clean()) << DescribeProblems(dir.Path(), report);
}

TEST(FolderCheckClean, AnUnreadableFileIsNamedWithTheSystemsWords) {
    TTempDir dir;
    const fs::path work(dir.Path());
    CopySample(work);
    // With no permission bits set, a user who is not root cannot open the file.
    fs::permissions(work / "Ansver3.txt", fs::perms::none);
    const gmdss::testing::TNoPermissionOverride asUser;
    // If the file still opens, permission bits are not enforced here, so the case is skipped.
    if (!asUser.Dropped() && std::ifstream(work / "Ansver3.txt")) GTEST_SKIP() << "permission bits do not hold here";
    const TFolderReport report = CheckWorkFolder(work.string());
    ASSERT_EQ(report.Problems.size(), 1u) << DescribeProblems(work.string(), report);
    EXPECT_EQ(report.Problems[0].Subject, "Ansver3.txt");
    EXPECT_TRUE(Contains(report.Problems[0].What, "файл не открывается: Access denied")) << report.Problems[0].What;
    EXPECT_TRUE(Contains(report.Problems[0].What, "тесты уровня 3 не запустятся")) << report.Problems[0].What;
    EXPECT_TRUE(Contains(report.Problems[0].Todo, "право читать этот файл")) << report.Problems[0].Todo;
}

// ---- The journal ------------------------------------------------------------------

const std::string kJournalHead =
    "\xEF\xBB\xBF"
    "Дата;Время;Фамилия;Имя;Отчество;Группа;Уровень;Тест;Вопросов;Правильных;Неправильных;"
    "Неправильные вопросы;Рабочее место\r\n";

// One way to set up the journal, and the paragraph the trainee should see about it.
struct TJournalCase {
    const char* Name;
    // Sets the folder up; GMDSS_JOURNAL_FILE, or "" for Журнал.csv beside the bank.
    std::function<std::string(const fs::path&)> Set;
    std::vector<std::string> Says;  // empty: all is well
    std::string Todo = {};
};

std::ostream& operator<<(std::ostream& os, const TJournalCase& c) { return os << c.Name; }

const TJournalCase kJournalCases[] = {
    {"AllWellNone", [](const fs::path&) { return std::string(); }, {}},
    {"AllWellKept",
     [](const fs::path& d) {
         // A header followed by one kept row must still count as a journal.
         WriteBytes(d / "Журнал.csv", kJournalHead + "2024-05-17;09:05;А;Б;В;Г;1;1;10;9;1;1-1-001;ст\r\n");
         return std::string();
     },
     {}},
    {"AllWellSavedWithoutItsMark",
     [](const fs::path& d) {
         // substr(3) drops the three-byte mark, so only the header line remains.
         WriteBytes(d / "Журнал.csv", kJournalHead.substr(3));
         return std::string();
     },
     {}},
    {"AllWellNamed",
     [](const fs::path& d) {
         // The folder is made inside the work folder, and the relative name returned points into
         // it.
         fs::create_directory(d / "results");
         return std::string("results/Журнал группы.csv");
     },
     {}},
    {"ReadOnlyJournal",
     [](const fs::path& d) {
         WriteBytes(d / "Журнал.csv", kJournalHead);
         // Read bits only, for owner, group and others, so the trainee cannot append to the
         // journal.
         fs::permissions(d / "Журнал.csv", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         return std::string();
     },
     {"• Журнал.csv: в журнал нельзя дописать (нет прав доступа): результаты тестов не попадут в журнал",
      "допишет, когда запись в журнал станет возможна"},
     "право записи в этот файл, как сказано в руководстве преподавателя (раздел 3): chgrp trainees, chmod 664"},
    {"FolderTakesNoNewFile",
     [](const fs::path& d) {
         fs::create_directory(d / "results");
         // Read and search bits only: the folder can be entered, but no file can be created in it.
         fs::permissions(d / "results", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
         return (d / "results" / "Журнал.csv").string();
     },
     {"журнала еще нет, а в папке «", "/results» нельзя создать файл (нет прав доступа)"},
     "install -d -m 2775 -g trainees"},
    {"FolderMissing",
     [](const fs::path& d) { return (d / "нет" / "Журнал.csv").string(); },
     {"папки журнала «", "/нет» нет: результаты тестов не попадут в журнал"},
     "исправьте GMDSS_JOURNAL_FILE"},
    {"AFolder",
     [](const fs::path& d) {
         fs::create_directory(d / "Журнал.csv");
         return std::string();
     },
     {"• Журнал.csv: вместо файла журнала — папка с этим именем"},
     "уберите эту папку"},
    {"APipe",
     [](const fs::path& d) {
         ::mkfifo((d / "pipe.csv").c_str(), 0666);
         // The FIFO is given as the journal; the check must report it without opening it to read.
         return (d / "pipe.csv").string();
     },
     {"/pipe.csv: это не обычный файл, а канал, устройство или сокет: результаты тестов не попадут в журнал"},
     "укажите в GMDSS_JOURNAL_FILE файл журнала"},
    {"TheQuestions",
     [](const fs::path& d) { return (d / "Question.txt").string(); },
     {"/Question.txt: это не журнал (файл не начинается со строки заголовков журнала): результаты тестов не попадут"},
     "укажите в GMDSS_JOURNAL_FILE файл журнала"},
    {"NoJournalBesideTheBank",
     [](const fs::path& d) {
         // A CSV file with a header of its own, lying where the journal is looked for by default.
         WriteBytes(d / "Журнал.csv", "Фамилия,Оценка\r\n");
         return std::string();
     },
     {"• Журнал.csv: это не журнал (файл не начинается со строки заголовков журнала)"},
     "уберите или переименуйте этот файл"},
};

// The folder's problems (DescribeProblems, or "" when there are none) as
// the trainee sees them: run as root, the check runs in a child that has
// become an unprivileged user owning the folder, as a trainee owns their
// own; root itself may write anything.
std::string CheckAsTrainee(const fs::path& work, const std::string& journal) {
    const auto check = [&] {
        const TFolderReport report = CheckWorkFolder(work.string(), journal);
        return report.Clean() ? std::string() : DescribeProblems(work.string(), report);
    };
    // A user who is not root already meets the permission bits, so the check runs in this process.
    if (::geteuid() != 0) return check();
    constexpr uid_t kTrainee = 65534;
    // The parent is set to 0755 so that the unprivileged child can enter the temporary folder to
    // reach work.
    bool given = ::chown(work.c_str(), kTrainee, kTrainee) == 0 && ::chmod(work.parent_path().c_str(), 0755) == 0;
    // lchown changes each link itself rather than its target. Because lchown comes before "&&
    // given", every entry is still changed after an earlier failure.
    for (const auto& entry : fs::recursive_directory_iterator(work))
        given = ::lchown(entry.path().c_str(), kTrainee, kTrainee) == 0 && given;
    // Any text that is not empty fails the case, both in the empty-Says branch and in the Says
    // checks.
    if (!given) return "the folder could not be given to the trainee";
    int pipe[2];
    // The child sends its text back to the parent through this pipe.
    if (::pipe(pipe) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        const gid_t group = kTrainee;
        // The order matters: after setuid the process can no longer change its groups or group id.
        // A failure exits with 1 instead of checking as root.
        if (::setgroups(1, &group) != 0 || ::setgid(kTrainee) != 0 || ::setuid(kTrainee) != 0) ::_exit(1);
        // _exit ends the child without running the parent's exit handlers or flushing its copied
        // buffers.
        const std::string text = check();
        // A short write counts as failure, so the parent never returns a partial text as if it
        // were complete.
        const bool written = ::write(pipe[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(pipe[1]);
    // The read ends at EOF, which comes only when the child exits. The parent's own write end is
    // closed first, because otherwise EOF would never come.
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(pipe[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The text is used only when the child ended normally with code 0.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "the check as the trainee failed";
}

// What is in `work`, and every file's bytes.
std::map<std::string, std::string> Contents(const fs::path& work) {
    std::map<std::string, std::string> contents;
    // Only regular files are read. A FIFO or folder is recorded as "" and is never opened, so a
    // pipe cannot block here.
    for (const auto& entry : fs::recursive_directory_iterator(work))
        contents[entry.path().string()] = entry.is_regular_file() ? ReadBytes(entry.path()) : "";
    return contents;
}

class JournalCheck : public ::testing::TestWithParam<TJournalCase> {};

TEST_P(JournalCheck, TellsWhatTheTraineesTrainerWillMeetAndChangesNothing) {
    const TJournalCase& c = GetParam();
    TTempDir dir;
    const fs::path work = fs::path(dir.Path()) / "work";
    CopySample(work);
    const std::string journal = c.Set(work);
    // The snapshot is taken after the setup, so it covers only what the check itself could change
    // or create.
    const auto before = Contents(work);
    const std::string text = CheckAsTrainee(work, journal);
    EXPECT_EQ(Contents(work), before);
    if (c.Says.empty()) {
        EXPECT_EQ(text, "");
        return;
    }
    // One paragraph, the journal's, with no word of the bank.
    EXPECT_EQ(text.find("• "), text.rfind("• ")) << text;
    for (const std::string& part : c.Says) EXPECT_TRUE(Contains(text, part)) << part << "\n" << text;
    EXPECT_TRUE(Contains(text, "  Что делать: ")) << text;
    EXPECT_TRUE(Contains(text, c.Todo)) << c.Todo << "\n" << text;
    // Journal advice never sends the user to the bank tool, unlike the bank's own problems.
    EXPECT_FALSE(Contains(text, "gmdss-bank check")) << text;
}

INSTANTIATE_TEST_SUITE_P(Journals, JournalCheck, ::testing::ValuesIn(kJournalCases),
                         [](const auto& param_info) { return std::string(param_info.param.Name); });

// The exit code and the two streams captured from one run of the command.
struct TCheckRun {
    int Code;
    std::string Out;
    std::string Err;
};

// Both streams go into strings, so a test can compare the exact output.
TCheckRun RunCheck(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = RunFolderCheck(args, out, err);
    return {code, out.str(), err.str()};
}

TEST(FolderCheckCommand, PrintsTheFindingsAndExitsWithZeroOrOne) {
    TTempDir dir;
    const fs::path work(dir.Path());
    CopySample(work);
    TCheckRun run = RunCheck({work.string()});
    EXPECT_EQ(run.Code, 0);
    EXPECT_EQ(run.Out, "Рабочая папка тренажера «" + work.string() + "»: замечаний нет.\n");
    EXPECT_EQ(run.Err, "");

    fs::remove(work / "Ansver2.txt");
    run = RunCheck({work.string()});
    EXPECT_EQ(run.Code, 1);
    // On problems, the printed output is exactly the description of a fresh check of the same
    // folder.
    EXPECT_EQ(run.Out, DescribeProblems(work.string(), CheckWorkFolder(work.string())));
    EXPECT_TRUE(Contains(run.Out, "• Ansver2.txt: файла нет")) << run.Out;
    EXPECT_EQ(run.Err, "");
}

TEST(FolderCheckCommand, WithoutOneFolderItCannotRun) {
    TTempDir dir;
    // No folder, two folders, and a folder that does not exist must each give exit code 2 with
    // nothing on standard output.
    const std::vector<std::vector<std::string>> bad = {{}, {dir.Path(), dir.Path()}, {dir.File("nowhere")}};
    for (const auto& args : bad) {
        const TCheckRun run = RunCheck(args);
        EXPECT_EQ(run.Code, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(run.Out, "");
        EXPECT_TRUE(Contains(run.Err, "gmdss-trainer-launch: ")) << run.Err;
    }
}

}  // namespace
}  // namespace gmdss::launcher::testing
