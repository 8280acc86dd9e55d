#pragma once
// The domain's words as values: a topic of a level, the kind of a test,
// the journal's name for a test (its "Тест" column) and a question's code.
// Each has one parse and one format here, so that the trainer, the
// journal, the bank checker and the instructor's program read them alike.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TestState.h"

namespace gmdss {

// A topic of a level as the course screen offers it and the bank codes it.
// Levels 1 and 2: the topic list's entry 1..10, coded "1".."9" in the bank
// and "0" for the tenth. Level 3: topic box 1..11, coded by its letter.
class TTopic {
public:
    static constexpr int TopicCount = 10;  // the topic list's topics, "Экзамен" not counted
    static constexpr int BoxCount = 11;

    // Nothing for an entry the level does not have.
    static std::optional<TTopic> FromEntry(int level, int entry);
    // The topic whose code stands at position 3 of a bank line (a CP1251
    // byte); nothing for a byte no topic of the level has.
    static std::optional<TTopic> FromCode(int level, char code);

    int Level() const { return level_; }
    // The list's entry or the box's number, 1-based.
    int Entry() const { return entry_; }
    // The CP1251 byte at position 3 of the topic's bank lines.
    char Code() const;
    // The list item or the box's caption (CP1251), as the course screen shows it.
    const std::string& Caption() const;
    // The topic in the journal's test column (UTF-8): "1".."10", or the letter.
    std::string Label() const;
    // The course screen's order: levels, then topics, the tenth after the ninth.
    auto operator<=>(const TTopic&) const = default;

private:
    TTopic(int level, int entry) : level_(level), entry_(entry) {}
    int level_ = 0;
    int entry_ = 0;
};

// What kind of test a run is: one topic of the list, level 3's ticked
// topics, an exam (the test that leaves a report file), or the review of a
// trainee's own mistakes.
enum class TTestKind { Topic, Letters, Exam, Review };

// The kind of the test in `state`: a level-3 exam by its flag, the list's
// "Экзамен" where the list is shown, the review by its choice.
TTestKind TestKindOf(const TTestState& state);

// The course list's entry (1-based) as TopicChoice keeps it: a topic as
// its code in the bank, the tenth as 0; "Экзамен" and the review as they are.
int TopicChoiceOfEntry(int entry);

// The topic the topic list stands on in `state` (its TopicChoice) at a
// level that shows the list; nothing for "Экзамен", the review or level 3.
std::optional<TTopic> TopicOf(const TTestState& state);

// The test as the journal's "Тест" column names it (UTF-8): the topic
// "1".."10", level 3's ticked letters in the boxes' order, "экзамен" or
// "ошибки".
class TTestLabel {
public:
    // The label of the test in `state` started with `ticks`.
    static TTestLabel Of(const TTestState& state, const TTopicTicks& ticks);
    // The column's text read back for a row of `level`; nothing when it is
    // not one the trainer writes at that level.
    static std::optional<TTestLabel> Parse(int level, std::string_view utf8);

    TTestKind Kind() const { return kind_; }
    // The topics a topic test or a letters test covers, in the course
    // screen's order; empty for an exam or a review.
    const std::vector<TTopic>& Topics() const { return topics_; }
    std::string Format() const;

    // "экзамен" and "ошибки" (UTF-8).
    static const std::string& ExamText();
    static const std::string& ReviewText();

private:
    TTestKind kind_ = TTestKind::Exam;
    std::vector<TTopic> topics_;
};

// A question's code: the first seven characters of its bank line, "1-3-029"
// (level, topic code, three-digit number), held as the bank's CP1251 bytes
// in place: a centre's journal holds millions of answers.
class TQuestionCode {
public:
    static constexpr std::size_t Length = 7;
    TQuestionCode() = default;
    // A code written out in the source ("1-3-029"), which must be one.
    template <std::size_t N>
    TQuestionCode(const char (&utf8)[N]) : TQuestionCode(Parse(std::string_view(utf8, N - 1)).value()) {}
    // The code at the head of a bank line (CP1251): as much of the first
    // seven characters as the line has.
    static TQuestionCode FromBankLine(std::string_view cp1251Line);
    // A code as the journal writes it (UTF-8); nothing when it is not one:
    // empty, longer than a code, or with a character outside code page
    // 1251, a space or a colon.
    static std::optional<TQuestionCode> Parse(std::string_view utf8);

    std::string_view Cp1251() const { return {bytes_, size_}; }
    std::string Utf8() const;
    bool empty() const { return size_ == 0; }

    // The fields of a well-formed code; 0 (a zero byte for the topic) when
    // the code's characters there are not one.
    int Level() const;
    char TopicCode() const;
    int Number() const;
    // Its topic; nothing unless the level and topic are a level's topic.
    std::optional<TTopic> Topic() const;

    // The code as one number: its bytes, zero past its size, and the size.
    std::uint64_t Packed() const {
        std::uint64_t packed = 0;
        std::memcpy(&packed, this, sizeof packed);
        return packed;
    }

    friend bool operator==(const TQuestionCode& a, const TQuestionCode& b) { return a.Packed() == b.Packed(); }
    friend auto operator<=>(const TQuestionCode& a, const TQuestionCode& b) { return a.Cp1251() <=> b.Cp1251(); }

private:
    char bytes_[Length] {};
    unsigned char size_ = 0;  // right after the bytes: Packed reads both
};
static_assert(sizeof(TQuestionCode) == sizeof(std::uint64_t) && alignof(TQuestionCode) == 1);

}  // namespace gmdss

template <>
struct std::hash<gmdss::TQuestionCode> {
    std::size_t operator()(const gmdss::TQuestionCode& code) const noexcept {
        // A multiplicative hash: spreads the few bytes that differ between codes.
        const std::uint64_t h = code.Packed() * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h ^ (h >> 32));
    }
};
