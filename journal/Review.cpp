#include "Review.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "Errors.h"
#include "FileHandle.h"
#include "Journal.h"
#include "JournalRows.h"
#include "Text.h"

namespace gmdss {

// ---- The rule ----------------------------------------------------------------------

void TReviewHistory::Add(const TJournalRow& row) {
    ++rows_;
    if (!row.Answers) {
        // An older row tells what went wrong, not what went right.
        int position = 0;
        for (const std::string& text : row.WrongCodes)
            if (const std::optional<TQuestionCode> code = TQuestionCode::Parse(text)) Wrong(*code, position++);
        return;
    }
    const std::vector<TJournalAnswer>& answers = *row.Answers;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const TJournalAnswer& answer = answers[i];
        // A code asked twice in one test counts once: the reader decides
        // right or wrong by the code, so both answers agree.
        bool seen = false;
        for (std::size_t j = 0; j < i && !seen; ++j) seen = answers[j].Code == answer.Code;
        if (seen) continue;
        if (answer.Right)
            Right(answer.Code);
        else
            Wrong(answer.Code, static_cast<int>(i));
    }
}

void TReviewHistory::Wrong(const TQuestionCode& code, int position) {
    TQuestion& question = questions_[code];
    question.Open = true;
    question.RightRun = 0;
    question.Row = rows_;
    question.Position = position;
}

void TReviewHistory::Right(const TQuestionCode& code) {
    const auto found = questions_.find(code);
    if (found == questions_.end() || !found->second.Open) return;
    if (++found->second.RightRun >= 2) found->second.Open = false;
}

std::vector<std::string> TReviewHistory::OpenCodes() const {
    std::vector<std::pair<const TQuestionCode*, const TQuestion*>> open;
    for (const auto& [code, question] : questions_)
        if (question.Open) open.emplace_back(&code, &question);
    std::sort(open.begin(), open.end(), [](const auto& a, const auto& b) {
        if (a.second->Row != b.second->Row) return a.second->Row > b.second->Row;
        return a.second->Position < b.second->Position;
    });
    std::vector<std::string> codes;
    codes.reserve(open.size());
    for (const auto& entry : open) codes.emplace_back(entry.first->Cp1251());
    return codes;
}

// ---- The journal -------------------------------------------------------------------

namespace {

// What the review keeps of one of the trainee's rows.
struct TKeptRow {
    std::string When;  // "YYYY-MM-DD HH:MM": in this form text order is time order
    TJournalRow Row;
};

// Whether the row is the trainee `key` names; `made` is reused row after row.
bool SameTrainee(const TJournalRow& row, const std::string& key, std::string& made) {
    TraineeKeyInto(made, {row.Surname, row.FirstName, row.Patronymic, row.Group});
    return made == key;
}

// Passes to the journal's reader only the rows that may be the trainee's
// at the level, and every row it cannot judge by a glance. Most rows of a
// shared journal are other trainees': a plain row (one line, no quote, no
// lone CR) whose level or surname differs never reaches the reader, which
// would decode it whole. The reader still judges every row it gets, and
// where a row ends is the reader's to say: plain rows are judged only where
// the reader stands at a row's start.
class TTraineeLines {
public:
    TTraineeLines(TJournalRows& rows, const std::string& surname, int level)
        : rows_(rows), surname_(surname), level_(std::to_string(level)) {}

    bool Feed(std::string_view bytes) {
        while (!bytes.empty()) {
            const std::size_t end = bytes.find('\n');
            if (end == std::string_view::npos) {
                Hold(bytes);
                return journal_;
            }
            Hold(bytes.substr(0, end + 1));
            bytes.remove_prefix(end + 1);
            Line();
            if (!journal_) return false;
        }
        return journal_;
    }

    // The last row without its line end goes to the reader, which drops it.
    void Finish() {
        Pass(line_);
        line_.clear();
        rows_.Finish();
    }

private:
    void Hold(std::string_view part) {
        if (passing_) return Pass(part);
        line_.append(part.data(), part.size());
        // A line longer than any row: the reader skips it without holding it.
        if (line_.size() > JournalRowLimit) {
            Pass(line_);
            line_.clear();
            passing_ = true;
        }
    }

    void Pass(std::string_view bytes) {
        if (journal_ && !bytes.empty()) journal_ = rows_.Feed(bytes);
    }

    void Line() {
        if (passing_) {
            passing_ = !rows_.AtRowStart();
            return;
        }
        if (!head_ && rows_.AtRowStart() && Plain() && !Maybe()) {
            line_.clear();
            return;
        }
        head_ = false;
        Pass(line_);
        line_.clear();
        passing_ = !rows_.AtRowStart();
    }

    // One line that is one row for certain: no quote, no CR but the last.
    bool Plain() const {
        const std::size_t cr = line_.find('\r');
        return line_.find('"') == std::string::npos && (cr == std::string::npos || cr + 2 == line_.size());
    }

    // Whether the plain row's level and surname may be the trainee's.
    bool Maybe() {
        if (PlainRowField(line_, TJournalColumn::Level) != level_) return false;
        FoldNameInto(folded_, PlainRowField(line_, TJournalColumn::Surname));
        return folded_ == surname_;
    }

    TJournalRows& rows_;
    const std::string& surname_;  // folded
    const std::string level_;
    std::string line_;
    std::string folded_;
    bool head_ = true;      // the first row goes to the reader, whatever it is
    bool passing_ = false;  // the reader is inside a row: everything goes to it
    bool journal_ = true;
};

// A name as the journal holds it: in UTF-8, by way of CP1251 as the
// trainer wrote it, its control characters made "?".
std::string JournalName(const std::string& cp1251) { return CsvText(Utf8FromCp1251(cp1251)); }

}  // namespace

TReviewRead ReadReview(const std::string& path, const TTrainee& trainee, int level, TFileSystem& fs) {
    TReviewRead read;
    const std::array<std::string, 4> names = {JournalName(trainee.Surname), JournalName(trainee.FirstName),
                                              JournalName(trainee.Patronymic), JournalName(trainee.Group)};
    const std::string key = TraineeKey({names[0], names[1], names[2], names[3]});
    std::string made;
    std::vector<TKeptRow> kept;
    TJournalRows rows([&](TJournalRow& row) {
        if (row.Level != level || !SameTrainee(row, key, made)) return;
        ++read.Found;
        std::string when = row.Date + " " + row.Time;
        // Only what the rule reads is kept.
        row.Surname.clear();
        row.FirstName.clear();
        row.Patronymic.clear();
        row.Group.clear();
        row.Station.clear();
        row.Test.clear();
        kept.push_back({std::move(when), std::move(row)});
    });

    const TFileHandle file(fs, fs.OpenToCheck(path));
    if (!file.IsOpen()) {
        read.Missing = errno == ENOENT;
        if (!read.Missing) read.Error = errno == ENXIO ? NotPlainFileError : errno;
        return read;
    }
    const TFileKind kind = fs.Kind(file.Fd());
    // Read as far as the file reached now: what other stations append
    // meanwhile is for the next review.
    long long left = kind == TFileKind::Plain ? fs.Size(file.Fd()) : -1;
    if (kind != TFileKind::Plain || left < 0) {
        read.Error = kind == TFileKind::Plain ? errno : (kind == TFileKind::Folder ? EISDIR : NotPlainFileError);
        return read;
    }
    std::string piece(ReviewReadPiece, '\0');
    const long long size = left;
    const std::string surname = FoldName(names[0]);
    TTraineeLines lines(rows, surname, level);
    bool journal = true;
    while (left > 0 && journal) {
        const long got = fs.Read(file.Fd(), piece.data(), std::min(static_cast<std::size_t>(left), piece.size()));
        if (got < 0) {
            read.Error = errno;
            return read;
        }
        if (got == 0) break;  // cut short meanwhile
        left -= got;
        journal = lines.Feed(std::string_view(piece.data(), static_cast<std::size_t>(got)));
    }
    lines.Finish();
    if (!journal || (size > 0 && !rows.IsJournal())) {
        read.Error = ForeignFileError;
        return read;
    }
    read.Skipped = rows.Skipped();
    std::stable_sort(kept.begin(), kept.end(), [](const TKeptRow& a, const TKeptRow& b) { return a.When < b.When; });
    TReviewHistory history;
    for (const TKeptRow& row : kept) history.Add(row.Row);
    read.Codes = history.OpenCodes();
    return read;
}

namespace {

std::string Quoted(const std::string& path) { return Cp("«") + Cp1251FromUtf8(path) + Cp("»"); }

std::string Reason(int err) {
    switch (err) {
        case NotPlainFileError: return Cp("это не обычный файл, а канал, устройство или сокет");
        case ForeignFileError: return Cp("это не журнал: файл не начинается со строки заголовков журнала");
        default: return PlainReason(err);
    }
}

}  // namespace

std::string ReviewEmptyText(const TTrainee& trainee, const std::string& path, const TReviewRead& read) {
    if (read.Missing) return Cp("Ошибок для повторения нет: журнала результатов ") + Quoted(path) + Cp(" еще нет.");
    std::string name = trainee.Surname;
    for (const std::string* part : {&trainee.FirstName, &trainee.Patronymic})
        if (!part->empty()) name += " " + *part;
    if (read.Found == 0)
        return Cp("В журнале нет тестов для слушателя «") + name + Cp("», группа «") + trainee.Group +
               Cp("», на этом уровне. Проверьте, так ли написаны фамилия, имя, отчество и группа, как в прошлых "
                  "тестах.");
    return Cp("Ошибок для повторения нет: у слушателя «") + name + Cp("», группа «") + trainee.Group +
           Cp("», на этом уровне нет неисправленных ошибок. Ошибка исправлена, когда на вопрос дважды подряд "
              "ответили верно.");
}

std::string ReviewUnreadText(const std::string& path, int err) {
    return Cp("Работу над ошибками начать нельзя: журнал результатов ") + Quoted(path) + Cp(" не прочитан: ") +
           Reason(err) + ".";
}

}  // namespace gmdss
