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
    const Case cases[] = {
        {"А", "\xC0"}, {"Й", "\xC9"}, {"я", "\xFF"}, {"Ё", "\xA8"}, {"ё", "\xB8"},
        {"№", "\xB9"}, {"—", "\x97"}, {"€", "\x88"}, {"«»", "\xAB\xBB"}, {"Ansver1.txt", "Ansver1.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp(c.utf8), c.cp1251) << c.utf8;
        EXPECT_EQ(Utf8FromCp1251(c.cp1251), c.utf8) << c.utf8;
    }
    EXPECT_EQ(Utf8FromCp1251("\x98"), "\xEF\xBF\xBD");
}

TEST(Text, UnmappableAndMalformedBecomeQuestionMarks) {
    struct Case {
        std::string utf8;
        std::string cp1251;
        std::size_t firstBad;
    };
    const Case cases[] = {
        {"ab", "ab", std::string::npos},
        {"a\xE4\xB8\xAD" "b", "a?b", 1},        // a CJK character
        {"Я\xFF" "b", "\xDF?b", 2},             // a stray byte
        {"\xD0", "?", 0},                       // a cut sequence
        {"\xC0\x80", "??", 0},                  // an overlong NUL
        {"x\xED\xA0\x80", "x???", 1},           // a surrogate, byte by byte
    };
    for (const auto& c : cases) {
        std::size_t bad = 0;
        EXPECT_EQ(Cp1251FromUtf8(c.utf8, &bad), c.cp1251);
        EXPECT_EQ(bad, c.firstBad);
    }
}

TEST(Text, IntToStrIsPlainDecimal) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(7), "7");
    EXPECT_EQ(IntToStr(137), "137");
    EXPECT_EQ(IntToStr(-1), "-1");
    EXPECT_EQ(IntToStr(-9223372036854775807LL - 1), "-9223372036854775808");
}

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
    for (const auto& entry : s.ResultLog) EXPECT_EQ(entry, TResultEntry{});
    for (int n : s.PickedNumbers) EXPECT_EQ(n, 0);
}

TEST(TestState, IndicesOutsideTheArrayThrow) {
    TTestState s;
    EXPECT_THROW(s.QuestionLines[0], std::out_of_range);
    EXPECT_THROW(s.QuestionLines[101], std::out_of_range);
    EXPECT_THROW(s.PickedNumbers[14], std::out_of_range);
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
    const Row rows[] = {
        {1, "Общий диплом оператора ГМССБ", "Общий диплом оператора ГМССБ", " или экзамен",
         TTopicChooser::TopicList, TCoursePicture::Image1, 137, "Ansver1.txt", "на общий диплом оператора ГМССБ"},
        {2, "Ограниченный дилом оператора ГМССБ", "Ограниченный диплом оператора ГМССБ", " или экзамен",
         TTopicChooser::TopicList, TCoursePicture::Image2, 48, "Ansver2.txt",
         "на ограниченный диплом оператора ГМССБ"},
        {3, "Диплом оператора радиотелефониста",
         "Операторы радиотелефонисты малых (неконвенционных) судов прибрежного плавания",
         " или все изученные темы для экзамена", TTopicChooser::TopicBoxes, TCoursePicture::Image3, 0,
         "Ansver3.txt", "на диплом оператора радио телефониста"},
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
    EXPECT_THROW(LevelInfo(0), std::out_of_range);
    EXPECT_THROW(LevelInfo(4), std::out_of_range);
    EXPECT_EQ(BankFiles(), (std::array<std::string, 4>{"Question.txt", "Ansver1.txt", "Ansver2.txt", "Ansver3.txt"}));
    EXPECT_EQ(QuestionFileName(), "Question.txt");
    EXPECT_EQ(CoursePromptFirstLine(), Cp(" Выберите тему для закрепления материала"));
}

TEST(LevelCatalogue, TopicListAndLetteredBoxes) {
    const auto& items = TopicListItems();
    EXPECT_EQ(items[3], Cp("4   Информация по безопасности мореплавания "));  // trailing space kept
    EXPECT_EQ(items[8], Cp("9   Цифровой изберательный вызов"));
    EXPECT_EQ(items[9], Cp("10 Документация"));
    EXPECT_EQ(items[10], Cp("Экзамен"));

    const unsigned char letters[] = {192, 193, 194, 195, 196, 197, 198, 199, 200, 202, 203};
    const auto& boxes = TopicBoxes();
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        EXPECT_EQ(static_cast<unsigned char>(boxes[b].Letter), letters[b]) << "box " << b + 1;
        // The caption starts with the box's letter.
        EXPECT_EQ(boxes[b].Caption[0], boxes[b].Letter);
    }
    EXPECT_EQ(boxes[4].Caption, Cp("Д. Общие принципы и основные особенности МПСС (INMARSAT-C)"));
    EXPECT_EQ(boxes[10].Caption, Cp("Л.  Использование ЦИВ в КВ диапазоне"));
}

TEST(QuestionView, StartValues) {
    const TQuestionView v;
    EXPECT_EQ(v.QuestionText(), "");
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(v.OptionText(k), "");
    EXPECT_FALSE(v.OptionsEnabled());
    EXPECT_EQ(v.Indicator(), TIndicator::Neutral);
    EXPECT_EQ(v.RightText(), "0");
    EXPECT_EQ(v.WrongText(), "0");
    EXPECT_EQ(v.TotalText(), "");
    EXPECT_EQ(v.SecondsText(), "60");
    EXPECT_EQ(v.AdvanceCaption(), Cp("Вперед"));
    EXPECT_TRUE(v.AdvanceEnabled());
    EXPECT_FALSE(v.EndButtonsVisible());
    EXPECT_THROW(v.OptionText(5), std::out_of_range);
}

TEST(QuestionView, EverySetterNotifiesItsField) {
    TQuestionView v;
    std::vector<TViewField> seen;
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
        TViewField::QuestionText, TViewField::OptionText, TViewField::OptionsEnabled, TViewField::Indicator,
        TViewField::RightText, TViewField::WrongText, TViewField::TotalText, TViewField::SecondsText,
        TViewField::AdvanceCaption, TViewField::AdvanceEnabled, TViewField::EndButtonsVisible};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(v.OptionText(3), "o");
    EXPECT_EQ(v.SecondsText(), "09");

    v.Unsubscribe(id);
    v.SetQuestionText("r");
    EXPECT_EQ(seen.size(), expected.size());
}

}  // namespace
}  // namespace gmdss
