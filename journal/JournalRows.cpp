#include "JournalRows.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "Domain.h"
#include "TestState.h"
#include "Text.h"

namespace gmdss {

namespace {

bool IsDigits(const std::string& text, std::size_t from, std::size_t count) {
    if (from + count > text.size()) return false;
    for (std::size_t i = from; i < from + count; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// A count as the journal writes it: plain decimal, no leading zero.
bool ReadCount(const std::string& text, int& value) {
    if (text.empty() || text.size() > 3 || !IsDigits(text, 0, text.size()) || (text.size() > 1 && text[0] == '0'))
        return false;
    value = 0;
    for (char digit : text) value = value * 10 + (digit - '0');
    return true;
}

bool IsTime(const std::string& text) {
    return text.size() == 5 && IsDigits(text, 0, 2) && text[2] == ':' && IsDigits(text, 3, 2) &&
           (text[0] - '0') * 10 + (text[1] - '0') < 24 && text[3] < '6';
}

// The column counts of the journal's row forms: this trainer's, and those
// of the journals begun before the bank or the answers were recorded.
bool IsJournalColumnCount(std::size_t count) {
    return count == static_cast<std::size_t>(JournalColumnCount) ||
           count == static_cast<std::size_t>(JournalColumnCountWithoutBank) ||
           count == static_cast<std::size_t>(JournalColumnCountWithoutAnswers);
}

// As the trainer writes it: empty (no digest at hand) or lower-case hexadecimal.
bool IsBankFingerprint(const std::string& text) {
    if (text.empty()) return true;
    return text.size() == BankFingerprintLength && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::vector<std::string> SplitCodes(const std::string& text) {
    std::vector<std::string> codes;
    codes.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), ' ')) + 1);
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t space = std::min(text.find(' ', start), text.size());
        if (space > start) codes.push_back(text.substr(start, space - start));
        start = space + 1;
    }
    return codes;
}

// The bytes of a plain code: ASCII but for NUL, DEL, the space and the
// colon. Most codes are plain, and TQuestionCode::Parse reads such a code
// as it stands, without the conversion it makes for the rest.
constexpr std::array<bool, 256> PlainCodeBytes = [] {
    std::array<bool, 256> plain {};
    for (int c = 1; c < 0x7F; ++c) plain[static_cast<std::size_t>(c)] = c != ' ' && c != ':';
    return plain;
}();

bool IsPlainByte(char c) { return PlainCodeBytes[static_cast<unsigned char>(c)]; }

bool IsPlainCode(std::string_view text) {
    return !text.empty() && text.size() <= TQuestionCode::Length && std::all_of(text.begin(), text.end(), IsPlainByte);
}

// TQuestionCode::Parse, the same code.
std::optional<TQuestionCode> ParseCode(std::string_view text) {
    return IsPlainCode(text) ? TQuestionCode::FromBankLine(text) : TQuestionCode::Parse(text);
}

// DecodeJournalAnswers where every answer is a plain code, a colon and one
// digit 0..4, one space between them, as the trainer writes nearly every
// row: the same answers, made in one pass over the field (room made for
// `expected` of them). Nothing when an answer is not so:
// DecodeJournalAnswers then judges the field.
std::optional<std::vector<TJournalAnswer>> DecodePlainAnswers(std::string_view field, int expected) {
    std::vector<TJournalAnswer> answers;
    answers.reserve(static_cast<std::size_t>(expected));
    for (std::size_t at = 0;;) {
        const std::size_t most = std::min(field.size(), at + TQuestionCode::Length);
        std::size_t colon = at;
        while (colon < most && IsPlainByte(field[colon])) ++colon;
        const std::size_t next = colon + 2;  // past the option
        if (colon == at || next > field.size() || field[colon] != ':' || field[colon + 1] < '0' ||
            field[colon + 1] > '4' || (next < field.size() && field[next] != ' '))
            return std::nullopt;
        answers.push_back({TQuestionCode::FromBankLine(field.substr(at, colon - at)),
                           static_cast<signed char>(field[colon + 1] - '0')});
        if (next == field.size()) return answers;
        at = next + 1;
    }
}

std::optional<std::vector<TJournalAnswer>> DecodeAnswers(std::string_view field, int expected) {
    std::optional<std::vector<TJournalAnswer>> answers = DecodePlainAnswers(field, expected);
    return answers ? std::move(answers) : DecodeJournalAnswers(field);
}

}  // namespace

std::optional<std::vector<TJournalAnswer>> JournalRowAnswers(std::string_view field, const TJournalFields& row) {
    const int given = row.Right + row.Wrong;
    if (row.Interrupted && given == 0 && field.empty()) return std::vector<TJournalAnswer>();
    std::optional<std::vector<TJournalAnswer>> answers = DecodeAnswers(field, given);
    if (!answers || answers->size() != static_cast<std::size_t>(given)) return std::nullopt;
    std::vector<TQuestionCode> wrongCodes;
    wrongCodes.reserve(row.WrongCodes.size());
    for (const std::string& text : row.WrongCodes)
        if (const std::optional<TQuestionCode> code = ParseCode(text)) wrongCodes.push_back(*code);
    int wrong = 0;
    for (TJournalAnswer& answer : *answers) {
        answer.Right = std::find(wrongCodes.begin(), wrongCodes.end(), answer.Code) == wrongCodes.end();
        if (answer.Right && answer.Option == 0) return std::nullopt;
        wrong += answer.Right ? 0 : 1;
    }
    if (wrong != row.Wrong) return std::nullopt;
    return answers;
}

namespace {

// The row of the first `count` of `fields`; its texts are moved out of them.
std::optional<TJournalRow> DecodeRow(std::vector<std::string>& fields, std::size_t count) {
    if (!IsJournalColumnCount(count)) return std::nullopt;
    for (std::size_t i = 0; i < count; ++i)
        CsvValue(fields[i]);  // without the apostrophe that kept it from being a formula
    auto field = [&fields](TJournalColumn column) -> std::string& { return fields[static_cast<std::size_t>(column)]; };
    TJournalRow row;
    if (!IsJournalDate(field(TJournalColumn::Date)) || !IsTime(field(TJournalColumn::Time))) return std::nullopt;
    if (!ReadCount(field(TJournalColumn::Level), row.Level) || row.Level < 1 || row.Level > 3) return std::nullopt;
    if (!ReadCount(field(TJournalColumn::Questions), row.Questions) ||
        !ReadCount(field(TJournalColumn::Right), row.Right) || !ReadCount(field(TJournalColumn::Wrong), row.Wrong) ||
        row.Questions > MaxQuestions || row.Right + row.Wrong > row.Questions)
        return std::nullopt;
    // Fewer answered than asked: a test interrupted, which the trainer
    // writes only with its answers column.
    row.Interrupted = row.Right + row.Wrong < row.Questions;
    // Only with its answers: a journal without a bank column holds it too.
    if (row.Interrupted && count < static_cast<std::size_t>(JournalColumnCountWithoutBank)) return std::nullopt;
    const std::optional<TTestLabel> label = TTestLabel::Parse(row.Level, field(TJournalColumn::Test));
    if (!label) return std::nullopt;
    row.Exam = label->Kind() == TTestKind::Exam;
    row.Date = std::move(field(TJournalColumn::Date));
    row.Time = std::move(field(TJournalColumn::Time));
    row.Test = std::move(field(TJournalColumn::Test));
    row.Surname = std::move(field(TJournalColumn::Surname));
    row.FirstName = std::move(field(TJournalColumn::FirstName));
    row.Patronymic = std::move(field(TJournalColumn::Patronymic));
    row.Group = std::move(field(TJournalColumn::Group));
    row.WrongCodes = SplitCodes(field(TJournalColumn::WrongQuestions));
    row.Station = std::move(field(TJournalColumn::Station));
    if (count >= static_cast<std::size_t>(JournalColumnCountWithoutBank))
        row.Answers = JournalRowAnswers(field(TJournalColumn::Answers), row);
    if (count == static_cast<std::size_t>(JournalColumnCount)) {
        if (!IsBankFingerprint(field(TJournalColumn::Bank))) return std::nullopt;
        row.Bank = std::move(field(TJournalColumn::Bank));
    }
    return row;
}

}  // namespace

std::string_view PlainRowField(std::string_view line, TJournalColumn column) {
    for (int i = 0; i < static_cast<int>(column); ++i) {
        const std::size_t semicolon = line.find(';');
        if (semicolon == std::string_view::npos) return {};
        line.remove_prefix(semicolon + 1);
    }
    return CsvValue(line.substr(0, line.find_first_of(";\r\n")));
}

bool IsJournalDate(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9') return false;
    const int month = (text[5] - '0') * 10 + (text[6] - '0');
    const int day = (text[8] - '0') * 10 + (text[9] - '0');
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

namespace {

// Whether a byte of `word` is `c` (a byte of the xor is zero).
bool Holds(std::uint64_t word, unsigned char c) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    const std::uint64_t x = word ^ (ones * c);
    return ((x - ones) & ~x & (ones << 7)) != 0;
}

// The first `;`, CR, LF or quote in [p, end), or `end`: the runs of plain
// text between them are passed over eight bytes at a time.
const char* FindSpecial(const char* p, const char* end) {
    for (std::uint64_t word; end - p >= 8; p += 8) {
        std::memcpy(&word, p, sizeof word);
        if (Holds(word, ';') || Holds(word, '\r') || Holds(word, '\n') || Holds(word, '"')) break;
    }
    while (p < end && *p != ';' && *p != '\r' && *p != '\n' && *p != '"') ++p;
    return p;
}

}  // namespace

// ";"-separated CSV with RFC 4180 quotes, one byte at a time but for the
// runs of plain text. A record is whole when a line end (CR LF, LF or CR)
// ends it and no quote stands where none belongs: only a field's first
// byte opens quotes, and a closing quote is followed by ";" or a line end.
TJournalRows::TJournalRows(TSink sink) : sink_(std::move(sink)) {}

bool TJournalRows::Count(std::size_t bytes) {
    recordBytes_ += bytes;
    if (tooLong_ || tooMany_) return false;
    if (recordBytes_ > JournalRowLimit) {
        tooLong_ = true;
        fields_.clear();
        fields_.shrink_to_fit();
        return false;
    }
    return true;
}

void TJournalRows::Take(const char* from, std::size_t count) {
    if (Count(count)) fields_[count_ - 1].append(from, count);
}

void TJournalRows::StartField() {
    if (!inRecord_) {
        inRecord_ = true;
        count_ = 0;
        recordBytes_ = 0;
        stray_ = tooLong_ = tooMany_ = false;
    }
    if (tooLong_ || tooMany_) return;
    if (count_ == static_cast<std::size_t>(JournalColumnCount)) {
        tooMany_ = true;
        return;
    }
    if (fields_.size() <= count_) fields_.emplace_back();
    fields_[count_++].clear();
}

void TJournalRows::EndRecord() {
    inRecord_ = false;
    const bool whole = !stray_ && !tooLong_ && !tooMany_;
    stray_ = tooLong_ = tooMany_ = false;
    if (head_ == THead::Unknown) {
        // A journal begun before the bank or the answers were recorded keeps its shorter first row.
        head_ = whole && IsJournalColumnCount(count_) &&
                        std::equal(fields_.begin(), fields_.begin() + static_cast<std::ptrdiff_t>(count_),
                                   JournalColumns().begin())
                    ? THead::Journal
                    : THead::Foreign;
        return;
    }
    if (whole && count_ == 1 && fields_[0].empty()) return;  // an empty line
    std::optional<TJournalRow> row = whole ? DecodeRow(fields_, count_) : std::nullopt;
    if (!row) {
        ++skipped_;
        return;
    }
    sink_(*row);
}

bool TJournalRows::Feed(std::string_view bytes) {
    const char* p = FeedBom(bytes.data(), bytes.data() + bytes.size());
    const char* const end = bytes.data() + bytes.size();
    while (p < end && head_ != THead::Foreign) {
        const bool lost = (tooLong_ || tooMany_) && (state_ == TState::FieldStart || state_ == TState::Unquoted);
        p = lost ? SkipLostRecord(p, end) : Step(p, end);
    }
    return head_ != THead::Foreign;
}

// The byte-order mark, which may come a byte at a time; bytes that began
// like it and then differ are text after all.
const char* TJournalRows::FeedBom(const char* p, const char* end) {
    while (!started_ && p < end) {
        if (*p == Utf8Bom[bomMatched_]) {
            ++p;
            if (++bomMatched_ == Utf8Bom.size()) started_ = true;
            continue;
        }
        started_ = true;
        const std::size_t matched = std::exchange(bomMatched_, 0);
        if (matched > 0) Feed(Utf8Bom.substr(0, matched));
    }
    return p;
}

// The record is lost already: only where it ends matters, and a quote that
// opens a field, within which a line end is text.
const char* TJournalRows::SkipLostRecord(const char* p, const char* end) {
    bool fieldStart = state_ == TState::FieldStart;
    const char* stop = p;
    for (; stop < end; ++stop) {
        const char c = *stop;
        if (c == '\r' || c == '\n' || (c == '"' && fieldStart)) break;
        fieldStart = c == ';';
    }
    p = stop;
    if (p == end) {
        state_ = fieldStart ? TState::FieldStart : TState::Unquoted;
    } else if (*p++ == '"') {
        state_ = TState::Quoted;
    } else {
        EndRecord();
        state_ = p[-1] == '\r' ? TState::AfterCr : TState::FieldStart;
    }
    return p;
}

// One step of the state machine from `p`, which is before `end`.
const char* TJournalRows::Step(const char* p, const char* end) {
    switch (state_) {
        case TState::AfterCr:
            if (*p == '\n') ++p;
            state_ = TState::FieldStart;
            return p;
        case TState::FieldStart:
            StartField();
            if (*p == '"') {
                Count(1);
                ++p;
                state_ = TState::Quoted;
            } else {
                state_ = TState::Unquoted;
            }
            return p;
        case TState::Unquoted: {
            const char* stop = FindSpecial(p, end);
            Take(p, static_cast<std::size_t>(stop - p));
            p = stop;
            if (p == end) return p;
            const char c = *p++;
            if (c == '"') {
                stray_ = true;
                Take(p - 1, 1);
            } else if (c == ';') {
                Count(1);
                state_ = TState::FieldStart;
            } else {
                EndRecord();
                state_ = c == '\r' ? TState::AfterCr : TState::FieldStart;
            }
            return p;
        }
        case TState::Quoted: {
            const char* quote = std::find(p, end, '"');
            Take(p, static_cast<std::size_t>(quote - p));
            p = quote;
            if (p == end) return p;
            ++p;
            Count(1);
            state_ = TState::QuoteSeen;
            return p;
        }
        case TState::QuoteSeen:
            if (*p == '"') {  // a doubled quote
                Take(p, 1);
                ++p;
                state_ = TState::Quoted;
            } else {
                if (*p != ';' && *p != '\r' && *p != '\n') stray_ = true;  // text after the closing quote
                state_ = TState::Unquoted;
            }
            return p;
    }
    return p;
}

void TJournalRows::Finish() {
    if (head_ != THead::Journal) return;
    if (inRecord_) ++skipped_;  // no line end: cut off
    inRecord_ = false;
}

}  // namespace gmdss
