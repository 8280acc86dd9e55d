#pragma once
// The check of the working folder before the trainer starts: the bank
// checker's own rules (gmdss-bank check) over the four files, the reports
// folder beside them, and the results journal. What it finds is told in plain Russian words
// for a trainee or an instructor: which file, what is wrong, what to do.
#include <ostream>
#include <string>
#include <vector>

namespace gmdss::launcher {

// One thing wrong, with every finding of its kind folded in.
struct TProblem {
    std::string Subject;  // "Question.txt", ..., "Отчеты", the journal
    std::string What;     // what is wrong and what the trainee gets from it
    std::string Todo;     // what to do about it; may be empty
};

struct TFolderReport {
    // The bank files first, in their order, then "Отчеты", then the journal.
    std::vector<TProblem> Problems;
    // Findings in files that cannot be read right (a wrong code page, bare
    // LF, missing), or that are checked against such a file, are mostly
    // its consequences: they are held back until it is mended.
    long long HeldBack = 0;
    bool Clean() const { return Problems.empty(); }
};

// Everything wrong in `dir`, which must be a folder, and with the journal:
// `journalFile` (GMDSS_JOURNAL_FILE; a relative path counts from `dir`),
// or "Журнал.csv" in `dir` when it is empty. The journal is checked as the
// user running the check, who is the trainee when the launcher runs it;
// nothing is written. `sampleDir`: the installed sample bank, named where a
// file is to be put back; empty when it is not known.
TFolderReport CheckWorkFolder(const std::string& dir, const std::string& journalFile = "",
                              const std::string& sampleDir = "");

// The report as one text (UTF-8): the folder, one paragraph a problem,
// and where the full list of the bank's findings is to be had.
std::string DescribeProblems(const std::string& dir, const TFolderReport& report);

// `gmdss-trainer-launch --check DIR`: prints the problems of DIR, or that
// there are none (`journalFile` and `sampleDir` as CheckWorkFolder's).
// Returns 0 when all is well, 1 when something is wrong, 2 when DIR is not
// given or is not a folder.
int RunFolderCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const std::string& journalFile = "", const std::string& sampleDir = "");

}  // namespace gmdss::launcher
