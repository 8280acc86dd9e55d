/*
 * Runs the gmdss-bank command line. Help and version are answered first; otherwise the first
 * argument picks check, preview or normalize, and the remaining arguments go to that command's
 * runner. RunCheck takes at most one folder and confirms it is a directory before CheckBank reads
 * it. Its exit code depends on errors only, so warnings alone still give ExitClean.
 */
#include "BankTool.h"

#include <filesystem>

#include "Paths.h"
#include "BankCommon.h"
#include "HelpVersion.h"

namespace gmdss::bank {

namespace {

// Passed to AnswerHelpOrVersion together with the program name.
const char* const kHelp = R"(gmdss-bank — проверка, просмотр и приведение в порядок банка вопросов
(Question.txt, Ansver1.txt, Ansver2.txt, Ansver3.txt).

  gmdss-bank check [ПАПКА]
      Проверяет четыре файла в папке (по умолчанию — в текущей): концы строк,
      байт 26, кодировку, коды и номера вопросов, записи ответов. О каждой
      ошибке сообщает файл, строку, что не так и что из-за этого получит
      обучаемый. Предупреждает о тексте, который экран вопроса показывает
      не целиком, и о правильном ответе, который более чем в 1,5 раза длиннее
      самого длинного неверного варианта. В конце — число вопросов по уровням
      и темам и доля вопросов каждого уровня, где правильный ответ длиннее
      всех неверных.

  gmdss-bank preview [--dir ПАПКА] --level 1|2 (--topic 1..10 | --exam)
  gmdss-bank preview [--dir ПАПКА] --letters БУКВЫ [--exam]
      Выбирает вопросы так же, как программа по кнопкам «Вперед» и «Экзамен»
      (со случайным выбором для экзамена), и печатает тест: каждый вопрос
      целой строкой банка, четыре варианта в порядке файла ответов и после
      «=» правильный ответ; последняя строка — число вопросов. Тема 10 —
      это --topic 10 (код «0»). --letters — уровень 3: заглавные буквы
      отмеченных тем, например --letters АБЛ.

  gmdss-bank normalize IN OUT [--in-place]
      Записывает IN в OUT в кодировке CP1251 с концами строк CR LF. IN
      считается текстом в UTF-8, если все его байты — правильный UTF-8 и
      среди них есть не-ASCII; иначе он уже в CP1251, и меняются только
      концы строк (LF, CR LF или одиночный CR). Метка BOM в начале файла
      отбрасывается. Символ, которого нет в CP1251, останавливает работу с
      указанием строки и столбца. OUT записывается целиком или не меняется
      вовсе. Если OUT — тот же файл, что IN, нужен ключ --in-place.

  gmdss-bank --help      эта справка
  gmdss-bank --version   версия программы

Коды выхода: 0 — ошибок нет (предупреждения не в счёт); 1 — найдены ошибки
(или программа отказала бы в экзамене); 2 — работа невозможна (неверные
аргументы, нет папки или файла).
)";

}  // namespace

int RunCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const std::string& sampleDir) {
    std::string dir;
    for (const auto& a : args) {
        // The size test lets a lone "-" through as a folder name, while "-x" or "--dir" is
        // refused.
        if (a.size() > 1 && a[0] == '-') {
            err << "gmdss-bank check: непонятный аргумент «" << a << "»; см. gmdss-bank --help\n";
            return ExitCannotRun;
        }
        // A second folder is refused: "check a b" stops at "b" with ExitCannotRun.
        if (!dir.empty()) {
            err << "gmdss-bank check: нужна одна папка, а не несколько; см. gmdss-bank --help\n";
            return ExitCannotRun;
        }
        dir = a;
    }
    // An empty dir stays empty for CheckBank, which takes it as the working folder; "." is used
    // only to test the folder and to name it in messages.
    const std::string shown = dir.empty() ? "." : dir;
    if (!IsDirectory(shown)) {
        // The error_code overload keeps exists from throwing, so a path that cannot be examined is
        // reported as not found.
        std::error_code ignored;
        err << "gmdss-bank check: "
            << (std::filesystem::exists(PathFromUtf8(shown), ignored) ? "«" + shown + "» — не папка"
                                                                      : "папка «" + shown + "» не найдена")
            << "\n";
        return ExitCannotRun;
    }
    const TCheckResult result = CheckBank(dir, sampleDir);
    PrintCheck(result, out);
    // ErrorCount is FindingCount less WarningCount. A bank whose only findings are KeyLengthCue or
    // TextTooLong therefore exits with 0.
    return result.ErrorCount() == 0 ? ExitClean : ExitProblems;
}

int RunBankTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const std::string& sampleDir) {
    // Help and version are answered before the empty-arguments check.
    if (AnswerHelpOrVersion(args, "gmdss-bank", kHelp, out)) return ExitClean;
    if (args.empty()) {
        err << "gmdss-bank: нужна команда check, preview или normalize; см. gmdss-bank --help\n";
        return ExitCannotRun;
    }
    // The empty case returned above, so args.begin() + 1 is always in range; the runners never see
    // the command word.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    const std::string& command = args[0];
    if (command == "check") return RunCheck(rest, out, err, sampleDir);
    if (command == "preview") return RunPreview(rest, out, err);
    if (command == "normalize") return RunNormalize(rest, out, err);
    err << "gmdss-bank: неизвестная команда «" << command << "»; см. gmdss-bank --help\n";
    return ExitCannotRun;
}

}  // namespace gmdss::bank
