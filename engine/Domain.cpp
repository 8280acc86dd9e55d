#include "Domain.h"

#include <algorithm>

#include "BankLine.h"
#include "Text.h"

namespace gmdss {

namespace {

bool TopicList(int level) { return LevelInfo(level).TopicChooser == TTopicChooser::TopicList; }

bool ValidLevel(int level) { return level >= 1 && level <= 3; }

}  // namespace

// ---- Topics ---------------------------------------------------------------

std::optional<TTopic> TTopic::FromEntry(int level, int entry) {
    if (!ValidLevel(level) || entry < 1 || entry > (TopicList(level) ? TopicCount : BoxCount)) return std::nullopt;
    return TTopic(level, entry);
}

std::optional<TTopic> TTopic::FromCode(int level, char code) {
    if (!ValidLevel(level)) return std::nullopt;
    if (TopicList(level)) {
        // The tenth topic is coded "0": its entry's number has two digits.
        if (code == '0') return TTopic(level, TopicCount);
        if (code >= '1' && code <= '9') return TTopic(level, code - '0');
        return std::nullopt;
    }
    for (std::size_t b = 0; b < TopicBoxes().size(); ++b)
        if (TopicBoxes()[b].Letter == code) return TTopic(level, static_cast<int>(b) + 1);
    return std::nullopt;
}

char TTopic::Code() const {
    if (!TopicList(level_)) return TopicBoxes()[static_cast<std::size_t>(entry_ - 1)].Letter;
    return entry_ == TopicCount ? '0' : static_cast<char>('0' + entry_);
}

const std::string& TTopic::Caption() const {
    const auto at = static_cast<std::size_t>(entry_ - 1);
    return TopicList(level_) ? TopicListItems()[at] : TopicBoxes()[at].Caption;
}

std::string TTopic::Label() const {
    return TopicList(level_) ? std::to_string(entry_) : Utf8FromCp1251(std::string(1, Code()));
}

// ---- Tests ----------------------------------------------------------------

TTestKind TestKindOf(const TTestState& state) {
    // The exam entry of the topic list counts only where the list is shown;
    // the topic-box level's exam has a button and a flag of its own.
    if (state.RadioExamFlag) return TTestKind::Exam;
    if (state.TopicChoice == ReviewChoice) return TTestKind::Review;
    if (!TopicList(state.Level)) return TTestKind::Letters;
    return state.TopicChoice == ExamChoice ? TTestKind::Exam : TTestKind::Topic;
}

int TopicChoiceOfEntry(int entry) {
    // The list is the same at every level; at level 3 it is hidden.
    const std::optional<TTopic> topic = TTopic::FromEntry(1, entry);
    return topic ? topic->Code() - '0' : entry;
}

std::optional<TTopic> TopicOf(const TTestState& state) {
    // The selection reads it before the run clears a level-3 exam's flag:
    // only the level and the list's choice count. TopicChoice keeps the
    // tenth topic as its code.
    if (state.Level < 1 || state.Level > 3 || !TopicList(state.Level)) return std::nullopt;
    if (state.TopicChoice < 0 || state.TopicChoice > 9) return std::nullopt;
    return TTopic::FromCode(state.Level, static_cast<char>('0' + state.TopicChoice));
}

const std::string& TTestLabel::ExamText() {
    static const std::string text = "экзамен";
    return text;
}

const std::string& TTestLabel::ReviewText() {
    static const std::string text = "ошибки";
    return text;
}

TTestLabel TTestLabel::Of(const TTestState& state, const TTopicTicks& ticks) {
    TTestLabel label;
    label.kind_ = TestKindOf(state);
    if (label.kind_ == TTestKind::Topic) {
        if (const std::optional<TTopic> topic = TopicOf(state)) label.topics_.push_back(*topic);
    } else if (label.kind_ == TTestKind::Letters) {
        for (std::size_t b = 0; b < ticks.size(); ++b)
            if (ticks[b]) label.topics_.push_back(*TTopic::FromEntry(state.Level, static_cast<int>(b) + 1));
    }
    return label;
}

std::optional<TTestLabel> TTestLabel::Parse(int level, std::string_view utf8) {
    if (!ValidLevel(level)) return std::nullopt;
    TTestLabel label;
    if (utf8 == ExamText()) return label;
    if (utf8 == ReviewText()) {
        label.kind_ = TTestKind::Review;
        return label;
    }
    if (TopicList(level)) {
        // "1".."10": plain decimal, no leading zero.
        if (utf8.empty() || utf8.size() > 2 || utf8[0] < '1' || utf8[0] > '9') return std::nullopt;
        int entry = utf8[0] - '0';
        if (utf8.size() == 2) {
            if (utf8[1] < '0' || utf8[1] > '9') return std::nullopt;
            entry = entry * 10 + (utf8[1] - '0');
        }
        const std::optional<TTopic> topic = TTopic::FromEntry(level, entry);
        if (!topic) return std::nullopt;
        label.kind_ = TTestKind::Topic;
        label.topics_.push_back(*topic);
        return label;
    }
    // Level 3's letters, each box once and in the boxes' order.
    std::size_t bad = std::string::npos;
    const std::string letters = Cp1251FromUtf8(utf8, &bad);
    if (letters.empty() || bad != std::string::npos) return std::nullopt;
    label.kind_ = TTestKind::Letters;
    for (const char letter : letters) {
        const std::optional<TTopic> topic = TTopic::FromCode(level, letter);
        if (!topic || (!label.topics_.empty() && *topic <= label.topics_.back())) return std::nullopt;
        label.topics_.push_back(*topic);
    }
    return label;
}

std::string TTestLabel::Format() const {
    switch (kind_) {
        case TTestKind::Exam: return ExamText();
        case TTestKind::Review: return ReviewText();
        case TTestKind::Topic:
        case TTestKind::Letters: break;
    }
    std::string text;
    for (const TTopic& topic : topics_) text += topic.Label();
    return text;
}

// ---- Question codes -------------------------------------------------------

TQuestionCode TQuestionCode::FromBankLine(std::string_view cp1251Line) {
    const std::string_view code = BankLineCode(cp1251Line);
    TQuestionCode result;
    result.size_ = static_cast<unsigned char>(code.size());
    std::copy(code.begin(), code.end(), result.bytes_);
    return result;
}

std::optional<TQuestionCode> TQuestionCode::Parse(std::string_view utf8) {
    // A code's characters take at most three bytes each in UTF-8.
    if (utf8.empty() || utf8.size() > 3 * Length || utf8.find_first_of(" :") != std::string_view::npos)
        return std::nullopt;
    // Most codes are plain ASCII, the same in both code pages: a journal
    // holds millions of them.
    if (utf8.size() <= Length && std::all_of(utf8.begin(), utf8.end(), [](char c) { return c > 0 && c < 0x7F; }))
        return FromBankLine(utf8);
    std::size_t bad = std::string::npos;
    const std::string cp1251 = Cp1251FromUtf8(utf8, &bad);
    if (bad != std::string::npos || cp1251.size() > Length) return std::nullopt;
    return FromBankLine(cp1251);
}

std::string TQuestionCode::Utf8() const { return Utf8FromCp1251(Cp1251()); }

int TQuestionCode::Level() const {
    const std::string_view level = BankLineLevel(Cp1251());
    return level.size() == 1 && level[0] >= '1' && level[0] <= '3' ? level[0] - '0' : 0;
}

char TQuestionCode::TopicCode() const {
    const std::string_view topic = BankLineTopic(Cp1251());
    return topic.empty() ? '\0' : topic[0];
}

int TQuestionCode::Number() const {
    const std::string_view number = BankLineNumber(Cp1251());
    return IsQuestionNumber(number) ? (number[0] - '0') * 100 + (number[1] - '0') * 10 + (number[2] - '0') : 0;
}

std::optional<TTopic> TQuestionCode::Topic() const { return TTopic::FromCode(Level(), TopicCode()); }

}  // namespace gmdss
