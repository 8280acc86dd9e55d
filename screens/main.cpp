// The GMDSS operator trainer: four screens over the question bank in the
// working folder.
#include <QApplication>

#include <iostream>

#include "Flow.h"
#include "Platform.h"
#include "Version.h"

namespace {

const char* const kHelp = R"(gmdss-trainer — тренажер операторов ГМССБ: тесты по темам, экзамен из 12
вопросов с отсчетом 60 секунд на вопрос, протокол на экране, на бумаге и
в файле отчета.

Использование: gmdss-trainer [ПАРАМЕТРЫ QT]

  --help       эта справка
  --version    версия программы

Тренажер читает банк вопросов — файлы Question.txt, Ansver1.txt, Ansver2.txt
и Ansver3.txt (CP1251, концы строк CR LF) — из папки, в которой запущен, и
после распечатки протокола экзамена записывает отчет в папку «Отчеты» там же;
эту папку он не создает. Из меню тренажер запускает gmdss-trainer-launch,
который выбирает и проверяет рабочую папку. Принимаются и стандартные
параметры Qt, например -platform и -style.

Подробнее: man gmdss-trainer.
)";

}  // namespace

int main(int argc, char* argv[]) {
    if (gmdss::AnswerHelpOrVersion({argv + 1, argv + argc}, "gmdss-trainer", kHelp, std::cout)) return 0;
    QApplication application(argc, argv);
    gmdss::PrepareApplication();
    gmdss::TFlow flow;
    flow.Run();
    return application.exec();
}
