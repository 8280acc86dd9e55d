#include "Readers.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "Domain.h"
#include "Engine.h"
#include "Journal.h"
#include "JournalRows.h"
#include "Protocol.h"
#include "TestState.h"
#include "Text.h"

namespace gmdss::results {

namespace {

// ---- Journal ------------------------------------------------------------------

// The row's record, made where it is kept: a record is large to move.
void FillRecord(TTestRecord& test, TJournalRow& row, const std::string& source) {
    static_cast<TJournalFields&>(test) = std::move(row);  // the fields only: the answers are taken below
    test.Source = source;
    if (row.Answers) test.Answers = std::move(*row.Answers);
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
    // Only exams leave a report.
    head.Header.Title = ReportTexts().Title;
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
        const std::string code = CsvText(TQuestionCode::FromBankLine(e.QuestionLine).Utf8());
        test.AskedCodes.push_back(code);
        const bool right = e.GivenAnswer == e.CorrectAnswer;
        if (!right) {
            ++wrong;
            test.WrongCodes.push_back(code);
        }
        const signed char option = e.GivenAnswer == TEngine::TimeoutAnswerText() ? 0 : -1;
        test.Answers.push_back({TQuestionCode::Parse(code).value_or(TQuestionCode()), option, right});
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
    test.Test = TTestLabel::ExamText();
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

TJournalReader::TJournalReader(std::string source)
    : source_(std::move(source)),
      rows_([this](TJournalRow& row) { FillRecord(read_.Rows.emplace_back(), row, source_); }) {}

TJournalRead TJournalReader::Finish() {
    if (!rows_.IsJournal()) return {};
    rows_.Finish();
    read_.Skipped = rows_.Skipped();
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
