#pragma once
// Reading what the trainer writes: its journal (UTF-8 CSV, journal/Journal.h)
// and its report files (CP1251, the protocol's ReportLines). They never
// fail: what is not whole or not the trainer's is left out and counted.
// Anyone may put files where they are read, so every read is bounded.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "JournalRows.h"
#include "Records.h"

namespace gmdss::results {

// Whether the bytes begin with the journal's first row.
bool LooksLikeJournal(std::string_view bytes);

// Some two million rows, twenty times the 100,000 of a busy centre (13 MB):
// a larger file is no journal and is skipped unread.
constexpr long long JournalSizeLimit = 256LL << 20;
// About what a row with its answers takes in the file: room for the rows a
// journal of a given size holds is made at once, up to those of a busy
// centre (a file's size may lie, and a record is large).
constexpr long long TypicalRowBytes = 200;
constexpr std::size_t ReservedRowsLimit = 128 * 1024;

struct TJournalRead {
    std::vector<TTestRecord> Rows;  // in the order of the file
    int Skipped = 0;                // rows that are damaged, cut off, foreign or too long
};

// A journal read piece by piece as the file comes: it holds the rows read
// and the one being read, never the file.
class TJournalReader {
public:
    // `source` names the file in the rows.
    explicit TJournalReader(std::string source);
    TJournalReader(const TJournalReader&) = delete;
    TJournalReader& operator=(const TJournalReader&) = delete;
    // The next bytes of the file. False once the first row has shown that
    // the file is no journal: the rest need not be read.
    bool Feed(std::string_view bytes) { return rows_.Feed(bytes); }
    // Whether the first row has been read whole and is the journal's.
    bool IsJournal() const { return rows_.IsJournal(); }
    // Room for `rows` rows, so that they are not moved as they come.
    void Reserve(std::size_t rows) { read_.Rows.reserve(rows); }
    // The end of the file (a last row without its line end is cut off);
    // nothing when it is no journal.
    TJournalRead Finish();

private:
    std::string source_;
    TJournalRead read_;
    TJournalRows rows_;
};

// The rows of a journal held whole; `source` names the file in them.
TJournalRead ReadJournal(std::string_view bytes, const std::string& source);

// A report holds at most MaxQuestions questions of three lines; one of a
// hundred questions whose every line is 10,000 characters long stays
// under this. A larger file is skipped unread.
constexpr long long ReportSizeLimit = 4LL << 20;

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
