#include "Readers.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "Engine.h"
#include "Journal.h"
#include "Protocol.h"
#include "TestState.h"
#include "Text.h"

namespace gmdss::results {

namespace {

// ---- Journal ------------------------------------------------------------------

const std::vector<std::string>& Columns() {
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> utf8;
        for (const std::string& name : JournalColumns()) utf8.push_back(Utf8FromCp1251(name));
        return utf8;
    }();
    return columns;
}

const std::string& ExamText() {
    static const std::string text = Utf8FromCp1251(JournalExamText());
    return text;
}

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
    value = std::stoi(text);
    return true;
}

bool IsTime(const std::string& text) {
    return text.size() == 5 && IsDigits(text, 0, 2) && text[2] == ':' && IsDigits(text, 3, 2) &&
           (text[0] - '0') * 10 + (text[1] - '0') < 24 && text[3] < '6';
}

// The test column: a topic of levels 1 and 2, or level 3's ticked letters
// in the order of the boxes.
bool IsTopicTest(int level, const std::string& test) {
    if (LevelInfo(level).TopicChooser == TTopicChooser::TopicList) {
        int topic = 0;
        return ReadCount(test, topic) && topic >= 1 && topic <= TenthTopicEntry;
    }
    std::size_t bad = std::string::npos;
    const std::string letters = Cp1251FromUtf8(test, &bad);
    if (letters.empty() || bad != std::string::npos) return false;
    std::size_t next = 0;  // the first box the next letter may be
    for (char letter : letters) {
        std::size_t box = next;
        while (box < TopicBoxes().size() && TopicBoxes()[box].Letter != letter) ++box;
        if (box == TopicBoxes().size()) return false;
        next = box + 1;
    }
    return true;
}

std::vector<std::string> SplitCodes(const std::string& text) {
    std::vector<std::string> codes;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t space = std::min(text.find(' ', start), text.size());
        if (space > start) codes.push_back(text.substr(start, space - start));
        start = space + 1;
    }
    return codes;
}

// The answers column of a row, when it agrees with the row's counts and
// wrong questions; a row whose answers do not is kept without them.
void TakeAnswers(const std::string& field, TTestRecord& test) {
    std::optional<std::vector<TJournalAnswer>> decoded = DecodeJournalAnswers(field);
    if (!decoded || decoded->size() != static_cast<std::size_t>(test.Questions)) return;
    std::vector<TAnswer> answers;
    answers.reserve(decoded->size());
    int wrong = 0;
    for (TJournalAnswer& answer : *decoded) {
        const bool right =
            std::find(test.WrongCodes.begin(), test.WrongCodes.end(), answer.Code) == test.WrongCodes.end();
        if (right && answer.Option == 0) return;  // a time-out is never right
        wrong += right ? 0 : 1;
        answers.push_back({std::move(answer.Code), answer.Option, right});
    }
    if (wrong != test.Wrong) return;
    test.AskedCodes.reserve(answers.size());
    for (const TAnswer& answer : answers) test.AskedCodes.push_back(answer.Code);
    test.Answers = std::move(answers);
}

// The row's test from the first `count` of `fields`; its texts are moved
// out of them.
std::optional<TTestRecord> RowTest(std::vector<std::string>& fields, std::size_t count) {
    if (count != static_cast<std::size_t>(JournalColumnCount) &&
        count != static_cast<std::size_t>(JournalColumnCountWithoutAnswers))
        return std::nullopt;
    for (std::size_t i = 0; i < count; ++i)
        CsvValue(fields[i]);  // without the apostrophe that kept it from being a formula
    auto field = [&fields](TJournalColumn column) -> std::string& { return fields[static_cast<std::size_t>(column)]; };
    TTestRecord test;
    if (!IsDate(field(TJournalColumn::Date)) || !IsTime(field(TJournalColumn::Time))) return std::nullopt;
    if (!ReadCount(field(TJournalColumn::Level), test.Level) || test.Level < 1 || test.Level > 3) return std::nullopt;
    if (!ReadCount(field(TJournalColumn::Questions), test.Questions) ||
        !ReadCount(field(TJournalColumn::Right), test.Right) || !ReadCount(field(TJournalColumn::Wrong), test.Wrong) ||
        test.Questions > MaxQuestions || test.Right + test.Wrong != test.Questions)
        return std::nullopt;
    test.Exam = field(TJournalColumn::Test) == ExamText();
    if (!test.Exam && !IsTopicTest(test.Level, field(TJournalColumn::Test))) return std::nullopt;
    test.Date = std::move(field(TJournalColumn::Date));
    test.Time = std::move(field(TJournalColumn::Time));
    test.Test = std::move(field(TJournalColumn::Test));
    test.Surname = std::move(field(TJournalColumn::Surname));
    test.FirstName = std::move(field(TJournalColumn::FirstName));
    test.Patronymic = std::move(field(TJournalColumn::Patronymic));
    test.Group = std::move(field(TJournalColumn::Group));
    test.WrongCodes = SplitCodes(field(TJournalColumn::WrongQuestions));
    test.Station = std::move(field(TJournalColumn::Station));
    if (count == static_cast<std::size_t>(JournalColumnCount)) TakeAnswers(field(TJournalColumn::Answers), test);
    return test;
}

// ---- Report -------------------------------------------------------------------

// The text between `head` and `tail` when `line` is just that.
bool Between(std::string_view line, const std::string& head, std::string_view tail, std::string& text) {
    if (line.size() < head.size() + tail.size() || line.substr(0, head.size()) != head ||
        line.substr(line.size() - tail.size()) != tail)
        return false;
    text = line.substr(head.size(), line.size() - head.size() - tail.size());
    return true;
}

// Reads a count at `pos` of `line` and moves past it.
bool CountAt(std::string_view line, std::size_t& pos, int& value) {
    const std::size_t start = pos;
    while (pos < line.size() && pos - start < 4 && line[pos] >= '0' && line[pos] <= '9') ++pos;
    if (pos == start || pos - start > 3) return false;
    value = std::stoi(std::string(line.substr(start, pos - start)));
    return true;
}

bool Expect(std::string_view line, std::size_t& pos, const std::string& text) {
    if (line.substr(pos, text.size()) != text) return false;
    pos += text.size();
    return true;
}

// "dd-mm-yy" or "hh-nn": two-digit numbers with hyphens between.
bool PairsAt(std::string_view line, std::size_t& pos, int pairs, std::vector<int>& values) {
    for (int i = 0; i < pairs; ++i) {
        if (i > 0 && !Expect(line, pos, "-")) return false;
        if (pos + 2 > line.size() || line[pos] < '0' || line[pos] > '9' || line[pos + 1] < '0' || line[pos + 1] > '9')
            return false;
        values.push_back((line[pos] - '0') * 10 + (line[pos + 1] - '0'));
        pos += 2;
    }
    return true;
}

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name line holds surname, first name and patronymic with one space
// between. Where they hold spaces themselves, the report's file name, which
// begins with the surname, tells where the surname ends.
void SplitName(const std::string& nameLine, TProtocolHeader& header, const std::string& fileName) {
    std::vector<std::string> words;
    std::size_t start = 0;
    for (std::size_t space; (space = nameLine.find(' ', start)) != std::string::npos; start = space + 1)
        words.push_back(nameLine.substr(start, space - start));
    words.push_back(nameLine.substr(start));
    auto join = [&words](std::size_t from, std::size_t to) {
        std::string text;
        for (std::size_t i = from; i < to; ++i) text += (i > from ? " " : "") + words[i];
        return text;
    };
    auto take = [&](std::size_t surnameWords) {
        header.Surname = join(0, surnameWords);
        header.FirstName = words[surnameWords];
        header.Patronymic = join(surnameWords + 1, words.size());
    };
    take(1);
    if (words.size() == 3) return;
    const std::size_t folder = ReportsFolder().size() + 1;
    for (std::size_t k = 1; k + 2 <= words.size(); ++k) {
        TProtocolHeader candidate = header;
        candidate.Surname = join(0, k);
        std::string name = ReportFileName(candidate).substr(folder);
        name.resize(name.size() - 4);  // ".txt"
        if (fileName.rfind(Utf8FromCp1251(name), 0) == 0) return take(k);
    }
}

// The lines of a report, each without its CR LF; none when there are more
// than a report of MaxQuestions has, or too few for its head and caption.
std::optional<std::vector<std::string_view>> SplitReportLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    const std::size_t mostLines = 7 + 3 * static_cast<std::size_t>(MaxQuestions);
    for (std::size_t start = 0; start < bytes.size();) {
        if (lines.size() == mostLines) return std::nullopt;
        const std::size_t end = bytes.find("\r\n", start);
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    if (lines.size() < 7 || lines[6] != ReportTexts().ListCaption) return std::nullopt;
    return lines;
}

// What the first six lines of a report hold.
struct TReportHead {
    TProtocolHeader Header;
    std::string NameLine;
    std::vector<int> When;  // day, month, year, hour, minute
};

// The level line into `state.Level`, the name and group lines.
bool ReadLevelAndName(const std::vector<std::string_view>& lines, TTestState& state, TReportHead& head) {
    state.Level = 0;
    for (int level = 1; level <= 3; ++level)
        if (lines[1] == LevelInfo(level).ProtocolPhrase) state.Level = level;
    if (state.Level == 0) return false;
    head.Header.LevelPhrase = std::string(lines[1]);
    if (!Between(lines[2], ReportTexts().Name, ", ", head.NameLine) ||
        std::count(head.NameLine.begin(), head.NameLine.end(), ' ') < 2)
        return false;
    head.Header.Group = std::string(lines[3]);
    return true;
}

// The date and time line.
bool ReadWhen(std::string_view line, TReportHead& head) {
    const TReportTexts& texts = ReportTexts();
    std::vector<int>& when = head.When;
    std::size_t pos = 0;
    if (!Expect(line, pos, texts.Date) || !PairsAt(line, pos, 3, when) || !Expect(line, pos, texts.Time) ||
        !PairsAt(line, pos, 2, when) || pos != line.size())
        return false;
    if (when[0] < 1 || when[0] > 31 || when[1] < 1 || when[1] > 12 || when[3] > 23 || when[4] > 59) return false;
    head.Header.DateText = TwoDigits(when[0]) + "-" + TwoDigits(when[1]) + "-" + TwoDigits(when[2]);
    head.Header.TimeText = TwoDigits(when[3]) + "-" + TwoDigits(when[4]);
    return true;
}

// The counts line, which must agree with the number of lines.
bool ReadCounts(const std::vector<std::string_view>& lines, TProtocolHeader& header) {
    const TReportTexts& texts = ReportTexts();
    const std::string_view line = lines[5];
    std::size_t pos = 0;
    if (!Expect(line, pos, texts.Counts) || !CountAt(line, pos, header.AskedCount) || !Expect(line, pos, texts.Right) ||
        !CountAt(line, pos, header.RightCount) || !Expect(line, pos, texts.Wrong) ||
        !CountAt(line, pos, header.WrongCount) || !Expect(line, pos, ".") || pos != line.size())
        return false;
    return header.AskedCount <= MaxQuestions && header.RightCount + header.WrongCount == header.AskedCount &&
           lines.size() == 7 + 3 * static_cast<std::size_t>(header.AskedCount);
}

bool ReadReportHead(const std::vector<std::string_view>& lines, TTestState& state, TReportHead& head) {
    return ReadLevelAndName(lines, state, head) && ReadWhen(lines[4], head) && ReadCounts(lines, head.Header);
}

// The question entries, three lines each, into `state.ResultLog`, and their
// codes and answers into `test`; their wrong answers must be as many as the
// head says. A report names the answer given, not its option: the option is
// known only for a time-out until a bank tells the rest.
bool ReadReportEntries(const std::vector<std::string_view>& lines, const TProtocolHeader& header, TTestState& state,
                       TTestRecord& test) {
    const TReportTexts& texts = ReportTexts();
    int wrong = 0;
    for (int n = 1; n <= header.AskedCount; ++n) {
        TResultEntry& e = state.ResultLog[n];
        const std::size_t at = 7 + 3 * static_cast<std::size_t>(n - 1);
        if (!Between(lines[at], texts.Question, "; ", e.QuestionLine) ||
            !Between(lines[at + 1], texts.Given, ";", e.GivenAnswer) ||
            !Between(lines[at + 2], texts.Correct, ";", e.CorrectAnswer))
            return false;
        // As the journal holds it, so that the two agree.
        const std::string code = CsvText(Utf8FromCp1251(QuestionCode(e.QuestionLine)));
        test.AskedCodes.push_back(code);
        const bool right = e.GivenAnswer == e.CorrectAnswer;
        if (!right) {
            ++wrong;
            test.WrongCodes.push_back(code);
        }
        test.Answers.push_back({code, e.GivenAnswer == TEngine::TimeoutAnswerText() ? 0 : -1, right});
        test.GivenTexts.push_back(Utf8FromCp1251(e.GivenAnswer));
    }
    return wrong == header.WrongCount;
}

// The record of an exam as the journal would hold it.
void FillReportRecord(const TReportHead& head, int level, const std::string& source, TTestRecord& test) {
    const TProtocolHeader& header = head.Header;
    const std::vector<int>& when = head.When;
    test.Date = "20" + TwoDigits(when[2]) + "-" + TwoDigits(when[1]) + "-" + TwoDigits(when[0]);
    test.Time = TwoDigits(when[3]) + ":" + TwoDigits(when[4]);
    test.Surname = CsvText(Utf8FromCp1251(header.Surname));
    test.FirstName = CsvText(Utf8FromCp1251(header.FirstName));
    test.Patronymic = CsvText(Utf8FromCp1251(header.Patronymic));
    test.Group = CsvText(Utf8FromCp1251(header.Group));
    test.Level = level;
    test.Test = ExamText();
    test.Exam = true;
    test.Questions = header.AskedCount;
    test.Right = header.RightCount;
    test.Wrong = header.WrongCount;
    test.Source = source;
}

// Of all but the date and time line, which changes with each printing.
std::string ReportKey(std::string_view bytes, std::string_view dateLine) {
    const std::size_t dateStart = static_cast<std::size_t>(dateLine.data() - bytes.data());
    const std::hash<std::string_view> hash;
    return std::to_string(hash(bytes.substr(0, dateStart))) + "-" +
           std::to_string(hash(bytes.substr(dateStart + dateLine.size())));
}

}  // namespace

// ";"-separated CSV with RFC 4180 quotes, one byte at a time but for the
// runs of plain text. A record is whole when a line end (CR LF, LF or CR)
// ends it and no quote stands where none belongs: only a field's first
// byte opens quotes, and a closing quote is followed by ";" or a line end.
TJournalReader::TJournalReader(std::string source) : source_(std::move(source)) {}

bool TJournalReader::Count(std::size_t bytes) {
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

void TJournalReader::Take(const char* from, std::size_t count) {
    if (Count(count)) fields_[count_ - 1].append(from, count);
}

void TJournalReader::StartField() {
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

void TJournalReader::EndRecord() {
    inRecord_ = false;
    const bool whole = !stray_ && !tooLong_ && !tooMany_;
    stray_ = tooLong_ = tooMany_ = false;
    if (head_ == THead::Unknown) {
        // A journal begun before the answers were recorded keeps its shorter first row.
        const bool known = count_ == static_cast<std::size_t>(JournalColumnCount) ||
                           count_ == static_cast<std::size_t>(JournalColumnCountWithoutAnswers);
        head_ = whole && known &&
                        std::equal(fields_.begin(), fields_.begin() + static_cast<std::ptrdiff_t>(count_),
                                   Columns().begin())
                    ? THead::Journal
                    : THead::Foreign;
        return;
    }
    if (whole && count_ == 1 && fields_[0].empty()) return;  // an empty line
    std::optional<TTestRecord> test = whole ? RowTest(fields_, count_) : std::nullopt;
    if (!test) {
        ++read_.Skipped;
        return;
    }
    test->Source = source_;
    read_.Rows.push_back(std::move(*test));
}

bool TJournalReader::Feed(std::string_view bytes) {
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
const char* TJournalReader::FeedBom(const char* p, const char* end) {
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
const char* TJournalReader::SkipLostRecord(const char* p, const char* end) {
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
const char* TJournalReader::Step(const char* p, const char* end) {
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
            const char* stop = p;
            while (stop < end && *stop != ';' && *stop != '\r' && *stop != '\n' && *stop != '"') ++stop;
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

TJournalRead TJournalReader::Finish() {
    if (head_ != THead::Journal) return {};
    if (inRecord_) ++read_.Skipped;  // no line end: cut off
    inRecord_ = false;
    return std::move(read_);
}

bool LooksLikeJournal(std::string_view bytes) {
    TJournalReader reader("");
    reader.Feed(bytes);
    return reader.IsJournal();
}

TJournalRead ReadJournal(std::string_view bytes, const std::string& source) {
    TJournalReader reader(source);
    reader.Feed(bytes);
    return reader.Finish();
}

bool LooksLikeReport(std::string_view bytes) {
    const std::string& title = ReportTexts().Title;
    return bytes.size() >= title.size() + 2 && bytes.substr(0, title.size()) == title &&
           bytes.substr(title.size(), 2) == "\r\n";
}

std::optional<TReportRead> ReadReport(std::string_view bytes, const std::string& source) {
    if (!LooksLikeReport(bytes) || bytes.substr(bytes.size() - 2) != "\r\n") return std::nullopt;
    const std::optional<std::vector<std::string_view>> lines = SplitReportLines(bytes);
    if (!lines) return std::nullopt;
    // Reused, not made per report: it is large (every array of a test), and
    // a folder may hold thousands of reports. Each call sets all it reads
    // (the level, the position, the entries up to it), so nothing passes
    // from one report to the next; one per thread, so that readers on two
    // threads never share it.
    thread_local TTestState state;
    TReportHead head;
    if (!ReadReportHead(*lines, state, head)) return std::nullopt;
    TReportRead read;
    if (!ReadReportEntries(*lines, head.Header, state, read.Test)) return std::nullopt;
    state.Position = head.Header.AskedCount + 1;
    SplitName(head.NameLine, head.Header, FileNameOf(source));
    // Whole: every line is the one the protocol writes for these values.
    if (ReportLines(head.Header, state) != std::vector<std::string>(lines->begin(), lines->end())) return std::nullopt;
    FillReportRecord(head, state.Level, source, read.Test);
    read.Key = ReportKey(bytes, (*lines)[4]);
    return read;
}

}  // namespace gmdss::results
