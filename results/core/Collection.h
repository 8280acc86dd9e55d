#pragma once
// The results of one or more folders: every journal and report file in
// them and their subfolders, each finished test once.
//
// Once means: a journal copied into several folders counts once (a row
// stands as often as the one file holding it most often has it); a report
// printed again later counts once (the same content but for its date and
// time line; the first printing is kept); and a printed exam that has both
// a journal row and a report file is the journal's row, with the report's
// list of questions. The row and the report are paired when names, group,
// level, counts and wrong questions agree and the row was written no later
// than the report, the latest such row first.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "FileIo.h"
#include "Readers.h"
#include "Records.h"

namespace gmdss::results {

class TCollector {
public:
    // The rows of one journal file.
    void AddJournal(std::vector<TTestRecord> rows);
    void AddReport(TReportRead report);
    // Every test once, by date and time.
    std::vector<TTestRecord> Finish();

private:
    // How often a row stands in the file being read, and the most any one
    // file holds.
    struct TRowCount {
        std::size_t Row = 0;     // the first such row kept, in rows_
        std::uint64_t Hash = 0;  // of what the row holds
        int File = 0;
        int InFile = 0;
        int Most = 0;
    };
    // The count of the rows like `row`, made for it (the row to be kept at
    // `next`) when it is the first.
    TRowCount& CountOf(const TTestRecord& row, std::size_t next);
    // Room in rowSlots_ for `rows` counts, at most half of it taken.
    void ReserveCounts(std::size_t rows);
    int files_ = 0;
    std::vector<TTestRecord> rows_;
    // One per distinct row, found by the hash of what it holds through
    // rowSlots_ (open addressing: an index into rowCounts_ plus one, 0 free;
    // a power of two long): no node is made per row.
    std::vector<TRowCount> rowCounts_;
    std::vector<std::uint32_t> rowSlots_;
    std::vector<TTestRecord> reports_;
    std::unordered_map<std::string, std::size_t> reportIndex_;
};

// Folders nested deeper below a folder given are not read (and named):
// the trainer's own are a few levels down.
constexpr int FolderDepthLimit = 100;

struct TLoadResult {
    std::vector<TTestRecord> Tests;  // every test once, by date and time
    int Journals = 0;                // journal files read
    int Reports = 0;                 // report files read
    int SkippedRows = 0;             // damaged or overlong rows of journals
    int FoldersRead = 0;             // folders listed, each once
    // Files passed over that are or may be the trainer's, each as
    // "«path»: reason": damaged, too large, not a plain file, or a link out.
    std::vector<std::string> Skipped;
    // Files and folders within the folders given that could not be read,
    // each with its reason; they are passed over.
    std::vector<std::string> Unreadable;
    // The folders (or files) given that could not be read at all.
    std::vector<std::string> UnreadableGiven;
    std::string BankDir;  // the first folder found holding "Question.txt"
};

// Reads the folders and their subfolders (a file given instead of a folder
// is read alone). Every file is looked at but for the bank files and those
// in hidden places (a name beginning with "."), where only the trainer's
// own names are read: its journal, and the ".txt" files in "Отчеты" (a
// report of a surname that begins with "."). So the working folder under a
// copied home's ".local/share" is found. Files that are not the trainer's
// are left alone and not counted; one that has the journal's or a report's
// name or place and is not whole is in Skipped.
//
// Links are never followed below the folders given: what one leads to
// within them is read where it lies, and one that leads out of them is
// passed over (and named when it leads to a folder or has the trainer's
// name or place). Only plain files are opened, and none of them waits.
// Journals are read a piece at a time; a journal row over JournalRowLimit
// counts as damaged, and a file over JournalSizeLimit or ReportSizeLimit is
// skipped unread. Folders more than FolderDepthLimit levels down are not
// read, and named in Unreadable.
TLoadResult LoadFolders(const std::vector<std::string>& folders, TFileSystem& fs = SystemFileSystem());

// Why a file or folder could not be read, in Russian; a reason the system
// gives only in English follows a Russian sentence in brackets.
std::string ReadFailure(int err);

// One line on what was read, for the window's status line and the command line.
std::string StatusLine(const TLoadResult& result);

}  // namespace gmdss::results
