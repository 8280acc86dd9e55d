// The longest journal row the trainer can write, read back by both of the
// journal's readers: the review of mistakes and gmdss-results.
#include <gtest/gtest.h>

#include <tuple>

#include "JournalRows.h"
#include "Readers.h"
#include "ResultsFixtures.h"
#include "Review.h"
#include "Trainee.h"

namespace gmdss::results {
namespace {

using testing::Answered;
using testing::AppendRows;
using testing::JournalRowOf;
using testing::TTempDir;

const TDateTime kMorning {2024, 5, 17, 9, 5};

// The longest row the trainer can write is read back by both readers: every
// name pasted in far over the limit (kept to MaxNameLength characters, each
// three bytes in UTF-8, the field guarded and quoted), the longest test
// label, every question wrong, the longest station name. A surname of
// 32,767 characters once made a row both readers skipped.
TEST(JournalRead, TheLongestRowTheTrainerWritesIsReadByBothReaders) {
    const std::string pasted = "=\"" + [] {
        std::string many;
        for (int i = 0; i < 32767; ++i) many += "№";
        return many;
    }();
    const std::string kept = Utf8FromCp1251(Cp(pasted).substr(0, MaxNameLength));
    TTestState s = Answered(3, 1, std::vector<int>(MaxQuestions, 0));
    for (int n = 1; n <= MaxQuestions; ++n)
        s.ResultLog[n].QuestionLine = Cp(n == 1 ? "=\"№№№№№ Вопрос?" : "№№№№№№№ Вопрос?");
    s.BankFingerprint = "0123456789ab";
    TTopicTicks all;
    all.fill(true);
    const testing::TTrainee trainee {pasted, pasted, pasted, pasted};
    const std::string row = JournalRowOf(s, trainee, kMorning, pasted, all);
    EXPECT_LE(row.size(), MaxJournalRowBytes);
    EXPECT_GT(row.size(), MaxJournalRowBytes * 3 / 4);

    const TJournalRead read = ReadJournal(JournalHead() + row, "j");
    EXPECT_EQ(read.Skipped, 0);
    ASSERT_EQ(read.Rows.size(), 1u);
    const TTestRecord& test = read.Rows[0];
    EXPECT_EQ(std::tie(test.Surname, test.FirstName, test.Patronymic, test.Group), std::tie(kept, kept, kept, kept));
    EXPECT_EQ(test.Test, "АБВГДЕЖЗИКЛ");
    EXPECT_EQ(test.Station, Utf8FromCp1251(Cp(pasted).substr(0, MaxStationLength)));
    EXPECT_EQ(test.Answers.size(), static_cast<std::size_t>(MaxQuestions));
    EXPECT_EQ(test.Bank, "0123456789ab");

    TTempDir dir;
    const std::string journal = dir.File("Журнал.csv");
    AppendRows(journal, {row});
    const TReviewRead review = ReadReview(journal, gmdss::TTrainee {Cp(kept), Cp(kept), Cp(kept), Cp(kept)}, 3);
    EXPECT_EQ(review.Error, 0);
    EXPECT_EQ(review.Skipped, 0);
    EXPECT_EQ(review.Codes, (std::vector<std::string> {Cp("=\"№№№№№"), Cp("№№№№№№№")}));
}

}  // namespace
}  // namespace gmdss::results
