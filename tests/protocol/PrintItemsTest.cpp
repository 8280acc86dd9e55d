// The printed protocol: line breaking, the item list and the page breaks.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "ProtocolFixtures.h"

namespace gmdss {
namespace {

using testing::HeaderOf;
using testing::LogAnswer;
using testing::SmallExam;
using testing::StartedExam;

// Builds the expected item for one printed line. Every line sits at X 100 in size 12 unless a
// heading's sizes 20 and 14 are passed.
TPrintItem Line(int y, const std::string& utf8, bool underline = false, int size = 12) {
    TPrintItem item;
    item.X = 100;
    item.Y = y;
    item.FontSize = size;
    item.Underline = underline;
    item.Text = Cp(utf8);
    return item;
}

// A page break carries only the flag; all its other fields keep their defaults.
TPrintItem Break() {
    TPrintItem item;
    item.PageBreak = true;
    return item;
}

// The signature closes every printout; the tests expect it 90 below the last printed line.
const std::string Signature = "Подпись экзаменуемого ____________________";

// The items after the seven header lines.
// The items after the seven heading lines, indexed by the int positions the
// layout counts in.
struct TBody : std::vector<TPrintItem> {
    using std::vector<TPrintItem>::vector;
    // at() makes an index past the end throw, so a short body fails the test instead of reading
    // beyond the vector. The int parameter matches the tests' loop counters.
    const TPrintItem& operator[](int i) const { return at(static_cast<std::size_t>(i)); }
};

// Drops the seven heading items, which only SmallExamItemByItem checks. The list must hold at
// least seven items.
TBody Body(const std::vector<TPrintItem>& items) { return {items.begin() + 7, items.end()}; }

// The cases pin this rule. A text of 89 characters or fewer stays whole, and an empty one gives
// one empty piece. A longer text breaks just before the last space among positions 75 to 90
// (counting from 1), so that space opens the next piece. With no space there, the text is cut
// after 74 characters, and the rest is split again.
TEST(SplitForPrint, Table) {
    const std::string x74(74, 'x'), x89(89, 'x');
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::size_t> sizes;
    };
    const Case cases[] = {
        {"empty", "", {0}},
        {"89 characters", x89, {89}},
        {"90, no space among 75..90", std::string(10, 'x') + " " + std::string(79, 'x'), {74, 16}},
        {"a space at 90", x89 + " " + std::string(30, 'y'), {89, 31}},
        {"spaces at 80 and 85: the later wins", std::string(79, 'x') + " xxxx " + std::string(20, 'x'), {84, 21}},
        {"a space at 75 only", x74 + " " + std::string(40, 'x'), {74, 41}},
        {"a space at 74 is too early", std::string(73, 'x') + " " + std::string(40, 'x'), {74, 40}},
        {"300 without a space", std::string(300, 'x'), {74, 74, 74, 78}},
    };
    // Joining the pieces must give the text back, so no character, not even the space at a break,
    // is dropped.
    for (const Case& c : cases) {
        const auto pieces = SplitForPrint(c.text);
        std::vector<std::size_t> sizes;
        std::string joined;
        for (const auto& p : pieces) {
            sizes.push_back(p.size());
            joined += p;
        }
        EXPECT_EQ(sizes, c.sizes) << c.what;
        EXPECT_EQ(joined, c.text) << c.what;
    }
}

TEST(SplitForPrint, LongWordedTextKeepsEveryCharacterAndTheLimit) {
    // Nine-letter words: the rest after each break begins with a space.
    std::string text;
    // Each word here is ten bytes, as the sizes summing to 500 show. The first piece breaks before
    // the space at 90, giving 89. Each later piece starts with a space, so the next usable space
    // sits at 81 and gives 80. The last 11 bytes fit whole.
    for (int i = 0; i < 50; ++i) text += Cp("слововоды ");
    const auto pieces = SplitForPrint(text);
    std::vector<std::size_t> sizes;
    std::string joined;
    for (const auto& p : pieces) {
        sizes.push_back(p.size());
        joined += p;
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t> {89, 80, 80, 80, 80, 80, 11}));
    EXPECT_EQ(joined, text);
    EXPECT_EQ(pieces[1][0], ' ');
}

// Unlike the listing, the printout drops the semicolon before "Время" and counts "Поставлено
// вопросов". It strips the code from each question and puts two spaces after the number. A right
// answer takes one line, while a wrong one takes two with the given answer underlined. Heading
// lines step 40 and then 30, and the body starts at 270.
TEST(PrintItems, SmallExamItemByItem) {
    const TTestState s = SmallExam();
    const std::vector<TPrintItem> expected = {
        Line(40, "Протокол экзамена", false, 20),
        Line(80, "на общий диплом оператора ГМССБ", false, 14),
        Line(120, "Ф.И.О.: Иванов Иван Иванович, "),
        Line(150, "Группа №"),
        Line(180, "Дата: 05-03-04 Время:14-15"),
        Line(210, "Поставлено вопросов: 3; Правильных:1; Неправильных:2."),
        Line(240, "В ходе теста были поставлены вопросы:"),
        Line(270, "1  Вопрос: Что такое ГМССБ?"),
        Line(300, "Ответ слушателя (правильный):Глобальная морская система"),
        Line(330, "2  Вопрос: Какой диапазон у УКВ?"),
        Line(360, "Ответ слушателя (неправильный):ПВ", true),
        Line(390, "Правильный ответ: УКВ"),
        Line(420, "3  Вопрос: Сигнал бедствия?"),
        Line(450, "Ответ слушателя (неправильный):Ответ не получен, время истекло", true),
        Line(480, "Правильный ответ: MAYDAY"),
        Line(570, Signature),
    };
    EXPECT_EQ(PrintItems(HeaderOf(s), s), expected);
    EXPECT_EQ(PrintFontFace(), "Times New Roman Cyr");
}

TEST(PrintItems, TwelveRightAnswersFillLines270To960) {
    TTestState s = StartedExam();
    // Twelve two-line right blocks give 24 lines from 270 to 270 + 30 * 23 = 960, so the signature
    // lands at 960 + 90 = 1050.
    for (int n = 1; n <= 12; ++n) LogAnswer(s, "1-1-001 Вопрос", "Да", "Да");
    const auto body = Body(PrintItems(HeaderOf(s), s));
    ASSERT_EQ(body.size(), 24u + 1u);
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(body[i].Y, 270 + 30 * i);
        EXPECT_FALSE(body[i].PageBreak || body[i].Underline);
    }
    EXPECT_EQ(body.back(), Line(1050, Signature));
}

TEST(PrintItems, TwelveWrongAnswersUnderlineOnlyTheGivenAnswer) {
    TTestState s = StartedExam();
    // The check is case-sensitive, so "Да" against "да" is wrong. That makes three-line blocks: 36
    // lines ending at 1320, and the signature at 1410.
    for (int n = 1; n <= 12; ++n) LogAnswer(s, "1-1-001 Вопрос", "Да", "да");  // case counts
    const auto body = Body(PrintItems(HeaderOf(s), s));
    ASSERT_EQ(body.size(), 36u + 1u);
    for (int i = 0; i < 36; ++i) {
        EXPECT_EQ(body[i].Y, 270 + 30 * i);
        EXPECT_EQ(body[i].Underline, i % 3 == 1) << i;
    }
    EXPECT_EQ(body[1].Text, Cp("Ответ слушателя (неправильный):Да"));
    EXPECT_EQ(body.back(), Line(1410, Signature));
}

TEST(PrintItems, NoQuestionsPutTheSignatureAt330) {
    const TTestState s = StartedExam();
    const auto items = PrintItems(HeaderOf(s), s);
    // Seven heading lines plus the signature. The signature sits 90 below the last heading line at
    // 240.
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[5].Text, Cp("Поставлено вопросов: 0; Правильных:0; Неправильных:0."));
    EXPECT_EQ(items.back(), Line(330, Signature));
}

TEST(PrintItems, EveryPieceOfAWrongAnswerIsUnderlined) {
    TTestState s = StartedExam();
    const std::string longAnswer = std::string(60, 'a') + " " + std::string(100, 'b');
    // The question "1  Вопрос: " plus 120 letters is 131 characters with no space among 75 to 90,
    // so it splits 74 and 57. The given line is the 31-character label plus 161 characters, 192 in
    // all. Its only later space is at 92, which falls outside both windows, so it splits 74, 74
    // and 44.
    LogAnswer(s, "1-1-001 " + std::string(120, 'q'), longAnswer, "c");
    const auto body = Body(PrintItems(HeaderOf(s), s));
    // Question 2 pieces, given answer 3 pieces, correct answer 1, signature.
    ASSERT_EQ(body.size(), 7u);
    const bool underlined[] = {false, false, true, true, true, false};
    std::string given;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(body[i].Underline, underlined[i]) << i;
        EXPECT_EQ(body[i].Y, 270 + 30 * i);
        if (underlined[i]) given += body[i].Text;
    }
    EXPECT_EQ(given, Cp("Ответ слушателя (неправильный):") + longAnswer);
    // The signature is 90 below the last line, the correct answer at 270 + 30 * 5.
    EXPECT_EQ(body[6].Y, 270 + 30 * 5 + 90);
}

TEST(PrintItems, QuestionLineOfEightCharactersOrFewerPrintsTheLabelAlone) {
    // The first eight characters of the logged line are taken as the code and skipped. Lines of
    // eight characters or fewer, even an empty one, leave no question text after the label.
    for (const char* line : {"1-1-001 ", "1-1-00", ""}) {
        TTestState s = StartedExam();
        LogAnswer(s, line, "Да", "Да");
        EXPECT_EQ(Body(PrintItems(HeaderOf(s), s))[0], Line(270, "1  Вопрос: ")) << line;
    }
}

// Page layout of a long protocol.

bool IsBlockStart(const TPrintItem& item, int n) {
    // The two spaces after the number keep block 1 from matching the start of block 10.
    return item.Text.rfind(std::to_string(n) + Cp("  Вопрос: "), 0) == 0;
}

// A break falls after the block ending on line 39 of page one, or before a
// block that would pass it, and never after the last block.
TEST(PrintItems, PageBreaksAroundLine39) {
    struct Case {
        const char* what;
        int questions;
        const char* given;  // "Нет" is wrong: blocks of three lines; "Да" right: two
        int pageOneLines;   // question lines on page one
        int nextBlock;      // the block that opens page two; 0 for none
        int pageTwoLines;
        int signatureY;
    };
    // Page one's last line may be at 270 + 30 * 38 = 1410, and page two starts at 240 with no
    // heading. In case one, thirteen wrong blocks fill 39 lines, and the 21 lines after the break
    // end at 840, so the signature sits at 930. In case two, nineteen right blocks end at 1380,
    // and block 20 would reach 1440, so it moves to 240 and 270 and the signature sits at 360. In
    // case three, 39 lines fit exactly, so there is no break and the signature sits at 1500.
    const Case cases[] = {
        {"thirteen blocks of three fill lines 1..39 (Y 270..1410)", 20, "Нет", 39, 14, 21, 240 + 30 * 20 + 90},
        {"nineteen blocks of two end on line 38; the twentieth would need 39 and 40", 20, "Да", 38, 20, 2, 360},
        {"the last block ends on line 39", 13, "Нет", 39, 0, 0, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTestState s = StartedExam();
        for (int n = 1; n <= c.questions; ++n) LogAnswer(s, "1-1-001 Вопрос", c.given, "Да");
        const auto body = Body(PrintItems(HeaderOf(s), s));
        const int pageTwo = c.nextBlock > 0 ? 1 + c.pageTwoLines : 0;  // the break and the lines after it
        // The expected size is the page-one lines, plus the break and page-two lines when present,
        // plus the signature.
        ASSERT_EQ(body.size(), static_cast<std::size_t>(c.pageOneLines + pageTwo + 1));
        EXPECT_EQ(body[c.pageOneLines - 1].Y, 270 + 30 * (c.pageOneLines - 1));
        if (c.nextBlock > 0) {
            EXPECT_EQ(body[c.pageOneLines], Break());
            EXPECT_TRUE(IsBlockStart(body[c.pageOneLines + 1], c.nextBlock));
            // Page two's lines restart at Y 240, 30 above where page one's body begins.
            for (int i = 0; i < c.pageTwoLines; ++i) EXPECT_EQ(body[c.pageOneLines + 1 + i].Y, 240 + 30 * i);
        }
        EXPECT_EQ(body.back(), Line(c.signatureY, Signature));
    }
}

TEST(PrintItems, ManyLongAnswersRunOverThreePages) {
    TTestState s = StartedExam();
    for (std::size_t n = 1; n <= 60; ++n) {
        // Lengths cycle with n % 4, n % 5 and n % 7, so blocks differ in height. The answers are
        // runs of one letter with no space, forcing cuts at 74. Every third question is given the
        // correct answer and prints as right.
        const std::string given(40 + 37 * (n % 7), static_cast<char>('a' + n % 26));
        const std::string correct(20 + 41 * (n % 5), 'z');
        LogAnswer(s, "1-1-001 Как " + std::string(30 + 29 * (n % 4), 'w'), n % 3 ? given : correct, correct);
    }
    const auto items = PrintItems(HeaderOf(s), s);
    const auto body = Body(items);

    // Blocks as printed: the lines of each, and the breaks before them.
    std::vector<std::vector<TPrintItem>> blocks;
    std::vector<bool> breakBefore;
    bool pendingBreak = false;
    int n = 0;
    // Stopping one short leaves out the signature, the last item.
    for (int i = 0; i + 1 < static_cast<int>(body.size()); ++i) {
        if (body[i].PageBreak) {
            ASSERT_FALSE(pendingBreak) << "two breaks in a row";
            ASSERT_TRUE(IsBlockStart(body[i + 1], n + 1)) << "a break inside block " << n;
            pendingBreak = true;
            continue;
        }
        if (IsBlockStart(body[i], n + 1)) {
            ++n;
            blocks.emplace_back();
            breakBefore.push_back(pendingBreak);
            pendingBreak = false;
        }
        blocks.back().push_back(body[i]);
    }
    ASSERT_EQ(n, 60);
    int pages = 1;
    int lastY = 0;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        // A block's first line goes 30 below the previous block, at 240 after a break, or at 270
        // for the first block.
        const int expectedFirstY = b == 0 ? 270 : breakBefore[b] ? 240 : lastY + 30;
        const int blockEnd = expectedFirstY + 30 * (static_cast<int>(blocks[b].size()) - 1);
        if (breakBefore[b]) {
            ++pages;
            // A break only where the block would not fit below the last line.
            EXPECT_GT(lastY + 30 * static_cast<int>(blocks[b].size()), 1410) << "block " << b + 1;
        }
        for (std::size_t k = 0; k < blocks[b].size(); ++k) {
            EXPECT_EQ(blocks[b][k].Y, expectedFirstY + 30 * static_cast<int>(k)) << "block " << b + 1;
            EXPECT_LE(blocks[b][k].Text.size(), 90u);
        }
        // None of these blocks is taller than a page, so each must end by 1410 wherever it starts.
        EXPECT_LE(blockEnd, 1410) << "block " << b + 1;
        lastY = blockEnd;
    }
    EXPECT_GE(pages, 3);
    EXPECT_EQ(body.back(), Line(lastY + 90, Signature));

    // The pieces give back every text whole.
    const TResultEntry& e = s.ResultLog[59];
    std::string given;
    for (const auto& item : blocks[58])
        if (item.Underline) given += item.Text;
    EXPECT_EQ(given, Cp("Ответ слушателя (неправильный):") + e.GivenAnswer);
}

TEST(PrintItems, ABlockTallerThanAPageStandsAloneAndWhole) {
    TTestState s = StartedExam();
    const std::string huge(3600, 'x');
    LogAnswer(s, "1-1-001 Вопрос", "Да", "Да");
    LogAnswer(s, "1-1-002 Вопрос", huge, "Да");
    LogAnswer(s, "1-1-003 Вопрос", "Да", "Да");
    // The block height is the question line, the given answer's pieces and the correct-answer
    // line. At 3631 characters with no space after the label, the answer alone is cut into far
    // more than 40 pieces.
    const int tall = 1 + static_cast<int>(SplitForPrint(Cp("Ответ слушателя (неправильный):") + huge).size()) + 1;
    ASSERT_GT(tall, 40);
    const auto body = Body(PrintItems(HeaderOf(s), s));
    // The body is block 1's two lines, a break, the tall block, a break, block 3's two lines and
    // the signature. The oversized block is kept whole on its own page, and the block after it
    // starts a fresh page.
    ASSERT_EQ(body.size(), static_cast<std::size_t>(2 + 1 + tall + 1 + 2 + 1));
    EXPECT_EQ(body[2], Break());
    for (int k = 0; k < tall; ++k) EXPECT_EQ(body[3 + k].Y, 240 + 30 * k);
    EXPECT_EQ(body[3 + tall], Break());
    EXPECT_EQ(body[4 + tall].Y, 240);
    EXPECT_EQ(body.back(), Line(270 + 90, Signature));
}

}  // namespace
}  // namespace gmdss
