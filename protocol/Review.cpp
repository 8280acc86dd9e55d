/*
 * Chooses the questions a trainee should review and words the messages around that review.
 * ReadReview reads the results journal once, keeps the rows of one trainee at one level, sorts
 * them by date and time and feeds them to a TReviewHistory. The history opens a question when it
 * is answered wrong and closes it after two right answers in a row. OpenCodes lists what is still
 * open, newest mistakes first, and ReviewEmptyText and ReviewUnreadText give the CP1251 texts
 * shown when there is nothing to review or the journal cannot be read.
 */
#include "Review.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "Errors.h"
#include "Journal.h"
#include "JournalRows.h"
#include "Text.h"

namespace gmdss {

// Trims spaces and tabs at both ends and lower-cases Latin and Cyrillic capitals. Ё is first moved
// to ё by the 0x50 step and then, like ё, to е. For example, "  Ёлкин\t" gives "елкин", and an
// all-blank name gives an empty string.
std::string FoldName(std::string_view utf8) {
    const std::size_t first = utf8.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    utf8 = utf8.substr(first, utf8.find_last_not_of(" \t") - first + 1);
    std::string folded;
    folded.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const std::size_t length = Utf8Sequence(utf8, i, &cp);
        if (length == 0 || length == kIncomplete) {
            // Not UTF-8: the byte stands for itself.
            folded += utf8[i++];
            continue;
        }
        if (cp >= U'A' && cp <= U'Z') cp += 0x20;
        if (cp >= 0x410 && cp <= 0x42F) cp += 0x20;  // А..Я
        if (cp >= 0x400 && cp <= 0x40F) cp += 0x50;  // Ѐ..Џ, Ё among them
        if (cp == 0x451) cp = 0x435;                 // ё is е
        AppendUtf8(folded, cp);
        i += length;
    }
    return folded;
}

// ---- The rule ----------------------------------------------------------------------

void TReviewHistory::Add(const TJournalRow& row) {
    // Rows are numbered in the order Add is called, and OpenCodes ranks later rows first, so rows
    // must be added oldest first.
    ++rows_;
    if (!row.Answers) {
        // An older row tells what went wrong, not what went right.
        int position = 0;
        for (const std::string& code : row.WrongCodes) Wrong(code, position++);
        return;
    }
    const std::vector<TJournalAnswer>& answers = *row.Answers;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const TJournalAnswer& answer = answers[i];
        // A code asked twice in one test counts once, wrong if either was.
        bool seen = false;
        for (std::size_t j = 0; j < i && !seen; ++j) seen = answers[j].Code == answer.Code;
        if (seen) continue;
        bool wrong = false;
        // Option 0 in this or any later answer to the code makes it wrong, and so does the code
        // appearing in WrongCodes. The position recorded is that of the code's first answer.
        for (std::size_t j = i; j < answers.size() && !wrong; ++j)
            wrong = answers[j].Code == answer.Code && answers[j].Option == 0;
        wrong = wrong || std::find(row.WrongCodes.begin(), row.WrongCodes.end(), answer.Code) != row.WrongCodes.end();
        if (wrong)
            Wrong(answer.Code, static_cast<int>(i));
        else
            Right(answer.Code);
    }
}

// Opens or reopens the question, restarts its run of right answers, and records the row and
// position of this mistake for OpenCodes.
void TReviewHistory::Wrong(const std::string& code, int position) {
    TQuestion& question = questions_[code];
    question.Open = true;
    question.RightRun = 0;
    question.Row = rows_;
    question.Position = position;
}

void TReviewHistory::Right(const std::string& code) {
    const auto found = questions_.find(code);
    // A question never answered wrong, or already closed, is not affected. An open one closes at
    // its second right answer in a row.
    if (found == questions_.end() || !found->second.Open) return;
    if (++found->second.RightRun >= 2) found->second.Open = false;
}

std::vector<std::string> TReviewHistory::OpenCodes() const {
    std::vector<std::pair<const std::string*, const TQuestion*>> open;
    for (const auto& [code, question] : questions_)
        if (question.Open) open.emplace_back(&code, &question);
    // Latest row first, then by position within the row. Codes wrong in row 3 at positions 5 and 1
    // come out as 1, then 5, both ahead of a code wrong in row 2.
    std::sort(open.begin(), open.end(), [](const auto& a, const auto& b) {
        if (a.second->Row != b.second->Row) return a.second->Row > b.second->Row;
        return a.second->Position < b.second->Position;
    });
    std::vector<std::string> codes;
    codes.reserve(open.size());
    for (const auto& entry : open) codes.push_back(Cp1251FromUtf8(*entry.first));
    return codes;
}

// ---- The journal -------------------------------------------------------------------

namespace {

// What the review keeps of one of the trainee's rows.
struct TKeptRow {
    std::string When;  // "YYYY-MM-DD HH:MM": in this form text order is time order
    TJournalRow Row;
};

bool SameTrainee(const TJournalRow& row, const std::array<std::string, 4>& key) {
    return FoldName(row.Surname) == key[0] && FoldName(row.FirstName) == key[1] && FoldName(row.Patronymic) == key[2] &&
           FoldName(row.Group) == key[3];
}

// A name as the journal holds it: in UTF-8, by way of CP1251 as the
// trainer wrote it, its control characters made "?".
std::string JournalName(const std::string& cp1251) { return FoldName(CsvText(Utf8FromCp1251(cp1251))); }

}  // namespace

TReviewRead ReadReview(const std::string& path, const TTrainee& trainee, int level, TFileSystem& fs) {
    TReviewRead read;
    // The names are converted the way the journal stores them and then folded. A trainee typed in
    // another case or with ё therefore still matches the journal's rows.
    const std::array<std::string, 4> key = {JournalName(trainee.Surname), JournalName(trainee.FirstName),
                                            JournalName(trainee.Patronymic), JournalName(trainee.Group)};
    std::vector<TKeptRow> kept;
    // Called for each parsed row. Rows of other levels or trainees are dropped at once, so memory
    // holds only this trainee's rows.
    TJournalRows rows([&](TJournalRow& row) {
        if (row.Level != level || !SameTrainee(row, key)) return;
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

    // A missing journal is not an error: Missing lets the caller say that no journal exists yet.
    const int fd = fs.OpenToCheck(path);
    if (fd < 0) {
        if (errno == ENOENT) {
            read.Missing = true;
        } else {
            read.Error = errno == ENXIO ? NotPlainFileError : errno;
        }
        return read;
    }
    const TFileKind kind = fs.Kind(fd);
    // Read as far as the file reached now: what other stations append
    // meanwhile is for the next review.
    long long left = kind == TFileKind::Plain ? fs.Size(fd) : -1;
    // A folder gives EISDIR and any other non-plain kind gives NotPlainFileError. A plain file
    // whose size cannot be read gives the errno left by Size.
    if (kind != TFileKind::Plain || left < 0) {
        read.Error = kind == TFileKind::Plain ? errno : (kind == TFileKind::Folder ? EISDIR : NotPlainFileError);
        fs.Close(fd);
        return read;
    }
    std::string piece(ReviewReadPiece, '\0');
    const long long size = left;
    bool journal = true;
    // Stops as soon as Feed finds that the bytes are not a journal, so a large foreign file is not
    // read through.
    while (left > 0 && journal) {
        const long got = fs.Read(fd, piece.data(), std::min(static_cast<std::size_t>(left), piece.size()));
        if (got < 0) {
            read.Error = errno;
            fs.Close(fd);
            return read;
        }
        if (got == 0) break;  // cut short meanwhile
        left -= got;
        journal = rows.Feed(std::string_view(piece.data(), static_cast<std::size_t>(got)));
    }
    fs.Close(fd);
    rows.Finish();
    // An empty file counts as a journal with no rows. A non-empty one must have been recognised by
    // its header.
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

// The two error codes of this file have their own texts; any other errno goes to PlainReason.
std::string Reason(int err) {
    switch (err) {
        case NotPlainFileError: return Cp("это не обычный файл, а канал, устройство или сокет");
        case ForeignFileError: return Cp("это не журнал: файл не начинается со строки заголовков журнала");
        default: return PlainReason(err);
    }
}

}  // namespace

// The missing flag is for an absent journal file. Otherwise the trainee is named with any empty
// first name or patronymic left out, so no double spaces appear.
std::string ReviewEmptyText(const TTrainee& trainee, const std::string& path, bool missing) {
    if (missing) return Cp("Ошибок для повторения нет: журнала результатов ") + Quoted(path) + Cp(" еще нет.");
    std::string name = trainee.Surname;
    for (const std::string* part : {&trainee.FirstName, &trainee.Patronymic})
        if (!part->empty()) name += " " + *part;
    return Cp("Ошибок для повторения нет: у слушателя «") + name + Cp("», группа «") + trainee.Group +
           Cp("», на этом уровне нет неисправленных ошибок. Ошибка исправлена, когда на вопрос дважды подряд "
              "ответили верно.");
}

std::string ReviewUnreadText(const std::string& path, int err) {
    return Cp("Работу над ошибками начать нельзя: журнал результатов ") + Quoted(path) + Cp(" не прочитан: ") +
           Reason(err) + ".";
}

}  // namespace gmdss
