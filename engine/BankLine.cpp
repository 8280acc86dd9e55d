#include "BankLine.h"

#include <algorithm>

#include "LineReader.h"

namespace gmdss {

bool IsQuestionNumber(std::string_view s) {
    return s.size() == 3 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<TBankLine> DecodeBankLine(std::string_view line) {
    if (line.size() < QuestionCodeWithSeparatorLength) return std::nullopt;
    const char level = BankLineLevel(line)[0];
    const std::string_view number = BankLineNumber(line);
    if (level < '1' || level > '3' || !IsQuestionNumber(number)) return std::nullopt;
    TBankLine decoded;
    decoded.Code = BankLineCode(line);
    decoded.Level = level - '0';
    decoded.Topic = BankLineTopic(line)[0];
    decoded.Number = (number[0] - '0') * 100 + (number[1] - '0') * 10 + (number[2] - '0');
    decoded.Text = BankLineText(line);
    return decoded;
}

int ReadAnswerEntry(TLineReader& reader, TAnswerSet& set) {
    int got = 0;
    for (int e = 1; e <= 5; ++e) {
        if (!reader.AtEnd()) ++got;
        reader.ReadLine(set[e]);
    }
    return got;
}

}  // namespace gmdss
