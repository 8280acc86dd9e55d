#include "Readers.h"

#include <algorithm>
#include <functional>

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

std::string_view WithoutBom(std::string_view bytes) {
    if (bytes.substr(0, Utf8Bom.size()) == Utf8Bom) bytes.remove_prefix(Utf8Bom.size());
    return bytes;
}

// One record of ";"-separated CSV with RFC 4180 quotes. Whole: ended by a
// line end (CR LF, LF or CR) and without a stray quote.
struct TCsvRecord {
    std::vector<std::string> Fields;
    bool Whole = false;
};

// Reads the record at `pos` into `record`, whose strings are reused.
void NextRecord(std::string_view bytes, std::size_t& pos, TCsvRecord& record) {
    std::size_t count = 0;
    bool stray = false;
    record.Whole = false;
    const std::size_t size = bytes.size();
    for (;;) {
        if (record.Fields.size() <= count) record.Fields.emplace_back();
        std::string& field = record.Fields[count++];
        field.clear();
        const bool quoted = pos < size && bytes[pos] == '"';
        if (quoted) {
            ++pos;
            bool closed = false;
            while (pos < size && !closed) {
                const std::size_t quote = std::min(bytes.find('"', pos), size);
                field.append(bytes.substr(pos, quote - pos));
                pos = quote;
                if (pos == size) break;
                if (pos + 1 < size && bytes[pos + 1] == '"') {
                    field += '"';
                    pos += 2;
                } else {
                    closed = true;
                    ++pos;
                }
            }
            if (!closed) {  // the file ends inside the quotes
                record.Fields.resize(count);
                return;
            }
        }
        const std::size_t end = std::min(bytes.find_first_of(";\r\n", pos), size);
        const std::string_view rest = bytes.substr(pos, end - pos);
        stray = stray || (quoted && !rest.empty()) || rest.find('"') != std::string_view::npos;
        field.append(rest);
        pos = end;
        if (pos >= size) {  // no line end: cut off
            record.Fields.resize(count);
            return;
        }
        const char c = bytes[pos++];
        if (c == ';') continue;
        if (c == '\r' && pos < size && bytes[pos] == '\n') ++pos;
        record.Fields.resize(count);
        record.Whole = !stray;
        return;
    }
}

TCsvRecord NextRecord(std::string_view bytes, std::size_t& pos) {
    TCsvRecord record;
    NextRecord(bytes, pos, record);
    return record;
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

// The row's test; its texts are moved out of `fields`.
std::optional<TTestRecord> RowTest(std::vector<std::string>& fields) {
    if (fields.size() != static_cast<std::size_t>(JournalColumnCount)) return std::nullopt;
    for (std::string& text : fields) CsvValue(text);  // without the apostrophe that kept it from being a formula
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

std::string TwoDigits(int value) { return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)}; }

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

}  // namespace

bool LooksLikeJournal(std::string_view bytes) {
    bytes = WithoutBom(bytes);
    std::size_t pos = 0;
    const TCsvRecord head = NextRecord(bytes, pos);
    return head.Whole && head.Fields == Columns();
}

TJournalRead ReadJournal(std::string_view bytes, const std::string& source) {
    TJournalRead read;
    bytes = WithoutBom(bytes);
    std::size_t pos = 0;
    const TCsvRecord head = NextRecord(bytes, pos);
    if (!head.Whole || head.Fields != Columns()) return read;
    TCsvRecord record;
    while (pos < bytes.size()) {
        NextRecord(bytes, pos, record);
        if (record.Whole && record.Fields.size() == 1 && record.Fields[0].empty()) continue;  // an empty line
        std::optional<TTestRecord> test = record.Whole ? RowTest(record.Fields) : std::nullopt;
        if (!test) {
            ++read.Skipped;
            continue;
        }
        test->Source = source;
        read.Rows.push_back(std::move(*test));
    }
    return read;
}

bool LooksLikeReport(std::string_view bytes) {
    const std::string& title = ReportTexts().Title;
    return bytes.size() >= title.size() + 2 && bytes.substr(0, title.size()) == title &&
           bytes.substr(title.size(), 2) == "\r\n";
}

std::optional<TReportRead> ReadReport(std::string_view bytes, const std::string& source) {
    const TReportTexts& texts = ReportTexts();
    if (!LooksLikeReport(bytes) || bytes.substr(bytes.size() - 2) != "\r\n") return std::nullopt;
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", start);
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    if (lines.size() < 7 || lines[6] != texts.ListCaption) return std::nullopt;

    // Large, and only its level and its first AskedCount entries are read:
    // made once.
    thread_local TTestState state;
    state.Level = 0;
    for (int level = 1; level <= 3; ++level)
        if (lines[1] == LevelInfo(level).ProtocolPhrase) state.Level = level;
    if (state.Level == 0) return std::nullopt;
    TProtocolHeader header;
    header.LevelPhrase = std::string(lines[1]);
    std::string nameLine;
    if (!Between(lines[2], texts.Name, ", ", nameLine) || std::count(nameLine.begin(), nameLine.end(), ' ') < 2)
        return std::nullopt;
    header.Group = std::string(lines[3]);

    std::vector<int> when;  // day, month, year, hour, minute
    std::size_t pos = 0;
    if (!Expect(lines[4], pos, texts.Date) || !PairsAt(lines[4], pos, 3, when) || !Expect(lines[4], pos, texts.Time) ||
        !PairsAt(lines[4], pos, 2, when) || pos != lines[4].size())
        return std::nullopt;
    if (when[0] < 1 || when[0] > 31 || when[1] < 1 || when[1] > 12 || when[3] > 23 || when[4] > 59)
        return std::nullopt;
    header.DateText = TwoDigits(when[0]) + "-" + TwoDigits(when[1]) + "-" + TwoDigits(when[2]);
    header.TimeText = TwoDigits(when[3]) + "-" + TwoDigits(when[4]);

    pos = 0;
    if (!Expect(lines[5], pos, texts.Counts) || !CountAt(lines[5], pos, header.AskedCount) ||
        !Expect(lines[5], pos, texts.Right) || !CountAt(lines[5], pos, header.RightCount) ||
        !Expect(lines[5], pos, texts.Wrong) || !CountAt(lines[5], pos, header.WrongCount) ||
        !Expect(lines[5], pos, ".") || pos != lines[5].size())
        return std::nullopt;
    if (header.AskedCount > MaxQuestions || header.RightCount + header.WrongCount != header.AskedCount ||
        lines.size() != 7 + 3 * static_cast<std::size_t>(header.AskedCount))
        return std::nullopt;

    TReportRead read;
    TTestRecord& test = read.Test;
    int wrong = 0;
    for (int n = 1; n <= header.AskedCount; ++n) {
        TResultEntry& e = state.ResultLog[n];
        const std::size_t at = 7 + 3 * static_cast<std::size_t>(n - 1);
        if (!Between(lines[at], texts.Question, "; ", e.QuestionLine) ||
            !Between(lines[at + 1], texts.Given, ";", e.GivenAnswer) ||
            !Between(lines[at + 2], texts.Correct, ";", e.CorrectAnswer))
            return std::nullopt;
        // As the journal holds it, so that the two agree.
        const std::string code = CsvText(Utf8FromCp1251(QuestionCode(e.QuestionLine)));
        test.AskedCodes.push_back(code);
        if (e.GivenAnswer != e.CorrectAnswer) {
            ++wrong;
            test.WrongCodes.push_back(code);
        }
    }
    if (wrong != header.WrongCount) return std::nullopt;
    state.Position = header.AskedCount + 1;
    SplitName(nameLine, header, FileNameOf(source));
    // Whole: every line is the one the protocol writes for these values.
    if (ReportLines(header, state) != std::vector<std::string>(lines.begin(), lines.end())) return std::nullopt;

    test.Date = "20" + TwoDigits(when[2]) + "-" + TwoDigits(when[1]) + "-" + TwoDigits(when[0]);
    test.Time = TwoDigits(when[3]) + ":" + TwoDigits(when[4]);
    test.Surname = CsvText(Utf8FromCp1251(header.Surname));
    test.FirstName = CsvText(Utf8FromCp1251(header.FirstName));
    test.Patronymic = CsvText(Utf8FromCp1251(header.Patronymic));
    test.Group = CsvText(Utf8FromCp1251(header.Group));
    test.Level = state.Level;
    test.Test = ExamText();
    test.Exam = true;
    test.Questions = header.AskedCount;
    test.Right = header.RightCount;
    test.Wrong = header.WrongCount;
    test.Source = source;
    const std::size_t dateStart = static_cast<std::size_t>(lines[4].data() - bytes.data());
    const std::hash<std::string_view> hash;
    read.Key = std::to_string(hash(bytes.substr(0, dateStart))) + "-" +
               std::to_string(hash(bytes.substr(dateStart + lines[4].size())));
    return read;
}

}  // namespace gmdss::results
