/*
 * Starts the trainer from its working folder, or with "--check" only checks a folder. RunLauncher
 * finds gmdss-trainer in install.BinDir or, when that is empty, in the folder of the running
 * launcher. It then chooses the work folder, fills an own folder on first use, checks it, and lets
 * the dialogs decide whether problems stop the start. Default flags are added before the hand-off
 * to exec; ExecTrainer changes into the folder and replaces the process, returning only by
 * throwing. Every failure ends as a message on err and, with dialogs, in ShowFailure.
 */
#include "Launcher.h"

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <unistd.h>

#include "BankTool.h"
#include "FolderCheck.h"

namespace gmdss::launcher {

namespace fs = std::filesystem;

void ExecTrainer(const std::string& trainer, const std::string& dir, const std::vector<std::string>& args) {
    if (::chdir(dir.c_str()) != 0) {
        throw ELaunchError("Не удалось перейти в рабочую папку тренажера «" + dir + "»: " + SystemReason(errno) + ".");
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(trainer.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Output still in the stream buffers would be lost once execv replaces the process image.
    std::cout.flush();
    std::cerr.flush();
    ::execv(trainer.c_str(), argv.data());
    // Reached only when execv failed; errno is still execv's.
    throw ELaunchError("Не удалось запустить тренажер «" + trainer + "»: " + SystemReason(errno) +
                       ". Переустановите пакет gmdss-trainer.");
}

std::string ProgramFolder() {
    std::error_code ec;
    // /proc/self/exe links to the launcher's own executable, so its parent serves as BinDir.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        throw ELaunchError("Не удалось узнать, где установлена программа запуска: " + SystemReason(ec.value()) + ".");
    return self.parent_path().string();
}

int RunLauncher(const std::vector<std::string>& args, const TEnvironment& env, const TInstall& install,
                ILaunchDialogs* dialogs, std::ostream& out, std::ostream& err, const TExec& exec) {
    if (!args.empty() && args.front() == "--check") {
        std::string bin = install.BinDir;
        try {
            if (bin.empty()) bin = ProgramFolder();
        } catch (const ELaunchError&) {
            // The check goes on; its advice only names no sample folder.
        }
        return RunFolderCheck(std::vector<std::string>(args.begin() + 1, args.end()), out, err, env.JournalFile,
                              bank::InstalledSampleDir(bin, install.SampleFromBin));
    }
    try {
        const fs::path bin(install.BinDir.empty() ? ProgramFolder() : install.BinDir);
        const std::string trainer = (bin / "gmdss-trainer").string();
        if (::access(trainer.c_str(), X_OK) != 0) {
            throw ELaunchError("Программа тренажера не найдена рядом с программой запуска: «" + trainer +
                               "». Переустановите пакет gmdss-trainer.");
        }
        const TWorkFolder folder = ChooseWorkFolder(env);
        if (folder.Own) MakeOnFirstUse(folder.Path, (bin / install.SampleFromBin).lexically_normal().string());
        const TFolderReport report = CheckWorkFolder(folder.Path, env.JournalFile,
                                                     bank::InstalledSampleDir(bin.string(), install.SampleFromBin));
        if (!report.Clean()) {
            const std::string text = DescribeProblems(folder.Path, report);
            err << text;
            // Without dialogs the problems are only written to err, and the trainer starts anyway.
            if (dialogs && !dialogs->StartAnyway(text)) return 1;
        }
        // What the menu starts fills the screen: the zoom is on by default.
        std::vector<std::string> trainerArgs = args;
        // An argument already given wins; an unset setting counts as on.
        if (!ZoomArgument(args) && env.Settings.Zoom.value_or(true)) trainerArgs.push_back("--zoom");
        // And the trainee finds the review of their mistakes on the course screen.
        if (!ReviewArgument(args) && env.Settings.Review.value_or(true)) trainerArgs.push_back("--review");
        // And a test is not left by a slip: "Выход" asks first.
        if (!ConfirmExitArgument(args) && env.Settings.ConfirmExit.value_or(true))
            trainerArgs.push_back("--confirm-exit");
        // ExecTrainer never returns normally, so the return below is reached only with an exec
        // that does return.
        exec(trainer, folder.Path, trainerArgs);
        return 0;
    } catch (const std::exception& e) {
        // ELaunchError messages are already written for the user; any other exception is marked as
        // unexpected.
        const std::string text = dynamic_cast<const ELaunchError*>(&e)
                                     ? std::string(e.what())
                                     : std::string("Непредвиденная ошибка: ") + e.what();
        err << "gmdss-trainer-launch: " << text << "\n";
        if (dialogs) dialogs->ShowFailure(text);
        return 1;
    }
}

}  // namespace gmdss::launcher
