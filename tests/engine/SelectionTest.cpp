// Question selection: topic tests and exams of the diploma levels, the
// lettered topics of level 3, the radiotelephone exam, and file failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "Errors.h"

namespace gmdss::testing {
namespace {

// The letters of the eleven boxes, in box order (no Й).
const std::vector<std::string> kLetters = {"А", "Б", "В", "Г", "Д", "Е", "Ж", "З", "И", "К", "Л"};

// Takes the vector by value, so the caller's vector keeps its order. Sorting lets two option lists
// compare equal whatever order they came in.
std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Entries 1 to 4 are compared as a sorted set, so the test accepts the options in any order. Entry
// 5 is compared as it stands in ExpectQuestion.
std::vector<std::string> OptionsOf(const TAnswerSet& set) { return Sorted({set[1], set[2], set[3], set[4]}); }

// Each test writes bank and answer files into the fixture's directory and starts a selection on
// the fixture's engine. It then checks the engine state, the view and the screens against the
// lines it wrote.
class Selection : public EngineFixture {
protected:
    // Levels 1 (137 questions) and 2 (48), interleaved; topic = number % 10.
    void WriteDiplomaBank(int skipLevel1Number = 0) {
        // One pass builds the bank with both levels mixed, so each level's search has to step over
        // the other level's lines.
        std::vector<std::string> bank, answers1, answers2;
        for (int n = 1; n <= 144; ++n) {
            // A skip number of 0 matches no n, so the default keeps all 137 level 1 lines.
            if (n <= 137 && n != skipLevel1Number) bank.push_back(DiplomaLine(1, n));
            // Every third n adds level 2 line n/3. For example, n = 3 puts 2-1 right after 1-3,
            // and n = 144 gives 2-48, which comes after the last level 1 line.
            if (n % 3 == 0) bank.push_back(DiplomaLine(2, n / 3));
            // Answer entries are written for all 137 numbers, the skipped one included, so only
            // the bank lacks that question.
            if (n <= 137)
                for (auto& l : AnswerEntry("1-", n)) answers1.push_back(l);
            if (n <= 48)
                for (auto& l : AnswerEntry("2-", n)) answers2.push_back(l);
        }
        // The lines go through CpLines, so the files hold code page bytes. ExpectQuestion compares
        // against Cp of the same text.
        dir.Write("Question.txt", CpLines(bank));
        dir.Write("Ansver1.txt", CpLines(answers1));
        dir.Write("Ansver2.txt", CpLines(answers2));
    }
    // The topic field is the last digit of the number. For example, n = 23 gives topic "3" and n =
    // 40 gives "0", which is the digit topic 10 lines carry.
    static std::string DiplomaLine(int level, int n) {
        const std::string digit = std::to_string(level);
        return BankLine(digit, std::to_string(n % 10), n, "Вопрос " + digit + "-" + std::to_string(n));
    }
    // The level argument lets a lettered line carry another level digit, as
    // LetteredLineOfAnotherLevelDigit needs.
    static std::string LetterLine(int n, const std::string& letter, const std::string& level = "3") {
        return BankLine(level, letter, n, "Вопрос 3-" + std::to_string(n));
    }
    // `count` level-3 lines, numbered from 1, letters cycling through the boxes.
    void WriteLetterBank(int count, std::vector<std::string> extra = {}) {
        std::vector<std::string> bank, answers;
        for (int n = 1; n <= count; ++n) {
            // Letter n % 11 picks the box: n = 1 gives Б, n = 11 gives А and n = 60 gives Е.
            // Within 60 lines, box 1 holds 11 to 55 (five lines) and box 2 holds 1 to 56 (six
            // lines).
            bank.push_back(LetterLine(n, kLetters[static_cast<std::size_t>(n % 11)]));
            // Each numbered line gets its entry in Ansver3.txt; lines passed in extra get none.
            for (auto& l : AnswerEntry("3-", n)) answers.push_back(l);
        }
        for (auto& l : extra) bank.push_back(l);
        dir.Write("Question.txt", CpLines(bank));
        dir.Write("Ansver3.txt", CpLines(answers));
    }
    // Checks that entry k holds the bank line of `number` and its answers.
    void ExpectQuestion(int k, const std::string& utf8Line, const std::string& tag, int number) {
        // QuestionLines and AnswerSets are indexed from 1, so k is the position in the selection,
        // not a vector index.
        EXPECT_EQ(engine.State().QuestionLines[k], Cp(utf8Line)) << "entry " << k;
        const TAnswerSet want = AnswersOf(tag, number);
        EXPECT_EQ(OptionsOf(engine.State().AnswerSets[k]), OptionsOf(want)) << "entry " << k;
        // Unlike the four options, entry 5 must match in place.
        EXPECT_EQ(engine.State().AnswerSets[k][5], want[5]) << "entry " << k;
    }
    void ExpectEmptyFrom(int first) {
        // Runs through MaxQuestions inclusive because entries are numbered from 1. Both the line
        // and the whole answer set must be empty.
        for (int k = first; k <= MaxQuestions; ++k) {
            EXPECT_EQ(engine.State().QuestionLines[k], "") << "entry " << k;
            EXPECT_EQ(engine.State().AnswerSets[k], TAnswerSet {}) << "entry " << k;
        }
    }
    // Checks the state every successful start leaves: the question screen replaces the course
    // screen, position is 1 and no answers are counted. It also checks for 60 seconds, a total
    // equal to the count, and an enabled "Старт" button with the options still disabled.
    void ExpectHandedOver(bool radioExam) {
        EXPECT_TRUE(screens.QuestionVisible);
        EXPECT_FALSE(screens.CourseVisible);
        // Topic tests pass false here and radio exams pass true.
        EXPECT_EQ(engine.State().RadioExamFlag, radioExam);
        EXPECT_EQ(engine.State().Position, 1);
        EXPECT_EQ(engine.State().RightCount, 0);
        EXPECT_EQ(engine.State().WrongCount, 0);
        EXPECT_EQ(engine.State().SecondsLeft, 60);
        EXPECT_EQ(engine.View().TotalText(), std::to_string(engine.State().QuestionCount));
        EXPECT_EQ(engine.View().AdvanceCaption(), Cp("Старт"));
        EXPECT_TRUE(engine.View().AdvanceEnabled());
        EXPECT_FALSE(engine.View().OptionsEnabled());
        EXPECT_FALSE(engine.View().EndButtonsVisible());
    }
    // Puts the screens back to the course-screen state before a start, so a start that does not
    // switch screens leaves them this way.
    void ResetScreens() {
        screens.QuestionVisible = false;
        screens.CourseVisible = true;
    }
};

// TopicChoice is topicIndex + 1, except that index 9 gives 0, the digit its lines carry. At level
// 1, topic 3 selects 3, 13, ..., 133, which is fourteen lines.
TEST_F(Selection, TopicTestTakesTheTopicLinesOfTheLevel) {
    WriteDiplomaBank();
    struct Case {
        int levelIndex, topicIndex, topicChoice, poolSize;
    };
    // Topic 10 looks for "0" and is kept as 0; level 2 lines stand between
    // the level 1 lines and are skipped at level 1, and the other way round.
    const Case cases[] = {{0, 2, 3, 137}, {1, 2, 3, 48}, {0, 9, 0, 137}, {1, 0, 1, 48}};
    for (const auto& c : cases) {
        // Reset before each case, so ExpectHandedOver sees the switch of this start and not of the
        // one before.
        ResetScreens();
        engine.StartTopicTest(c.levelIndex, c.topicIndex, {});
        const int level = c.levelIndex + 1;
        EXPECT_EQ(engine.State().Level, level);
        EXPECT_EQ(engine.State().TopicChoice, c.topicChoice);
        int k = 0;
        // Expected entries follow bank order: the first line whose number ends in the choice is
        // entry 1, and so on. At level 2, topic 3 gives 3, 13, 23, 33 and 43.
        for (int n = 1; n <= c.poolSize; ++n) {
            if (n % 10 == c.topicChoice) ExpectQuestion(++k, DiplomaLine(level, n), std::to_string(level) + "-", n);
        }
        // QuestionCount equals the number of matching lines, and every entry past it stays empty.
        EXPECT_EQ(engine.State().QuestionCount, k);
        ExpectEmptyFrom(k + 1);
        ExpectHandedOver(false);
    }
}

// The review takes the asked codes of its level that the bank still has, in
// the order asked, at most the limit; step by step, no report.
TEST_F(Selection, ReviewTakesTheAskedCodesTheBankStillHasInTheirOrder) {
    WriteDiplomaBank(20);  // level 1 without question 20
    const std::vector<std::string> codes = {"1-7-017", "1-0-020", "2-3-003", "1-3-003", "1-5-105", "1-1-001"};
    ResetScreens();
    // The last argument is the refusal text; it comes back as the exception message when no code
    // is found.
    engine.StartReviewTest(0, codes, 3, "nothing");
    EXPECT_EQ(engine.State().Level, 1);
    EXPECT_EQ(engine.State().TopicChoice, ReviewChoice);
    // 020 is gone, 2-3-003 is of level 2, and the limit leaves out 001.
    EXPECT_EQ(engine.State().QuestionCount, 3);
    ExpectQuestion(1, DiplomaLine(1, 17), "1-", 17);
    ExpectQuestion(2, DiplomaLine(1, 3), "1-", 3);
    ExpectQuestion(3, DiplomaLine(1, 105), "1-", 105);
    ExpectEmptyFrom(4);
    ExpectHandedOver(false);

    // None of them in the bank: the notice, and the course screen stays.
    ResetScreens();
    // The bank does have level 2 number 20, but under topic 0. Because 2-9-020 names topic 9, it
    // is not found, and neither is the level 1 code.
    try {
        engine.StartReviewTest(1, {"2-9-020", "1-7-017"}, 20, "nothing");
        ADD_FAILURE() << "no refusal";
    } catch (const EExamRefused& e) {
        EXPECT_STREQ(e.what(), "nothing");
    }
    // A refused start still sets Level and empties the selection, yet the course screen stays
    // shown.
    EXPECT_EQ(engine.State().Level, 2);
    ExpectEmptyFrom(1);
    EXPECT_TRUE(screens.CourseVisible);
}

TEST_F(Selection, TopicTestKeepsTheFirstHundredLines) {
    // All 150 lines are level 1, topic 5, so topic index 4 matches every one of them.
    std::vector<std::string> bank, answers;
    for (int n = 1; n <= 150; ++n) {
        bank.push_back(BankLine("1", "5", n, "Вопрос " + std::to_string(n)));
        for (auto& l : AnswerEntry("", n)) answers.push_back(l);
    }
    dir.Write("Question.txt", CpLines(bank));
    dir.Write("Ansver1.txt", CpLines(answers));
    engine.StartTopicTest(0, 4, {});
    // The selection stops at the first 100 matching lines in bank order.
    EXPECT_EQ(engine.State().QuestionCount, 100);
    // bank holds the UTF-8 text, which ExpectQuestion converts. The empty tag matches how these
    // answer entries were written.
    for (int k = 1; k <= 100; ++k) ExpectQuestion(k, bank[static_cast<std::size_t>(k - 1)], "", k);
}

// The level digit is the first byte and the topic the third. "1-" and "13" are too short to have a
// third byte and are passed over, while "1-3" and "1-3-00" are taken although their number field
// is short.
TEST_F(Selection, ShortLinesMatchOnlyWithWholeFields) {
    // CP1251 bytes as they stand; positions 2, 4 and 8 may hold anything.
    const std::vector<std::string> bank = {
        "1-3",
        "1-",
        "",
        "13",
        "1-3-00",
        "1 3 007 q",
        "1\xDF"
        "3\xDF"
        "008\xDF"
        "q",
        "2-3-009 q",
        "1-4-010 q",
    };
    std::string bytes;
    // The bytes are joined with CR LF and written without conversion, so the 0xDF separators reach
    // the engine as they stand.
    for (const auto& l : bank) bytes += l + "\r\n";
    dir.Write("Question.txt", bytes);
    // The answer file is empty; only the question lines are checked in this test.
    dir.Write("Ansver1.txt", "");
    engine.StartTopicTest(0, 2, {});
    // Entries 5 and 6 are compared as raw bytes, not through Cp, because they were written raw.
    const std::vector<std::string> want = {"1-3", "1-3-00", bank[5], bank[6]};
    EXPECT_EQ(engine.State().QuestionCount, 4);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(engine.State().QuestionLines[k], want[static_cast<std::size_t>(k - 1)]);
    ExpectEmptyFrom(5);
}

// Topic index 10 is the exam: TopicChoice becomes 11, and twelve numbers are drawn from 1 to the
// level's ExamPoolSize (137 or 48). That pool size is kept in the pool slot.
TEST_F(Selection, DiplomaExamDrawsTwelveNumbersOfThePool) {
    WriteDiplomaBank();
    for (int levelIndex : {0, 1}) {
        const int level = levelIndex + 1;
        const int pool = LevelInfo(level).ExamPoolSize;
        // Four clock readings from 0 to 86399999, the last millisecond of a day. Each gives its
        // own draw, which must keep the same rules.
        for (std::int64_t ms : {0, 1, 45296789, 86399999}) {
            clock.Ms = ms;
            ResetScreens();
            engine.StartTopicTest(levelIndex, 10, {});
            const auto& picked = engine.State().PickedNumbers;
            EXPECT_EQ(engine.State().TopicChoice, 11);
            EXPECT_EQ(engine.State().QuestionCount, 12);
            EXPECT_EQ(picked[TTestState::PickedPoolSlot], pool);
            for (int k = 1; k <= 12; ++k) {
                EXPECT_GE(picked[k], 1);
                EXPECT_LE(picked[k], pool);
                if (k > 1) {
                    // Strictly ascending implies twelve distinct numbers, and the questions are
                    // taken in that ascending order.
                    EXPECT_LT(picked[k - 1], picked[k]) << "distinct and ascending";
                }
                // Entry k is the bank line whose number is picked[k]. The picks are question
                // numbers, not positions among the mixed-level bank lines.
                ExpectQuestion(k, DiplomaLine(level, picked[k]), std::to_string(level) + "-", picked[k]);
            }
            ExpectEmptyFrom(13);
            ExpectHandedOver(false);
        }
    }
}

// The draw depends on the clock reading: equal milliseconds give the same array, and 5000 against
// 5001 give a different one.
TEST_F(Selection, SameMillisecondSameDraw) {
    auto draw = [&](std::int64_t ms) {
        clock.Ms = ms;
        TEngineTestAccess::DrawExamNumbers(engine, 137);
        return engine.State().PickedNumbers;
    };
    EXPECT_EQ(draw(5000), draw(5000));
    EXPECT_NE(draw(5000), draw(5001));
    // A pool of 11 cannot supply twelve distinct numbers, so the draw throws instead of returning.
    EXPECT_THROW(TEngineTestAccess::DrawExamNumbers(engine, 11), std::invalid_argument);
}

TEST_F(Selection, DrawnNumberMissingFromTheBank) {
    // clock.Ms is not changed between this draw and the start, so the start draws the same twelve
    // numbers, as the check after it confirms.
    TEngineTestAccess::DrawExamNumbers(engine, 137);  // same millisecond as the start below
    const auto picked = engine.State().PickedNumbers;
    // The bank lacks the fifth drawn number, but its answer entry is still written.
    WriteDiplomaBank(picked[5]);
    engine.StartTopicTest(0, 10, {});
    EXPECT_EQ(engine.State().PickedNumbers, picked);
    // That number and every larger one are not found, yet the exam has 12.
    for (int k = 1; k <= 4; ++k) ExpectQuestion(k, DiplomaLine(1, picked[k]), "1-", picked[k]);
    ExpectEmptyFrom(5);
    // QuestionCount keeps the twelve drawn, not the four lines found, and the total text shows 12.
    EXPECT_EQ(engine.State().QuestionCount, 12);
    EXPECT_EQ(engine.View().TotalText(), "12");
}

// The four question lines carry numbers 3, 13, 23 and 33. Each case writes a different answer file
// and checks which questions received answers.
TEST_F(Selection, AnswerLookupFaults) {
    // Four selected questions, numbers 3, 13, 23 and 33 of level 1.
    const int numbers[] = {3, 13, 23, 33};
    // Builds answer-file lines from AnswerEntry for the given numbers, in the order given.
    auto entries = [](std::initializer_list<int> ns) {
        std::vector<std::string> v;
        for (int n : ns)
            for (auto& l : AnswerEntry("", n)) v.push_back(l);
        return v;
    };
    struct Case {
        const char* name;
        std::vector<std::string> file;
        int found;  // questions 1..found get their answers
    };
    std::vector<std::string> spaced = entries({3, 13});
    // Only the number line of 23 appears, with a space after it and no answer lines.
    spaced.push_back("023 ");
    for (auto& l : entries({33})) spaced.push_back(l);
    std::vector<std::string> swapped = entries({3, 23, 13, 33});
    // Every faulty case finds 2 or 0: once a question is not found, the later ones get nothing
    // either. This fits one forward read of the file, in which an unfound number reads on to its
    // end.
    const std::vector<Case> cases = {
        {"complete", entries({3, 13, 23, 33}), 4},
        {"third entry missing", entries({3, 13, 33}), 2},
        {"trailing space after the number", spaced, 2},
        {"entry before the one of the question before it", swapped, 2},
        {"no entries at all", {}, 0},
    };
    for (const auto& c : cases) {
        // ClearSelection empties the previous case's answers before the lines are set again.
        TEngineTestAccess::ClearSelection(engine);
        state.Level = 1;
        // The lines are set directly in the state, so only the answer loading is exercised.
        for (int k = 1; k <= 4; ++k) state.QuestionLines[k] = Cp(BankLine("1", "3", numbers[k - 1], "Q"));
        dir.Write("Ansver1.txt", CpLines(c.file));
        TEngineTestAccess::LoadAnswerSets(engine, "Ansver1.txt", 100, true);
        for (int k = 1; k <= 4; ++k) {
            // Questions past found must hold a wholly empty answer set.
            const TAnswerSet want = k <= c.found ? AnswersOf("", numbers[k - 1]) : TAnswerSet {};
            EXPECT_EQ(engine.State().AnswerSets[k], want) << c.name << ", question " << k;
        }
    }
}

TEST_F(Selection, AnswerFileEndingInsideAnEntry) {
    // The lines missing at the end read as empty strings.
    TAnswerSet twoLines;
    // Only entries 1 and 2 hold text; every other entry is expected empty.
    twoLines[1] = "a";
    twoLines[2] = "b";
    // The first file ends after "b" without CR LF. In the second, byte 26 cuts the text after "b",
    // so c, d and e are never read. The third has only the number line.
    const std::pair<std::string, TAnswerSet> cases[] = {
        {"007\r\na\r\nb", twoLines},
        {"007\r\na\r\nb\x1A"
         "c\r\nd\r\ne\r\n",
         twoLines},
        {"007", TAnswerSet {}},
    };
    for (const auto& [bytes, want] : cases) {
        TEngineTestAccess::ClearSelection(engine);
        state.Level = 1;
        // Question 7 of level 1, topic 1; only its answers are read.
        state.QuestionLines[1] = BankLine("1", "1", 7, "Q");
        dir.Write("Ansver1.txt", bytes);
        TEngineTestAccess::LoadAnswerSets(engine, "Ansver1.txt", 100, true);
        EXPECT_EQ(engine.State().AnswerSets[1], want) << bytes;
    }
}

// An empty bank still hands over a run with zero questions, and the total shows "0".
TEST_F(Selection, EmptyBankGivesNoQuestions) {
    dir.Write("Question.txt", "");
    dir.Write("Ansver1.txt", "");
    engine.StartTopicTest(0, 0, {});
    EXPECT_EQ(engine.State().QuestionCount, 0);
    ExpectHandedOver(false);
    EXPECT_EQ(engine.View().TotalText(), "0");
}

// Every test start reads the question file and then the level's answer
// file whole into the bank's digest, a byte 26 and what follows it too,
// however few lines the selection needs; the fingerprint is the digest's
// first twelve digits. Without a digest there is none.
TEST_F(Selection, EveryTestStartDigestsTheQuestionAndAnswerFilesWhole) {
    // Appends every byte it is given to the caller's string. It reports a fixed sixteen-character
    // hex text followed by the byte count.
    struct TRecorder : IDigest {
        // Clearing in the constructor means the string holds only what the latest digest received.
        explicit TRecorder(std::string& bytes) : Bytes(bytes) { Bytes.clear(); }
        void Add(std::string_view bytes) override { Bytes.append(bytes); }
        // The first twelve characters never depend on the byte count, so every start expects the
        // same fingerprint.
        std::string Hex() override { return "0123456789abcdef" + std::to_string(Bytes.size()); }
        std::string& Bytes;
    };
    std::string digested;
    const auto start = [&](const std::function<void()>& begin, const std::string& answerFile) {
        // The factory makes a fresh recorder for each digest, writing into digested by reference.
        engine.MakeDigest = [&digested] { return std::make_unique<TRecorder>(digested); };
        begin();
        // The question file comes first, then the level's answer file, each read whole.
        EXPECT_EQ(digested, dir.Read("Question.txt") + dir.Read(answerFile)) << answerFile;
        EXPECT_EQ(engine.State().BankFingerprint, "0123456789ab");
        // With no factory, the same start leaves the fingerprint empty, replacing the value just
        // set.
        engine.MakeDigest = nullptr;
        begin();
        EXPECT_EQ(engine.State().BankFingerprint, "");
    };
    WriteDiplomaBank();
    // Byte 26 and text after it are appended to the question file; the expected digest then shows
    // that those bytes are read too.
    dir.Write("Question.txt", dir.Read("Question.txt") + "\x1A" + "after the end");
    start([&] { engine.StartTopicTest(0, 2, {}); }, "Ansver1.txt");
    // Level index 1 with topic 10 is the level 2 exam, which reads Ansver2.txt.
    start([&] { engine.StartTopicTest(1, 10, {}); }, "Ansver2.txt");  // the exam
    start([&] { engine.StartReviewTest(0, {"1-1-001"}, 5, "nothing"); }, "Ansver1.txt");
    // The letter bank replaces Question.txt and writes Ansver3.txt for the level 3 starts.
    WriteLetterBank(30);
    start([&] { engine.StartTopicTest(2, 0, Ticks({1, 2})); }, "Ansver3.txt");
    // All eleven boxes of 30 lines collect 30 lines, more than the twelve the radio exam needs.
    start([&] { engine.StartRadioExam(2, Ticks({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})); }, "Ansver3.txt");
}

TEST_F(Selection, ClearSelectionEmptiesEverythingButThePoolSize) {
    // Every entry and answer is given text, so an empty result shows the clear reached all 100.
    for (int k = 1; k <= 100; ++k) {
        state.QuestionLines[k] = "line";
        for (int e = 1; e <= 5; ++e) state.AnswerSets[k][e] = "x";
    }
    // k + 1 puts a non-zero value in every slot and makes the pool slot's value known.
    for (int k = 1; k <= TTestState::PickedPoolSlot; ++k) state.PickedNumbers[k] = k + 1;
    TEngineTestAccess::ClearSelection(engine);
    ExpectEmptyFrom(1);
    for (int k = 1; k <= 12; ++k) EXPECT_EQ(engine.State().PickedNumbers[k], 0);
    // The pool slot keeps PickedPoolSlot + 1 through the clear, while slots 1 to 12 return to 0.
    EXPECT_EQ(engine.State().PickedNumbers[TTestState::PickedPoolSlot], TTestState::PickedPoolSlot + 1);
}

// Numbers are padded with zeros to three digits, the form the bank codes such as 1-7-017 use.
TEST(FormatQuestionNumber, ThreeDigits) {
    const std::pair<int, const char*> cases[] = {{1, "001"},  {7, "007"},   {10, "010"},  {42, "042"},
                                                 {99, "099"}, {100, "100"}, {137, "137"}, {999, "999"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(TEngine::FormatQuestionNumber(n), text);
}

// Draw(n) returns a value from 0 to n - 1: Draw(0) throws, and Draw(1) always gives 0.
TEST(Random, DrawsStayInRangeAndSpreadEvenly) {
    TRandom random;
    random.Seed(0);
    EXPECT_THROW(random.Draw(0), std::invalid_argument);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(random.Draw(1), 0);
    int counts[3] = {};
    for (int i = 0; i < 30000; ++i) {
        const int v = random.Draw(3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        ++counts[v];
    }
    // Each value is expected 10000 times in 30000 draws. The standard deviation is sqrt(30000 ×
    // 1/3 × 2/3) ≈ 82, so 500 allows about six of them.
    for (int c : counts) EXPECT_NEAR(c, 10000, 500);
    // The largest pools still come out whole.
    random.Seed(1);
    for (int i = 0; i < 1000; ++i) {
        // 2147483647 is the largest 32-bit int; a thousand draws from it must never come out
        // negative.
        const int v = random.Draw(2147483647);
        ASSERT_GE(v, 0);
    }
}

// ---- Level 3 --------------------------------------------------------------

TEST_F(Selection, TickedLettersSelectTheirLines) {
    // A line with Й never answers to И or К.
    WriteLetterBank(60, {LetterLine(99, "Й")});
    struct Case {
        std::vector<int> boxes;
    };
    // The cases are box 11 alone, the boxes И and К on either side of the absent Й, all eleven
    // boxes, and none, which selects nothing.
    const Case cases[] = {{{11}}, {{9, 10}}, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}, {{}}};
    for (const auto& c : cases) {
        TTopicTicks ticks {};
        std::set<std::string> letters;
        for (int b : c.boxes) {
            // Boxes are numbered 1 to 11, while ticks are indexed from 0.
            ticks[static_cast<std::size_t>(b - 1)] = true;
            letters.insert(kLetters[static_cast<std::size_t>(b - 1)]);
        }
        ResetScreens();
        // Level index 2 is level 3. With boxes ticked, topic index 10 gives TopicChoice 11.
        engine.StartTopicTest(2, 10, ticks);
        int k = 0;
        for (int n = 1; n <= 60; ++n) {
            if (letters.count(kLetters[static_cast<std::size_t>(n % 11)]))
                ExpectQuestion(++k, LetterLine(n, kLetters[static_cast<std::size_t>(n % 11)]), "3-", n);
        }
        EXPECT_EQ(engine.State().QuestionCount, k);
        ExpectEmptyFrom(k + 1);
        EXPECT_EQ(engine.State().Level, 3);
        EXPECT_EQ(engine.State().TopicChoice, 11);
        ExpectHandedOver(false);
    }
}

TEST_F(Selection, LetteredLinesStopAtAHundred) {
    // 130 lines over all boxes; the selection stops at the first 100 in bank order.
    WriteLetterBank(130);
    engine.StartTopicTest(2, 10, Ticks({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(engine.State().QuestionCount, 100);
    for (int n = 1; n <= 100; ++n)
        ExpectQuestion(n, LetterLine(n, kLetters[static_cast<std::size_t>(n % 11)]), "3-", n);
}

TEST_F(Selection, LetteredLineOfAnotherLevelDigit) {
    // Twelve А lines; the fifth has "1" in position 1.
    std::vector<std::string> bank, answers;
    for (int n = 1; n <= 12; ++n) {
        bank.push_back(LetterLine(n, "А", n == 5 ? "1" : "3"));
        for (auto& l : AnswerEntry("3-", n)) answers.push_back(l);
    }
    dir.Write("Question.txt", CpLines(bank));
    dir.Write("Ansver3.txt", CpLines(answers));

    // The forward button checks the level digit: from the fifth on, nothing is found.
    engine.StartTopicTest(2, 10, Ticks({1}));
    // All twelve lines are selected, the fifth included, so the topic test matches these lines by
    // letter alone.
    EXPECT_EQ(engine.State().QuestionCount, 12);
    for (int k = 1; k <= 12; ++k) {
        EXPECT_EQ(engine.State().QuestionLines[k], Cp(bank[static_cast<std::size_t>(k - 1)]));
        if (k < 5)
            ExpectQuestion(k, bank[static_cast<std::size_t>(k - 1)], "3-", k);
        else
            EXPECT_EQ(engine.State().AnswerSets[k], TAnswerSet {}) << k;
    }

    // The exam button does not: all twelve drawn, in bank order, all answered.
    engine.CourseScreenShown();
    ResetScreens();
    // Exactly twelve lines are collected, so the pool is twelve and the only possible draw is 1 to
    // 12.
    engine.StartRadioExam(2, Ticks({1}));
    EXPECT_EQ(engine.State().QuestionCount, 12);
    for (int k = 1; k <= 12; ++k) {
        EXPECT_EQ(engine.State().PickedNumbers[k], k);
        ExpectQuestion(k, bank[static_cast<std::size_t>(k - 1)], "3-", k);
    }
    // The pool slot holds the number of collected lines.
    EXPECT_EQ(engine.State().PickedNumbers[TTestState::PickedPoolSlot], 12);
    ExpectHandedOver(true);
}

TEST_F(Selection, RadioExamDrawsFromTheCollectedLines) {
    WriteLetterBank(60);
    // A fixed clock reading makes the draw the same on every run.
    clock.Ms = 777;
    engine.StartRadioExam(2, Ticks({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    const auto& picked = engine.State().PickedNumbers;
    // With all boxes ticked, all 60 lines are collected.
    EXPECT_EQ(picked[TTestState::PickedPoolSlot], 60);
    EXPECT_EQ(engine.State().QuestionCount, 12);
    for (int k = 1; k <= 12; ++k) {
        if (k > 1) {
            EXPECT_LT(picked[k - 1], picked[k]);
        }
        // Collected line i is bank line i here.
        ExpectQuestion(k, LetterLine(picked[k], kLetters[static_cast<std::size_t>(picked[k] % 11)]), "3-", picked[k]);
    }
    ExpectHandedOver(true);
    EXPECT_EQ(engine.State().Level, 3);
}

TEST_F(Selection, TopicChoiceAndRadioExamFlagByStartPath) {
    WriteLetterBank(60);
    // The bank holds only level 3 lines; an empty Ansver1.txt lets the level 1 starts run and find
    // nothing.
    dir.Write("Ansver1.txt", "");
    struct Case {
        const char* name;
        int firstLevelIndex;  // -1: no earlier forward-button test
        int firstTopicIndex;
        bool examButton;
        int topicChoice;
        bool flag;
    };
    const Case cases[] = {
        {"forward, list untouched", 2, 10, false, 11, false},
        {"forward, topic chosen at level 1", 0, 4, false, 5, false},
        {"exam, no forward test yet", -1, 0, true, 0, true},
        {"exam after a level 3 forward test", 2, 10, true, 11, true},
        {"exam after a topic test", 0, 9, true, 0, true},
    };
    for (const auto& c : cases) {
        TStillClock caseClock;
        THeadlessScreens caseScreens;
        // Each case gets its own engine, clock and screens, so no TopicChoice carries over from
        // the previous case.
        TEngine e(caseClock, caseScreens);
        caseScreens.Attach(&e);
        e.BankDir = dir.Path();
        const TTopicTicks all = Ticks({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
        if (c.firstLevelIndex >= 0) e.StartTopicTest(c.firstLevelIndex, c.firstTopicIndex, all);
        // The hidden list keeps that choice for the level 3 test.
        if (c.examButton)
            e.StartRadioExam(2, all);
        else
            e.StartTopicTest(2, c.firstTopicIndex, all);
        // The radio exam keeps whatever TopicChoice the last forward start left, or 0 when there
        // was none. A forward start at level 3 takes it from the topic index: 11 for index 10 and
        // 5 for index 4.
        EXPECT_EQ(e.State().TopicChoice, c.topicChoice) << c.name;
        EXPECT_EQ(e.State().RadioExamFlag, c.flag) << c.name;
        // Whether the run advances by itself follows.
        e.ShowNextQuestion();
        e.AnswerQuestion(1);
        // After one answer, TopicChoice 11 leaves the options enabled and the advance button
        // disabled; any other choice gives the reverse.
        EXPECT_EQ(e.View().OptionsEnabled(), c.topicChoice == 11) << c.name;
        EXPECT_EQ(e.View().AdvanceEnabled(), c.topicChoice != 11) << c.name;
    }
}

TEST_F(Selection, RadioExamRefusedBelowTwelveLines) {
    WriteLetterBank(60);
    // Box 1 (А) holds 5 lines of the 60, box 2 (Б) 6: eleven together.
    for (const auto& ticks : {TTopicTicks {}, Ticks({1}), Ticks({1, 2})}) {
        // Box 3 (В) holds six of the 60 lines. The test is started and answered once, so the
        // refusal can be seen to leave a run in progress untouched.
        engine.StartTopicTest(2, 3, Ticks({3}));  // a test under way
        engine.ShowNextQuestion();
        engine.AnswerQuestion(1);
        ResetScreens();
        // Snapshot of the whole state, compared field by field after the refused exam.
        const TTestState before = engine.State();
        const std::string total = engine.View().TotalText();
        try {
            engine.StartRadioExam(2, ticks);
            ADD_FAILURE() << "exam started";
        } catch (const EExamRefused& e) {
            // The message is the engine's fixed exam text, not a text passed by the caller as with
            // StartReviewTest.
            EXPECT_EQ(e.what(), TEngine::ExamRefusalText());
        }
        EXPECT_EQ(TEngine::ExamRefusalText(), Cp("Для экзамена нужно не менее 12 вопросов по отмеченным темам."));
        // Only the selection is emptied; nothing drawn, nothing run, no switch.
        ExpectEmptyFrom(1);
        EXPECT_EQ(engine.State().Level, 3);
        EXPECT_EQ(engine.State().PickedNumbers, before.PickedNumbers);
        EXPECT_EQ(engine.State().QuestionCount, before.QuestionCount);
        EXPECT_EQ(engine.State().TopicChoice, before.TopicChoice);
        EXPECT_EQ(engine.State().RadioExamFlag, before.RadioExamFlag);
        EXPECT_EQ(engine.State().Position, before.Position);
        // The one answer given before the refusal still counts.
        EXPECT_EQ(engine.State().RightCount + engine.State().WrongCount, 1);
        EXPECT_EQ(engine.State().SecondsLeft, before.SecondsLeft);
        EXPECT_EQ(engine.State().ResultLog, before.ResultLog);
        EXPECT_EQ(engine.View().TotalText(), total);
        EXPECT_FALSE(screens.QuestionVisible);
        EXPECT_TRUE(screens.CourseVisible);
    }
}

// Records what the engine has written when the screens are switched.
class TRecordingScreens : public IScreenFlow {
public:
    // Holds a reference to the pointer, so the screens can be built before the engine they report
    // on and read it once the pointer is set.
    explicit TRecordingScreens(TEngine*& engine) : engine_(engine) {}
    void ShowQuestionScreen() override { calls.push_back("show"); }
    void HideCourseScreen() override {
        calls.push_back("hide");
        // Records the count and flag as they stand at the hide, which shows what the engine had
        // written by then.
        countAtHide = engine_->State().QuestionCount;
        flagAtHide = engine_->State().RadioExamFlag;
    }
    std::vector<std::string> calls;
    int countAtHide = -1;
    // These defaults are overwritten on the hide call.
    bool flagAtHide = true;

private:
    TEngine*& engine_;
};

TEST_F(Selection, HandOverShowsThenHidesBeforeTheFlagIsSet) {
    WriteLetterBank(60);  // boxes 2 and 3 hold 6 lines each
    for (bool exam : {false, true}) {
        TEngine* self = nullptr;
        TRecordingScreens flow(self);
        TEngine e(clock, flow);
        self = &e;
        e.BankDir = dir.Path();
        // The flag starts opposite to the expected result, so a change made before the hide would
        // show.
        TEngineTestAccess::State(e).RadioExamFlag = !exam;
        if (exam)
            e.StartRadioExam(2, Ticks({2, 3}));
        else
            e.StartTopicTest(2, 10, Ticks({2, 3}));
        // Show comes before hide, once each.
        EXPECT_EQ(flow.calls, (std::vector<std::string> {"show", "hide"}));
        // The count is already set at the hide, while the flag keeps its old value until
        // afterwards.
        EXPECT_EQ(flow.countAtHide, 12);
        EXPECT_EQ(flow.flagAtHide, !exam);
        EXPECT_EQ(e.State().RadioExamFlag, exam);
    }
}

// ---- File failures --------------------------------------------------------

TEST_F(Selection, MissingBankStopsAfterTheEarlySteps) {
    // Only an answer file is written, so the bank directory has no Question.txt.
    dir.Write("Ansver1.txt", "");
    struct Case {
        std::string bankDir;
        const char* text;
        int topicIndex;
    };
    const Case cases[] = {
        {dir.Path(), "File not found", 4},
        {dir.Path(), "File not found", 10},
        {dir.File("no such folder"), "Path not found", 9},
    };
    for (const auto& c : cases) {
        // The third case points at a folder that does not exist, which gives "Path not found"
        // instead of "File not found".
        engine.BankDir = c.bankDir;
        // Old values are set so the checks can show what the failed start changed: Level,
        // TopicChoice and the first line, but not the count, position or flag.
        state.QuestionLines[1] = "old";
        state.QuestionCount = 5;
        state.Position = 3;
        state.RadioExamFlag = true;
        ResetScreens();
        try {
            engine.StartTopicTest(1, c.topicIndex, {});
            ADD_FAILURE() << "started";
        } catch (const EInOutError& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
        EXPECT_EQ(engine.State().Level, 2);
        // TopicChoice was set before the failure: topic index 9 gives 0, and the others give
        // topicIndex + 1.
        EXPECT_EQ(engine.State().TopicChoice, c.topicIndex == 9 ? 0 : c.topicIndex + 1);
        EXPECT_EQ(engine.State().QuestionLines[1], "");
        EXPECT_EQ(engine.State().QuestionCount, 5);
        EXPECT_EQ(engine.State().Position, 3);
        EXPECT_TRUE(engine.State().RadioExamFlag);
        EXPECT_FALSE(screens.QuestionVisible);
        EXPECT_TRUE(screens.CourseVisible);
    }
}

TEST_F(Selection, MissingAnswerFileKeepsTheNewSelection) {
    WriteDiplomaBank();
    // Only the level 2 answer file is removed; the bank stays whole.
    std::filesystem::remove(dir.File("Ansver2.txt"));
    state.Position = 3;
    EXPECT_THROW(engine.StartTopicTest(1, 2, {}), EInOutError);
    EXPECT_EQ(engine.State().QuestionCount, 5);  // 3, 13, 23, 33, 43
    EXPECT_EQ(engine.State().QuestionLines[5], Cp(DiplomaLine(2, 43)));
    ExpectEmptyFrom(6);
    // The selection holds five lines, but none of them received answers.
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(engine.State().AnswerSets[k], TAnswerSet {});
    // Position keeps its earlier value because the run never started.
    EXPECT_EQ(engine.State().Position, 3);
    EXPECT_FALSE(screens.QuestionVisible);

    // The radio exam: the twelve drawn lines are in place, the count is not.
    WriteLetterBank(60);
    // The letter bank replaces Question.txt, and the level 3 answer file is removed.
    std::filesystem::remove(dir.File("Ansver3.txt"));
    // Reports the course screen as shown again before the exam start.
    engine.CourseScreenShown();
    EXPECT_THROW(engine.StartRadioExam(2, Ticks({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})), EInOutError);
    // QuestionCount reads 0, neither the earlier 5 nor 12.
    EXPECT_EQ(engine.State().QuestionCount, 0);
    for (int k = 1; k <= 12; ++k) {
        // Entry k holds the collected line of the k-th drawn number, which with all boxes ticked
        // is bank line i.
        const int i = engine.State().PickedNumbers[k];
        EXPECT_EQ(engine.State().QuestionLines[k], Cp(LetterLine(i, kLetters[static_cast<std::size_t>(i % 11)])));
        EXPECT_EQ(engine.State().AnswerSets[k], TAnswerSet {});
    }
    EXPECT_FALSE(engine.State().RadioExamFlag);
    EXPECT_FALSE(screens.QuestionVisible);
}

}  // namespace
}  // namespace gmdss::testing
