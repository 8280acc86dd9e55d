/*
 * Builds the CSV texts of the tests table, the question statistics, the item analysis and the
 * trainees, and checks where such an output may be written. Each CSV is a UTF-8 byte-order mark, a
 * header record from a column list built once, then one record per row. Numbers are formatted by
 * hand in thousandths with a decimal comma, so the C library's locale never enters. OutputConflict
 * should be asked before WriteWhole: it resolves the output place once, then walks the folders
 * read and refuses a path the next reading would lose or take for results.
 */
#include "Export.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Journal.h"
#include "OutputFile.h"
#include "Protocol.h"
#include "Readers.h"
#include "TestState.h"
#include "Text.h"

namespace gmdss::results {

namespace {

// Folds only the ASCII capitals of `name` to lower case, never those of `suffix`, so the suffix
// must be given in lower case: "JOURNAL.CSV" matches ".csv", but nothing matches ".CSV".
bool EndsWithNoCase(const std::string& name, std::string_view suffix) {
    if (name.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); });
}

// An exact, case-sensitive match against the bank's file names.
bool IsBankFile(const std::string& name) {
    const auto& bank = BankFiles();
    return std::find(bank.begin(), bank.end(), name) != bank.end();
}

// Whether the plain file at `path` reads as a journal or a report.
bool ReadAsResults(const std::string& path, TFileSystem& fs) {
    // A path that cannot be opened gives no descriptor and so reads as not results.
    const TFileHandle file(fs, fs.OpenToCheck(path));  // a pipe put there meanwhile does not wait
    const int fd = file.Fd();
    if (fd < 0) return false;
    std::string bytes;
    char buffer[4096];
    // Kind is asked before every read, so a handle that is not a plain file is never read; reading
    // stops at end of file, on an error, or once 64 KiB or more are held, and only that prefix is
    // judged.
    while (fs.Kind(fd) == TFileKind::Plain && bytes.size() < 64 * 1024) {
        const long n = fs.Read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return LooksLikeJournal(bytes) || LooksLikeReport(bytes);
}

}  // namespace

std::string OutputConflict(const std::string& path, const std::vector<std::string>& folders, const std::string& bank,
                           TFileSystem& fs) {
    TOutputPlace place;
    // "-" is standard output; an empty path, or one FindOutput cannot resolve, is no conflict here
    // and is left to the write to report.
    if (path.empty() || path == "-" || FindOutput(path, place, fs) != 0) return {};  // writing says what is wrong
    const std::string out = "«" + path + "»";
    const bool plain = place.Exists && place.Status.Type == TFileType::Plain;
    std::vector<std::string> inside;
    for (const std::string& input : folders) {
        // `inside` receives the parts of the output's path below `input`; a true result with no
        // parts is taken as the output being that input itself.
        if (!OutputWithin(place, input, inside, fs)) continue;
        if (inside.empty()) return out + " — один из читаемых файлов, вывод заменил бы его";
        const std::string& name = inside.back();
        // Whether the output's parent is the reports folder: for parts {"Отчеты", "Иванов.txt"}
        // this holds and `name` is "Иванов.txt".
        const bool inReports = inside.size() >= 2 && inside[inside.size() - 2] == Utf8FromCp1251(ReportsFolder());
        // In a hidden place the reader opens only the trainer's own names (a
        // working folder under ~/.local), so only those are refused there.
        const bool hidden = std::any_of(inside.begin(), inside.end(),
                                        [](const std::string& part) { return !part.empty() && part.front() == '.'; });
        // In a hidden place only the journal's name and a reports .txt go on to be checked; any
        // other name there is let through.
        if (hidden && name != JournalFileName() && !(inReports && EndsWithNoCase(name, ".txt"))) continue;
        // An existing plain file whose content reads as a journal or a report is refused whatever
        // its name.
        if (plain && ReadAsResults(place.Path, fs)) return out + " — один из читаемых файлов, вывод заменил бы его";
        if (IsBankFile(name)) return out + " — файл банка вопросов, вывод заменил бы его";
        const std::string where = out + " лежит в читаемой папке «" + input + "» под именем ";
        const std::string after = ", и следующее чтение приняло бы его за результаты; выберите другое имя или папку";
        if (EndsWithNoCase(name, ".csv")) return where + "журнала (*.csv)" + after;
        if (inReports && EndsWithNoCase(name, ".txt")) {
            return where + "отчета (*.txt в папке «Отчеты»)" + after;
        }
    }
    // In the bank folder only a bank file lying directly in it is refused.
    if (!bank.empty() && OutputWithin(place, bank, inside, fs) && inside.size() == 1 && IsBankFile(inside[0])) {
        return out + " — файл банка вопросов, вывод заменил бы его";
    }
    return {};
}

// Built once; the order must agree with TExtraColumn: Percent, Verdict and Source follow the
// journal's columns, and Bank is last.
const std::vector<std::string>& TableColumns() {
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> names;
        // The table's columns are the journal's but for the answers, which
        // have a table of their own (--items), and the bank's, which comes last.
        for (int i = 0; i < JournalColumnCountWithoutAnswers; ++i)
            names.push_back(JournalColumns()[static_cast<std::size_t>(i)]);
        names.insert(names.end(), {"Процент", "Итог", "Источник"});
        // Added after the columns a spreadsheet of the table may count on.
        names.push_back(JournalColumns()[static_cast<std::size_t>(TJournalColumn::Bank)]);
        return names;
    }();
    return columns;
}

// The fields must keep TableColumns' order; the wrong codes are joined by single spaces, and a
// negative percent leaves its cell empty.
std::vector<std::string> TableFields(const TTestRecord& test, int passMark) {
    std::string codes;
    for (const std::string& code : test.WrongCodes) codes += (codes.empty() ? "" : " ") + code;
    const int percent = Percent(test);
    return {
        test.Date,
        test.Time,
        test.Surname,
        test.FirstName,
        test.Patronymic,
        test.Group,
        std::to_string(test.Level),
        test.Test,
        std::to_string(test.Questions),
        std::to_string(test.Right),
        std::to_string(test.Wrong),
        codes,
        test.Station,
        percent < 0 ? std::string() : std::to_string(percent),
        Verdict(test, passMark),
        test.Source,
        test.Bank,
    };
}

// `rows` are indices into `tests`, unchecked, written in the order given.
std::string TableCsv(const std::vector<TTestRecord>& tests, const std::vector<std::size_t>& rows, int passMark) {
    std::string csv = std::string(Utf8Bom) + CsvRecord(TableColumns());
    for (std::size_t row : rows) csv += CsvRecord(TableFields(tests[row], passMark));
    return csv;
}

const std::vector<std::string>& StatsColumns() {
    static const std::vector<std::string> columns = {"Вопрос", "Задано", "Неправильно", "Доля неправильных"};
    return columns;
}

// Rounds half up in integers: 5 wrong of 12 asked gives (10000 + 12) / 24 = 417, written "0,417";
// none asked gives "0,000".
std::string ShareText(const TQuestionStat& stat) {
    // In whole thousandths, rounded, without the C library's locale.
    const long long thousandths = stat.Asked > 0 ? (2000LL * stat.Wrong + stat.Asked) / (2LL * stat.Asked) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%lld,%03lld", thousandths / 1000, thousandths % 1000);
    return text;
}

std::string StatsCsv(const std::vector<TQuestionStat>& stats) {
    std::string csv = std::string(Utf8Bom) + CsvRecord(StatsColumns());
    for (const TQuestionStat& stat : stats)
        csv += CsvRecord({stat.Code, std::to_string(stat.Asked), std::to_string(stat.Wrong), ShareText(stat)});
    return csv;
}

const std::vector<std::string>& ItemsColumns() {
    static const std::vector<std::string> columns = {"Вопрос",     "Задано",     "Правильно", "Легкость",
                                                     "Различение", "Вариант 1",  "Вариант 2", "Вариант 3",
                                                     "Вариант 4",  "Нет ответа", "Ключ",      "Замечания"};
    return columns;
}

// The magnitude is rounded before the sign is chosen, so -0.0004 becomes "0,000" rather than
// "-0,000"; -0.25 becomes "-0,250".
std::string DecimalText(double value) {
    const long long thousandths = std::llround(std::fabs(value) * 1000);
    char text[40];
    std::snprintf(text, sizeof text, "%s%lld,%03lld", value < 0 && thousandths != 0 ? "-" : "", thousandths / 1000,
                  thousandths % 1000);
    return text;
}

std::string ItemsCsv(const TItemAnalysis& analysis) {
    std::string csv = std::string(Utf8Bom) + CsvRecord(ItemsColumns());
    for (const TItemStat& item : analysis.Items) {
        // The same thousandths as the statistics' share.
        const std::string facility = ShareText(TQuestionStat {item.Code, item.Asked, item.Right});
        // Only the code and the remarks go through CsvField; the numbers are joined raw with ";"
        // and the row ends in CR LF by hand.
        csv += CsvField(item.Code);
        for (const std::string& number :
             {std::to_string(item.Asked), std::to_string(item.Right), facility,
              item.Discrimination ? DecimalText(*item.Discrimination) : std::string(), std::to_string(item.Chosen[0]),
              std::to_string(item.Chosen[1]), std::to_string(item.Chosen[2]), std::to_string(item.Chosen[3]),
              std::to_string(item.TimedOut), item.Key > 0 ? std::to_string(item.Key) : std::string()})
            csv += ";" + number;
        csv += ";" + CsvField(RemarksText(item)) + "\r\n";
    }
    return csv;
}

const std::vector<std::string>& TraineesColumns() {
    static const std::vector<std::string> columns = {
        "Фамилия",         "Имя", "Отчество", "Группа", "Тестов", "Экзаменов", "Лучший экзамен", "Последний экзамен",
        "Дата последнего", "Итог"};
    return columns;
}

std::string TraineesCsv(const std::vector<TTestRecord>& tests, const std::vector<TTraineeSummary>& trainees,
                        int passMark) {
    // An exam index into `tests` becomes "right/questions", for instance "10/12"; no exam gives an
    // empty cell.
    auto result = [&tests](const std::optional<std::size_t>& exam) {
        if (!exam) return std::string();
        return std::to_string(tests[*exam].Right) + "/" + std::to_string(tests[*exam].Questions);
    };
    std::string csv = std::string(Utf8Bom) + CsvRecord(TraineesColumns());
    for (const TTraineeSummary& t : trainees) {
        // Without a last exam its date and verdict stay empty.
        const TTestRecord* last = t.LastExam ? &tests[*t.LastExam] : nullptr;
        csv += CsvRecord({t.Surname, t.FirstName, t.Patronymic, t.Group, std::to_string(t.Tests.size()),
                          std::to_string(t.Exams), result(t.BestExam), result(t.LastExam), last ? last->Date : "",
                          last ? Verdict(*last, passMark) : ""});
    }
    return csv;
}

int WriteWhole(const std::string& path, const std::string& bytes, TFileSystem& fs) {
    // The prefix names the temporary file that WriteOutput writes before it replaces the output.
    return WriteOutput(path, bytes, ".gmdss-results-", fs);
}

}  // namespace gmdss::results
