#pragma once
// The table and the question statistics as CSV in the journal's
// conventions (UTF-8 with a byte-order mark, ";", CR LF, RFC 4180 quotes,
// an apostrophe before a field that begins like a formula), so that Calc
// and Excel open them as they open the journal.
#include <cstddef>
#include <string>
#include <vector>

#include "Analysis.h"
#include "FileIo.h"
#include "Journal.h"
#include "Records.h"

namespace gmdss::results {

// The table's columns: the journal's up to the station, then these four.
enum class TExtraColumn { Percent = JournalColumnCountWithoutAnswers, Verdict, Source, Bank };
const std::vector<std::string>& TableColumns();
// The texts of one test under TableColumns.
std::vector<std::string> TableFields(const TTestRecord& test, int passMark);
// The tests `rows`, in that order.
std::string TableCsv(const std::vector<TTestRecord>& tests, const std::vector<std::size_t>& rows, int passMark);

// "Вопрос;Задано;Неправильно;Доля неправильных".
const std::vector<std::string>& StatsColumns();
// The share of wrong answers with three decimals and a decimal comma, as a
// Russian spreadsheet reads a number: "0,417".
std::string ShareText(const TQuestionStat& stat);
std::string StatsCsv(const std::vector<TQuestionStat>& stats);

// "Вопрос;Задано;Правильно;Легкость;Различение;Вариант 1;…;Вариант 4;
// Нет ответа;Ключ;Замечания".
const std::vector<std::string>& ItemsColumns();
// A share or an index with three decimals and a decimal comma: "-0,250".
std::string DecimalText(double value);
// The questions as AnalyseItems orders them. The numbers stand without the
// apostrophe that guards a text, so that a negative index stays a number.
std::string ItemsCsv(const TItemAnalysis& analysis);

// "Фамилия;Имя;Отчество;Группа;Тестов;Экзаменов;Лучший экзамен;
// Последний экзамен;Дата последнего;Итог".
const std::vector<std::string>& TraineesColumns();
// The trainees, an exam as its right answers out of its questions ("10/12"),
// the date of the last exam and its verdict by `passMark`.
std::string TraineesCsv(const std::vector<TTestRecord>& tests, const std::vector<TTraineeSummary>& trainees,
                        int passMark);

// Writes `bytes` to the output `path` (OutputFile.h): a plain file whole or
// not at all, replacing it; a device or a pipe as it stands.
// Returns 0, or the errno value of the failure.
int WriteWhole(const std::string& path, const std::string& bytes, TFileSystem& fs = SystemFileSystem());

// Why `path` may not take an output while `folders` (and the bank folder
// `bank`) are read: it is one of the files read, or it lies in a folder
// read under a name the next reading would take for results. Empty when
// it may. The reason (UTF-8) begins with the path in «».
std::string OutputConflict(const std::string& path, const std::vector<std::string>& folders, const std::string& bank,
                           TFileSystem& fs = SystemFileSystem());

}  // namespace gmdss::results
