// The GMDSS operator trainer: four screens over the question bank in the
// working folder.
#include <QApplication>
#include <cstdio>
#include <memory>
#include <sstream>

#include "HelpVersion.h"
#include "Start.h"

namespace {

// Passed to AnswerHelpOrVersion as the help text; as a raw string, its line breaks and indentation
// are kept exactly as written.
const char* const kHelp = R"(gmdss-trainer — тренажер операторов ГМССБ: тесты по темам, экзамен из 12
вопросов с отсчетом 60 секунд на вопрос, протокол на экране, на бумаге и
в файле отчета.

Использование: gmdss-trainer [--zoom | --no-zoom] [--review | --no-review]
                     [--confirm-exit | --no-confirm-exit] [ПАРАМЕТРЫ QT]

  --zoom       растягивать экраны по размеру окна: надписи, кнопки и шрифты
               в одном масштабе
  --no-zoom    экраны в исходном размере; так и без параметров, если в
               настройках нет zoom = true
  --review     предлагать на экране выбора темы «Работу над ошибками»: тест
               из вопросов, на которые слушатель ошибся и с тех пор не
               ответил верно дважды подряд (по журналу результатов)
  --no-review  не предлагать; так и без параметров, если в настройках нет
               review = on
  --confirm-exit
               спрашивать «Прервать тест?», когда во время теста нажат
               «Выход» или закрыто окно
  --no-confirm-exit
               выходить сразу; так и без параметров, если в настройках нет
               confirm_exit = on
  --help       эта справка
  --version    версия программы

Из --zoom и --no-zoom, как и из --review и --no-review, --confirm-exit и
--no-confirm-exit, действует последний; параметр важнее настроек.

Тренажер читает банк вопросов — файлы Question.txt, Ansver1.txt, Ansver2.txt
и Ansver3.txt (CP1251, концы строк CR LF) — из папки, в которой запущен, и
после распечатки протокола экзамена записывает отчет в папку «Отчеты» там же;
эту папку он не создает. Каждый законченный тест он дописывает строкой в
журнал Журнал.csv там же или в файл, названный в GMDSS_JOURNAL_FILE; тест,
прерванный до последнего вопроса, — строкой, где отвечено меньше вопросов,
чем задано. Из меню
тренажер запускает gmdss-trainer-launch, который выбирает и проверяет рабочую
папку. Принимаются и стандартные параметры Qt, например -platform и -style.

Настройки учебного центра (три крупные строки титульного листа, масштаб,
работа над ошибками: review = on|off и review_size = 1..100, по умолчанию 20,
вопрос перед выходом из теста: confirm_exit = on|off)
читаются из /etc/gmdss-trainer/trainer.conf, а затем из
${XDG_CONFIG_HOME:-~/.config}/gmdss-trainer/trainer.conf: файл пользователя
важнее. Ошибки в них тренажер показывает в окне и в потоке ошибок.

Подробнее: man gmdss-trainer.
)";

}  // namespace

int main(int argc, char* argv[]) {
    // Through a string rather than std::cout: the program's only use of
    // iostreams would cost their set-up at every start.
    std::ostringstream answer;
    // Only the arguments after the program name are checked, and before QApplication exists, so
    // --help and --version are answered without any display.
    if (gmdss::AnswerHelpOrVersion({argv + 1, argv + argc}, "gmdss-trainer", kHelp, answer)) {
        // fputs adds no newline, so the help output ends with the raw string's own final line
        // break.
        std::fputs(answer.str().c_str(), stdout);
        return 0;
    }
    // The settings files and --zoom or --no-zoom.
    const gmdss::TStart start = gmdss::ReadProgramStart(argc, argv);
    // QApplication takes argc by reference and removes the Qt options it recognizes;
    // ReadProgramStart has already seen the full argument list.
    QApplication application(argc, argv);
    // Declared after the application, the flow is destroyed first when main returns, while
    // QApplication still exists.
    const std::unique_ptr<gmdss::TFlow> flow = gmdss::StartTrainer(start);
    // Runs the event loop until the application quits; its result becomes the process's exit
    // status.
    return application.exec();
}
