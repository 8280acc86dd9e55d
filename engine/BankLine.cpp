#include "BankLine.h"

#include <algorithm>
#include <stdexcept>

#include "Domain.h"
#include "LineReader.h"

namespace gmdss {

bool IsQuestionNumber(std::string_view s) {
    return s.size() == 3 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<TBankLine> DecodeBankLine(std::string_view line) {
    if (line.size() < QuestionCodeWithSeparatorLength) return std::nullopt;
    const TQuestionCode code = TQuestionCode::FromBankLine(line);
    if (code.Level() == 0 || !IsQuestionNumber(BankLineNumber(line))) return std::nullopt;
    TBankLine decoded;
    decoded.Code = BankLineCode(line);
    decoded.Level = code.Level();
    decoded.Topic = code.TopicCode();
    decoded.Number = code.Number();
    decoded.Text = BankLineText(line);
    return decoded;
}

std::string& TAnswerEntry::Line(int i) {
    return const_cast<std::string&>(static_cast<const TAnswerEntry&>(*this).Line(i));
}

const std::string& TAnswerEntry::Line(int i) const {
    // A wrong index is a fault of ours and must never read past the entry.
    if (i < 0 || i >= LineCount) throw std::out_of_range("answer entry line " + std::to_string(i) + " outside 0..4");
    return i < OptionCount ? Options[static_cast<std::size_t>(i)] : Correct;
}

int ReadAnswerEntry(TLineReader& reader, TAnswerEntry& entry) {
    int got = 0;
    for (int i = 0; i < TAnswerEntry::LineCount; ++i) {
        if (!reader.AtEnd()) ++got;
        reader.ReadLine(entry.Line(i));
    }
    return got;
}

}  // namespace gmdss
