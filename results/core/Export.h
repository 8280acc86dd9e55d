#pragma once
// The table and the question statistics as CSV in the journal's
// conventions (UTF-8 with a byte-order mark, ";", CR LF, RFC 4180 quotes,
// an apostrophe before a field that begins like a formula), so that Calc
// and Excel open them as they open the journal.
#include <cstddef>
#include <string>
#include <vector>

#include "FileIo.h"
#include "Journal.h"
#include "Records.h"

namespace gmdss::results {

// The table's columns: the journal's, then these three.
enum class TExtraColumn { Percent = JournalColumnCountWithoutAnswers, Verdict, Source };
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
