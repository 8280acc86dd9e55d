#pragma once
// The one record of the current test and the fixed level catalogue.
// Arrays are indexed from 1, as the selection and run rules count them.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace gmdss {

constexpr int MaxQuestions = 100;
constexpr int ExamQuestionCount = 12;
constexpr int AnswerSeconds = 60;
constexpr std::size_t BankFingerprintLength = 12;

// TopicChoice is the course screen's topic list entry, 0-based index + 1,
// with two codes of its own: the list's last entry, "Экзамен", and the
// tenth topic, which is kept as its code in the bank (TopicChoiceOfEntry,
// Domain.h).
constexpr int ExamChoice = 11;
// The review of a trainee's own mistakes: the entry after "Экзамен" where
// the course screen offers it, a step-by-step test that leaves no report.
constexpr int ReviewChoice = 12;

[[noreturn]] void IndexOutOfRange(int index, int size);

// A fixed array indexed 1..N. Every access is checked: a wrong index is a
// fault of ours and must never read or write past the array.
template <class T, int N>
class TArray1 {
public:
    T& operator[](int i) {
        if (i < 1 || i > N) IndexOutOfRange(i, N);
        return items_[static_cast<std::size_t>(i - 1)];
    }
    const T& operator[](int i) const {
        if (i < 1 || i > N) IndexOutOfRange(i, N);
        return items_[static_cast<std::size_t>(i - 1)];
    }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    bool operator==(const TArray1&) const = default;

private:
    std::array<T, static_cast<std::size_t>(N)> items_ {};
};

// Elements 1..4: the option texts in the order the buttons show them;
// element 5: the text of the correct answer.
using TAnswerSet = TArray1<std::string, 5>;

// Every option on the button of its own number: the order of the answer
// file, before the shuffle.
inline TArray1<std::int32_t, 4> OrderedSlots() {
    TArray1<std::int32_t, 4> order;
    for (int k = 1; k <= 4; ++k) order[k] = k;
    return order;
}

struct TResultEntry {
    std::string QuestionLine;   // the whole bank line, code included
    std::string GivenAnswer;    // the chosen option, or the timeout text
    std::string CorrectAnswer;  // element 5 of the question's answer set
    bool operator==(const TResultEntry&) const = default;
};

struct TTestState {
    // The selected test.
    std::int32_t Level = 0;        // 0 before the first selection, then 1..3
    std::int32_t TopicChoice = 0;  // 1..9, 0 (the tenth topic), ExamChoice or ReviewChoice
    TArray1<std::string, MaxQuestions> QuestionLines;
    TArray1<TAnswerSet, MaxQuestions> AnswerSets;
    std::int32_t QuestionCount = 0;
    // The exam's drawn question numbers at 1..ExamQuestionCount, ascending,
    // and in the slot after them the size of the pool they were drawn from.
    static constexpr int PickedPoolSlot = ExamQuestionCount + 1;
    TArray1<std::int32_t, PickedPoolSlot> PickedNumbers;
    bool RadioExamFlag = false;
    // Its run.
    std::int32_t Position = 0;
    std::int32_t RightCount = 0;
    std::int32_t WrongCount = 0;
    TArray1<TResultEntry, MaxQuestions> ResultLog;  // never emptied
    // The journal records answers in the bank's order, not the buttons':
    // AnswerSlots[k] is the button (1..4) that shows option k of the answer
    // file, and GivenOptions[n] the option of the answer file chosen at
    // position n of the run, 0 for a time-out.
    TArray1<std::int32_t, 4> AnswerSlots = OrderedSlots();
    TArray1<std::int32_t, MaxQuestions> GivenOptions;  // never emptied
    std::int32_t SecondsLeft = 0;
    // The bank the test was drawn from: BankFingerprintLength lower-case
    // hexadecimal digits of the SHA-256 of the question file's bytes and
    // then the level's answer file's, as the engine read them at the
    // test's start; empty when no digest was given (TEngine::MakeDigest).
    std::string BankFingerprint;
    // «Старт» pressed and the last question not yet closed: the test is
    // under way, and ending it now interrupts it.
    bool Running = false;
};

// Started and not finished: questions are left.
inline bool TestUnderWay(const TTestState& state) { return state.Running && state.Position <= state.QuestionCount; }

enum class TTopicChooser { TopicList, TopicBoxes };
enum class TCoursePicture { Image1, Image2, Image3 };

struct TLevelInfo {
    int LevelNumber;
    std::string ChoiceText;
    std::string CourseCaption;
    std::string CoursePrompt;
    TTopicChooser TopicChooser;
    TCoursePicture CoursePicture;
    int ExamPoolSize;  // 0: none, the level-3 exam draws from the ticked topics
    std::string AnswerFileName;
    std::string ProtocolPhrase;
};

// Row `level` (1..3) of the catalogue; throws std::out_of_range otherwise.
const TLevelInfo& LevelInfo(int level);

// The bank files by their bare names: index 0 the question bank
// "Question.txt", index 1..3 the answer file of that level ("Ansver1.txt"
// .. "Ansver3.txt", each level's AnswerFileName).
const std::array<std::string, 4>& BankFiles();
inline const std::string& QuestionFileName() { return BankFiles()[0]; }

// The course screen's fixed first prompt line.
const std::string& CoursePromptFirstLine();

// The eleven entries of the course screen's topic list, index 0..10.
const std::array<std::string, 11>& TopicListItems();

// The eleven topic boxes of level 3: caption and the letter (CP1251 byte)
// that stands in position 3 of the bank lines of that topic.
struct TTopicBox {
    std::string Caption;
    char Letter;
};
const std::array<TTopicBox, 11>& TopicBoxes();

// Tick states of CheckBox1..CheckBox11, index 0..10.
using TTopicTicks = std::array<bool, 11>;

}  // namespace gmdss
