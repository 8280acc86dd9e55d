#include "FolderCheck.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "BankTool.h"
#include "Journal.h"
#include "LineReader.h"
#include "Protocol.h"
#include "TestState.h"
#include "Text.h"
#include "WorkFolder.h"

namespace gmdss::launcher {

namespace fs = std::filesystem;
using bank::TFinding;
using bank::TRule;

namespace {

// Findings of one kind in one file become one problem: a broken bank may
// have thousands of them, and the user needs what they mean, not a list.
enum class TKind {
    // The file cannot be read right; findings of the kinds after these are
    // then mostly its consequences.
    Unreadable,
    Empty,
    Binary,
    NoLineEnds,
    Encoding,  // UTF-8, a byte-order mark, bare LF
    // Single lines.
    Utf8Lines,  // UTF-8 lines among CP1251 ones
    CtrlZ,
    AnswersLost,  // questions whose answers are not found
    Other,
};

// `wholeFile`: a UTF-8 finding that is about the whole file.
TKind KindOf(TRule rule, bool wholeFile) {
    switch (rule) {
        case TRule::FileUnreadable: return TKind::Unreadable;
        case TRule::FileEmpty: return TKind::Empty;
        case TRule::BinaryFile: return TKind::Binary;
        case TRule::NoLineEnds: return TKind::NoLineEnds;
        case TRule::BareLineFeed:
        case TRule::ByteOrderMark: return TKind::Encoding;
        case TRule::Utf8Look: return wholeFile ? TKind::Encoding : TKind::Utf8Lines;
        case TRule::CtrlZ: return TKind::CtrlZ;
        case TRule::EntryMissing:
        case TRule::EntryNumberMalformed:
        case TRule::EntryOrder:
        case TRule::EntryCutShort:
        case TRule::LetterWithoutLevel3:
        case TRule::NumberMalformed: return TKind::AnswersLost;
        default: return TKind::Other;
    }
}

struct TGroup {
    std::vector<const TFinding*> Findings;  // those kept in full, in line order
    long long Count = 0;                    // with the omitted ones
    std::map<TRule, long long> ByRule;
};

// What a file the trainer cannot read does to the tests.
std::string NoTests(std::size_t file) {
    return file == 0 ? std::string("ни один тест не запустится")
                     : "тесты уровня " + std::to_string(file) + " не запустятся";
}

const std::string kEditLines = "исправьте эти строки; их номера покажет gmdss-bank check (см. ниже).";

// "; например, строка 12: <what>" from the first finding of a group.
std::string Example(const TGroup& group) {
    if (group.Findings.empty()) return "";
    const TFinding& f = *group.Findings.front();
    return "; например, " + (f.Line > 0 ? "строка " + std::to_string(f.Line) + ": " : std::string()) + f.What;
}

std::string Count(long long n) { return n > 1 ? " (мест: " + std::to_string(n) + ")" : ""; }

TProblem Unreadable(const std::string& dir, std::size_t file, const TGroup& group, const std::string& restore) {
    const std::string name = BankFiles()[file];
    std::error_code ec;
    const fs::path path = fs::path(dir) / name;
    const auto status = fs::status(path, ec);
    if (!fs::exists(status)) return {name, "файла нет в папке: " + NoTests(file), restore};
    if (fs::is_directory(status)) {
        return {name, "вместо файла в папке лежит папка с этим именем: " + NoTests(file),
                "уберите эту папку и положите на её место файл банка."};
    }
    // The trainer refuses both before reading a byte.
    if (!fs::is_regular_file(status)) {
        return {name, "это не обычный файл, а устройство или канал, и тренажер его не читает: " + NoTests(file),
                restore};
    }
    if (static_cast<long long>(fs::file_size(path, ec)) > MaxBankFileBytes && !ec) {
        return {name,
                "файл больше " + std::to_string(MaxBankFileBytes / (1024 * 1024)) +
                    " МБ — таких больших банков не бывает, и тренажер его не читает: " + NoTests(file),
                restore};
    }
    return {name, group.Findings.front()->What + ": " + NoTests(file),
            "дайте тем, кто работает с тренажером, право читать этот файл, или замените его исправным."};
}

// The code page, a byte-order mark and the line ends of the file, as one
// problem with one remedy.
TProblem Encoding(const std::string& name, const TGroup& group) {
    std::string what;
    const auto add = [&](const std::string& piece) { what += (what.empty() ? "" : "; ") + piece; };
    const bool utf8 = group.ByRule.count(TRule::Utf8Look) > 0;
    const bool bom = group.ByRule.count(TRule::ByteOrderMark) > 0;
    const auto lf = group.ByRule.find(TRule::BareLineFeed);
    if (utf8) {
        add("файл записан в кодировке UTF-8, а тренажер читает Windows-1251 (CP1251): вместо русского текста "
            "обучаемый увидит нечитаемые знаки");
    }
    if (bom) add("файл начинается с метки BOM (байты EF BB BF): его первая строка не узнаётся");
    if (lf != group.ByRule.end()) {
        const bool wholeFile = std::any_of(group.Findings.begin(), group.Findings.end(), [](const TFinding* f) {
            return f->Rule == TRule::BareLineFeed && f->Line == 0;
        });
        add(wholeFile ? std::string("строки разделены одиночными LF, а тренажер ждёт CR LF: весь файл читается "
                                    "как одна строка")
                      : "в строках с одиночным LF вместо CR LF две строки читаются как одна" + Count(lf->second));
    }
    // gmdss-bank normalize converts UTF-8, drops a byte-order mark and
    // mends the line ends.
    const std::string todo = "откройте терминал в рабочей папке и выполните:\n      gmdss-bank normalize " + name +
                             " " + name + " --in-place";
    return {name, what, todo};
}

TProblem Describe(const std::string& dir, std::size_t file, TKind kind, const TGroup& group,
                  const std::string& restore) {
    const std::string name = BankFiles()[file];
    switch (kind) {
        case TKind::Unreadable: return Unreadable(dir, file, group, restore);
        case TKind::Empty: return {name, "файл пуст", restore};
        case TKind::Binary: return {name, "это не текстовый файл: вместо текста обучаемый увидит бессмыслицу", restore};
        case TKind::NoLineEnds:
            return {name, "в файле нет ни одного конца строки: весь файл читается как одна строка", restore};
        case TKind::Encoding: return Encoding(name, group);
        case TKind::Utf8Lines:
            return {name,
                    "среди строк в Windows-1251 есть строки в кодировке UTF-8: в них обучаемый увидит нечитаемые "
                    "знаки" +
                        Count(group.Count) + Example(group),
                    "перепишите эти строки в Windows-1251; их номера покажет gmdss-bank check (см. ниже)."};
        case TKind::CtrlZ:
            return {name,
                    "посреди файла стоит байт 26 (Ctrl-Z): всё, что после него, тренажер не читает" + Example(group),
                    "удалите этот байт из файла."};
        case TKind::AnswersLost:
            return {name,
                    "к некоторым вопросам не найдутся ответы: их варианты будут пустыми, выбрать их нельзя, и по "
                    "истечении времени вопрос засчитывается как неверный" +
                        Count(group.Count) + Example(group),
                    "допишите или исправьте записи ответов; где они нужны, покажет gmdss-bank check (см. ниже)."};
        case TKind::Other:
            return {name, "замечания к содержанию банка" + Count(group.Count) + Example(group), kEditLines};
    }
    return {};
}

void AddBankProblems(const std::string& dir, const std::string& sampleDir, TFolderReport& report) {
    const bank::TCheckResult result = bank::CheckBank(dir, sampleDir);
    const std::string restore = bank::RestoreAdvice(sampleDir);
    std::map<std::pair<std::size_t, TKind>, TGroup> groups;  // by file, then kind: the order shown
    const auto fileIndex = [](const std::string& name) {
        std::size_t i = 0;
        while (i < 4 && name != BankFiles()[i]) ++i;
        return i;
    };
    // A UTF-8 file saved with a byte-order mark has a first line of no
    // Cyrillic, so the checker tells its UTF-8 lines one by one: with the
    // mark they are the whole file all the same.
    std::array<bool, 4> bom {};
    for (const TFinding& f : result.Findings) bom[fileIndex(f.File)] |= f.Rule == TRule::ByteOrderMark;
    for (const TFinding& f : result.Findings) {
        // Warnings speak of the bank's wording, not of a folder the trainer
        // cannot serve right: gmdss-bank check shows them.
        if (bank::IsWarning(f.Rule)) continue;
        const std::size_t file = fileIndex(f.File);
        TGroup& g = groups[{file, KindOf(f.Rule, bom[file] || bank::FixedByNormalize(f))}];
        g.Findings.push_back(&f);
        ++g.Count;
        ++g.ByRule[f.Rule];
    }
    // Only findings of single lines are ever left out.
    for (const bank::TOmitted& o : result.Omitted) {
        if (bank::IsWarning(o.Rule)) continue;
        const std::size_t file = fileIndex(o.File);
        TGroup& g = groups[{file, KindOf(o.Rule, bom[file])}];
        g.Count += o.Count;
        g.ByRule[o.Rule] += o.Count;
    }
    // The answer files are read against the questions of Question.txt.
    std::array<bool, 4> broken {};
    for (const auto& [key, group] : groups) broken[key.first] = broken[key.first] || key.second <= TKind::Encoding;
    for (const auto& [key, group] : groups) {
        const auto [file, kind] = key;
        if (kind > TKind::Encoding && (broken[file] || broken[0]))
            report.HeldBack += group.Count;
        else
            report.Problems.push_back(Describe(dir, file, kind, group, restore));
    }
}

// The trainer writes a report after every printed exam, through a
// temporary file and a rename: the folder must exist and take new files.
// A file made and removed again is the one sure test, whoever runs it.
std::optional<TProblem> ReportsProblem(const std::string& dir) {
    const fs::path folder = fs::path(dir) / kReportsFolderName;
    const std::string lost = ": протоколы экзаменов не сохранятся, при печати появится сообщение «Path not found»";
    std::error_code ec;
    const auto status = fs::status(folder, ec);
    if (!fs::exists(status)) {
        return TProblem {std::string(kReportsFolderName), "папки «Отчеты» нет" + lost,
                         "создайте в рабочей папке папку «Отчеты»."};
    }
    if (!fs::is_directory(status)) {
        return TProblem {std::string(kReportsFolderName), "«Отчеты» — файл, а не папка" + lost,
                         "уберите этот файл и создайте на его месте папку «Отчеты»."};
    }
    const fs::path probe = folder / (".gmdss-trainer-launch-" + std::to_string(::getpid()) + ".tmp");
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return TProblem {std::string(kReportsFolderName),
                         "в папку «Отчеты» нельзя записать (" + SystemReason(errno) +
                             "): протоколы экзаменов не сохранятся, при печати появится сообщение «Access denied»",
                         "дайте тем, кто работает с тренажером, право записи в папку «Отчеты»."};
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return std::nullopt;
}

// The journal's file, as the trainer would find it, and what its problems
// say in common.
struct TJournalPlace {
    TJournalPlace(const std::string& dir, const std::string& variable)
        : Named(!variable.empty()), Path(Named ? fs::path(variable) : fs::path(JournalFileName())) {
        if (Path.is_relative()) Path = fs::path(dir) / Path;
        Subject = Named ? Path.string() : JournalFileName();
    }
    std::string NotJournal() const {
        return Named ? "укажите в GMDSS_JOURNAL_FILE файл журнала: новый, пустой или уже начатый тренажером."
                     : "уберите или переименуйте этот файл: тренажер начнет журнал заново.";
    }

    bool Named;
    fs::path Path;
    std::string Subject;
    const std::string Lost = ": результаты тестов не попадут в журнал";
    const std::string Kept =
        "; тренажер отложит их в папке обучаемого и допишет, когда запись в журнал станет "
        "возможна";
    const std::string GroupFile =
        "попросите администратора дать обучаемым право записи в этот файл, как сказано в "
        "руководстве преподавателя (раздел 3): chgrp trainees, chmod 664.";
};

// No journal at its path (`error` is stat's): its folder must be there and
// take a new file.
std::optional<TProblem> NoJournalProblem(const TJournalPlace& j, int error) {
    if (error != ENOENT) {
        return TProblem {j.Subject, "журнал недоступен (" + SystemReason(error) + ")" + j.Lost + j.Kept, j.GroupFile};
    }
    const std::string folder = j.Path.parent_path().string();
    struct stat in {};
    if (::stat(folder.c_str(), &in) != 0 || !S_ISDIR(in.st_mode)) {
        return TProblem {j.Subject, "папки журнала «" + folder + "» нет" + j.Lost,
                         "создайте эту папку с правом записи для обучаемых (руководство преподавателя, раздел "
                         "3) или исправьте GMDSS_JOURNAL_FILE."};
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return TProblem {j.Subject,
                         "журнала еще нет, а в папке «" + folder + "» нельзя создать файл (" + SystemReason(errno) +
                             ")" + j.Lost + j.Kept,
                         "попросите администратора дать обучаемым право записи в эту папку, как сказано в "
                         "руководстве преподавателя (раздел 3): install -d -m 2775 -g trainees; или заранее "
                         "создать в ней журнал с правом записи для группы."};
    }
    return std::nullopt;
}

// Something at the journal's path that is not a journal: a folder, a pipe
// or a device, or a file that does not begin with the journal's head.
std::optional<TProblem> NotAJournalProblem(const TJournalPlace& j, const struct stat& st) {
    if (S_ISDIR(st.st_mode)) {
        return TProblem {j.Subject, "вместо файла журнала — папка с этим именем" + j.Lost,
                         j.Named ? "укажите в GMDSS_JOURNAL_FILE файл, а не папку." : "уберите эту папку."};
    }
    if (!S_ISREG(st.st_mode)) {
        return TProblem {j.Subject, "это не обычный файл, а канал, устройство или сокет" + j.Lost, j.NotJournal()};
    }
    if (st.st_size > 0) {
        const std::string head = JournalHeadCommon();  // older journals' first row too
        const int fd = ::open(j.Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        std::string start(head.size(), '\0');
        const ssize_t got = fd < 0 ? -1 : ::read(fd, start.data(), start.size());
        if (fd >= 0) ::close(fd);
        // A file the trainee may write but not read cannot be told.
        if (got >= 0 && !BeginsWithHead(start.substr(0, static_cast<std::size_t>(got)), head)) {
            return TProblem {j.Subject, "это не журнал (файл не начинается со строки заголовков журнала)" + j.Lost,
                             j.NotJournal()};
        }
    }
    return std::nullopt;
}

// The journal takes a row at every test end, appended by the trainer as
// the user who runs it; the launcher runs as that user, so access() (the
// real user's right) answers for the trainee. Nothing is written: the file
// is looked at, and its head read.
std::optional<TProblem> JournalProblem(const std::string& dir, const std::string& variable) {
    const TJournalPlace j(dir, variable);
    struct stat st {};
    if (::stat(j.Path.c_str(), &st) != 0) return NoJournalProblem(j, errno);
    if (auto problem = NotAJournalProblem(j, st)) return problem;
    if (::access(j.Path.c_str(), W_OK) != 0) {
        return TProblem {j.Subject, "в журнал нельзя дописать (" + SystemReason(errno) + ")" + j.Lost + j.Kept,
                         j.GroupFile};
    }
    return std::nullopt;
}

std::string ShellQuoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

TFolderReport CheckWorkFolder(const std::string& dir, const std::string& journalFile, const std::string& sampleDir) {
    TFolderReport report;
    AddBankProblems(dir, sampleDir, report);
    if (auto reports = ReportsProblem(dir)) report.Problems.push_back(std::move(*reports));
    if (auto journal = JournalProblem(dir, journalFile)) report.Problems.push_back(std::move(*journal));
    return report;
}

std::string DescribeProblems(const std::string& dir, const TFolderReport& report) {
    std::string text = "В рабочей папке тренажера «" + dir + "» не всё в порядке:\n";
    bool bank = false;
    for (const TProblem& p : report.Problems) {
        text += "\n• " + p.Subject + ": " + p.What + ".\n";
        if (!p.Todo.empty()) text += "  Что делать: " + p.Todo + "\n";
        bank = bank || std::find(BankFiles().begin(), BankFiles().end(), p.Subject) != BankFiles().end();
    }
    if (report.HeldBack > 0) {
        text += "\nОстальные замечания к содержанию банка (их " + std::to_string(report.HeldBack) +
                ") — во многом следствие этих ошибок; они будут показаны, когда файлы будут исправлены.\n";
    }
    if (bank) {
        text += "\nВсе замечания к банку вопросов, с номерами строк, покажет команда\n  gmdss-bank check " +
                ShellQuoted(dir) + "\n";
    }
    return text;
}

int RunFolderCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const std::string& journalFile, const std::string& sampleDir) {
    if (args.size() != 1) {
        err << "gmdss-trainer-launch: нужна одна папка: gmdss-trainer-launch --check ПАПКА\n";
        return 2;
    }
    std::error_code ec;
    if (!fs::is_directory(args.front(), ec)) {
        err << "gmdss-trainer-launch: папка «" << args.front() << "» не найдена\n";
        return 2;
    }
    fs::path shown = fs::absolute(args.front(), ec).lexically_normal();
    if (!shown.has_filename() && shown != shown.root_path()) shown = shown.parent_path();  // "dir/" and "."
    const std::string dir = shown.string();
    const TFolderReport report = CheckWorkFolder(dir, journalFile, sampleDir);
    if (report.Clean()) {
        out << "Рабочая папка тренажера «" << dir << "»: замечаний нет.\n";
        return 0;
    }
    out << DescribeProblems(dir, report);
    return 1;
}

}  // namespace gmdss::launcher
