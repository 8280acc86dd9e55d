#include "Journal.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "Errors.h"
#include "FileHandle.h"
#include "Paths.h"
#include "Text.h"
#include "Trainee.h"

namespace gmdss {

namespace {

// What a spreadsheet would take for the start of a formula, and the guard
// itself. A tab is a "?" by the time it is looked at; it stays in the list
// all the same, since the list is the rule.
constexpr char FormulaGuard = '\'';
bool NeedsGuard(std::string_view text) {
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

}  // namespace

const std::vector<std::string>& JournalColumns() {
    static const std::vector<std::string> columns = {
        "Дата",          "Время",  "Фамилия",  "Имя",        "Отчество",     "Группа",
        "Уровень",       "Тест",   "Вопросов", "Правильных", "Неправильных", "Неправильные вопросы",
        "Рабочее место", "Ответы", "Банк",
    };
    return columns;
}

const std::string& JournalFileName() {
    static const std::string name = "Журнал.csv";
    return name;
}

std::vector<std::string> JournalFields(const TProtocolHeader& header, const TTestState& state, const TTopicTicks& ticks,
                                       const TDateTime& now, const std::string& station) {
    // A name pasted in whole may be any length; the row keeps its first
    // characters (CP1251: one byte each), so that it stays one the readers take.
    const auto name = [](const std::string& cp1251) { return Utf8FromCp1251(cp1251.substr(0, MaxNameLength)); };
    std::string wrongCodes;
    for (int n = 1; n <= header.AskedCount; ++n) {
        const TResultEntry& e = state.ResultLog[n];
        if (e.GivenAnswer == e.CorrectAnswer) continue;
        if (!wrongCodes.empty()) wrongCodes += ' ';
        wrongCodes += TQuestionCode::FromBankLine(e.QuestionLine).Utf8();
    }
    return {
        DateField(now),
        TimeField(now),
        name(header.Surname),
        name(header.FirstName),
        name(header.Patronymic),
        name(header.Group),
        std::to_string(state.Level),
        TTestLabel::Of(state, ticks).Format(),
        std::to_string(header.AskedCount),
        std::to_string(header.RightCount),
        std::to_string(header.WrongCount),
        wrongCodes,
        Utf8FromCp1251(station.substr(0, MaxStationLength)),
        JournalAnswersField(state, header.AskedCount),
        state.BankFingerprint.substr(0, BankFingerprintLength),
    };
}

std::vector<std::string> InterruptedJournalFields(const TProtocolHeader& header, const TTestState& state,
                                                  const TTopicTicks& ticks, const TDateTime& now,
                                                  const std::string& station) {
    std::vector<std::string> fields = JournalFields(header, state, ticks, now, station);
    fields[static_cast<std::size_t>(TJournalColumn::Questions)] = std::to_string(state.QuestionCount);
    return fields;
}

std::string JournalAnswersField(const TTestState& state, int askedCount) {
    std::string answers;
    for (int n = 1; n <= askedCount; ++n) {
        if (n > 1) answers += ' ';
        answers += TQuestionCode::FromBankLine(state.ResultLog[n].QuestionLine).Utf8();
        answers += ':';
        answers += std::to_string(state.GivenOptions[n]);
    }
    return answers;
}

std::optional<std::vector<TJournalAnswer>> DecodeJournalAnswers(std::string_view field) {
    if (field.empty()) return std::nullopt;
    std::vector<TJournalAnswer> answers;
    answers.reserve(static_cast<std::size_t>(std::count(field.begin(), field.end(), ' ')) + 1);
    for (;;) {
        const std::size_t end = field.find(' ');
        const std::string_view item = field.substr(0, end);
        // "code:N": a question's code, one digit 0..4.
        const std::size_t colon = item.rfind(':');
        if (colon == std::string_view::npos || colon + 2 != item.size()) return std::nullopt;
        const std::optional<TQuestionCode> code = TQuestionCode::Parse(item.substr(0, colon));
        const char option = item[colon + 1];
        if (!code || option < '0' || option > '4') return std::nullopt;
        answers.push_back({*code, static_cast<signed char>(option - '0')});
        if (end == std::string_view::npos) return answers;
        field.remove_prefix(end + 1);
    }
}

std::string CsvText(std::string_view utf8) {
    std::string text(utf8);
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\r' && c != '\n') || byte == 0x7F) c = '?';
    }
    return text;
}

std::string CsvField(std::string_view utf8) {
    std::string text = CsvText(utf8);
    if (NeedsGuard(text)) text.insert(text.begin(), FormulaGuard);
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

std::string_view CsvValue(std::string_view field) {
    if (!field.empty() && field.front() == FormulaGuard) field.remove_prefix(1);
    return field;
}

void CsvValue(std::string& field) { field.erase(0, field.size() - CsvValue(std::string_view(field)).size()); }

std::string JournalRecord(const std::vector<std::string>& fields) { return CsvRecord(fields); }

std::string JournalHead() { return std::string(Utf8Bom) + JournalRecord(JournalColumns()); }

std::string JournalHeadCommon() {
    const std::vector<std::string>& columns = JournalColumns();
    const std::string head =
        std::string(Utf8Bom) + JournalRecord({columns.begin(), columns.begin() + JournalColumnCountWithoutAnswers});
    return head.substr(0, head.size() - 2);
}

namespace {

// The first row of the journals begun before the bank was recorded, with
// its line end and without the byte-order mark.
std::string HeadWithoutBank() {
    const std::vector<std::string>& columns = JournalColumns();
    return JournalRecord({columns.begin(), columns.begin() + JournalColumnCountWithoutBank});
}

}  // namespace

int JournalFormOf(std::string_view start) {
    if (start.substr(0, Utf8Bom.size()) == Utf8Bom) start.remove_prefix(Utf8Bom.size());
    const std::string head = JournalHead();
    const std::string_view full = std::string_view(head).substr(Utf8Bom.size());
    // A new or empty file takes the full form, and so does one that is no
    // journal (it is never written to).
    if (start.empty() || start.substr(0, full.size()) == full) return JournalColumnCount;
    const std::string withoutBank = HeadWithoutBank();
    if (start.substr(0, withoutBank.size()) == withoutBank) return JournalColumnCountWithoutBank;
    // The oldest journals, without the answers: they have had them appended
    // since the answers were recorded, and keep getting them.
    const std::string common = JournalHeadCommon();
    return start.substr(0, common.size() - Utf8Bom.size()) == std::string_view(common).substr(Utf8Bom.size())
               ? JournalColumnCountWithoutBank
               : JournalColumnCount;
}

std::string JournalRowsInForm(std::string_view rows, int columns) {
    if (columns >= JournalColumnCount) return std::string(rows);
    std::string shaped;
    shaped.reserve(rows.size());
    bool quoted = false;  // a doubled quote closes and opens again
    int fields = 1;
    std::size_t start = 0, lastSeparator = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const char c = rows[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == ';') {
            ++fields;
            lastSeparator = i;
        } else if (!quoted && c == '\n') {
            // The bank's field is the last and never quoted: the row ends at
            // the separator before it.
            const std::size_t lineEnd = i > start && rows[i - 1] == '\r' ? i - 1 : i;
            shaped.append(rows.substr(start, (fields == JournalColumnCount ? lastSeparator : lineEnd) - start));
            shaped.append(rows.substr(lineEnd, i + 1 - lineEnd));
            start = i + 1;
            fields = 1;
        }
    }
    shaped.append(rows.substr(start));
    return shaped;
}

std::string JournalFileStart(const std::string& path, TFileSystem& fs) {
    const TFileHandle file(fs, fs.OpenToCheck(path));  // a pipe put there does not wait
    std::string start;
    if (!file.IsOpen() || fs.Kind(file.Fd()) != TFileKind::Plain) return start;
    const std::size_t wanted = JournalHead().size();
    start.resize(wanted);
    std::size_t got = 0;
    while (got < wanted) {
        const long n = fs.Read(file.Fd(), start.data() + got, wanted - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    start.resize(got);
    return start;
}

int AppendJournal(const std::string& path, const std::string& record, TFileSystem& fs, IWaitClock& clock,
                  long long waitMilliseconds) {
    const std::string rows = JournalRowsInForm(record, JournalFormOf(JournalFileStart(path, fs)));
    return AppendLocked(path, JournalHead(), rows, fs, clock, waitMilliseconds, JournalHeadCommon());
}

namespace {

// Why a file was not written, in words for the trainee (CP1251).
std::string JournalReason(int err) {
    switch (err) {
        case NotPlainFileError: return Cp("это не обычный файл, а канал, устройство или сокет");
        case ForeignFileError:
            return Cp("это не журнал (файл не начинается со строки заголовков журнала), и тренажер в него не пишет");
        case EWOULDBLOCK: return Cp("файл занят: другая программа держит его блокировку");
        default: return PlainReason(err);
    }
}

std::string Quoted(const std::string& path) { return Cp("«") + Cp1251FromUtf8(path) + Cp("»"); }

const std::string& TestGoesOn() {
    return CpText<" Тест и его протокол работают как обычно; сообщите об этом преподавателю.">();
}

}  // namespace

std::string JournalFailureText(const std::string& path, int err) {
    return Cp("Результат теста не записан в журнал ") + Quoted(path) + Cp(": ") + JournalReason(err) + "." +
           TestGoesOn();
}

// ---- The spool ---------------------------------------------------------------------

std::string JournalSpoolFolder(const std::string& stateHome, const std::string& home) {
    constexpr std::string_view Own = "/gmdss-trainer";
    if (!stateHome.empty() && PathFromUtf8(stateHome).is_absolute()) return stateHome + std::string(Own);
    if (!home.empty()) return home + "/.local/state" + std::string(Own);
    return "";
}

std::string JournalSpoolPath(const std::string& folder, const std::string& journal) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(PathFromUtf8(journal), ec);
    const std::string name = ec ? journal : Utf8FromPath(absolute.lexically_normal());
    // FNV-1a: the same path gives the same spool in every run.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return folder + "/journal-" + hex + ".csv";
}

bool JournalSpoolWaiting(const std::string& spool, TFileSystem& fs) {
    if (spool.empty()) return false;
    const TFileHandle file(fs, fs.OpenToCheck(spool));
    return file.IsOpen() && fs.Kind(file.Fd()) == TFileKind::Plain && fs.Size(file.Fd()) > 0;
}

namespace {

// The spool's rows, taken under its lock. The lock holds while both
// descriptors stay open: closing either gives up a POSIX lock.
struct TSpoolHold {
    TFileHandle File;  // for appending, locked
    TFileHandle ReadFile;
    std::string Rows;
    int Form = JournalColumnCount;  // its first row's (JournalFormOf)
};

// Takes the rows waiting in `spool` into `hold`; 0 with none when there is
// no spool or an empty one.
int TakeSpool(TFileSystem& fs, IWaitClock& clock, const std::string& spool, long long deadline, TSpoolHold& hold) {
    hold.File = TFileHandle(fs, fs.OpenAppend(spool));
    const int fd = hold.File.Fd();
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? 0 : (errno == ENXIO ? NotPlainFileError : errno);
    if (fs.Kind(fd) != TFileKind::Plain) return NotPlainFileError;
    if (fs.Size(fd) == 0) return 0;
    if (const int err = LockWithin(fs, clock, fd, deadline); err != 0) return err;
    hold.ReadFile = TFileHandle(fs, fs.OpenToCheck(spool));
    if (!hold.ReadFile.IsOpen()) return errno;
    std::string text;
    char buffer[8192];
    long got = 0;
    while ((got = fs.Read(hold.ReadFile.Fd(), buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    if (got < 0) return errno;
    if (text.empty()) return 0;
    // A spool kept by an older trainer has the shorter first row.
    const std::string common = JournalHeadCommon();
    if (text.compare(0, common.size(), common) != 0) return ForeignFileError;
    const std::size_t rows = text.find("\r\n", common.size());
    if (rows == std::string::npos) return ForeignFileError;
    hold.Rows = text.substr(rows + 2);
    hold.Form = JournalFormOf(text);
    return 0;
}

// Makes `folder` and the folders above it that are missing.
int MakeFolders(TFileSystem& fs, const std::string& folder) {
    if (fs.MakeFolder(folder) == 0 || errno == EEXIST) return 0;
    if (errno != ENOENT) return errno;
    const std::string parent = FolderOf(folder);
    if (parent == folder) return ENOENT;
    if (const int err = MakeFolders(fs, parent); err != 0) return err;
    return fs.MakeFolder(folder) == 0 || errno == EEXIST ? 0 : errno;
}

// Appends `record` to the spool, which the caller does not hold.
int KeepInSpool(TFileSystem& fs, IWaitClock& clock, const std::string& spool, const std::string& record,
                long long waitMilliseconds) {
    int err = AppendJournal(spool, record, fs, clock, waitMilliseconds);
    if (err == ENOENT && MakeFolders(fs, FolderOf(spool)) == 0) err = AppendJournal(spool, record, fs, clock, 0);
    return err;
}

}  // namespace

TJournalOutcome WriteJournal(const std::string& journal, const std::string& spool, const std::string& record,
                             TFileSystem& fs, IWaitClock& clock, long long waitMilliseconds) {
    const long long deadline = clock.Milliseconds() + waitMilliseconds;
    const auto left = [&] { return std::max(0LL, deadline - clock.Milliseconds()); };
    TJournalOutcome outcome;
    TSpoolHold hold;
    const int taken = spool.empty() ? 0 : TakeSpool(fs, clock, spool, deadline, hold);
    outcome.SpoolError = taken;
    if (hold.Rows.empty() && record.empty()) return outcome;
    outcome.Error = AppendJournal(journal, hold.Rows + record, fs, clock, left());
    if (outcome.Error == 0) {
        // Emptied, not removed: another process may have the file open,
        // waiting for its lock to append.
        if (!hold.Rows.empty() && (fs.Truncate(hold.File.Fd(), 0) != 0 || fs.Sync(hold.File.Fd()) != 0))
            outcome.SpoolError = errno;
        return outcome;
    }
    if (record.empty() || spool.empty()) return outcome;
    // The refused row waits behind the others.
    if (!hold.Rows.empty()) {
        outcome.SpoolError = AppendHeld(fs, hold.File.Fd(), JournalHead(), JournalRowsInForm(record, hold.Form));
        return outcome;
    }
    // A spool of its first row alone may be held locked: let it go first,
    // since Windows makes a second handle's lock wait for it even in one
    // process.
    hold.ReadFile = TFileHandle();
    hold.File = TFileHandle();
    outcome.SpoolError = KeepInSpool(fs, clock, spool, record, left());
    return outcome;
}

std::string JournalNoticeText(const std::string& journal, const std::string& spool, const TJournalOutcome& outcome) {
    if (outcome.SpoolError == 0) return JournalFailureText(journal, outcome.Error);
    if (outcome.Error == 0) {
        return Cp("Результаты тестов, отложенные в файле ") + Quoted(spool) + Cp(", не дописаны в журнал ") +
               Quoted(journal) + Cp(": ") + JournalReason(outcome.SpoolError) + "." + TestGoesOn();
    }
    return Cp("Результат теста не записан в журнал ") + Quoted(journal) + Cp(": ") + JournalReason(outcome.Error) +
           Cp(". Отложить его, чтобы дописать позже, тоже не удалось: ") + Quoted(spool) + Cp(": ") +
           JournalReason(outcome.SpoolError) + "." + TestGoesOn();
}

}  // namespace gmdss
