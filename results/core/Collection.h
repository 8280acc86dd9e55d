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
        int File = 0;
        int InFile = 0;
        int Most = 0;
    };
    int files_ = 0;
    std::vector<TTestRecord> rows_;
    std::unordered_map<std::string, TRowCount> rowCounts_;
    std::vector<TTestRecord> reports_;
    std::unordered_map<std::string, std::size_t> reportIndex_;
};

struct TLoadResult {
    std::vector<TTestRecord> Tests;       // every test once, by date and time
    int Journals = 0;                     // journal files read
    int Reports = 0;                      // report files read
    int SkippedRows = 0;                  // damaged rows of journals
    std::vector<std::string> Skipped;     // damaged or foreign files
    std::vector<std::string> Unreadable;  // files and folders that could not be read, each with its reason
    std::string BankDir;                  // the first folder found holding "Question.txt"
};

// Reads the folders and their subfolders (a file given instead of a folder
// is read alone). Hidden files and folders (a name
// beginning with ".", such as the report writer's temporary files) and the
// bank files are passed over; every other file that is neither a journal
// nor a whole report is counted in Skipped.
TLoadResult LoadFolders(const std::vector<std::string>& folders, TFileSystem& fs = SystemFileSystem());

// One line on what was read, for the window's status line and the command line.
std::string StatusLine(const TLoadResult& result);

}  // namespace gmdss::results
