#pragma once
// The journal read back (Journal.h writes it): its rows one at a time as
// the bytes come, the file never held. The trainer's review of a trainee's
// mistakes and the instructor's program both read it here. Anyone may put
// a file where a journal is looked for, and other stations append to it
// while it is read: a row that is damaged, too long, of another format or
// cut off by the end of the bytes read is skipped and counted, never half
// taken.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Journal.h"
#include "Trainee.h"

namespace gmdss {

// The most bytes a field of `characters` CP1251 characters takes in the
// file: up to three bytes each in UTF-8 ("№", "€"), a quote doubled in two,
// and the apostrophe before a formula and the quotes round it.
constexpr std::size_t MaxCsvFieldBytes(std::size_t characters) { return 3 * characters + 3; }

// The longest row the trainer writes (JournalFields, JournalRecord): every
// name at MaxNameLength, the longest test label (eleven letters), every
// question wrong and answered, the station at MaxStationLength.
constexpr std::size_t MaxJournalRowBytes =
    10 + 5 +                                                        // date, time
    4 * MaxCsvFieldBytes(MaxNameLength) +                           // surname, first name, patronymic, group
    1 + MaxCsvFieldBytes(TTopicTicks {}.size()) +                   // level, test
    3 * 3 +                                                         // the three counts
    MaxCsvFieldBytes(MaxQuestions * (TQuestionCode::Length + 1)) +  // wrong questions
    MaxCsvFieldBytes(MaxStationLength) +                            // station
    MaxCsvFieldBytes(MaxQuestions * (TQuestionCode::Length + 3)) +  // answers, "code:N "
    BankFingerprintLength + (JournalColumnCount - 1) + 2;           // bank, ";" between, CR LF

// A longer row is skipped without being held. Room for every row the
// trainer writes, and for the longer names older trainers let through.
constexpr std::size_t JournalRowLimit = 64 * 1024;
static_assert(JournalRowLimit >= MaxJournalRowBytes, "every row the trainer writes is read");

// What a journal row records of a finished test, its texts UTF-8 as the
// file holds them, without the apostrophe that kept a field from being
// taken for a formula. The instructor's program keeps the same for every
// test it shows.
struct TJournalFields {
    std::string Date;  // YYYY-MM-DD
    std::string Time;  // HH:MM
    std::string Surname;
    std::string FirstName;
    std::string Patronymic;
    std::string Group;
    int Level = 0;     // 1..3
    std::string Test;  // the topic "1".."10", the ticked letters, the exam's or the review's text
    bool Exam = false;
    int Questions = 0;
    int Right = 0;
    int Wrong = 0;
    std::vector<std::string> WrongCodes;
    std::string Station;
    // The bank's fingerprint (TJournalColumn::Bank); empty in a row of an
    // older journal.
    std::string Bank;
    // Ended before its last question: Right + Wrong, the questions answered
    // or timed out, is below Questions (InterruptedJournalFields).
    bool Interrupted = false;
    bool operator==(const TJournalFields&) const = default;
};

// One row.
struct TJournalRow : TJournalFields {
    // Every answer in the order asked, right or not by the wrong
    // questions; nothing for a row written before the answers were
    // recorded, or one whose answers disagree with its counts and wrong
    // questions.
    std::optional<std::vector<TJournalAnswer>> Answers;
};

// The answers field of `row` read back, each answer right unless its code
// is among the row's wrong questions; nothing when the field holds no
// answers or disagrees with the row's counts (a time-out is never right).
// The answers are those given, Right + Wrong of them: all the questions of
// a finished test, those before the end of an interrupted one (none at
// all, an empty field, when it ended on its first question).
// The one place a journal answer is judged right or wrong.
std::optional<std::vector<TJournalAnswer>> JournalRowAnswers(std::string_view field, const TJournalFields& row);

// Whether `text` is a date YYYY-MM-DD.
bool IsJournalDate(const std::string& text);

// The field `column` of a row that stands plain on one line (no quote in
// it), as CsvValue reads it; empty when the line has fewer fields. For a
// glance at a row before the reader decodes it whole.
std::string_view PlainRowField(std::string_view line, TJournalColumn column);

class TJournalRows {
public:
    // Receives every whole row; it may move from it.
    using TSink = std::function<void(TJournalRow&)>;
    explicit TJournalRows(TSink sink);

    // The next bytes of the file. False once the first row has shown that
    // the file is no journal: the rest need not be read.
    bool Feed(std::string_view bytes);
    // Whether the first row has been read whole and is the journal's (of
    // this trainer or of one before the bank or the answers were recorded).
    bool IsJournal() const { return head_ == THead::Journal; }
    // The end of the bytes: a last row without its line end is cut off
    // (another station may be writing it) and counted as skipped.
    void Finish();
    // Rows that are damaged, cut off, foreign or too long.
    int Skipped() const { return skipped_; }
    // Whether the bytes fed so far end where a row may begin: a reader that
    // passes over rows it has no use for (the review's) feeds whole rows
    // only from there.
    bool AtRowStart() const { return !inRecord_ && (state_ == TState::FieldStart || state_ == TState::AfterCr); }

private:
    enum class THead { Unknown, Journal, Foreign };
    enum class TState { FieldStart, Unquoted, Quoted, QuoteSeen, AfterCr };
    // Counts `bytes` more of the record; false when it is not to be kept.
    bool Count(std::size_t bytes);
    void Take(const char* from, std::size_t count);
    void StartField();
    void EndRecord();
    const char* FeedBom(const char* p, const char* end);
    const char* SkipLostRecord(const char* p, const char* end);
    const char* Step(const char* p, const char* end);

    TSink sink_;
    THead head_ = THead::Unknown;
    TState state_ = TState::FieldStart;
    std::size_t bomMatched_ = 0;  // bytes of the byte-order mark met at the start
    bool started_ = false;        // bytes of the file seen
    bool inRecord_ = false;
    std::vector<std::string> fields_;  // reused from row to row
    std::size_t count_ = 0;            // fields of the record so far
    std::size_t recordBytes_ = 0;
    bool stray_ = false;    // a quote where none belongs
    bool tooLong_ = false;  // over JournalRowLimit
    bool tooMany_ = false;  // more fields than a journal row has
    int skipped_ = 0;
};

}  // namespace gmdss
