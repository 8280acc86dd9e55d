// gmdss-results' readers: any bytes as a journal or a report file must be
// read without a fault into sane tests only; and what the trainer writes
// must come back whole: the journal row and the report of one finished test
// (fuzzed names, group, station and log) are read back field by field and
// merge into one test, and neither the row nor its export holds a field
// that a spreadsheet would run as a formula.
//
// Input: 8 control bytes, then surname, first name, patronymic, group,
// station, and the question line, given answer and correct answer of each
// logged entry, separated by kSeparator. In the two raw modes everything
// after the control bytes is the file.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Collection.h"
#include "Export.h"
#include "FuzzSupport.h"
#include "Journal.h"
#include "Protocol.h"
#include "Readers.h"
#include "Text.h"
#include "Trainee.h"

using namespace gmdss;
using namespace gmdss::fuzz;
using namespace gmdss::results;

namespace {

constexpr std::size_t kHeaderParts = 5;
constexpr std::size_t kParts = kHeaderParts + 3 * MaxQuestions;

FUZZ_ORACLE void CheckSane(const TTestRecord& t) {
    FUZZ_CHECK(IsDate(t.Date));
    FUZZ_CHECK(t.Time.size() == 5 && t.Time[2] == ':');
    FUZZ_CHECK(t.Level >= 1 && t.Level <= 3);
    FUZZ_CHECK(t.Questions >= 0 && t.Questions <= MaxQuestions && t.Right + t.Wrong <= t.Questions);
    // Fewer answered than asked only in an interrupted test, which is never a pass.
    FUZZ_CHECK(t.Interrupted == (t.Right + t.Wrong < t.Questions));
    FUZZ_CHECK(!t.Interrupted || VerdictOf(t, 0) == TVerdict::Interrupted);
    FUZZ_CHECK(t.Exam == (t.Test == TTestLabel::ExamText()));
    FUZZ_CHECK(!t.Test.empty());
    const int percent = Percent(t);
    FUZZ_CHECK(t.Questions == 0 ? percent == -1 : percent >= 0 && percent <= 100);
}

FUZZ_ORACLE void RawJournal(std::string_view bytes) {
    const TJournalRead read = ReadJournal(bytes, "j");
    if (!LooksLikeJournal(bytes)) FUZZ_CHECK(read.Rows.empty() && read.Skipped == 0);
    for (const TTestRecord& t : read.Rows) CheckSane(t);
    // A piece at a time, as a file is read, it reads the same.
    TJournalReader reader("j");
    const std::size_t piece = 1 + bytes.size() % 13;
    for (std::size_t at = 0; at < bytes.size(); at += piece) reader.Feed(bytes.substr(at, piece));
    const TJournalRead pieces = reader.Finish();
    FUZZ_CHECK(pieces.Skipped == read.Skipped && pieces.Rows.size() == read.Rows.size());
    for (std::size_t i = 0; i < pieces.Rows.size() && i < read.Rows.size(); ++i) {
        const TTestRecord& a = pieces.Rows[i];
        const TTestRecord& b = read.Rows[i];
        FUZZ_CHECK(a.Date == b.Date && a.Time == b.Time && a.Surname == b.Surname && a.FirstName == b.FirstName &&
                   a.Patronymic == b.Patronymic && a.Group == b.Group && a.Test == b.Test &&
                   a.WrongCodes == b.WrongCodes && a.Station == b.Station);
    }
}

FUZZ_ORACLE void RawReport(std::string_view bytes) {
    const auto read = ReadReport(bytes, "r");
    if (!read) return;
    FUZZ_CHECK(LooksLikeReport(bytes));
    const TTestRecord& t = read->Test;
    CheckSane(t);
    FUZZ_CHECK(t.Exam);
    FUZZ_CHECK(static_cast<int>(t.AskedCodes.size()) == t.Questions);
    FUZZ_CHECK(static_cast<int>(t.WrongCodes.size()) == t.Wrong);
}

FUZZ_ORACLE bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// What a spreadsheet takes for a formula.
FUZZ_ORACLE bool Formula(const std::string& field) {
    return !field.empty() && std::string_view("=+-@\t\r").find(field[0]) != std::string_view::npos;
}

// Whether no field of the CSV records `csv` is a Formula, its quotes
// undone. The fields are read apart from the code under test, by RFC 4180
// with ";".
FUZZ_ORACLE bool NoFormulas(std::string_view csv) {
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < csv.size() && csv[i + 1] == '"') {
                field += c;
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';' || (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n')) {
            if (Formula(field)) return false;
            field.clear();
            if (c == '\r') ++i;
        } else {
            field += c;
        }
    }
    return !Formula(field);
}

FUZZ_ORACLE void RoundTrip(const std::uint8_t* control, const std::vector<std::string>& parts) {
    TTestState s;
    s.Level = control[1] % 3 + 1;
    const bool exam = control[2] & 1;
    TTopicTicks ticks {};
    for (std::size_t box = 0; box < ticks.size(); ++box) ticks[box] = (control[2] >> (1 + box % 7)) & 1;
    if (s.Level == 3 && !exam) ticks[control[3] % ticks.size()] = true;  // a level-3 test has a ticked topic
    s.TopicChoice = exam ? ExamChoice : control[3] % 10;
    s.RadioExamFlag = exam && s.Level == 3;
    const int asked = 1 + control[4] % MaxQuestions;
    std::vector<std::string> wrongCodes;
    bool codesSplit = true;  // every wrong code reads back as one word
    bool linesWhole = true;  // no text breaks the report's lines
    for (int n = 1; n <= asked; ++n) {
        const std::size_t p = kHeaderParts + 3 * static_cast<std::size_t>(n - 1);
        TResultEntry& e = s.ResultLog[n];
        e = TResultEntry {parts[p], parts[p + 1], parts[p + 2]};
        linesWhole = linesWhole && !HasLineBreak(e.QuestionLine) && !HasLineBreak(e.GivenAnswer) &&
                     !HasLineBreak(e.CorrectAnswer);
        if (e.GivenAnswer == e.CorrectAnswer) {
            ++s.RightCount;
            continue;
        }
        ++s.WrongCount;
        const std::string code = CsvText(TQuestionCode::FromBankLine(e.QuestionLine).Utf8());
        codesSplit = codesSplit && !code.empty() && code.find(' ') == std::string::npos;
        wrongCodes.push_back(code);
    }
    s.Position = asked + 1;
    s.QuestionCount = asked;
    const TDateTime now {2000 + control[5] % 100, 1 + control[6] % 12, 1 + control[7] % 28, control[6] % 24,
                         control[7] % 60};
    const TProtocolHeader h = MakeProtocolHeader(s, parts[0], parts[1], parts[2], parts[3], now);
    for (int i = 0; i < 4; ++i) linesWhole = linesWhole && !HasLineBreak(parts[static_cast<std::size_t>(i)]);

    // The journal row comes back field by field, whatever the texts hold,
    // and no text of it runs as a formula in a spreadsheet.
    const std::string record = JournalRecord(JournalFields(h, s, ticks, now, parts[4]));
    FUZZ_CHECK(NoFormulas(record));
    TJournalRead journal = ReadJournal(JournalHead() + record, "j");
    FUZZ_CHECK(journal.Skipped == 0 && journal.Rows.size() == 1);
    const TTestRecord& row = journal.Rows[0];
    CheckSane(row);
    auto text = [](const std::string& cp1251) { return CsvText(Utf8FromCp1251(cp1251)); };
    // The row keeps the first MaxNameLength characters of a name, as many as
    // the title screen takes, and MaxStationLength of the station's.
    auto name = [&text](const std::string& cp1251) { return text(cp1251.substr(0, MaxNameLength)); };
    const bool namesWhole = std::all_of(parts.begin(), parts.begin() + 4,
                                        [](const std::string& part) { return part.size() <= MaxNameLength; });
    FUZZ_CHECK(row.Surname == name(parts[0]) && row.FirstName == name(parts[1]));
    FUZZ_CHECK(row.Patronymic == name(parts[2]) && row.Group == name(parts[3]) &&
               row.Station == text(parts[4].substr(0, MaxStationLength)));
    FUZZ_CHECK(row.Level == s.Level && row.Exam == exam);
    FUZZ_CHECK(row.Questions == asked && row.Right == s.RightCount && row.Wrong == s.WrongCount);
    if (codesSplit) FUZZ_CHECK(row.WrongCodes == wrongCodes);
    FUZZ_CHECK(NoFormulas(TableCsv(journal.Rows, {0}, DefaultPassMark)));

    // The report comes back when no text breaks its lines, and pairs with
    // the row: one test.
    std::string report;
    for (const std::string& line : ReportLines(h, s)) report += line + "\r\n";
    const std::string path = "station/" + Utf8FromCp1251(ReportFileName(h));
    const auto read = ReadReport(report, path);
    if (!linesWhole) return;
    FUZZ_CHECK(read.has_value());
    const TTestRecord& t = read->Test;
    FUZZ_CHECK(t.Surname + " " + t.FirstName + " " + t.Patronymic == text(parts[0] + " " + parts[1] + " " + parts[2]));
    FUZZ_CHECK(t.Group == text(parts[3]) && t.Level == s.Level && t.Date == row.Date && t.Time == row.Time);
    FUZZ_CHECK(t.Questions == asked && t.Right == s.RightCount && t.Wrong == s.WrongCount);
    FUZZ_CHECK(static_cast<int>(t.AskedCodes.size()) == asked);
    FUZZ_CHECK(t.WrongCodes == wrongCodes);
    // A report pairs with its row by the names the title screen gave both.
    if (!exam || !codesSplit || !namesWhole) return;
    TCollector collector;
    collector.AddJournal(std::move(journal.Rows));
    collector.AddReport(*read);
    collector.AddReport(*read);  // a copy of the same report
    const std::vector<TTestRecord> tests = collector.Finish();
    FUZZ_CHECK(tests.size() == 1);
    FUZZ_CHECK(tests[0].AskedCodes.size() == static_cast<std::size_t>(asked) &&
               tests[0].Station == text(parts[4].substr(0, MaxStationLength)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint8_t control[8] = {};
    TControl reader(data, size);
    for (std::uint8_t& byte : control) byte = reader.Byte();
    const std::size_t used = reader.Used();
    const std::string_view rest(reinterpret_cast<const char*>(data + used), size - used);
    switch (control[0] % 3) {
        case 0: RawJournal(rest); break;
        case 1: RawReport(rest); break;
        default: RoundTrip(control, SplitInput(data + used, size - used, kParts)); break;
    }
    return 0;
}
