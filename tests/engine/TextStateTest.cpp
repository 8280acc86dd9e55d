// Code page text, the level catalogue, the test state and the question view.
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "QuestionView.h"
#include "TestState.h"
#include "Text.h"

namespace gmdss {
namespace {

// Each byte from 1 to 255 converts to UTF-8 and back unchanged. 0x98 is skipped because it decodes
// to U+FFFD, as KnownCharacters checks, and that character has no code page byte to return to.
TEST(Text, EveryAssignedByteRoundTrips) {
    for (int b = 1; b < 256; ++b) {
        if (b == 0x98) continue;  // unassigned in code page 1251
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(Cp1251FromUtf8(Utf8FromCp1251(one)), one) << "byte " << b;
    }
}

TEST(Text, KnownCharacters) {
    struct Case {
        const char* utf8;
        const char* cp1251;
    };
    // Cyrillic letters, the Ё pair, №, the em dash, the euro sign and the guillemets each map to
    // one byte, while plain ASCII passes unchanged.
    const Case cases[] = {
        {"А", "\xC0"}, {"Й", "\xC9"}, {"я", "\xFF"}, {"Ё", "\xA8"},      {"ё", "\xB8"},
        {"№", "\xB9"}, {"—", "\x97"}, {"€", "\x88"}, {"«»", "\xAB\xBB"}, {"Ansver1.txt", "Ansver1.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp(c.utf8), c.cp1251) << c.utf8;
        EXPECT_EQ(Utf8FromCp1251(c.cp1251), c.utf8) << c.utf8;
    }
    // 0x98 decodes to EF BF BD, the UTF-8 form of U+FFFD.
    EXPECT_EQ(Utf8FromCp1251("\x98"), "\xEF\xBF\xBD");
}

// Cp1251FromUtf8 writes one '?' for each byte of a malformed sequence and one '?' for each
// well-formed character with no code page form. Its second argument receives the byte offset of
// the first such place, or npos when there is none.
TEST(Text, UnmappableAndMalformedBecomeQuestionMarks) {
    struct Case {
        std::string utf8;
        std::string cp1251;
        std::size_t firstBad;
    };
    // In "Я\xFFb" the stray byte sits at offset 2, because Я takes two bytes.
    const Case cases[] = {
        {"ab", "ab", std::string::npos},
        {"a\xE4\xB8\xAD"
         "b",
         "a?b", 1},  // a CJK character
        {"Я\xFF"
         "b",
         "\xDF?b", 2},                 // a stray byte
        {"\xD0", "?", 0},              // a cut sequence
        {"\xC0\x80", "??", 0},         // an overlong NUL
        {"x\xED\xA0\x80", "x???", 1},  // a surrogate, byte by byte
        {"\xF4\x90\x80\x80"
         "a",
         "????a", 0},                  // past U+10FFFF
        {"\xF0\x9F\x98\x80", "?", 0},  // well formed, no CP1251 form
    };
    for (const auto& c : cases) {
        // bad starts at 0, so the npos in the clean case shows that the function writes it.
        std::size_t bad = 0;
        EXPECT_EQ(Cp1251FromUtf8(c.utf8, &bad), c.cp1251);
        EXPECT_EQ(bad, c.firstBad);
    }
}

// Utf8Sequence returns the length of the sequence starting at offset at. It returns 0 when the
// sequence is malformed and kIncomplete when the bytes end inside it, and it writes the code point
// only when the sequence is well formed.
TEST(Text, Utf8SequenceEdgeCases) {
    struct Case {
        std::string bytes;
        std::size_t at;
        std::size_t length;  // 0: malformed; kIncomplete: cut short
        char32_t cp;         // when well formed
    };
    const Case cases[] = {
        {"A", 0, 1, U'A'},
        {"\x7F", 0, 1, 0x7F},
        {"ab\xD0\x90", 2, 2, 0x410},  // "А" behind two bytes
        // The smallest and largest value of each length.
        {"\xC2\x80", 0, 2, 0x80},
        {"\xDF\xBF", 0, 2, 0x7FF},
        {"\xE0\xA0\x80", 0, 3, 0x800},
        {"\xEF\xBF\xBF", 0, 3, 0xFFFF},
        {"\xF0\x90\x80\x80", 0, 4, 0x10000},
        {"\xF4\x8F\xBF\xBF", 0, 4, 0x10FFFF},
        // Overlong forms.
        {"\xC0\x80", 0, 0, 0},  // NUL
        {"\xC1\xBF", 0, 0, 0},
        {"\xE0\x9F\xBF", 0, 0, 0},
        {"\xF0\x8F\xBF\xBF", 0, 0, 0},
        // Surrogates, and the values either side of them.
        {"\xED\x9F\xBF", 0, 3, 0xD7FF},
        {"\xED\xA0\x80", 0, 0, 0},
        {"\xED\xBF\xBF", 0, 0, 0},
        {"\xEE\x80\x80", 0, 3, 0xE000},
        // Past U+10FFFF.
        {"\xF4\x90\x80\x80", 0, 0, 0},
        {"\xF7\xBF\xBF\xBF", 0, 0, 0},
        {"\xF8\x88\x80\x80\x80", 0, 0, 0},  // a five-byte lead
        // Stray and invalid bytes.
        {"\x80", 0, 0, 0},
        {"\xBF\x41", 0, 0, 0},
        {"\xFF", 0, 0, 0},
        {"\xD0\x41", 0, 0, 0},  // a lead without its continuation
        // Truncated: the bytes end inside a sequence.
        {"\xD0", 0, kIncomplete, 0},
        {"a\xE2\x82", 1, kIncomplete, 0},
        {"\xF0\x9F\x98", 0, kIncomplete, 0},
        {"\xC0", 0, kIncomplete, 0},  // judged only once whole
        {"\xE2\x41", 0, 0, 0},        // already wrong before the end
    };
    for (const auto& c : cases) {
        // 0xDEAD marks cp as unwritten; it must survive every malformed or cut case.
        char32_t cp = 0xDEAD;
        EXPECT_EQ(Utf8Sequence(c.bytes, c.at, &cp), c.length) << ::testing::PrintToString(c.bytes);
        EXPECT_EQ(cp, c.length == 0 || c.length == kIncomplete ? char32_t {0xDEAD} : c.cp)
            << ::testing::PrintToString(c.bytes);
        // Each well-formed case must re-encode through AppendUtf8 to exactly the bytes from at to
        // the end.
        if (c.length != 0 && c.length != kIncomplete) {
            std::string encoded;
            AppendUtf8(encoded, c.cp);
            EXPECT_EQ(encoded, c.bytes.substr(c.at)) << ::testing::PrintToString(c.bytes);
        }
    }
}

// Every field and every element of each container must start at zero, false or empty.
TEST(TestState, StartsZeroAndEmpty) {
    const TTestState s;
    EXPECT_EQ(s.Level, 0);
    EXPECT_EQ(s.TopicChoice, 0);
    EXPECT_EQ(s.QuestionCount, 0);
    EXPECT_EQ(s.Position, 0);
    EXPECT_EQ(s.RightCount, 0);
    EXPECT_EQ(s.WrongCount, 0);
    EXPECT_EQ(s.SecondsLeft, 0);
    EXPECT_FALSE(s.RadioExamFlag);
    for (const auto& line : s.QuestionLines) EXPECT_TRUE(line.empty());
    for (const auto& set : s.AnswerSets)
        for (const auto& text : set) EXPECT_TRUE(text.empty());
    for (const auto& entry : s.ResultLog) EXPECT_EQ(entry, TResultEntry {});
    for (int n : s.PickedNumbers) EXPECT_EQ(n, 0);
}

// Lines are valid from 1 to 100, picked numbers up to PickedPoolSlot and answer entries up to 5;
// indices outside these throw std::out_of_range. ResultLog[100] does not throw.
TEST(TestState, IndicesOutsideTheArrayThrow) {
    TTestState s;
    EXPECT_THROW(s.QuestionLines[0], std::out_of_range);
    EXPECT_THROW(s.QuestionLines[101], std::out_of_range);
    EXPECT_THROW(s.PickedNumbers[TTestState::PickedPoolSlot + 1], std::out_of_range);
    EXPECT_THROW(s.AnswerSets[1][6], std::out_of_range);
    EXPECT_NO_THROW(s.ResultLog[100]);
}

TEST(LevelCatalogue, RowsAsTheScreensAndProtocolUseThem) {
    struct Row {
        int level;
        const char* choice;
        const char* caption;
        const char* prompt;
        TTopicChooser chooser;
        TCoursePicture picture;
        int pool;
        const char* answers;
        const char* phrase;
    };
    // Level 3 has pool size 0 because its exam draws from the lines its ticked boxes collect, not
    // from a fixed pool.
    const Row rows[] = {
        {1, "Общий диплом оператора ГМССБ", "Общий диплом оператора ГМССБ", " или экзамен", TTopicChooser::TopicList,
         TCoursePicture::Image1, 137, "Ansver1.txt", "на общий диплом оператора ГМССБ"},
        {2, "Ограниченный дилом оператора ГМССБ", "Ограниченный диплом оператора ГМССБ", " или экзамен",
         TTopicChooser::TopicList, TCoursePicture::Image2, 48, "Ansver2.txt", "на ограниченный диплом оператора ГМССБ"},
        {3, "Диплом оператора радиотелефониста",
         "Операторы радиотелефонисты малых (неконвенционных) судов прибрежного плавания",
         " или все изученные темы для экзамена", TTopicChooser::TopicBoxes, TCoursePicture::Image3, 0, "Ansver3.txt",
         "на диплом оператора радио телефониста"},
    };
    for (const auto& r : rows) {
        const TLevelInfo& info = LevelInfo(r.level);
        EXPECT_EQ(info.LevelNumber, r.level);
        EXPECT_EQ(info.ChoiceText, Cp(r.choice));
        EXPECT_EQ(info.CourseCaption, Cp(r.caption));
        EXPECT_EQ(info.CoursePrompt, Cp(r.prompt));
        EXPECT_EQ(info.TopicChooser, r.chooser);
        EXPECT_EQ(info.CoursePicture, r.picture);
        EXPECT_EQ(info.ExamPoolSize, r.pool);
        EXPECT_EQ(info.AnswerFileName, r.answers);
        EXPECT_EQ(info.ProtocolPhrase, Cp(r.phrase));
    }
    // Only levels 1 to 3 exist; 0 and 4 throw.
    EXPECT_THROW(LevelInfo(0), std::out_of_range);
    EXPECT_THROW(LevelInfo(4), std::out_of_range);
    // The question file comes first, then the answer files in level order.
    EXPECT_EQ(BankFiles(), (std::array<std::string, 4> {"Question.txt", "Ansver1.txt", "Ansver2.txt", "Ansver3.txt"}));
    EXPECT_EQ(QuestionFileName(), "Question.txt");
    EXPECT_EQ(CoursePromptFirstLine(), Cp(" Выберите тему для закрепления материала"));
}

TEST(LevelCatalogue, TopicListAndLetteredBoxes) {
    const auto& items = TopicListItems();
    // The list is indexed from 0, so items[3] is topic 4. items[10], "Экзамен", is the exam entry
    // that topic index 10 starts.
    EXPECT_EQ(items[3], Cp("4   Информация по безопасности мореплавания "));  // trailing space kept
    EXPECT_EQ(items[8], Cp("9   Цифровой изберательный вызов"));
    EXPECT_EQ(items[9], Cp("10 Документация"));
    EXPECT_EQ(items[10], Cp("Экзамен"));

    // The byte values run from 192 to 203 without 201, the code page byte of Й, matching kLetters
    // in SelectionTest.
    const unsigned char letters[] = {192, 193, 194, 195, 196, 197, 198, 199, 200, 202, 203};
    const auto& boxes = TopicBoxes();
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        // Letter is a single code page byte, so it can be compared with the caption's first byte.
        EXPECT_EQ(static_cast<unsigned char>(boxes[b].Letter), letters[b]) << "box " << b + 1;
        // The caption starts with the box's letter.
        EXPECT_EQ(boxes[b].Caption[0], boxes[b].Letter);
    }
    // Captions are compared whole, spacing included; box 11's caption has two spaces after the
    // period.
    EXPECT_EQ(boxes[4].Caption, Cp("Д. Общие принципы и основные особенности МПСС (INMARSAT-C)"));
    EXPECT_EQ(boxes[10].Caption, Cp("Л.  Использование ЦИВ в КВ диапазоне"));
}

TEST(QuestionView, StartValues) {
    const TQuestionView v;
    EXPECT_EQ(v.QuestionText(), "");
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(v.OptionText(k), "");
    EXPECT_FALSE(v.OptionsEnabled());
    EXPECT_EQ(v.Indicator(), TIndicator::Neutral);
    // Right and wrong start as "0", while the total stays empty until a start sets it.
    EXPECT_EQ(v.RightText(), "0");
    EXPECT_EQ(v.WrongText(), "0");
    EXPECT_EQ(v.TotalText(), "");
    EXPECT_EQ(v.SecondsText(), "60");
    EXPECT_EQ(v.AdvanceCaption(), Cp("Вперед"));
    EXPECT_TRUE(v.AdvanceEnabled());
    EXPECT_FALSE(v.EndButtonsVisible());
    // Options are numbered 1 to 4, so 5 throws.
    EXPECT_THROW(v.OptionText(5), std::out_of_range);
}

// Each setter fires its own field's notification exactly once, in call order.
TEST(QuestionView, EverySetterNotifiesItsField) {
    TQuestionView v;
    std::vector<TViewField> seen;
    // Subscribe returns the id that Unsubscribe takes.
    const int id = v.Subscribe([&](TViewField f) { seen.push_back(f); });
    v.SetQuestionText("q");
    v.SetOptionText(3, "o");
    v.SetOptionsEnabled(false);  // unchanged values notify too
    v.SetIndicator(TIndicator::Wrong);
    v.SetRightText("1");
    v.SetWrongText("2");
    v.SetTotalText("3");
    v.SetSecondsText("09");
    v.SetAdvanceCaption("x");
    v.SetAdvanceEnabled(false);
    v.SetEndButtonsVisible(true);
    const std::vector<TViewField> expected = {
        TViewField::QuestionText,   TViewField::OptionText,     TViewField::OptionsEnabled,   TViewField::Indicator,
        TViewField::RightText,      TViewField::WrongText,      TViewField::TotalText,        TViewField::SecondsText,
        TViewField::AdvanceCaption, TViewField::AdvanceEnabled, TViewField::EndButtonsVisible};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(v.OptionText(3), "o");
    EXPECT_EQ(v.SecondsText(), "09");

    v.Unsubscribe(id);
    v.SetQuestionText("r");
    // After Unsubscribe the callback no longer runs, so the count stays at eleven.
    EXPECT_EQ(seen.size(), expected.size());
}

}  // namespace
}  // namespace gmdss
