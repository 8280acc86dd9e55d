/*
 * Runs the program without its window. `WantsCommandLine` decides from the arguments whether to
 * take this path. `RunCommandLine` then parses the options and refuses outputs that clash with the
 * folders, the bank or each other, or answers help and version. It reads the folders once and
 * names what was skipped or unreadable on `err`. It selects the tests through the filter, loads
 * the question bank only for `--stats` or `--items`, and writes each requested CSV in a fixed
 * order. Exit codes are 0 when done, 1 for a failed read or write, and 2 for a wrong call.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cerrno>

#include "Analysis.h"
#include "Bank.h"
#include "Collection.h"
#include "Errors.h"
#include "Journal.h"
#include "Export.h"
#include "OutputFile.h"
#include "Protocol.h"
#include "Readers.h"
#include "Records.h"
#include "TestState.h"
#include "Text.h"
#include "HelpVersion.h"

namespace gmdss::results {

namespace {

// Thrown by `Parse`, `ReadNumber` and the output checks; `RunCommandLine` catches it, prints the
// text with a pointer to the help, and returns 2.
struct TUsageError {
    std::string Text;
};

// An empty output path means that output was not asked for. A repeated option keeps its last
// value, except `Question`, which keeps its first.
struct TOptions {
    std::string Csv;
    std::string Stats;
    std::string Items;
    std::string Trainees;
    std::string Bank;
    int PassMark = DefaultPassMark;
    TFilter Filter;
    std::vector<std::string> Folders;
    // The first of --help, -h and --version, answered as every program
    // answers them; a folder or an option's value of that name is no question.
    std::string Question;
};

// Only one to three ASCII digits are converted, so `stoi` can neither throw nor overflow. Anything
// else becomes -1, which lies below the `low` of 0 or 1 passed here and is refused. For example,
// "--level 4" gives 4 > 3, and "+1" or "0123" give -1; both are refused.
int ReadNumber(const std::string& option, const std::string& text, int low, int high) {
    const bool digits = !text.empty() && text.size() <= 3 &&
                        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int value = digits ? std::stoi(text) : -1;
    if (value < low || value > high) {
        throw TUsageError {option + " ждет число от " + std::to_string(low) + " до " + std::to_string(high) +
                           ", а не «" + text + "»"};
    }
    return value;
}

// Words not starting with '-', empty words, a lone "-" and every word after "--" are folders, kept
// in the order given. An option's value is always the next word, even one that starts with '-'.
TOptions Parse(const std::vector<std::string>& args) {
    TOptions options;
    bool optionsEnd = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnd || arg.empty() || arg[0] != '-' || arg == "-") {
            options.Folders.push_back(arg);
            continue;
        }
        // Advancing `i` here consumes the value, so a value such as "--help" (for example "--group
        // --help") is never taken as a question.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw TUsageError {"после " + arg + " нужно значение"};
            return args[++i];
        };
        if (arg == "--") {
            optionsEnd = true;
        } else if (arg == "--help" || arg == "-h" || arg == "--version") {
            if (options.Question.empty()) options.Question = arg;
        } else if (arg == "--csv") {
            options.Csv = value();
        } else if (arg == "--stats") {
            options.Stats = value();
        } else if (arg == "--items") {
            options.Items = value();
        } else if (arg == "--trainees") {
            options.Trainees = value();
        } else if (arg == "--pass") {
            options.PassMark = ReadNumber(arg, value(), 0, MaxPassMark);
        } else if (arg == "--bank") {
            options.Bank = value();
        } else if (arg == "--from" || arg == "--to") {
            const std::string& date = value();
            if (!IsDate(date)) throw TUsageError {arg + " ждет дату в виде ГГГГ-ММ-ДД, а не «" + date + "»"};
            (arg == "--from" ? options.Filter.From : options.Filter.To) = date;
        } else if (arg == "--group") {
            options.Filter.Group = value();
        } else if (arg == "--surname") {
            options.Filter.Surname = value();
        } else if (arg == "--level") {
            options.Filter.Level = ReadNumber(arg, value(), 1, 3);
        } else if (arg == "--exams" || arg == "--topics") {
            // Of `--exams` and `--topics`, whichever comes last wins.
            options.Filter.Kind = arg == "--exams" ? TKind::Exams : TKind::Topics;
        } else {
            throw TUsageError {"неизвестный параметр " + arg};
        }
    }
    // A help or version question skips the checks below, so "gmdss-results --help" alone succeeds
    // without an output or a folder.
    if (!options.Question.empty()) return options;
    if (options.Csv.empty() && options.Stats.empty() && options.Items.empty() && options.Trainees.empty())
        throw TUsageError {"нужен --csv ФАЙЛ, --stats ФАЙЛ, --items ФАЙЛ или --trainees ФАЙЛ"};
    if (options.Folders.empty()) throw TUsageError {"не названо ни одной папки с результатами"};
    return options;
}

// An output and what it holds, in the words of the refusal to write two
// into one file.
struct TOutput {
    // A reference into the options, so a `TOutput` is valid only while the `TOptions` it came from
    // lives. In `RunCommandLine` that is the whole call.
    const std::string& Path;
    const char* Option;
    const char* What;
};

// The order matches the order in which `RunCommandLine` writes, and `Option` and `What` fill the
// refusal message.
std::vector<TOutput> Outputs(const TOptions& options) {
    return {{options.Csv, "--csv", "таблицы"},
            {options.Stats, "--stats", "статистики"},
            {options.Items, "--items", "анализа вопросов"},
            {options.Trainees, "--trainees", "списка учащихся"}};
}

// One output would silently take another's place in one file.
void CheckOutputsApart(const TOutput& first, const TOutput& second, TFileSystem& fs) {
    const std::string& one = first.Path;
    const std::string& other = second.Path;
    // "-" is standard output, which several outputs may share, and an empty path is no output at
    // all.
    if (one.empty() || other.empty() || one == "-" || other == "-") return;
    TOutputPlace a, b;
    // If either place cannot be resolved, the later write reports that failure, naming the file,
    // instead of a usage error here.
    if (FindOutput(one, a, fs) != 0 || FindOutput(other, b, fs) != 0) return;  // writing says what is wrong
    if (a.Direct() || b.Direct()) return;  // a device or a pipe takes both, one after the other
    // When both files exist, `SameFile` compares them by their status, so two spellings of one
    // existing file also clash. Otherwise the resolved paths are compared as strings.
    const bool same = a.Exists && b.Exists ? SameFile(a.Status, a.Path, b.Status, b.Path) : a.Path == b.Path;
    if (same)
        throw TUsageError {"«" + other + "» назван и для " + first.What + " (" + first.Option + "), и для " +
                           second.What + " (" + second.Option + ")"};
}

}  // namespace

// Stops at "--" because everything after it is a folder. Any word equal to one of these options
// counts, wherever it stands.
bool WantsCommandLine(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--") break;
        if (arg == "--csv" || arg == "--stats" || arg == "--items" || arg == "--trainees" || arg == "--help" ||
            arg == "-h" || arg == "--version")
            return true;
    }
    return false;
}

// One reading of the folders and then every output asked for, in the order
// the help gives them: long, but a straight line from the options to the
// exit code, every step of which the command-line tests pin.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, TFileSystem& fs) {
    // Declared outside the `try` so that the question and the folders are still available after
    // it.
    TOptions options;
    try {
        options = Parse(args);
        if (options.Question.empty()) {
            const std::vector<TOutput> outputs = Outputs(options);
            // Every output is first checked against the folders and the bank. A non-empty answer
            // is the usage message itself.
            for (const TOutput& output : outputs)
                if (std::string conflict = OutputConflict(output.Path, options.Folders, options.Bank, fs);
                    !conflict.empty())
                    throw TUsageError {std::move(conflict)};
            // Each unordered pair is checked once; the four outputs give six pairs.
            for (std::size_t i = 0; i < outputs.size(); ++i)
                for (std::size_t j = i + 1; j < outputs.size(); ++j) CheckOutputsApart(outputs[i], outputs[j], fs);
        }
    } catch (const TUsageError& e) {
        err << "gmdss-results: " << e.Text << ". Справка: gmdss-results --help\n";
        return 2;
    }
    if (AnswerHelpOrVersion({options.Question}, "gmdss-results", HelpText(), out)) return 0;

    // One reading serves every output requested.
    const TLoadResult loaded = LoadFolders(options.Folders, fs);
    // A folder asked for must be there; what cannot be read within it is
    // passed over, each named.
    if (!loaded.UnreadableGiven.empty()) {
        for (const std::string& what : loaded.UnreadableGiven)
            err << "gmdss-results: не удалось прочитать " << what << "\n";
        return 1;
    }
    // Unlike the given folders, what is skipped or unreadable inside them is only reported, and
    // the run goes on.
    for (const std::string& what : loaded.Skipped) err << "gmdss-results: пропущен " << what << "\n";
    for (const std::string& what : loaded.Unreadable) err << "gmdss-results: не удалось прочитать " << what << "\n";
    // `shown` holds indices into `loaded.Tests`; every output uses the same selection.
    const std::vector<std::size_t> shown = Select(loaded.Tests, options.Filter);

    // An explicit `--bank` takes precedence over the first bank found among the results.
    const std::string bankDir = options.Bank.empty() ? loaded.BankDir : options.Bank;
    TBank bank;
    try {
        // Only the statistics and the item analysis use the bank; the table and the trainees never
        // cause it to be read.
        if (!bankDir.empty() && (!options.Stats.empty() || !options.Items.empty())) bank.Load(bankDir);
    } catch (const EInOutError& e) {
        // A bank found among the results is a help; one asked for must be there.
        if (!options.Bank.empty()) {
            err << "gmdss-results: не удалось прочитать банк вопросов в папке «" << options.Bank
                << "»: " << Utf8FromCp1251(PlainReason(e.Code())) << "\n";
            return 1;
        }
    }

    TItemAnalysis items;
    // The analysis is kept outside the loop because the "without answers" line after the writes
    // needs it.
    if (!options.Items.empty()) items = AnalyseItems(loaded.Tests, shown, &bank);
    // All requested outputs are built before the first write. The writes follow the order csv,
    // stats, items, trainees, and the first failure returns 1, leaving earlier files already
    // written.
    for (const auto& [path, bytes] :
         {std::pair {options.Csv, options.Csv.empty() ? "" : TableCsv(loaded.Tests, shown, options.PassMark)},
          std::pair {options.Stats, options.Stats.empty() ? "" : StatsCsv(QuestionStats(loaded.Tests, shown, &bank))},
          std::pair {options.Items, options.Items.empty() ? "" : ItemsCsv(items)},
          std::pair {options.Trainees,
                     options.Trainees.empty()
                         ? ""
                         : TraineesCsv(loaded.Tests, Trainees(loaded.Tests, shown), options.PassMark)}}) {
        if (path.empty()) continue;
        int e = 0;
        if (path == "-") {
            out << bytes;
            // A failed stream has no errno of its own, so it is reported as EIO through the same
            // message as a file.
            e = out.good() ? 0 : EIO;
        } else {
            e = WriteWhole(path, bytes, fs);
        }
        if (e != 0) {
            err << "gmdss-results: не удалось записать «" << path << "»: " << Utf8FromCp1251(PlainReason(e)) << "\n";
            return 1;
        }
    }
    // Status lines go to `err`, so that "-" on `out` carries only CSV.
    err << StatusLine(loaded) << " В выборке: " << shown.size() << ".\n";
    // Printed only when the analysis gives a non-empty line.
    if (const std::string line = WithoutAnswersLine(items); !line.empty()) err << line << "\n";
    return 0;
}

const std::string& HelpText() {
    // Built once on the first call and shared by every later one.
    static const std::string text =
        "gmdss-results — результаты тренажера ГМССБ: журналы и файлы отчетов.\n"
        "\n"
        "Вызов:\n"
        "  gmdss-results [ПАПКА…]                 окно программы с результатами папок\n"
        "  gmdss-results --csv ФАЙЛ ПАПКА…        таблица тестов в ФАЙЛ (CSV)\n"
        "  gmdss-results --stats ФАЙЛ ПАПКА…      статистика вопросов в ФАЙЛ (CSV)\n"
        "  gmdss-results --items ФАЙЛ ПАПКА…      анализ вопросов по ответам в ФАЙЛ (CSV)\n"
        "  gmdss-results --trainees ФАЙЛ ПАПКА…   учащиеся и их экзамены в ФАЙЛ (CSV)\n"
        "\n"
        "Папки читаются вместе с вложенными, скрытыми тоже: каждый журнал тренажера\n"
        "и каждый его файл отчета. Каждый тест попадает в таблицу один раз. Чужие\n"
        "файлы не учитываются; поврежденные и те, что не удалось прочитать, пропускаются\n"
        "и называются в stderr, как и ссылки за пределы папок. Строка о прочитанном\n"
        "выводится в stderr.\n"
        "\n"
        "Параметры:\n"
        "  --csv ФАЙЛ         таблица: столбцы журнала и «Процент;Итог;Источник»\n"
        "                     (итог «прерван» — тест, прерванный до последнего вопроса)\n"
        "  --stats ФАЙЛ       статистика: «Вопрос;Задано;Неправильно;Доля неправильных»\n"
        "  --items ФАЙЛ       анализ вопросов по записанным ответам: легкость, различение,\n"
        "                     выбор каждого варианта, ключ и замечания; тесты без\n"
        "                     записанных ответов и прерванные не входят, их число\n"
        "                     выводится в stderr\n"
        "  --trainees ФАЙЛ    учащиеся: тесты, экзамены (прерванные тоже), лучший\n"
        "                     законченный и последний экзамен, итог\n"
        "                     («-» вместо имени файла — стандартный вывод)\n"
        "  --pass N           проходной балл экзамена: правильных ответов из 12\n"
        "                     (по умолчанию 10)\n"
        "  --bank ПАПКА       папка банка вопросов, по которой считаются вопросы тестов\n"
        "                     по темам и ключи вопросов (по умолчанию первая найденная\n"
        "                     папка с Question.txt)\n"
        "  --from ГГГГ-ММ-ДД  только тесты с этой даты\n"
        "  --to ГГГГ-ММ-ДД    только тесты по эту дату\n"
        "  --group ТЕКСТ      только группы, в названии которых есть ТЕКСТ\n"
        "  --surname ТЕКСТ    только фамилии, начинающиеся с ТЕКСТ\n"
        "  --level N          только уровень N (1, 2 или 3)\n"
        "  --exams            только экзамены\n"
        "  --topics           только тесты по темам\n"
        "  --help             эта справка\n"
        "  --version          версия программы\n"
        "\n"
        "Коды выхода: 0 — готово; 1 — названную папку или файл не удалось прочитать\n"
        "либо файл не удалось записать (сообщение называет файл); 2 — неверный вызов.\n";
    return text;
}

}  // namespace gmdss::results
