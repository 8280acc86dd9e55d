// The launcher from start to exec, with dialogs and an exec that record
// what they are asked: no dialog when all is well, one dialog listing the
// problems otherwise, and a failure dialog for whatever stops it.
#include <functional>
#include <optional>
#include <sstream>

#include "FolderCheck.h"
#include "LaunchFixture.h"
#include "NoPermissionOverride.h"

namespace gmdss::launcher::testing {
namespace {

// Exit code and captured output of one RunLauncher call; Code stays -1 only if the call never sets
// it.
struct TLaunch {
    int Code = -1;
    std::string Out;
    std::string Err;
};

// Each test gets a fresh temporary tree: an installed bin/ with the sample, an empty home, and
// recording dialogs and exec. Their records build up across Launch calls within a test, which the
// later checks of call counts rely on.
class Launcher : public ::testing::Test {
protected:
    Launcher() : tree_(fs::path(dir_.Path()) / "usr") {
        env_.Home = (fs::path(dir_.Path()) / "home").string();
        fs::create_directory(env_.Home);
    }

    // Passing null dialogs is how a run without a display is modelled: then every problem and
    // failure can only reach err. Both streams are string streams, so their whole text can be
    // compared.
    TLaunch Launch(const std::vector<std::string>& args, bool display = true) {
        std::ostringstream out, err;
        TLaunch run;
        run.Code = RunLauncher(args, env_, tree_.Install(), display ? &dialogs_ : nullptr, out, err, exec_.Exec());
        run.Out = out.str();
        run.Err = err.str();
        return run;
    }

    // The folder made under Home when neither BankDir nor the settings name one; DataHome is left
    // empty in this fixture, so Home decides.
    fs::path OwnFolder() const { return fs::path(env_.Home) / ".local" / "share" / "gmdss-trainer"; }
    std::string Trainer() const { return (tree_.Bin / "gmdss-trainer").string(); }

    TTempDir dir_;
    TInstalledTree tree_;
    TEnvironment env_;
    TRecordingDialogs dialogs_;
    TRecordingExec exec_;
};

TEST_F(Launcher, FirstStartMakesTheFolderAndStartsTheTrainerThereWithoutADialog) {
    // "--check-not" only begins like the check option; it must be passed on unchanged, and the
    // trainer must still start.
    const std::vector<std::string> args = {"-style", "два слова", "--check-not"};
    const TLaunch run = Launch(args);
    EXPECT_EQ(run.Code, 0);
    ASSERT_EQ(exec_.Calls.size(), 1u);
    EXPECT_EQ(exec_.Calls[0].Trainer, Trainer());
    EXPECT_EQ(exec_.Calls[0].Dir, OwnFolder().string());
    // Passed on, with the zoom, the review and the question before a test is left turned on.
    EXPECT_EQ(exec_.Calls[0].Args, (std::vector<std::string> {"-style", "два слова", "--check-not", "--zoom",
                                                              "--review", "--confirm-exit"}));
    EXPECT_TRUE(dialogs_.Problems.empty());
    EXPECT_TRUE(dialogs_.Failures.empty());
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "");
    // The first start copies the sample byte for byte into the new folder.
    EXPECT_EQ(ReadBytes(OwnFolder() / "Ansver2.txt"), ReadBytes(tree_.Sample / "Ansver2.txt"));
}

TEST_F(Launcher, LaterAMissingFileIsReportedNotRestored) {
    // The first launch makes the folder; removing a file afterwards makes the next start report
    // it.
    Launch({});
    fs::remove(OwnFolder() / "Ansver2.txt");

    TLaunch run = Launch({"x"});
    EXPECT_EQ(run.Code, 1);
    // The only exec is still the one from the first launch, because Answer defaults to false,
    // which means quit.
    EXPECT_TRUE(exec_.Calls.size() == 1u) << "started after the quit";
    ASSERT_EQ(dialogs_.Problems.size(), 1u);
    const std::string& text = dialogs_.Problems[0];
    EXPECT_TRUE(Contains(text, "• Ansver2.txt: файла нет в папке")) << text;
    // The advice names the installed sample, where the file can be had.
    EXPECT_TRUE(
        Contains(text, "или из образца, установленного вместе с программой в папку «" + tree_.Sample.string() + "/»."))
        << text;
    // The dialog text is exactly what DescribeProblems makes from CheckWorkFolder on the same
    // folder and sample, and the same text goes to err.
    EXPECT_EQ(text,
              DescribeProblems(OwnFolder().string(), CheckWorkFolder(OwnFolder().string(), "", tree_.Sample.string())));
    EXPECT_EQ(run.Err, text);
    EXPECT_FALSE(fs::exists(OwnFolder() / "Ansver2.txt"));

    // Answering "start anyway" execs with the extra flags appended, and the missing file is still
    // not restored.
    dialogs_.Answer = true;  // "Запустить всё равно"
    run = Launch({"x"});
    EXPECT_EQ(run.Code, 0);
    ASSERT_EQ(exec_.Calls.size(), 2u);
    EXPECT_EQ(exec_.Calls[1].Dir, OwnFolder().string());
    EXPECT_EQ(exec_.Calls[1].Args, (std::vector<std::string> {"x", "--zoom", "--review", "--confirm-exit"}));
    EXPECT_EQ(dialogs_.Problems.size(), 2u);
    EXPECT_FALSE(fs::exists(OwnFolder() / "Ansver2.txt"));
}

TEST_F(Launcher, ACentresFolderIsUsedAsItIsAndNothingIsMadeThere) {
    // An empty folder given by BankDir: every bank file and the reports folder are reported,
    // nothing is created there or in the own folder, and with Answer true the trainer starts in
    // it.
    const fs::path centre = fs::path(dir_.Path()) / "centre";
    fs::create_directory(centre);
    env_.BankDir = centre.string();
    dialogs_.Answer = true;
    const TLaunch run = Launch({});
    EXPECT_EQ(run.Code, 0);
    ASSERT_EQ(dialogs_.Problems.size(), 1u);
    for (const std::string& name : BankFiles())
        EXPECT_TRUE(Contains(dialogs_.Problems[0], std::string("• ") + name + ": файла нет"));
    EXPECT_TRUE(Contains(dialogs_.Problems[0], "• Отчеты: папки «Отчеты» нет")) << dialogs_.Problems[0];
    EXPECT_TRUE(fs::is_empty(centre));
    EXPECT_FALSE(fs::exists(OwnFolder()));
    ASSERT_EQ(exec_.Calls.size(), 1u);
    EXPECT_EQ(exec_.Calls[0].Dir, centre.string());
}

// GMDSS_JOURNAL_FILE naming what is no journal: the start shows it in the
// dialog of the folder's problems, and --check prints it.
TEST_F(Launcher, AJournalTheTrainerWouldNotWriteIsInTheDialogAndTheCheck) {
    // The clean first start makes the folder; JournalFile then names Question.txt, a bank file,
    // which must be reported (exit 1 because Answer is false), printed by --check, and left
    // untouched.
    Launch({});
    ASSERT_TRUE(dialogs_.Problems.empty());
    env_.JournalFile = (OwnFolder() / "Question.txt").string();
    const std::string paragraph = "• " + env_.JournalFile + ": это не журнал";
    const TLaunch run = Launch({});
    EXPECT_EQ(run.Code, 1);
    ASSERT_EQ(dialogs_.Problems.size(), 1u);
    EXPECT_TRUE(Contains(dialogs_.Problems[0], paragraph)) << dialogs_.Problems[0];
    const TLaunch check = Launch({"--check", OwnFolder().string()});
    EXPECT_EQ(check.Code, 1);
    EXPECT_TRUE(Contains(check.Out, paragraph)) << check.Out;
    EXPECT_EQ(ReadBytes(OwnFolder() / "Question.txt"), ReadBytes(tree_.Sample / "Question.txt"));
}

// A centre's bank_dir setting is taken as GMDSS_BANK_DIR is, and the
// variable wins over it.
TEST_F(Launcher, TheSettingsBankDirIsTheFolderUnlessTheVariableIsSet) {
    const fs::path centre = fs::path(dir_.Path()) / "centre";
    const fs::path other = fs::path(dir_.Path()) / "other";
    CopySample(centre);
    CopySample(other);
    env_.Settings.BankDir = centre.string();
    // The source is the settings file and its line number, carried for messages; here the run
    // succeeds, so only the folder is checked.
    env_.Settings.BankDirSource = {"/etc/gmdss-trainer/trainer.conf", 3};
    EXPECT_EQ(Launch({}).Code, 0);
    // The variable, set second, takes precedence over the settings' folder.
    env_.BankDir = other.string();
    EXPECT_EQ(Launch({}).Code, 0);
    ASSERT_EQ(exec_.Calls.size(), 2u);
    EXPECT_EQ(exec_.Calls[0].Dir, centre.string());
    EXPECT_EQ(exec_.Calls[1].Dir, other.string());
    EXPECT_TRUE(dialogs_.Problems.empty());
    // Neither run makes the own folder, since both use a given folder.
    EXPECT_FALSE(fs::exists(OwnFolder()));
}

// The zoom, the review and the question before a test is left that the
// trainer gets: on unless the arguments or the settings say.
TEST_F(Launcher, TheZoomAndTheReviewAreOnUnlessTheArgumentsOrTheSettingsSay) {
    // Settings are nullopt when unset; Passed is the whole argument list the trainer gets.
    // ConfirmExit defaults to false so rows that omit it test only the zoom and review. For
    // example, no arguments with Zoom unset and Review false yields just "--zoom". Any argument
    // naming an option keeps the arguments as given and adds nothing for that option, even against
    // the setting: {"--zoom","--no-zoom"} with Zoom true passes exactly those two.
    const struct {
        std::vector<std::string> Args;
        std::optional<bool> Zoom;
        std::optional<bool> Review;
        std::vector<std::string> Passed;
        std::optional<bool> ConfirmExit = false;
    } cases[] = {
        {{}, std::nullopt, false, {"--zoom"}},
        {{}, true, false, {"--zoom"}},
        {{}, false, false, {}},
        {{"--no-zoom"}, std::nullopt, false, {"--no-zoom"}},
        {{"--zoom"}, false, false, {"--zoom"}},
        {{"--zoom", "--no-zoom"}, true, false, {"--zoom", "--no-zoom"}},
        {{}, false, std::nullopt, {"--review"}},
        {{}, false, true, {"--review"}},
        {{"--no-review"}, false, std::nullopt, {"--no-review"}},
        {{"--review"}, false, false, {"--review"}},
        {{"--review", "--no-review"}, std::nullopt, true, {"--review", "--no-review", "--zoom"}},
        {{}, false, false, {"--confirm-exit"}, std::nullopt},
        {{}, false, false, {"--confirm-exit"}, true},
        {{"--no-confirm-exit"}, false, false, {"--no-confirm-exit"}, std::nullopt},
        {{"--confirm-exit"}, false, false, {"--confirm-exit"}, false},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so index 0 is this case's exec.
        exec_.Calls.clear();
        env_.Settings.Zoom = c.Zoom;
        env_.Settings.Review = c.Review;
        env_.Settings.ConfirmExit = c.ConfirmExit;
        EXPECT_EQ(Launch(c.Args).Code, 0);
        ASSERT_EQ(exec_.Calls.size(), 1u);
        EXPECT_EQ(exec_.Calls[0].Args, c.Passed) << ::testing::PrintToString(c.Args);
    }
}

// Without a display there is no one to ask: the problems go to stderr and the trainer starts with
// exit code 0, unlike the dialog path, where the default answer quits.
TEST_F(Launcher, WithoutADisplayTheProblemsGoToStderrAndTheTrainerStarts) {
    const fs::path centre = fs::path(dir_.Path()) / "centre";
    CopySample(centre, false);
    env_.BankDir = centre.string();
    const TLaunch run = Launch({}, false);
    EXPECT_EQ(run.Code, 0);
    EXPECT_TRUE(Contains(run.Err, "• Отчеты: папки «Отчеты» нет")) << run.Err;
    EXPECT_EQ(exec_.Calls.size(), 1u);
}

TEST_F(Launcher, CheckModePrintsAndNeverStartsTheTrainer) {
    const fs::path centre = fs::path(dir_.Path()) / "centre";
    CopySample(centre);
    // The check must not need the trainer.
    fs::remove(tree_.Bin / "gmdss-trainer");  // not needed for a check
    TLaunch run = Launch({"--check", centre.string()});
    EXPECT_EQ(run.Code, 0);
    // Exit 0 with "замечаний нет" when the folder is complete, exit 1 listing the file once
    // Ansver3.txt is gone; neither run execs, asks, or makes the own folder.
    EXPECT_TRUE(Contains(run.Out, "замечаний нет")) << run.Out;
    fs::remove(centre / "Ansver3.txt");
    run = Launch({"--check", centre.string()});
    EXPECT_EQ(run.Code, 1);
    EXPECT_TRUE(Contains(run.Out, "• Ansver3.txt: файла нет")) << run.Out;
    EXPECT_TRUE(exec_.Calls.empty());
    EXPECT_TRUE(dialogs_.Problems.empty());
    EXPECT_FALSE(fs::exists(OwnFolder()));
}

// One way to stop the launcher: Break changes the environment or the tree before the launch, and
// Says is a part its message must contain.
struct TFailure {
    const char* Name;
    std::function<void(TEnvironment&, const TInstalledTree&)> Break;
    std::string Says;
};

// Lets gtest print a case by its name.
std::ostream& operator<<(std::ostream& os, const TFailure& f) { return os << f.Name; }

const TFailure kFailures[] = {
    {"TrainerMissing", [](TEnvironment&, const TInstalledTree& t) { fs::remove(t.Bin / "gmdss-trainer"); },
     "Программа тренажера не найдена рядом с программой запуска"},
    {"TrainerNotExecutable",
     [](TEnvironment&, const TInstalledTree& t) { fs::permissions(t.Bin / "gmdss-trainer", fs::perms::owner_read); },
     "Программа тренажера не найдена рядом с программой запуска"},
    {"BankDirMissing", [](TEnvironment& env, const TInstalledTree& t) { env.BankDir = (t.Root / "nowhere").string(); },
     "заданная в GMDSS_BANK_DIR, не найдена"},
    {"SettingsBankDirMissing",
     [](TEnvironment& env, const TInstalledTree& t) {
         env.Settings.BankDir = (t.Root / "nowhere").string();
         env.Settings.BankDirSource = {"/etc/gmdss-trainer/trainer.conf", 7};
     },
     "заданная настройкой bank_dir («/etc/gmdss-trainer/trainer.conf», строка 7), не найдена"},
    {"NoHome",
     [](TEnvironment& env, const TInstalledTree&) {
         // With Home empty, a relative DataHome is not used, so no base for the own folder
         // remains.
         env.Home.clear();
         env.DataHome = "relative";
     },
     "Не задана ни переменная XDG_DATA_HOME, ни HOME"},
    {"SampleMissing", [](TEnvironment&, const TInstalledTree& t) { fs::remove_all(t.Sample); },
     "Не удалось скопировать образец банка вопросов"},
    {"HomeUnwritable",
     [](TEnvironment& env, const TInstalledTree&) {
         // Read and search only, so nothing can be created under home.
         fs::permissions(env.Home, fs::perms::owner_read | fs::perms::owner_exec);
     },
     "Не удалось создать рабочую папку тренажера"},
};

class LauncherFailure : public Launcher, public ::testing::WithParamInterface<TFailure> {};

TEST_P(LauncherFailure, IsShownInADialogAndOnStderr) {
    const TFailure& f = GetParam();
    f.Break(env_, tree_);
    const gmdss::testing::TNoPermissionOverride asUser;
    // Skipped only for HomeUnwritable, when asUser reports that it could not drop the override and
    // a probe file can still be made: the permission bits would then not stop the launcher.
    if (std::string(f.Name) == "HomeUnwritable" && !asUser.Dropped() && CanCreateIn(env_.Home)) {
        GTEST_SKIP() << "permission bits do not hold here";
    }
    // Each failure is tried with and without a display. err always starts with the program's
    // prefix; with a display, the dialog shows err without the prefix and the final newline.
    for (const bool display : {true, false}) {
        dialogs_.Failures.clear();
        const TLaunch run = Launch({"x"}, display);
        EXPECT_EQ(run.Code, 1);
        EXPECT_TRUE(exec_.Calls.empty());
        EXPECT_TRUE(dialogs_.Problems.empty());
        EXPECT_TRUE(Contains(run.Err, f.Says)) << run.Err;
        EXPECT_EQ(run.Err.rfind("gmdss-trainer-launch: ", 0), 0u) << run.Err;
        if (display) {
            ASSERT_EQ(dialogs_.Failures.size(), 1u);
            EXPECT_EQ(run.Err, "gmdss-trainer-launch: " + dialogs_.Failures[0] + "\n");
        } else {
            EXPECT_TRUE(dialogs_.Failures.empty());
        }
    }
    // No failure leaves the own folder behind.
    EXPECT_FALSE(fs::exists(OwnFolder()));
    std::error_code ignored;
    // Restores access so the temporary tree can be removed; the error_code form keeps this from
    // throwing.
    fs::permissions(env_.Home, fs::perms::owner_all, ignored);
}

// The cases are named by their Name field in the test names.
INSTANTIATE_TEST_SUITE_P(Failures, LauncherFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& param_info) { return std::string(param_info.param.Name); });

// A missing folder is reported as failing to change into it; a missing trainer in an existing
// folder is reported as failing to start it, with the system error in Russian.
TEST(ExecTrainer, AFailureIsALaunchError) {
    TTempDir dir;
    const fs::path before = fs::current_path();
    try {
        ExecTrainer("/bin/true", dir.File("nowhere"), {});
        ADD_FAILURE() << "returned";
    } catch (const ELaunchError& e) {
        EXPECT_TRUE(Contains(e.what(), "Не удалось перейти в рабочую папку")) << e.what();
    }
    try {
        ExecTrainer(dir.File("gmdss-trainer"), dir.Path(), {});
        ADD_FAILURE() << "returned";
    } catch (const ELaunchError& e) {
        EXPECT_TRUE(Contains(e.what(), "Не удалось запустить тренажер")) << e.what();
        EXPECT_TRUE(Contains(e.what(), "нет такой папки или файла")) << e.what();
    }
    // The current folder is restored, since ExecTrainer may have changed into the working folder
    // before it failed.
    fs::current_path(before);
}

}  // namespace
}  // namespace gmdss::launcher::testing
