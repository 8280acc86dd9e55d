/*
 * Turns a finished test into one line of the CSV journal. JournalFields gathers the values in
 * CP1251; JournalRecord converts them to UTF-8 and CsvRecord joins them with semicolons, ending
 * the line with CRLF. AppendJournal passes JournalHead, a UTF-8 BOM followed by the column names,
 * along with each record. CsvField guards a field that a spreadsheet would read as a formula by
 * putting an apostrophe in front, and CsvValue strips it again when a field is read back.
 */
#include "Journal.h"

#include <cstdio>

#include "Errors.h"
#include "Text.h"

namespace gmdss {

namespace {

// A line shorter than seven characters is returned whole by substr.
constexpr std::size_t QuestionCodeLength = 7;

// What a spreadsheet would take for the start of a formula, and the guard
// itself. A tab is a "?" by the time it is looked at; it stays in the list
// all the same, since the list is the rule.
constexpr char FormulaGuard = '\'';
bool NeedsGuard(std::string_view text) {
    // For example, "-5" or "=A1" needs the guard; an empty field never does.
    return !text.empty() && std::string_view("=+-@\t\r'").find(text.front()) != std::string_view::npos;
}

// "YYYY-MM-DD" and "HH:MM".
std::string DateField(const TDateTime& t) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.Year, t.Month, t.Day);
    return text;
}

std::string TimeField(const TDateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", t.Hour, t.Minute);
    return text;
}

// Which test it was: an exam is exactly the test that leaves a report file.
std::string TestText(const TTestState& state, const TTopicTicks& ticks) {
    // An exam is recognised first. A topic-list level gives its topic number, with the tenth
    // topic's code written as TenthTopicEntry. Any other level lists the letters of the ticked
    // boxes in box order, so boxes 0 and 2 ticked give their two letters.
    if (ReportFileWanted(state)) return JournalExamText();
    if (LevelInfo(state.Level).TopicChooser == TTopicChooser::TopicList)
        return std::to_string(state.TopicChoice == TenthTopicCode ? TenthTopicEntry : state.TopicChoice);
    std::string letters;
    for (std::size_t i = 0; i < ticks.size(); ++i)
        if (ticks[i]) letters += TopicBoxes()[i].Letter;
    return letters;
}

}  // namespace

const std::vector<std::string>& JournalColumns() {
    static const std::vector<std::string> columns = {
        Cp("Дата"),      Cp("Время"),     Cp("Фамилия"),      Cp("Имя"),
        Cp("Отчество"),  Cp("Группа"),    Cp("Уровень"),      Cp("Тест"),
        Cp("Вопросов"),  Cp("Правильных"), Cp("Неправильных"), Cp("Неправильные вопросы"),
        Cp("Рабочее место"),
    };
    return columns;
}

const std::string& JournalFileName() {
    static const std::string name = Cp("Журнал.csv");
    return name;
}

const std::string& JournalExamText() {
    static const std::string text = Cp("экзамен");
    return text;
}

std::string QuestionCode(const std::string& questionLine) { return questionLine.substr(0, QuestionCodeLength); }

std::vector<std::string> JournalFields(const TProtocolHeader& header, const TTestState& state,
                                       const TTopicTicks& ticks, const TDateTime& now, const std::string& station) {
    std::string wrongCodes;
    // ResultLog is read from 1 to AskedCount. Wrong answers' codes are joined by single spaces,
    // and the field is empty when every answer was right.
    for (int n = 1; n <= header.AskedCount; ++n) {
        const TResultEntry& e = state.ResultLog[n];
        if (e.GivenAnswer == e.CorrectAnswer) continue;
        if (!wrongCodes.empty()) wrongCodes += ' ';
        wrongCodes += QuestionCode(e.QuestionLine);
    }
    return {
        DateField(now),
        TimeField(now),
        header.Surname,
        header.FirstName,
        header.Patronymic,
        header.Group,
        std::to_string(state.Level),
        TestText(state, ticks),
        std::to_string(header.AskedCount),
        std::to_string(header.RightCount),
        std::to_string(header.WrongCount),
        wrongCodes,
        station,
    };
}

std::string CsvText(std::string_view utf8) {
    std::string text(utf8);
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes of 0x80 and above are left as they are, so UTF-8 letters survive. CR and LF are
        // kept here and quoted later.
        if ((byte < 0x20 && c != '\r' && c != '\n') || byte == 0x7F) c = '?';
    }
    return text;
}

std::string CsvField(std::string_view utf8) {
    std::string text = CsvText(utf8);
    if (NeedsGuard(text)) text.insert(text.begin(), FormulaGuard);
    // Quoting is needed only for a semicolon, a quote, CR or LF; inside quotes each quote is
    // doubled. For example, a"b;c becomes "a""b;c".
    if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string CsvRecord(const std::vector<std::string>& utf8Fields) {
    std::string record;
    for (std::size_t i = 0; i < utf8Fields.size(); ++i) {
        if (i > 0) record += ';';
        record += CsvField(utf8Fields[i]);
    }
    return record + "\r\n";
}

void CsvValue(std::string& field) {
    // Only one leading apostrophe is removed, so "''x" reads back as "'x", as CsvField wrote it.
    if (!field.empty() && field.front() == FormulaGuard) field.erase(0, 1);
}

std::string JournalRecord(const std::vector<std::string>& fields) {
    std::vector<std::string> utf8;
    utf8.reserve(fields.size());
    // Fields come in CP1251 and are converted before CSV rules apply, since CsvText works on UTF-8
    // bytes.
    for (const std::string& field : fields) utf8.push_back(Utf8FromCp1251(field));
    return CsvRecord(utf8);
}

std::string JournalHead() { return std::string(Utf8Bom) + JournalRecord(JournalColumns()); }

int AppendJournal(const std::string& path, const std::string& record, TFileSystem& fs) {
    return AppendLocked(path, JournalHead(), record, fs);
}

std::string JournalFailureText(const std::string& path, int err) {
    // The path arrives in UTF-8 and is converted, so the whole message is CP1251 like the rest of
    // the trainer's texts.
    return Cp("Результат теста не записан в журнал «") + Cp1251FromUtf8(path) + Cp("»: ") + PlainReason(err) +
           Cp(". Тест и его протокол работают как обычно; сообщите об этом преподавателю.");
}

}  // namespace gmdss
