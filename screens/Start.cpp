#include "Start.h"

#include <QByteArray>
#include <QString>
#include <QTimer>
#include <QtGlobal>
#include <cstdio>

#include "Application.h"
#include "Journal.h"

namespace gmdss {

TStartEnvironment TStartEnvironment::FromProcess() {
    // The bytes as the system gives them, a file-system path each.
    const auto variable = [](const char* name) { return qgetenv(name).toStdString(); };
    TStartEnvironment environment;
    environment.JournalFile = variable("GMDSS_JOURNAL_FILE");
#ifdef Q_OS_WIN
    environment.StateHome = qEnvironmentVariable("LOCALAPPDATA").toStdString();
#else
    environment.StateHome = variable("XDG_STATE_HOME");
    environment.Home = variable("HOME");
#endif
    return environment;
}

TStart ReadStart(const std::vector<std::string>& args, const TSettingsFiles& files,
                 const TStartEnvironment& environment) {
    TTrainerSettings settings = ReadSettings(files);
    TStart start;
    for (std::size_t i = 0; i < settings.CentreLines.size(); ++i)
        if (settings.CentreLines[i]) start.Flow.CentreLines[i] = *settings.CentreLines[i];
    start.Flow.Zoom = ZoomArgument(args).value_or(settings.Zoom.value_or(false));
    start.Flow.Review = ReviewArgument(args).value_or(settings.Review.value_or(false));
    start.Flow.ReviewSize = settings.ReviewSize.value_or(DefaultReviewSize);
    start.Flow.ConfirmExit = ConfirmExitArgument(args).value_or(settings.ConfirmExit.value_or(false));
    start.Notices = std::move(settings.Notices);
    start.MoreNotices = settings.MoreNotices;
    start.Flow.JournalFile = environment.JournalFile;
    start.Flow.SpoolFolder = JournalSpoolFolder(environment.StateHome, environment.Home);
    return start;
}

void ShowSettingsNotices(const std::vector<TSettingsNotice>& notices, long long more) {
    if (notices.empty()) return;
    std::vector<std::string> lines;
    for (const TSettingsNotice& notice : notices) lines.push_back(NoticeLine(notice));
    if (more > 0) lines.push_back(MoreNoticesLine(more));
    QString details;
    for (const std::string& line : lines) {
        // Not through iostreams, whose set-up the program's start would
        // pay for in memory.
        std::fprintf(stderr, "gmdss-trainer: %s\n", line.c_str());
        if (!details.isEmpty()) details += QLatin1Char('\n');
        details += QString::fromStdString(line);
    }
    const QString text = QString::fromUtf8(
        "В настройках тренажера есть ошибки. Что не удалось прочитать, не действует: вместо этого "
        "взяты значения по умолчанию или из общего файла настроек.");
    QTimer::singleShot(0, [text, details] { ShowNoticeBox(text, details); });
}

TStart ReadProgramStart(int argc, char** argv) {
    return ReadStart(std::vector<std::string>(argv + 1, argv + argc), TSettingsFiles::FromProcess(),
                     TStartEnvironment::FromProcess());
}

std::unique_ptr<TFlow> StartTrainer(const TStart& start, const std::function<void(TFlow&)>& watch) {
    PrepareApplication();
    auto flow = std::make_unique<TFlow>(start.Flow);
    if (watch) watch(*flow);
    flow->Run();
    ShowSettingsNotices(start.Notices, start.MoreNotices);
    return flow;
}

}  // namespace gmdss
