#include "Export.h"

#include <cstdio>

#include "Journal.h"
#include "OutputFile.h"
#include "Text.h"

namespace gmdss::results {

const std::vector<std::string>& TableColumns() {
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> names;
        for (const std::string& name : JournalColumns()) names.push_back(Utf8FromCp1251(name));
        names.insert(names.end(), {"Процент", "Итог", "Источник"});
        return names;
    }();
    return columns;
}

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
    };
}

std::string TableCsv(const std::vector<TTestRecord>& tests, const std::vector<std::size_t>& rows, int passMark) {
    std::string csv = std::string(Utf8Bom) + CsvRecord(TableColumns());
    for (std::size_t row : rows) csv += CsvRecord(TableFields(tests[row], passMark));
    return csv;
}

const std::vector<std::string>& StatsColumns() {
    static const std::vector<std::string> columns = {"Вопрос", "Задано", "Неправильно", "Доля неправильных"};
    return columns;
}

std::string ShareText(const TQuestionStat& stat) {
    // In whole thousandths, rounded, without the C library's locale.
    const long long thousandths =
        stat.Asked > 0 ? (2000LL * stat.Wrong + stat.Asked) / (2LL * stat.Asked) : 0;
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

int WriteWhole(const std::string& path, const std::string& bytes, TFileSystem& fs) {
    return WriteOutput(path, bytes, ".gmdss-results-", fs);
}

}  // namespace gmdss::results
