#pragma once
// The test engine: selection over the bank files, the answer-order
// shuffle, the question run with scoring and the per-question countdown.
// It never touches a control: it writes State and View, and reaches the
// screens only through IScreenFlow. The clock is injected.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Clock.h"  // the time of day, for reseeding the random generator
#include "QuestionView.h"
#include "TestState.h"

namespace gmdss {

class TLineReader;

// What a test start asks of the screens, and the news that a test has
// ended. The course screen's hide runs ShuffleAnswerOrder, as its hide
// event does.
class IScreenFlow {
public:
    virtual ~IScreenFlow() = default;
    virtual void ShowQuestionScreen() = 0;
    virtual void HideCourseScreen() = 0;
    // Called once per test, when its last question has been answered or has
    // timed out, after the state and the view show the end.
    virtual void TestFinished() {}
};

// Pseudo-random draws spread evenly over 0..n-1, with no modulo bias.
class TRandom {
public:
    void Seed(std::uint64_t seed);
    int Draw(int n);  // n >= 1

private:
    std::uint64_t Next();
    std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

// A digest of bytes handed in piece by piece (SHA-256 in the trainer:
// the engine has no hash of its own).
class IDigest {
public:
    virtual ~IDigest() = default;
    virtual void Add(std::string_view bytes) = 0;
    // The digest in lower-case hexadecimal digits.
    virtual std::string Hex() = 0;
};
using TDigestMaker = std::function<std::unique_ptr<IDigest>()>;

class TEngine {
public:
    TEngine(IClock& clock, IScreenFlow& flow);

    // The screens read the test and the question view; only the operations
    // below write them.
    const TTestState& State() const { return state_; }
    const TQuestionView& View() const { return view_; }

    // Folder holding "Question.txt" and the answer files; empty for the
    // working folder. Files are opened by their bare names inside it.
    std::string BankDir;
    // Makes the digest of a test's bank: at every test start the question
    // file and then the level's answer file are read whole, every byte
    // into a new digest, whose first BankFingerprintLength digits become
    // State().BankFingerprint. Unset: no fingerprint, and the files are
    // read only as far as the selection needs.
    TDigestMaker MakeDigest;

    // The course screen's "Вперед". levelIndex: the title screen's level
    // list (0..2); topicIndex: the course screen's topic list (0..10),
    // read at every level; ticks: CheckBox1..CheckBox11.
    void StartTopicTest(int levelIndex, int topicIndex, const TTopicTicks& ticks);
    // The course screen's "Экзамен" (level 3). Throws EExamRefused, and
    // changes nothing beyond the emptied selection and Level, when the
    // ticked topics hold fewer than 12 questions.
    void StartRadioExam(int levelIndex, const TTopicTicks& ticks);

    // The review of a trainee's mistakes at level levelIndex + 1: the bank
    // lines of that level whose codes (CP1251, "1-3-029") are in `codes`,
    // in the order of `codes`, at most `limit` (and MaxQuestions); codes the
    // bank no longer has are passed over. Step by step, as a topic test.
    // Throws EExamRefused with `emptyText`, and changes nothing beyond the
    // emptied selection and Level, when the bank has none of them.
    void StartReviewTest(int levelIndex, const std::vector<std::string>& codes, int limit,
                         const std::string& emptyText);

    // The course screen's hide event.
    void ShuffleAnswerOrder();
    // The course screen's show event: QuestionCount := 0.
    void CourseScreenShown();

    // The question screen.
    void ShowNextQuestion();
    // k = 1..4. Scores right when option k's text is the correct answer's
    // and not empty; the screen offers only options with a text.
    void AnswerQuestion(int k);
    void CountdownTick();
    // The engine half of "Вернитесь для обновления темы": the question and
    // the four option texts emptied.
    void ClearQuestionTexts();
    // The test ended before its last question (the program's end, or its
    // "Выход"): whether it was under way. The state keeps the answers
    // given; the test counts as over, so it is interrupted once.
    bool InterruptTest();

    // The three-digit form of a question number in a bank line: 7 is "007".
    static std::string FormatQuestionNumber(int n);
    // The refusal text of StartRadioExam.
    static const std::string& ExamRefusalText();
    // The given answer logged for a timeout.
    static const std::string& TimeoutAnswerText();

private:
    // The selection steps the two test starts share.
    void ClearSelection();
    void DrawExamNumbers(int n);
    int CollectTopicLines();
    int CollectExamLines();
    int CollectLetterLines(const TTopicTicks& ticks);
    int CollectReviewLines(const std::vector<std::string>& codes, int limit);
    void LoadAnswerSetsByNumber(const std::string& fileName);
    void LoadAnswerSets(const std::string& fileName, int limit, bool checkLevel);
    void BeginQuestionRun(bool radioExam);

    std::string BankPath(const std::string& name) const;
    // Opens the bank file `name` for a selection step; its bytes go to the
    // test's digest, if any. FinishBankFile reads the rest for the digest.
    void OpenBankFile(TLineReader& reader, const std::string& name);
    void FinishBankFile(TLineReader& reader);
    // A new digest for the test being started, and its fingerprint once read.
    void BeginBankDigest();
    void EndBankDigest();
    void Reseed();
    void CloseQuestion(const std::string& given, bool right);

    // Tests only (tests/support/EngineTestAccess.h): writes the state and
    // the view, and runs single selection steps.
    friend class TEngineTestAccess;

    TTestState state_;
    TQuestionView view_;
    IClock& clock_;
    IScreenFlow& flow_;
    TRandom random_;
    std::unique_ptr<IDigest> digest_;  // of the test being started
};

}  // namespace gmdss
