// The built gmdss-trainer-launch, copied into an installed tree beside a
// stand-in trainer (a shell script that prints its process id, its folder
// and its arguments): it becomes the trainer, in the right folder, with
// every argument.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "LaunchFixture.h"

namespace gmdss::launcher::testing {
namespace {

struct TProgramRun {
    pid_t Pid = -1;
    int Code = -1;
    std::string Out;
    std::string Err;
};

// Runs `program` with exactly `env`; standard error goes through a file,
// so neither pipe can fill while the other is read.
TProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args, std::vector<std::string> env,
                       const std::string& errFile) {
    // The sanitizers' settings of the test run reach the program too.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    }
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    TProgramRun run;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const int spawned = ::posix_spawn(&run.Pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return run;
    }
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(out[0], buffer, sizeof buffer)) > 0) run.Out.append(buffer, static_cast<std::size_t>(got));
    ::close(out[0]);
    int status = 0;
    ::waitpid(run.Pid, &status, 0);
    run.Code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.Err = ReadBytes(errFile);
    return run;
}

class LaunchProgram : public ::testing::Test {
protected:
    LaunchProgram() : tree_(fs::path(dir_.Path()) / "usr") {
        launcher_ = (tree_.Bin / "gmdss-trainer-launch").string();
        fs::copy_file(GMDSS_LAUNCHER_EXE, launcher_);
        home_ = fs::path(dir_.Path()) / "home";
        fs::create_directory(home_);
    }

    TProgramRun Run(const std::vector<std::string>& args, std::vector<std::string> env) {
        env.push_back("PATH=/usr/bin:/bin");
        env.push_back("HOME=" + home_.string());
        return RunProgram(launcher_, args, env, dir_.File("stderr"));
    }

    TTempDir dir_;
    TInstalledTree tree_;
    std::string launcher_;
    fs::path home_;
};

TEST_F(LaunchProgram, BecomesTheTrainerInTheWorkingFolderWithItsArguments) {
    // With a display a dialog would wait for ever: none may come.
    const std::vector<std::string> args = {"-platform", "offscreen", "два слова", "", "--check"};
    const TProgramRun run = Run(args, {"QT_QPA_PLATFORM=offscreen"});
    ASSERT_EQ(run.Code, 0) << run.Err;
    const fs::path work = fs::canonical(home_ / ".local" / "share" / "gmdss-trainer");
    std::string expected = std::to_string(run.Pid) + "\n" + work.string() + "\n";
    for (const auto& a : args) expected += a + "\n";
    expected += "--zoom\n--review\n--confirm-exit\n";
    EXPECT_EQ(run.Out, expected);  // the same process: exec, not a child
    EXPECT_EQ(run.Err, "");
    for (const std::string& name : BankFiles())
        EXPECT_EQ(ReadBytes(work / name), ReadBytes(tree_.Sample / name)) << name;
    EXPECT_TRUE(fs::is_directory(work / "Отчеты"));
}

TEST_F(LaunchProgram, TheJournalVariableReachesTheTrainerAsGiven) {
    // The trainer reads GMDSS_JOURNAL_FILE itself; the launcher's exec keeps
    // the environment, and a relative name counts from the working folder.
    WriteBytes(tree_.Bin / "gmdss-trainer", "#!/bin/sh\nprintf '%s\\n' \"${GMDSS_JOURNAL_FILE-unset}\"\n");
    for (const std::string journal : {"/srv/общая/Журнал группы.csv", "Журнал.csv"}) {
        const TProgramRun run = Run({}, {"GMDSS_JOURNAL_FILE=" + journal});
        ASSERT_EQ(run.Code, 0) << run.Err;
        EXPECT_EQ(run.Out, journal + "\n");
    }
    EXPECT_EQ(Run({}, {}).Out, "unset\n");
}

// The user's settings file, where the XDG rules put it.
TEST_F(LaunchProgram, TakesTheFolderTheZoomAndTheReviewFromTheSettings) {
    const fs::path centre = fs::path(dir_.Path()) / "centre";
    CopySample(centre);
    const fs::path config = fs::path(dir_.Path()) / "config";
    fs::create_directories(config / "gmdss-trainer");
    WriteBytes(config / "gmdss-trainer" / "trainer.conf",
               "[General]\nbank_dir = " + centre.string() + "\nzoom = false\nreview = off\nconfirm_exit = off\n");
    const TProgramRun run = Run({"a"}, {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + config.string()});
    ASSERT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, std::to_string(run.Pid) + "\n" + fs::canonical(centre).string() + "\na\n");
    EXPECT_FALSE(fs::exists(home_ / ".local"));
}

// A pipe or a device as the settings file is never read or waited for:
// the check runs as without one. A launcher that waited would meet the
// suite's time-out.
TEST_F(LaunchProgram, ASettingsFileThatIsNoFileHoldsNothingUp) {
    const fs::path centre = fs::path(dir_.Path()) / "centre";
    CopySample(centre);
    const fs::path config = fs::path(dir_.Path()) / "config";
    fs::create_directories(config / "gmdss-trainer");
    const fs::path conf = config / "gmdss-trainer" / "trainer.conf";
    ASSERT_EQ(::mkfifo(conf.c_str(), 0600), 0);
    for (const bool fifo : {true, false}) {
        if (!fifo) {
            fs::remove(conf);
            fs::create_symlink("/dev/urandom", conf);
        }
        const TProgramRun run = Run({"--check", centre.string()}, {"XDG_CONFIG_HOME=" + config.string()});
        EXPECT_EQ(run.Code, 0) << run.Err;
        EXPECT_TRUE(Contains(run.Out, "замечаний нет")) << run.Out;
    }
}

TEST_F(LaunchProgram, WithoutADisplayAFailureGoesToStderrOnly) {
    fs::remove(tree_.Bin / "gmdss-trainer");
    const TProgramRun run = Run({}, {});
    EXPECT_EQ(run.Code, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "gmdss-trainer-launch: Программа тренажера не найдена рядом с программой запуска: «" +
                           (tree_.Bin / "gmdss-trainer").string() + "». Переустановите пакет gmdss-trainer.\n");
    EXPECT_FALSE(fs::exists(home_ / ".local"));
}

TEST_F(LaunchProgram, CheckModePrintsTheFindingsWithExitCodeOne) {
    const fs::path centre = fs::path(dir_.Path()) / "centre";
    CopySample(centre);
    fs::remove_all(centre / "Отчеты");
    const TProgramRun run = Run({"--check", centre.string()}, {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(run.Code, 1);
    EXPECT_TRUE(Contains(run.Out, "• Отчеты: папки «Отчеты» нет")) << run.Out;
    EXPECT_EQ(run.Err, "");
}

}  // namespace
}  // namespace gmdss::launcher::testing
