#pragma once
// The results journal: one row for every finished test, exams and topic
// tests alike, appended to "Журнал.csv" beside the bank files (or to the
// file GMDSS_JOURNAL_FILE names). Many stations may share one journal on a
// network folder; every row goes in whole, under the file's lock.
//
// The file opens directly in LibreOffice Calc and Excel on a Russian
// system: UTF-8 with a byte-order mark written once when the file is made,
// ";" between fields, CR LF after every row, and a field in double quotes
// (its quotes doubled) when it holds ";", a quote or a line break. Other
// control characters become "?", so no name can break the file, and a
// field that a spreadsheet would run as a formula is written behind an
// apostrophe (CsvField).
//
// The row is composed here without a clock or a disk: the date and time
// and the computer's name are passed in.
#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Domain.h"
#include "FileIo.h"
#include "Protocol.h"
#include "TestState.h"

namespace gmdss {

// The columns in the order of the first row.
enum class TJournalColumn {
    Date,  // YYYY-MM-DD
    Time,  // HH:MM
    Surname,
    FirstName,
    Patronymic,
    Group,
    Level,  // 1, 2 or 3
    Test,   // the topic 1..10, the ticked letters in order, "экзамен" or "ошибки"
    Questions,
    Right,
    Wrong,
    WrongQuestions,  // the codes of the wrong or timed-out questions, one space between
    Station,         // the computer's host name
    Answers,         // every question in the order asked, "code:option" (JournalAnswersField)
    Bank,            // the bank's fingerprint (TTestState::BankFingerprint)
};
constexpr int JournalColumnCount = 15;
static_assert(JournalColumnCount == static_cast<int>(TJournalColumn::Bank) + 1, "the column count follows the columns");
// Rows and journals written before the bank was recorded end with the
// answers, and those written before the answers were recorded with the
// station. Every form stands in one file: a journal keeps its first row.
constexpr int JournalColumnCountWithoutBank = 14;
constexpr int JournalColumnCountWithoutAnswers = 13;

// The most characters (CP1251) of the station's name a row keeps: a host
// name is far shorter, a name from the settings may not be.
constexpr std::size_t MaxStationLength = 255;

// The names of the first row, in column order.
const std::vector<std::string>& JournalColumns();
// "Журнал.csv", the journal beside the bank files.
const std::string& JournalFileName();

// The fields of the journal row of a finished test, in column order.
// `header` gives the names, the group and the counts (CP1251, as the
// screens and the protocol hold them), each name kept to MaxNameLength
// characters; `ticks` are the level-3 topic boxes the test was started
// with; `now` is when the test ended and `station` the computer's name
// (CP1251), kept to MaxStationLength characters.
std::vector<std::string> JournalFields(const TProtocolHeader& header, const TTestState& state, const TTopicTicks& ticks,
                                       const TDateTime& now, const std::string& station);
// The row of a test interrupted before its last question: JournalFields of
// the questions answered or timed out so far (the header's counts), under
// the test's whole question count. Its answered count, Right + Wrong, is
// thus below Questions: a reader that requires them equal skips it, and no
// older reader counts it as a finished test.
std::vector<std::string> InterruptedJournalFields(const TProtocolHeader& header, const TTestState& state,
                                                  const TTopicTicks& ticks, const TDateTime& now,
                                                  const std::string& station);

// CSV as the journal writes it, for every file that follows its
// conventions (the results program's exports too). Fields are UTF-8.
constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
// The text a field keeps: control characters but CR and LF become "?".
std::string CsvText(std::string_view utf8);
// The field as it stands in the file: CsvText, behind an apostrophe when
// it begins like a formula, quoted when need be. Calc and Excel take a
// field that begins with "=", "+", "-", "@", a tab or a CR for a formula,
// and the names are the trainee's to type; the apostrophe keeps them text.
// A field that begins with an apostrophe gets one more, so that a reader
// takes exactly one away (CsvValue) and has the text back.
std::string CsvField(std::string_view utf8);
// The fields joined by ";", then CR LF.
std::string CsvRecord(const std::vector<std::string>& utf8Fields);
// A field read back from such a file, once its quotes are undone: without
// the apostrophe CsvField put before it.
void CsvValue(std::string& field);
std::string_view CsvValue(std::string_view field);

// The answers of a test's questions as the journal's last column holds them:
// "1-1-003:2 1-2-023:4 1-3-029:0", in the order asked, each question's code
// and the number (1..4) of the chosen option in the answer file's order
// (not the shuffled buttons'), 0 for a time-out.
std::string JournalAnswersField(const TTestState& state, int askedCount);

struct TJournalAnswer {
    TQuestionCode Code;
    // 1..4, 0: the time ran out; -1 where a reader does not know it
    signed char Option = 0;
    // Whether it was right: the row's wrong questions tell (the row reader,
    // JournalRows.h);
    // the field alone does not.
    bool Right = false;
    bool operator==(const TJournalAnswer&) const = default;
};
// The answers field read back; nothing when it is not one (an empty field
// is no answers, and so nothing: the rows of old journals have none).
std::optional<std::vector<TJournalAnswer>> DecodeJournalAnswers(std::string_view field);

// What a new journal begins with: the byte-order mark and the first row.
std::string JournalHead();
// What every journal begins with, this one and those made before the
// answers were recorded: the byte-order mark and the first row up to the
// station's column, without its line end.
std::string JournalHeadCommon();
// The row of `fields` as the file holds it.
std::string JournalRecord(const std::vector<std::string>& fields);

// The row form a journal takes by its first bytes `start`: the columns of
// its first row. A journal keeps the first row it was begun with, and its
// rows keep that row's form: one begun before the bank was recorded gets
// rows without it (JournalColumnCountWithoutBank), and so does one begun
// before the answers were recorded, which has been getting the answers
// since; an empty or new one gets JournalColumnCount.
int JournalFormOf(std::string_view start);
// `rows` (whole JournalRecord rows, one after another) in the form of
// `columns` columns: a row of JournalColumnCount loses the bank's field
// when `columns` is fewer; any other text stays as it is.
std::string JournalRowsInForm(std::string_view rows, int columns);
// The first bytes of the file at `path`, as many as JournalHead has:
// without waiting, and nothing of what is not a plain file.
std::string JournalFileStart(const std::string& path, TFileSystem& fs = SystemFileSystem());

// Appends `record` to the journal at `path` (a file-system path), which is
// made with JournalHead when missing or empty, in the journal's form
// (JournalFormOf, JournalRowsInForm) (AppendLocked: waits for the
// lock `waitMilliseconds` at most, and refuses a pipe or a device and a
// file that does not begin with JournalHead). Returns 0, or the errno value
// of the failure (or NotPlainFileError, ForeignFileError); nothing is
// thrown for a file that cannot be written, since the journal never
// interrupts a test.
int AppendJournal(const std::string& path, const std::string& record, TFileSystem& fs = SystemFileSystem(),
                  IWaitClock& clock = SystemWaitClock(), long long waitMilliseconds = LockWaitMilliseconds);

// The trainee's notice when the row could not be written (CP1251); `path`
// is the file-system path (UTF-8).
std::string JournalFailureText(const std::string& path, int err);

// ---- The spool ---------------------------------------------------------------------
//
// A row the journal does not take (its lock held past the wait, no right to
// write, a full disk, a file that is no journal) is not lost: it waits in
// the user's own spool, a file in the journal's own format (JournalHead,
// then whole rows appended under its lock), one for every journal path.
// The next test end, or the next start of the program, appends the waiting
// rows to the journal first, in order, in the same write as its own row,
// and empties the spool under its lock: every row lands once.

// The spool's folder: `stateHome`/gmdss-trainer, or without an absolute
// `stateHome` (XDG_STATE_HOME; a relative one is invalid) `home`/.local/
// state/gmdss-trainer; empty without either.
std::string JournalSpoolFolder(const std::string& stateHome, const std::string& home);
// The spool of the journal at `journal` in `folder`: "journal-" and 16
// hexadecimal digits of a hash of the journal's absolute path, ".csv".
std::string JournalSpoolPath(const std::string& folder, const std::string& journal);
// Whether rows wait in the spool at `spool`.
bool JournalSpoolWaiting(const std::string& spool, TFileSystem& fs = SystemFileSystem());

struct TJournalOutcome {
    // 0: the row, and the rows waiting before it, are in the journal; else
    // why not (as AppendJournal).
    int Error = 0;
    // 0, or why the spool failed: it could not keep the row the journal
    // refused, or the rows waiting in it could not be taken.
    int SpoolError = 0;
};

// Appends the rows waiting in `spool` and then `record` (either may be
// none) to `journal`; what the journal refuses of `record` goes to the
// spool. The locks are waited for `waitMilliseconds` in all; the spool's
// folder is made when missing. An empty `spool`: no spool.
TJournalOutcome WriteJournal(const std::string& journal, const std::string& spool, const std::string& record,
                             TFileSystem& fs = SystemFileSystem(), IWaitClock& clock = SystemWaitClock(),
                             long long waitMilliseconds = LockWaitMilliseconds);

// The trainee's notice of a failed outcome (CP1251): JournalFailureText,
// with the spool's failure told when it failed too.
std::string JournalNoticeText(const std::string& journal, const std::string& spool, const TJournalOutcome& outcome);

}  // namespace gmdss
