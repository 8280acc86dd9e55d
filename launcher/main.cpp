// gmdss-trainer-launch: the menu entry's program. It picks the trainer's
// working folder, checks it, and becomes the trainer started there.
#include <iostream>
#include <string>
#include <vector>

#include "LaunchDialogs.h"
#include "Launcher.h"
#include "HelpVersion.h"

#ifndef GMDSS_SAMPLE_FROM_BIN
#error "GMDSS_SAMPLE_FROM_BIN: the installed sample bank relative to the program's folder"
#endif

namespace {

// The text shown for --help, in Russian as the dialogs are.
const char* const kHelp = R"(gmdss-trainer-launch — запуск тренажера ГМССБ из меню: выбирает рабочую папку,
при первом запуске создает ее с примером банка вопросов, проверяет банк и
запускает в этой папке gmdss-trainer.

  gmdss-trainer-launch [ПАРАМЕТРЫ ТРЕНАЖЕРА]
      Проверяет рабочую папку и запускает тренажер; все аргументы передаются
      ему как есть. О найденных ошибках сообщает окно с кнопками «Запустить
      всё равно» и «Выйти»; без экрана — только стандартный поток ошибок.
      Экраны тренажера растягиваются по размеру окна: если среди аргументов
      нет --zoom или --no-zoom, а в настройках нет zoom = false, программа
      добавляет --zoom. --no-zoom оставляет экраны в исходном размере.

  gmdss-trainer-launch --check ПАПКА
      Только проверяет папку: файлы банка вопросов, папку «Отчеты» и журнал
      (GMDSS_JOURNAL_FILE или Журнал.csv в папке) — с правами того, кто
      запускает проверку.
      Коды выхода: 0 — замечаний нет, 1 — есть замечания, 2 — папка не найдена.

  gmdss-trainer-launch --help      эта справка
  gmdss-trainer-launch --version   версия программы

Рабочая папка — GMDSS_BANK_DIR, если переменная задана, иначе bank_dir из
настроек учебного центра (/etc/gmdss-trainer/trainer.conf, затем
${XDG_CONFIG_HOME:-~/.config}/gmdss-trainer/trainer.conf; см. man
gmdss-trainer): такая папка берется как есть, и «Отчеты» в ней уже должна
быть. Иначе — ${XDG_DATA_HOME:-~/.local/share}/gmdss-trainer.

Подробнее: man gmdss-trainer-launch.
)";

}  // namespace

// Help and version are answered before the environment is read or Qt is touched, so they work
// without a display or settings.
int main(int argc, char* argv[]) {
    using namespace gmdss::launcher;
    // Copied before Qt can take its options out of argv: the trainer gets
    // every argument as given.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (gmdss::AnswerHelpOrVersion(args, "gmdss-trainer-launch", kHelp, std::cout)) return 0;
    const TEnvironment env = TEnvironment::FromProcess();
    // Constructing TQtDialogs does not start Qt; a QApplication is made only when a dialog is
    // first shown.
    TQtDialogs qtDialogs(argc, argv);
    // With no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM, dialogs is null and RunLauncher reports
    // only to stderr.
    ILaunchDialogs* dialogs = HasDisplay(env) ? &qtDialogs : nullptr;
    // An empty BinDir makes RunLauncher use the running program's folder. The sample bank's place
    // relative to it is fixed at build time. Whatever RunLauncher returns becomes the exit code.
    return RunLauncher(args, env, TInstall {"", GMDSS_SAMPLE_FROM_BIN}, dialogs, std::cout, std::cerr);
}
