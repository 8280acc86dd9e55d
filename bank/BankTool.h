#pragma once
// gmdss-bank: checks, previews and normalizes the question bank files
// ("Question.txt", "Ansver1.txt" .. "Ansver3.txt") with the engine's own
// line reader and selection. Messages are Russian, in UTF-8 for the
// terminal; the bank itself stays CP1251.
#include <array>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "BankCues.h"

namespace gmdss::bank {

// Exit codes of every command.
constexpr int ExitClean = 0;      // nothing wrong
constexpr int ExitProblems = 1;   // problems found, or the exam was refused
constexpr int ExitCannotRun = 2;  // bad arguments, missing folder or file

// The whole command line after the program name; returns the exit code.
// `sampleDir`: the sample bank installed with the programs, named in the
// advice for a missing file; empty when it is not known.
int RunBankTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const std::string& sampleDir = "");

// The sample bank installed with the programs, `sampleFromBin` relative to
// `programFolder`, when that folder is there; otherwise empty.
std::string InstalledSampleDir(const std::string& programFolder, const std::string& sampleFromBin);

// What to do about a bank file that is missing or beyond mending: put a
// sound one in its place, from the centre's own copy of the bank or from
// the sample installed with the programs, whose folder `sampleDir` names
// when known. A clause in lower case ending with a full stop (UTF-8).
std::string RestoreAdvice(const std::string& sampleDir);

// ---- check ----------------------------------------------------------------

enum class TRule {
    FileUnreadable,  // missing, a folder, a device or a pipe, over 64 MB, or a read error
    FileEmpty,
    BinaryFile,    // NUL bytes: not a text file
    BareLineFeed,  // LF without CR: lines run together
    NoLineEnds,    // not one line end: the whole file is one line
    CtrlZ,         // byte 26 before the end: the rest is never read
    Utf8Look,      // UTF-8 text instead of CP1251
    ByteOrderMark,
    NoRule,               // a bank line no selection can take (empty, too short)
    UnknownLevel,         // position 1 not "1", "2" or "3"
    UnknownTopic,         // levels 1, 2: position 3 not a digit
    LetterOutside,        // level 3: position 3 not one of the eleven letters
    LetterWithoutLevel3,  // a topic letter with something other than "3" in position 1
    NumberMalformed,      // positions 5-7 not three digits
    NumberOutOfRange,     // levels 1, 2: outside 001..137 or 001..48
    NumberDuplicate,
    NumberDescending,
    NumberGap,             // levels 1, 2: a number of the exam range is missing
    LevelCount,            // levels 1, 2: not 137 or 48 lines
    TopicOverflow,         // more than 100 lines: the rest never asked
    EntryMissing,          // a question of the level has no answer entry
    EntryOrder,            // entries not in the bank's order
    EntryNumberMalformed,  // a number line that is not exactly three digits
    EntryCutShort,         // the file ends inside an entry
    EntryUnknown,          // an entry for a number the level does not have
    EntryDuplicate,
    StrayLine,             // a line outside every entry
    AnswerMatchesNone,     // the correct answer equals no option
    AnswerMatchesSeveral,  // ... or more than one
    OptionLikeNumber,      // an option line of three digits that a lookup takes for a number
    // Warnings: the program works, but the trainee is served badly.
    KeyLengthCue,  // the correct answer over 1.5 times as long as the longest wrong option
    TextTooLong,   // a question or an option longer than the question screen shows
};

// Whether a finding of the rule is a warning rather than an error.
bool IsWarning(TRule rule);

// The longest texts the question screen shows in full, in characters (one
// CP1251 byte each); the rest is cut off and there is no scroll bar.
// Question: Memo1, 569 x 153 with a sunken frame, leaves 567 x 151 pixels;
// less the document margin of 4 and at the 19-pixel face (line spacing 22)
// that is 6 whole lines of 559 pixels, about 47 characters of the bank's
// Russian each once words wrap. Option: Memo2..Memo5, 689 x 65 without a
// frame, bold 16 pixels (line spacing 18): 3 whole lines of 681 pixels,
// about 63 characters each. Each limit keeps some room for unlucky word
// wraps; the screen tests confirm that texts of these lengths show in full.
constexpr std::size_t QuestionShownLength = 270;
constexpr std::size_t OptionShownLength = 180;

struct TFinding {
    std::string File;    // bare file name, "Question.txt"
    long long Line = 0;  // 1-based, as the program counts lines; 0: the file as a whole
    TRule Rule = TRule::NoRule;
    std::string What;    // what is wrong (UTF-8)
    std::string Effect;  // what the trainee gets because of it (UTF-8)
};

// Findings of one rule in one file beyond those kept in full: a broken
// file of millions of lines must not fill the memory with messages.
struct TOmitted {
    std::string File;
    TRule Rule = TRule::NoRule;
    long long Count = 0;
};

struct TCheckResult {
    std::vector<TFinding> Findings;  // sorted by file, then line
    std::vector<TOmitted> Omitted;
    // Every finding, the omitted ones included.
    long long FindingCount() const;
    // Those of them that are warnings (IsWarning), and the others.
    long long WarningCount() const;
    long long ErrorCount() const { return FindingCount() - WarningCount(); }
    // Lines each topic selection takes, before its limit of 100. Levels 1
    // and 2: index 1..10 = topic (10 is code "0"); level 3: index 0..10 =
    // CheckBox1..CheckBox11.
    std::array<std::array<int, 11>, 4> TopicLines {};
    // Levels 1, 2: lines with that level digit (the exam pool). Level 3:
    // lines with a topic letter.
    std::array<int, 4> LevelLines {};
    std::array<int, 4> AnswerEntries {};  // entries found in Ansver1..3
    // Per level: the entries whose correct answer is exactly one of their
    // options, and those among them whose correct answer is longer than
    // each wrong option (by chance a quarter).
    std::array<int, 4> KeyedEntries {};
    std::array<int, 4> LongestKeys {};
    // Per level: the wording and length features of those entries' options.
    std::array<TLevelCues, 4> Cues {};
    bool BankRead = false;  // Question.txt could be read as text
    int SkippedLines = 0;   // bank lines no selection takes
};

// Findings kept in full per rule and file.
constexpr int KeptPerRule = 100;

// Checks the four files in `dir` (empty: the working folder). The folder
// must exist; the caller checks it. A file that is not a regular file, or
// is larger than MaxBankFileBytes, is refused before it is read, as the
// trainer refuses it. `sampleDir` as for RunBankTool.
TCheckResult CheckBank(const std::string& dir, const std::string& sampleDir = "");

// Whether the finding's own advice is `gmdss-bank normalize` of its file
// (a UTF-8 file, a byte-order mark, bare LF line ends).
bool FixedByNormalize(const TFinding& finding);

// The findings, then the summary; at most `perRule` findings of one rule
// in one file are printed in full.
void PrintCheck(const TCheckResult& result, std::ostream& out, int perRule = 20);

}  // namespace gmdss::bank
