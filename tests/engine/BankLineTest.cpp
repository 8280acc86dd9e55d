/*
 * Checks how a question bank line splits into level, topic byte, number, code and text, how a
 * too-short line yields partial fields, and how an answer entry is read through a line reader:
 * four options then the key, with the entry's number line read by the caller first.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "BankLine.h"
#include "LineReader.h"
#include "TempDir.h"

namespace gmdss {
namespace {

// One row of the decode table: the input line, whether it decodes, and the fields expected when it
// does; rows that fail leave the fields zero or empty.
struct TDecodeCase {
    std::string Line;
    bool Decoded;
    int Level;
    char Topic;
    int Number;
    std::string Code;
    std::string Text;
};

TEST(BankLine, DecodesOnlyAWellFormedLevelAndNumber) {
    // A line decodes only with at least eight characters, a level digit of 1 to 3 and a
    // three-digit number; the topic byte is kept as is, the code is the first seven characters and
    // the text starts after the eighth.
    const TDecodeCase cases[] = {
        {"1-3-029 Question", true, 1, '3', 29, "1-3-029", "Question"},
        {"3-\xC1-100 ", true, 3, '\xC1', 100, "3-\xC1-100", ""},  // an empty text
        {"2x0y999zText", true, 2, '0', 999, "2x0y999", "Text"},   // separators never read
        {"1-3-029", false, 0, 0, 0, "", ""},                      // shorter than 8
        {"4-3-029 Q", false, 0, 0, 0, "", ""},
        {"0-3-029 Q", false, 0, 0, 0, "", ""},
        {"1-3-02a Q", false, 0, 0, 0, "", ""},
        {"", false, 0, 0, 0, "", ""},
    };
    for (const TDecodeCase& c : cases) {
        const std::optional<TBankLine> d = DecodeBankLine(c.Line);
        ASSERT_EQ(d.has_value(), c.Decoded) << c.Line;
        if (!d) continue;
        EXPECT_EQ(d->Level, c.Level) << c.Line;
        EXPECT_EQ(d->Topic, c.Topic) << c.Line;
        EXPECT_EQ(d->Number, c.Number) << c.Line;
        EXPECT_EQ(std::string(d->Code), c.Code) << c.Line;
        EXPECT_EQ(std::string(d->Text), c.Text) << c.Line;
    }
}

// Each field getter returns whatever part of its slice the line has, so a short line gives an
// empty or shortened field instead of failing.
TEST(BankLine, FieldsOfAShortLineAreWhatItHas) {
    EXPECT_EQ(BankLineTopic("1-"), "");
    EXPECT_EQ(BankLineNumber("1-3-02"), "02");
    EXPECT_EQ(BankLineCode("1-3"), "1-3");
    EXPECT_EQ(BankLineText("1-3-029 "), "");
    EXPECT_EQ(BankLineText("1-3-029 x"), "x");
    EXPECT_EQ(QuestionCodeWithSeparatorLength, QuestionCodeLength + 1);
}

TEST(BankLine, AnAnswerEntryIsItsFourOptionsThenItsKey) {
    testing::TTempDir dir;
    // Two entries, the second cut short by the end of the file.
    dir.Write("a.txt", "001\r\nA\r\nB\r\nC\r\nD\r\nB\r\n002\r\nE\r\nF");
    TLineReader reader;
    reader.Open(dir.File("a.txt"));
    TAnswerEntry entry;
    EXPECT_EQ(reader.ReadLine(), "001");
    // The result counts the lines taken, here all five.
    EXPECT_EQ(ReadAnswerEntry(reader, entry), 5);
    EXPECT_EQ(entry, (TAnswerEntry {{"A", "B", "C", "D"}, "B"}));
    for (int i = 0; i < TAnswerEntry::OptionCount; ++i)
        EXPECT_EQ(&entry.Line(i), &entry.Options[static_cast<std::size_t>(i)]);
    EXPECT_EQ(&entry.Line(TAnswerEntry::OptionCount), &entry.Correct);
    EXPECT_THROW(entry.Line(TAnswerEntry::LineCount), std::out_of_range);
    EXPECT_THROW(entry.Line(-1), std::out_of_range);
    // The lines past the end are empty, the ones read before cleared.
    EXPECT_EQ(reader.ReadLine(), "002");
    // Only the two lines the file still had are counted.
    EXPECT_EQ(ReadAnswerEntry(reader, entry), 2);
    EXPECT_EQ(entry, (TAnswerEntry {{"E", "F", "", ""}, ""}));
}

}  // namespace
}  // namespace gmdss
