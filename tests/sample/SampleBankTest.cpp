// The sample bank run through the engine's own selection: every topic,
// every exam number and every level-3 box must find its questions and
// their answers, so the trainer has real content wherever a trainee goes;
// and gmdss-bank check has nothing to say about it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>

#include "BankTool.h"
#include "Clocks.h"
#include "Engine.h"
#include "EngineTestAccess.h"
#include "HeadlessScreens.h"

namespace gmdss {
namespace {

const std::string kSampleDir = GMDSS_SAMPLE_DIR;

std::string ReadBytes(const std::string& name) {
    std::ifstream in(kSampleDir + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name << " cannot be opened";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bank lines of one level, counted straight from the file.
int LinesOfLevel(char level) {
    const std::string bank = ReadBytes("Question.txt");
    int count = 0;
    for (std::size_t start = 0; start < bank.size();) {
        std::size_t end = bank.find("\r\n", start);
        if (end == std::string::npos) end = bank.size();
        if (end > start && bank[start] == level) ++count;
        start = end + 2;
    }
    return count;
}

class SampleBank : public ::testing::Test {
protected:
    SampleBank() : Engine(Clock, Screens) {
        Clock.Ms = 36000000;
        Screens.Attach(&Engine);
        Engine.BankDir = kSampleDir;
    }

    // Selected question j has its four options and a correct answer that is
    // exactly one of them.
    void ExpectAnswered(int j) {
        const std::string& line = Engine.State().QuestionLines[j];
        const TAnswerSet& set = Engine.State().AnswerSets[j];
        ASSERT_GT(line.size(), 8u) << "question " << j << " is empty";
        int matches = 0;
        for (int k = 1; k <= 4; ++k) {
            EXPECT_FALSE(set[k].empty()) << line.substr(0, 8) << " option " << k;
            if (set[k] == set[5]) ++matches;
        }
        EXPECT_FALSE(set[5].empty()) << line.substr(0, 8) << " has no correct answer";
        EXPECT_EQ(matches, 1) << line.substr(0, 8) << ": the correct text must equal exactly one option";
    }

    testing::TStillClock Clock;
    THeadlessScreens Screens;
    TEngine Engine;
};

TEST_F(SampleBank, FilesAreCp1251WithCrLfAndNoStopByte) {
    for (const char* name : {"Question.txt", "Ansver1.txt", "Ansver2.txt", "Ansver3.txt"}) {
        SCOPED_TRACE(name);
        const std::string bytes = ReadBytes(name);
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF") << "byte-order mark";
        EXPECT_EQ(bytes.find('\x1A'), std::string::npos) << "byte 26 would end the file early";
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\r') {
                ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "bare CR at byte " << i;
            }
            if (bytes[i] == '\n') {
                ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at byte " << i;
            }
        }
    }
}

struct TDiplomaCase {
    int Level;
    int MinPerTopic;
    int PoolSize;
};

void PrintTo(const TDiplomaCase& c, std::ostream* os) { *os << "level " << c.Level; }

class SampleDiploma : public SampleBank, public ::testing::WithParamInterface<TDiplomaCase> {};

TEST_P(SampleDiploma, EveryTopicSelectsItsQuestionsWithAnswers) {
    const TDiplomaCase c = GetParam();
    const char levelDigit = static_cast<char>('0' + c.Level);
    int total = 0;
    for (int topicIndex = 0; topicIndex <= 9; ++topicIndex) {
        const char code = static_cast<char>('0' + (topicIndex + 1) % 10);
        SCOPED_TRACE(std::string("topic code ") + code);
        Engine.CourseScreenShown();
        Engine.StartTopicTest(c.Level - 1, topicIndex, TTopicTicks {});
        const int count = Engine.State().QuestionCount;
        EXPECT_GE(count, c.MinPerTopic);
        EXPECT_LT(count, MaxQuestions);
        for (int j = 1; j <= count; ++j) {
            const std::string& line = Engine.State().QuestionLines[j];
            ASSERT_GT(line.size(), 8u);
            EXPECT_EQ(line[0], levelDigit);
            EXPECT_EQ(line[2], code);
            ExpectAnswered(j);
        }
        total += count;
    }
    // The topics together hold the whole exam pool, nothing more.
    EXPECT_EQ(total, c.PoolSize);
    EXPECT_EQ(LinesOfLevel(levelDigit), c.PoolSize);
}

TEST_P(SampleDiploma, ExamsFindEveryNumberOfThePool) {
    const TDiplomaCase c = GetParam();
    const std::string level = std::to_string(c.Level);
    const std::string answerFile = "Ansver" + level + ".txt";
    // Windows of 12 consecutive numbers covering 1..pool; the last one ends
    // at the pool's top.
    const int lastFirst = c.PoolSize - ExamQuestionCount + 1;
    for (int first = 1;; first = std::min(first + ExamQuestionCount, lastFirst)) {
        SCOPED_TRACE("numbers from " + std::to_string(first));
        TEngineTestAccess::ClearSelection(Engine);
        TTestState& state = TEngineTestAccess::State(Engine);
        state.Level = c.Level;
        for (int k = 1; k <= ExamQuestionCount; ++k) state.PickedNumbers[k] = first + k - 1;
        state.PickedNumbers[TTestState::PickedPoolSlot] = c.PoolSize;
        ASSERT_EQ(TEngineTestAccess::CollectExamLines(Engine), ExamQuestionCount);
        TEngineTestAccess::LoadAnswerSets(Engine, answerFile, MaxQuestions, true);
        for (int k = 1; k <= ExamQuestionCount; ++k) {
            const std::string& line = Engine.State().QuestionLines[k];
            EXPECT_EQ(line.substr(0, 1), level);
            EXPECT_EQ(line.substr(4, 3), TEngine::FormatQuestionNumber(first + k - 1));
            ExpectAnswered(k);
        }
        if (first == lastFirst) break;
    }
}

TEST_P(SampleDiploma, DrawnExamsGetTwelveAnsweredQuestions) {
    const TDiplomaCase c = GetParam();
    for (std::int64_t ms : {0, 1, 43200000, 86399999}) {
        SCOPED_TRACE("clock " + std::to_string(ms));
        Clock.Ms = ms;
        Engine.CourseScreenShown();
        Engine.StartTopicTest(c.Level - 1, 10, TTopicTicks {});
        ASSERT_EQ(Engine.State().QuestionCount, ExamQuestionCount);
        for (int k = 1; k <= ExamQuestionCount; ++k) ExpectAnswered(k);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, SampleDiploma, ::testing::Values(TDiplomaCase {1, 10, 137}, TDiplomaCase {2, 3, 48}),
                         [](const auto& param_info) { return "Level" + std::to_string(param_info.param.Level); });

TEST_F(SampleBank, EveryLevel3BoxSelectsItsQuestionsWithAnswers) {
    int total = 0;
    for (std::size_t box = 0; box < TopicBoxes().size(); ++box) {
        SCOPED_TRACE("CheckBox" + std::to_string(box + 1));
        TTopicTicks ticks {};
        ticks[box] = true;
        Engine.CourseScreenShown();
        Engine.StartTopicTest(2, 10, ticks);
        const int count = Engine.State().QuestionCount;
        EXPECT_GE(count, 7);
        for (int j = 1; j <= count; ++j) {
            const std::string& line = Engine.State().QuestionLines[j];
            ASSERT_GT(line.size(), 8u);
            EXPECT_EQ(line[0], '3');
            EXPECT_EQ(line[2], TopicBoxes()[box].Letter);
            ExpectAnswered(j);
        }
        total += count;
    }
    EXPECT_EQ(total, LinesOfLevel('3'));
}

TEST_F(SampleBank, AllBoxesTickedSelectEveryLevel3Line) {
    TTopicTicks all;
    all.fill(true);
    const int lines = LinesOfLevel('3');
    ASSERT_LE(lines, MaxQuestions);
    Engine.StartTopicTest(2, 10, all);
    ASSERT_EQ(Engine.State().QuestionCount, lines);
    for (int j = 1; j <= lines; ++j) {
        EXPECT_EQ(TEngine::FormatQuestionNumber(j), Engine.State().QuestionLines[j].substr(4, 3));
        ExpectAnswered(j);
    }

    Engine.CourseScreenShown();
    Engine.StartRadioExam(2, all);
    ASSERT_EQ(Engine.State().QuestionCount, ExamQuestionCount);
    for (int k = 1; k <= ExamQuestionCount; ++k) ExpectAnswered(k);
}

// gmdss-bank check finds nothing: no error, no text the question screen
// cuts off, no correct answer over 1.5 times as long as its longest wrong
// option; and at no level is the correct answer the longest option in more
// than 30 % of the questions, so that its length does not give it away.
TEST(SampleBankCheck, CleanAndWithoutALengthCue) {
    const bank::TCheckResult result = bank::CheckBank(kSampleDir);
    std::ostringstream listing;
    bank::PrintCheck(result, listing);
    EXPECT_EQ(result.ErrorCount(), 0) << listing.str();
    EXPECT_EQ(result.WarningCount(), 0) << listing.str();
    EXPECT_EQ(result.LevelLines[1], 137);
    EXPECT_EQ(result.LevelLines[2], 48);
    EXPECT_GT(result.LevelLines[3], 0);
    EXPECT_LE(result.LevelLines[3], MaxQuestions);
    for (std::size_t level = 1; level <= 3; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_EQ(result.KeyedEntries[level], result.LevelLines[level]);
        EXPECT_LE(100 * result.LongestKeys[level], 30 * result.KeyedEntries[level]) << listing.str();
    }
}

// Nor can a trainee pick the correct answer by the look of the options: no
// wording or length feature sits lopsidedly in the correct answers or in the
// wrong options at any level.
TEST(SampleBankCheck, NoLopsidedCue) {
    const bank::TCheckResult result = bank::CheckBank(kSampleDir);
    std::ostringstream listing;
    bank::PrintCheck(result, listing);
    for (std::size_t level = 1; level <= 3; ++level) {
        for (std::size_t cue = 0; cue < bank::CueCount; ++cue) {
            EXPECT_FALSE(bank::Lopsided(result.Cues[level][cue])) << "level " << level << ", cue " << cue << "\n"
                                                                  << listing.str();
        }
    }
}

}  // namespace
}  // namespace gmdss
