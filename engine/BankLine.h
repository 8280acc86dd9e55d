#pragma once
// The two formats of the bank, read in this one place. A line of
// "Question.txt" holds the level digit at position 1, the topic code at 3,
// the three-digit question number at 5-7 and the question's text from 9;
// positions 2, 4 and 8 are separators nothing reads. An entry of an answer
// file is six lines: the number alone, the four options, the correct answer.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "TestState.h"

namespace gmdss {

class TLineReader;

// The question's code alone ("1-3-029"), as the journal writes it.
inline constexpr std::size_t QuestionCodeLength = 7;
// The code with the separator after it: the question's text follows.
inline constexpr std::size_t QuestionCodeWithSeparatorLength = QuestionCodeLength + 1;

// The characters a line actually has at 1-based positions pos..pos+len-1:
// shorter, or empty, on a short line, so that it never equals a whole key.
inline std::string_view BankLineField(std::string_view line, std::size_t pos,
                                      std::size_t len = std::string_view::npos) {
    if (line.size() < pos) return {};
    return line.substr(pos - 1, len);
}

// The fields of a bank line, each as the line has it (see BankLineField).
inline std::string_view BankLineCode(std::string_view line) { return BankLineField(line, 1, QuestionCodeLength); }
inline std::string_view BankLineLevel(std::string_view line) { return BankLineField(line, 1, 1); }
inline std::string_view BankLineTopic(std::string_view line) { return BankLineField(line, 3, 1); }
inline std::string_view BankLineNumber(std::string_view line) { return BankLineField(line, 5, 3); }
inline std::string_view BankLineText(std::string_view line) {
    return BankLineField(line, QuestionCodeWithSeparatorLength + 1);
}

// Exactly three digits: a question number, in a bank line or alone on the
// first line of an answer entry.
bool IsQuestionNumber(std::string_view s);

// A bank line whose level and number are well formed. The views point into
// the decoded line.
struct TBankLine {
    std::string_view Code;
    int Level = 0;   // 1..3
    char Topic = 0;  // the CP1251 byte at position 3
    int Number = 0;  // 0..999
    std::string_view Text;
};

// Nothing for a line shorter than its code with the separator, or whose
// level is not 1..3, or whose number is not three digits.
std::optional<TBankLine> DecodeBankLine(std::string_view line);

// An entry of an answer file as read, after its number line: the four
// options in the file's order and the key, the correct answer's text, which
// in a sound entry is byte for byte one of them. Indexes count from 0: the
// file's option k (1..4) is Options[k - 1].
struct TAnswerEntry {
    static constexpr int OptionCount = 4;
    static constexpr int LineCount = OptionCount + 1;  // the lines after the number

    std::array<std::string, OptionCount> Options;
    std::string Correct;

    // Line i (0..4) after the number: the options, then the key.
    std::string& Line(int i);
    const std::string& Line(int i) const;

    bool operator==(const TAnswerEntry&) const = default;
};

// The five lines of an answer entry after its number line. Lines past the
// end of the file are read as empty; returns how many lines the file really
// had.
int ReadAnswerEntry(TLineReader& reader, TAnswerEntry& entry);

}  // namespace gmdss
