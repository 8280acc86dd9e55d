#pragma once
// Reading what the trainer writes: its journal (UTF-8 CSV, protocol/Journal.h)
// and its report files (CP1251, the protocol's ReportLines). Both take the
// bytes of a whole file and never fail: what is not whole or not the
// trainer's is left out and counted.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Records.h"

namespace gmdss::results {

// Whether the bytes begin with the journal's first row.
bool LooksLikeJournal(std::string_view bytes);

struct TJournalRead {
    std::vector<TTestRecord> Rows;  // in the order of the file
    int Skipped = 0;                // rows that are damaged, cut off or foreign
};
// The rows of a journal; `source` names the file in them.
TJournalRead ReadJournal(std::string_view bytes, const std::string& source);

// Whether the bytes begin with a report file's first line.
bool LooksLikeReport(std::string_view bytes);

struct TReportRead {
    TTestRecord Test;  // an exam; its date and time are those of the printing
    // Equal for two files of the same test printed at different times: all
    // but the date and time line.
    std::string Key;
};
// A report file read back, or nothing when it is not a whole report of the
// trainer's: every line must be the one the protocol writes for the values
// read. `source` is its path: its file name tells the surname from the
// first name where the names hold spaces.
std::optional<TReportRead> ReadReport(std::string_view bytes, const std::string& source);

}  // namespace gmdss::results
