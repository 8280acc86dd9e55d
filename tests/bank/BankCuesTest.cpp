// The wording and length cues of the options, and the summary lines of
// gmdss-bank check that name a lopsided one.
#include <gtest/gtest.h>

#include <sstream>

#include "BankCues.h"
#include "BankFixture.h"

namespace gmdss::bank::testing {
namespace {

struct TCueCase {
    const char* Option;  // UTF-8
    TCue Cue;
    bool Has;
};

void PrintTo(const TCueCase& c, std::ostream* os) { *os << c.Option << " / cue " << static_cast<int>(c.Cue); }

const TCueCase kCueCases[] = {
    {"Канал 70 (156,525 МГц)", TCue::Parenthesis, true},
    {"Канал 70", TCue::Parenthesis, false},
    {"Как правило, нет", TCue::Hedge, true},
    {"Не менее 4 ч", TCue::Hedge, true},
    {"Если судно не может само", TCue::Hedge, true},
    {"Ответ, если есть", TCue::Hedge, true},
    {"Обычно-то так", TCue::Hedge, true},
    {"Обычное дело", TCue::Hedge, false},   // a longer word
    {"ТОЛЬКО днем", TCue::Absolute, true},  // any letter case
    {"В любом порту", TCue::Absolute, true},
    {"Столько же, сколько раньше", TCue::Absolute, false},  // "только" inside a word
    {"Сразу после приема", TCue::Absolute, true},
    {"Чтобы остановить повторы", TCue::Reason, true},
    {"Так как судно близко", TCue::Reason, true},
    {"Как таковой нет", TCue::Reason, false},
    {"Только береговые станции", TCue::OnlyFirst, true},
    {"Только-только", TCue::OnlyFirst, true},
    {"Не только суда", TCue::OnlyFirst, false},
    {"Толькой", TCue::OnlyFirst, false},
};

class BankCueWord : public ::testing::TestWithParam<TCueCase> {};

TEST_P(BankCueWord, FoundAsAWholeWordInAnyCase) {
    const TCueCase& c = GetParam();
    const std::string option = Cp(c.Option);
    const std::array<std::string, 5> entry {option, "a", "b", "c", option};
    EXPECT_EQ(HasCue(c.Cue, option, entry), c.Has);
}

INSTANTIATE_TEST_SUITE_P(Cases, BankCueWord, ::testing::ValuesIn(kCueCases));

TEST(BankCues, LengthRankCountsTies) {
    const std::array<std::string, 5> entry {"aaaa", "bbbb", "cc", "d", "aaaa"};
    EXPECT_TRUE(HasCue(TCue::NotShorter, entry[0], entry));
    EXPECT_TRUE(HasCue(TCue::NotShorter, entry[1], entry));  // tied with the longest
    EXPECT_FALSE(HasCue(TCue::NotShorter, entry[2], entry));
    EXPECT_TRUE(HasCue(TCue::TwoLongest, entry[1], entry));
    EXPECT_FALSE(HasCue(TCue::TwoLongest, entry[2], entry));  // two are longer
}

TEST(BankCues, ChanceIsExactForSmallCounts) {
    // Three entries with the feature in one option each, the key every
    // time: 1 in 64 by chance, not yet lopsided; four: 1 in 256, lopsided.
    TCueTally three;
    three.Entries = {45, 3, 0, 0, 0};
    three.Keys = 3;
    EXPECT_NEAR(CueChance(three), 1.0 / 64, 1e-12);
    EXPECT_FALSE(Lopsided(three));
    TCueTally four = three;
    four.Entries = {44, 4, 0, 0, 0};
    four.Keys = 4;
    EXPECT_NEAR(CueChance(four), 1.0 / 256, 1e-12);
    EXPECT_TRUE(Lopsided(four));
    // The other way: none of 40 keys has what one option in four has.
    TCueTally never;
    never.Entries = {8, 40, 0, 0, 0};
    EXPECT_TRUE(Lopsided(never));
    // All four options alike tell nothing.
    TCueTally alike;
    alike.Entries = {20, 0, 0, 0, 28};
    alike.Keys = 28;
    EXPECT_DOUBLE_EQ(CueChance(alike), 1.0);
}

// The option `k` (0..3) of entry `number` of the level, and the correct
// line with it when it is the key.
void SetOption(TBank& bank, int level, int number, int k, const std::string& utf8) {
    auto& a = bank.Answers[static_cast<std::size_t>(level)];
    const std::size_t at = bank.Entry(level, Number(number));
    const bool key = a[at + 1 + static_cast<std::size_t>(k)] == a[at + 5];
    a[at + 1 + static_cast<std::size_t>(k)] = Cp(utf8);
    if (key) a[at + 5] = Cp(utf8);
}

std::string Listing(const TBank& bank, int* exitCode = nullptr) {
    TTempDir dir;
    bank.WriteTo(dir);
    std::ostringstream out;
    PrintCheck(CheckBank(dir.Path()), out);
    if (exitCode) *exitCode = RunTool({"check", dir.Path()}).Code;
    return out.str();
}

// CleanBank's entry n has its key at option n % 4.
TEST(BankCues, SummaryNamesALopsidedFeatureAndOnlyThat) {
    TBank lopsided = CleanBank();
    for (int n = 1; n <= 48; ++n) {
        const int key = n % 4;
        SetOption(lopsided, 2, n, key, "Ответ (верный) к " + Number(n));
    }
    int code = -1;
    const std::string listing = Listing(lopsided, &code);
    EXPECT_NE(listing.find("  Уровень 2, скобки в варианте: у 48 из 48 правильных ответов (100 %), у 0 из 144 "
                           "неверных (0 %); при случайном выборе правильного варианта такой перекос редок "
                           "(p < 0,001): обучаемый угадывает ответ по виду варианта\n"),
              std::string::npos)
        << listing;
    // The keys got longer too; nothing else is named, and no other level.
    EXPECT_NE(listing.find("  Уровень 2, вариант не короче остальных:"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("Уровень 1, "), std::string::npos) << listing;
    EXPECT_EQ(listing.find("оговорка"), std::string::npos) << listing;
    // A hint for the instructor, not a fault of the files.
    EXPECT_EQ(code, ExitClean);
}

TEST(BankCues, SummaryIsSilentWhenFeaturesSpreadAsByChance) {
    // Each entry has one option with a parenthesis, one with "только" and
    // one longer than the rest, each at a place of its own that meets the
    // key in a quarter of the entries.
    TBank balanced = CleanBank();
    for (int n = 1; n <= 48; ++n) {
        const int paren = (n / 4) % 4;
        const int only = (paren + 1) % 4;
        const int longer = (paren + 2) % 4;
        SetOption(balanced, 2, n, paren, "Ответ (а) к " + Number(n));
        SetOption(balanced, 2, n, only, "Только ответ к " + Number(n));
        SetOption(balanced, 2, n, longer, "Ответ длиннее всех к " + Number(n));
    }
    const std::string listing = Listing(balanced);
    EXPECT_EQ(listing.find("  Уровень 2, "), std::string::npos) << listing;
    EXPECT_EQ(listing.find("перекос"), std::string::npos) << listing;
}

}  // namespace
}  // namespace gmdss::bank::testing
