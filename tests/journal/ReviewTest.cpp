// The review of a trainee's mistakes: the open and closed rule over answer
// histories, the trainee's rows picked from a shared journal, and a
// journal that cannot be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "Errors.h"
#include "Journal.h"
#include "JournalRows.h"
#include "Review.h"
#include "TempDir.h"
#include "Text.h"

namespace gmdss::testing {
namespace {

// "1-1-00N": the short numbers of the cases below.
std::string Code(const std::string& n) { return "1-1-00" + n; }

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// A row of answers "N:option ..." with the wrong ones "N ..."; without
// answers (nullptr) a row of an older journal.
TJournalRow Row(const char* answers, const std::string& wrong) {
    TJournalRow row;
    for (const std::string& n : Words(wrong)) row.WrongCodes.push_back(Code(n));
    if (answers) {
        std::string field;
        for (const std::string& item : Words(answers)) field += (field.empty() ? "" : " ") + Code(item);
        row.Questions = static_cast<int>(Words(answers).size());
        row.Wrong = static_cast<int>(row.WrongCodes.size());
        row.Right = row.Questions - row.Wrong;
        row.Answers = JournalRowAnswers(field, row);
    }
    return row;
}

TEST(ReviewRule, OpenAndClosedOverAnswerHistories) {
    struct TCase {
        const char* Says;
        std::vector<std::pair<const char*, std::string>> Rows;  // answers, wrong
        std::string Open;                                       // the open codes, most recent first
    } cases[] = {
        {"a wrong answer opens", {{"1:2 2:3", "2"}}, "2"},
        {"a time-out opens", {{"1:0 2:2", "1"}}, "1"},
        {"right only: nothing", {{"1:2 2:2", ""}}, ""},
        {"one right later is not enough", {{"1:1", "1"}, {"1:2", ""}}, "1"},
        {"two rights in a row close", {{"1:1", "1"}, {"1:2", ""}, {"1:2", ""}}, ""},
        {"a wrong between breaks the run", {{"1:1", "1"}, {"1:2", ""}, {"1:1", "1"}, {"1:2", ""}}, "1"},
        {"a test without it neither counts nor breaks", {{"1:1", "1"}, {"1:2", ""}, {"2:2", ""}, {"1:2", ""}}, ""},
        {"closed, then missed again", {{"1:1", "1"}, {"1:2", ""}, {"1:2", ""}, {"1:3", "1"}}, "1"},
        {"an older row opens its wrong ones", {{nullptr, "1 2"}, {"1:2", ""}, {"1:2", ""}}, "2"},
        {"an older row closes nothing", {{"1:1", "1"}, {nullptr, ""}, {nullptr, ""}}, "1"},
        {"the most recently missed first, a test's in the order asked",
         {{"1:1 2:2", "1"}, {"3:1", "3"}, {"4:1 5:1 6:2", "4 5"}},
         "4 5 3 1"},
        {"missed again comes first", {{"1:1 2:2", "1"}, {"3:1", "3"}, {"1:3 3:4", "1"}}, "1 3"},
    };
    for (const TCase& c : cases) {
        TReviewHistory history;
        for (const auto& [answers, wrong] : c.Rows) history.Add(Row(answers, wrong));
        std::vector<std::string> expected;
        for (const std::string& n : Words(c.Open)) expected.push_back(Code(n));
        EXPECT_EQ(history.OpenCodes(), expected) << c.Says;
    }
}

// The one rule (journal/Trainee.h): the blanks round a name are spaces,
// tabs and no-break spaces; those inside count.
TEST(ReviewRule, NamesMatchWithoutCaseBlanksRoundThemOrTheDotsOfЁ) {
    const struct {
        const char* Name;
        const char* Folded;
    } cases[] = {
        {"  Семёнов\t", "семенов"},
        {"СЕМЕНОВ", "семенов"},
        {"\u00A0Семенов\u00A0", "семенов"},
        {"\t\u00A0 Семенов \u00A0\t", "семенов"},
        {"ЁЛКИНА", "елкина"},
        {"Group B-7 ", "group b-7"},
        {"Иван Петрович", "иван петрович"},
        {"Иван\u00A0Петрович", "иван\u00A0петрович"},
        {"Иванов\n", "иванов\n"},  // not a blank: the journal writes it "?"
        {"   ", ""},
        {"\u00A0\t", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FoldName(c.Name), c.Folded) << c.Name;
    EXPECT_NE(FoldName("Иванов"), FoldName("Иваново"));
    EXPECT_NE(FoldName("Иван Петрович"), FoldName("ИванПетрович"));
    // The four parts apart: no name runs into the next.
    EXPECT_EQ(TraineeKey({" Семёнов", "Пётр\t", "", "\u00A0Группа 7"}),
              TraineeKey({"семенов", "петр", "", "группа 7"}));
    EXPECT_NE(TraineeKey({"Иван", "Петров", "", ""}), TraineeKey({"Иванп", "етров", "", ""}));
}

// ---- The journal ---------------------------------------------------------------------

const TTrainee kTrainee = {Cp("Семёнов"), Cp("Пётр"), Cp("Ильич"), Cp("Группа 7")};

// A journal row as the trainer writes it (UTF-8 fields); no answers: a row
// of an older journal, thirteen columns.
std::string Record(const std::string& when, const std::vector<std::string>& who, int level, const char* answers,
                   const std::string& wrong) {
    const int wrongCount = static_cast<int>(Words(wrong).size());
    const int questions = answers ? static_cast<int>(Words(answers).size()) : 12;
    std::vector<std::string> fields = {when.substr(0, 10),
                                       when.substr(11),
                                       who[0],
                                       who[1],
                                       who[2],
                                       who[3],
                                       std::to_string(level),
                                       "ошибки",  // a review's row, read at every level
                                       std::to_string(questions),
                                       std::to_string(questions - wrongCount),
                                       std::to_string(wrongCount),
                                       wrong,
                                       "station"};
    if (answers) fields.push_back(answers);
    return CsvRecord(fields);
}

// The system's file operations, but a read gives a few bytes at most: rows
// and characters come cut anywhere.
class TDribble : public TFileSystem {
public:
    long Read(int fd, void* buffer, std::size_t size) override {
        return TFileSystem::Read(fd, buffer, std::min<std::size_t>(size, 7));
    }
};

const std::vector<std::string> kSame = {"Семёнов", "Пётр", "Ильич", "Группа 7"};

TEST(ReviewJournal, OnlyThisTraineesWholeRowsOfTheLevelInTimeOrder) {
    TTempDir dir;
    std::string journal = JournalHead();
    journal += Record("2024-05-01 10:00", kSame, 1, "1-1-001:2 1-1-002:1 1-1-006:2", "1-1-002");
    // The same surname in another group, and this trainee at another level.
    journal += Record("2024-05-01 11:00", {"Семёнов", "Пётр", "Ильич", "Группа 8"}, 1, "1-1-003:1", "1-1-003");
    journal += Record("2024-05-01 12:00", kSame, 2, "2-1-004:1", "2-1-004");
    // Case, blanks (a no-break space too) and ё written as е; an older
    // trainer's row.
    journal += Record("2024-05-02 09:00", {" СЕМЕНОВ\u00A0", "петр", "ИЛЬИЧ", "группа 7\u00A0"}, 1, nullptr, "1-1-005");
    // A damaged row of the trainee's: passed over, its code never asked.
    journal += "2024-13-45;10:00;Семёнов;Пётр;Ильич;Группа 7;1;ошибки;1;0;1;1-1-007;st;1-1-007:1\r\n";
    // A name over two lines, quoted, then the trainee's row right after it.
    journal +=
        Record("2024-05-01 08:00", {"Семёнов\r\n1;1;ошибки", "Пётр", "Ильич", "Группа 7"}, 1, "1-1-003:1", "1-1-003");
    journal += Record("2024-05-01 09:00", kSame, 1, "1-1-008:1", "1-1-008");
    // Appended late from a spool, but earlier: 006 opened before it was
    // answered right twice, and so closed.
    journal += Record("2024-05-03 08:00", kSame, 1, "1-1-006:2", "");
    journal += Record("2024-04-30 08:00", kSame, 1, "1-1-006:3", "1-1-006");
    // Another station is still writing this one.
    const std::string torn = Record("2024-05-04 08:00", kSame, 1, "1-1-009:1", "1-1-009");
    journal += torn.substr(0, torn.size() - 2);
    dir.Write("journal.csv", journal);

    const TReviewRead read = ReadReview(dir.File("journal.csv"), kTrainee, 1);
    EXPECT_EQ(read.Error, 0);
    EXPECT_FALSE(read.Missing);
    EXPECT_EQ(read.Codes, (std::vector<std::string> {"1-1-005", "1-1-002", "1-1-008"}));
    EXPECT_EQ(read.Skipped, 2);
    EXPECT_EQ(read.Found, 5);
    TDribble dribble;
    const TReviewRead cut = ReadReview(dir.File("journal.csv"), kTrainee, 1, dribble);
    EXPECT_EQ(cut.Codes, read.Codes);
    EXPECT_EQ(cut.Skipped, 2);
    EXPECT_EQ(ReadReview(dir.File("journal.csv"), kTrainee, 2).Codes, std::vector<std::string> {"2-1-004"});
    EXPECT_TRUE(ReadReview(dir.File("journal.csv"), kTrainee, 3).Codes.empty());

    // Level 3's codes hold a Cyrillic letter: the engine gets them in CP1251.
    dir.Write("journal.csv",
              JournalHead() + Record("2024-05-01 10:00", kSame, 3, "3-Б-002:4 3-А-001:1", "3-Б-002 3-А-001"));
    EXPECT_EQ(ReadReview(dir.File("journal.csv"), kTrainee, 3).Codes,
              (std::vector<std::string> {Cp("3-Б-002"), Cp("3-А-001")}));
}

TEST(ReviewJournal, AJournalThatCannotBeReadIsNamedWithTheReason) {
    TTempDir dir;
    dir.Write("other.csv", "Фамилия;Имя\r\nИванов;Иван\r\n");
    dir.Write("empty.csv", "");
    std::filesystem::create_directory(PathFromUtf8(dir.File("folder")));
    const struct {
        std::string Name;
        int Error;
        bool Missing;
    } cases[] = {
        {"none.csv", 0, true},
        {"empty.csv", 0, false},
        {"other.csv", ForeignFileError, false},
        {"folder", EISDIR, false},
#ifndef _WIN32
        {"pipe", NotPlainFileError, false},
#endif
    };
#ifndef _WIN32
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
#endif
    for (const auto& c : cases) {
        const TReviewRead read = ReadReview(dir.File(c.Name), kTrainee, 1);
        EXPECT_EQ(read.Error, c.Error) << c.Name;
        EXPECT_EQ(read.Missing, c.Missing) << c.Name;
        EXPECT_TRUE(read.Codes.empty()) << c.Name;
    }
    EXPECT_EQ(Utf8FromCp1251(ReviewUnreadText("/srv/Журнал.csv", EISDIR)),
              "Работу над ошибками начать нельзя: журнал результатов «/srv/Журнал.csv» не прочитан: это папка, а "
              "не файл.");
    TReviewRead missing;
    missing.Missing = true;
    EXPECT_EQ(Utf8FromCp1251(ReviewEmptyText(kTrainee, "/srv/Журнал.csv", missing)),
              "Ошибок для повторения нет: журнала результатов «/srv/Журнал.csv» еще нет.");
}

// A name or group typed otherwise than in earlier tests finds no row: the
// trainee is told that, not that there are no mistakes.
TEST(ReviewJournal, ANameWithoutRowsIsToldApartFromMistakesPutRight) {
    TTempDir dir;
    dir.Write("journal.csv", JournalHead() + Record("2024-05-01 10:00", kSame, 1, "1-1-001:2", ""));
    const TTrainee otherGroup = {Cp("Семёнов"), Cp("Пётр"), Cp("Ильич"), Cp("Группа №7")};
    const struct {
        const char* Says;
        TTrainee Trainee;
        int Level;
        int Found;
        const char* Text;
    } cases[] = {
        {"all put right", kTrainee, 1, 1,
         "Ошибок для повторения нет: у слушателя «Семёнов Пётр Ильич», группа «Группа 7», на этом уровне нет "
         "неисправленных ошибок. Ошибка исправлена, когда на вопрос дважды подряд ответили верно."},
        {"the group typed otherwise", otherGroup, 1, 0,
         "В журнале нет тестов для слушателя «Семёнов Пётр Ильич», группа «Группа №7», на этом уровне. Проверьте, "
         "так ли написаны фамилия, имя, отчество и группа, как в прошлых тестах."},
        {"another level", kTrainee, 2, 0,
         "В журнале нет тестов для слушателя «Семёнов Пётр Ильич», группа «Группа 7», на этом уровне. Проверьте, "
         "так ли написаны фамилия, имя, отчество и группа, как в прошлых тестах."},
    };
    for (const auto& c : cases) {
        const TReviewRead read = ReadReview(dir.File("journal.csv"), c.Trainee, c.Level);
        EXPECT_TRUE(read.Codes.empty()) << c.Says;
        EXPECT_EQ(read.Found, c.Found) << c.Says;
        EXPECT_EQ(Utf8FromCp1251(ReviewEmptyText(c.Trainee, "/srv/Журнал.csv", read)), c.Text) << c.Says;
    }
}

}  // namespace
}  // namespace gmdss::testing
