#pragma once
// The review of a trainee's own mistakes: which questions of a level are
// still open for one trainee, read from the results journal.
//
// Going through the trainee's rows of the level in time order, a question
// opens when it is answered wrong or times out, and closes again once it
// is answered right in two later tests in a row (tests that do not ask it
// neither count nor break the run). A row without the answers column (an
// older journal) opens its wrong questions and closes nothing.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Domain.h"
#include "FileIo.h"
#include "Trainee.h"

namespace gmdss {

struct TJournalRow;

// The trainee as the title screen has them (CP1251).
struct TTrainee {
    std::string Surname;
    std::string FirstName;
    std::string Patronymic;
    std::string Group;
};

// The open questions of one trainee at one level, fed the rows in time order.
class TReviewHistory {
public:
    void Add(const TJournalRow& row);
    // Their codes (CP1251, as the bank has them), the most recently missed
    // first; the questions missed in one test in the order asked.
    std::vector<std::string> OpenCodes() const;

private:
    struct TQuestion {
        bool Open = false;
        int RightRun = 0;
        long long Row = 0;  // where last missed: the row's number among those added,
        int Position = 0;   // and the place in its test
    };
    void Wrong(const TQuestionCode& code, int position);
    void Right(const TQuestionCode& code);

    std::unordered_map<TQuestionCode, TQuestion> questions_;
    long long rows_ = 0;
};

// What the journal gave the review.
struct TReviewRead {
    // 0, or the errno value (or NotPlainFileError, ForeignFileError) of the
    // failure to read it.
    int Error = 0;
    bool Missing = false;            // no journal yet: nothing to review
    int Found = 0;                   // the trainee's rows at the level, damaged ones not counted
    std::vector<std::string> Codes;  // TReviewHistory::OpenCodes
    int Skipped = 0;                 // damaged rows passed over
};

// The journal's bytes are read in pieces of this size.
inline constexpr std::size_t ReviewReadPiece = 64 * 1024;

// Reads the journal at `path` (a file-system path) for the open questions
// of `trainee` at `level` (1..3). Only a plain file is read, opened without
// waiting and without a lock, and only as far as it reached when opened: a
// row that other stations are still appending is torn there and passed
// over. Only the trainee's rows of the level are held.
TReviewRead ReadReview(const std::string& path, const TTrainee& trainee, int level,
                       TFileSystem& fs = SystemFileSystem());

// The information box's texts (CP1251); `path` is the file-system path.
// Nothing to review tells apart a journal that is missing, one without a
// single row of the trainee at the level (most often a name or group typed
// otherwise than before: it is shown as typed) and mistakes all put right.
std::string ReviewEmptyText(const TTrainee& trainee, const std::string& path, const TReviewRead& read);
std::string ReviewUnreadText(const std::string& path, int err);

}  // namespace gmdss
