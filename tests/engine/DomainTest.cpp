// The domain's values: a topic by its list entry or its bank code, the
// journal's test label both ways, and a question's code both ways.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Domain.h"
#include "Text.h"

namespace gmdss::testing {
namespace {

TEST(Topic, TheListEntryAndTheBankCodeNameTheSameTopic) {
    struct TCase {
        int Level;
        int Entry;
        char Code;
        std::string Label;
    } cases[] = {
        {1, 1, '1', "1"},     {1, 9, '9', "9"},     {2, 10, '0', "10"},  // the tenth topic is coded "0"
        {3, 1, '\xC0', "А"},  {3, 10, '\xCA', "К"},                      // the boxes skip "Й"
        {3, 11, '\xCB', "Л"},
    };
    for (const TCase& c : cases) {
        const std::optional<TTopic> byEntry = TTopic::FromEntry(c.Level, c.Entry);
        const std::optional<TTopic> byCode = TTopic::FromCode(c.Level, c.Code);
        ASSERT_TRUE(byEntry && byCode) << c.Label;
        EXPECT_EQ(*byEntry, *byCode);
        EXPECT_EQ(byEntry->Code(), c.Code);
        EXPECT_EQ(byEntry->Label(), c.Label);
    }
    EXPECT_EQ(TTopic::FromEntry(1, 10)->Caption(), Cp("10 Документация"));
    // What no level has.
    EXPECT_FALSE(TTopic::FromEntry(1, 11));  // "Экзамен" is no topic
    EXPECT_FALSE(TTopic::FromEntry(3, 12));
    EXPECT_FALSE(TTopic::FromEntry(4, 1));
    EXPECT_FALSE(TTopic::FromCode(1, '\xC0'));
    EXPECT_FALSE(TTopic::FromCode(3, '1'));
    EXPECT_FALSE(TTopic::FromCode(3, '\xC9'));  // "Й"
    // The course screen's order: the tenth after the ninth.
    EXPECT_LT(*TTopic::FromCode(1, '9'), *TTopic::FromCode(1, '0'));
    EXPECT_LT(*TTopic::FromCode(2, '0'), *TTopic::FromCode(3, '\xC0'));
    EXPECT_EQ(TopicChoiceOfEntry(10), 0);
    EXPECT_EQ(TopicChoiceOfEntry(3), 3);
    EXPECT_EQ(TopicChoiceOfEntry(ExamChoice), ExamChoice);
}

TEST(TestLabel, EveryLabelTheTrainerWritesReadsBackAsItsKind) {
    struct TCase {
        int Level;
        const char* Text;
        std::optional<TTestKind> Kind;  // nothing: not a label of that level
    } cases[] = {
        {1, "3", TTestKind::Topic},       {2, "10", TTestKind::Topic},
        {1, "экзамен", TTestKind::Exam},  {3, "экзамен", TTestKind::Exam},
        {3, "ошибки", TTestKind::Review}, {3, "АВЛ", TTestKind::Letters},
        {1, "0", std::nullopt},           {1, "11", std::nullopt},
        {1, "03", std::nullopt},          {1, "", std::nullopt},
        {1, "А", std::nullopt},           {3, "3", std::nullopt},
        {3, "ВА", std::nullopt},  // out of the boxes' order
        {3, "АА", std::nullopt},          {3, "", std::nullopt},
        {4, "экзамен", std::nullopt},
    };
    for (const TCase& c : cases) {
        const std::optional<TTestLabel> label = TTestLabel::Parse(c.Level, c.Text);
        ASSERT_EQ(label.has_value(), c.Kind.has_value()) << c.Level << " " << c.Text;
        if (!label) continue;
        EXPECT_EQ(label->Kind(), *c.Kind) << c.Text;
        EXPECT_EQ(label->Format(), c.Text);
    }
    EXPECT_EQ(TTestLabel::Parse(2, "10")->Topics().front().Code(), '0');
}

TEST(TestLabel, TheRunsStateGivesTheKindAndTheLabel) {
    struct TCase {
        int Level;
        int TopicChoice;
        bool RadioExam;
        TTestKind Kind;
    } cases[] = {
        {1, 0, false, TTestKind::Topic},
        {1, ExamChoice, false, TTestKind::Exam},
        {3, ExamChoice, false, TTestKind::Letters},  // the hidden list does not make level 3 an exam
        {3, 1, true, TTestKind::Exam},
        {2, ReviewChoice, false, TTestKind::Review},
    };
    for (const TCase& c : cases) {
        TTestState state;
        state.Level = c.Level;
        state.TopicChoice = c.TopicChoice;
        state.RadioExamFlag = c.RadioExam;
        EXPECT_EQ(TestKindOf(state), c.Kind) << c.Level << " " << c.TopicChoice;
        EXPECT_EQ(TTestLabel::Of(state, {}).Kind(), c.Kind);
    }
    TTestState tenth;
    tenth.Level = 1;
    tenth.TopicChoice = 0;
    EXPECT_EQ(TTestLabel::Of(tenth, {}).Format(), "10");
    TTestState letters;
    letters.Level = 3;
    TTopicTicks ticks {};
    ticks[1] = ticks[10] = true;
    EXPECT_EQ(TTestLabel::Of(letters, ticks).Format(), "БЛ");
}

TEST(QuestionCode, OneParseAndOneFormat) {
    const TQuestionCode code = TQuestionCode::FromBankLine(Cp("3-Б-017 Текст вопроса"));
    EXPECT_EQ(code.Utf8(), "3-Б-017");
    EXPECT_EQ(TQuestionCode::Parse("3-Б-017"), code);
    EXPECT_EQ(code.Level(), 3);
    EXPECT_EQ(code.Number(), 17);
    EXPECT_EQ(code.Topic(), TTopic::FromEntry(3, 2));
    EXPECT_EQ(TQuestionCode::Parse("1-0-137")->Topic(), TTopic::FromEntry(1, 10));
    // A short bank line gives what it has; its fields are then no fields.
    const TQuestionCode shortCode = TQuestionCode::FromBankLine("1-3");
    EXPECT_EQ(shortCode.Cp1251(), "1-3");
    EXPECT_EQ(shortCode.Number(), 0);
    EXPECT_NE(shortCode, TQuestionCode::FromBankLine("1-3-"));
    for (const char* bad : {"", "1-1-0011", "1 1-001", "1:1-001", "1-\xE4\xB8\xAD"})
        EXPECT_FALSE(TQuestionCode::Parse(bad)) << bad;
    // Code page 1251 has "№" and "€": seven of them are a code.
    EXPECT_EQ(TQuestionCode::Parse("№№№№№№№")->Utf8(), "№№№№№№№");
}

}  // namespace
}  // namespace gmdss::testing
