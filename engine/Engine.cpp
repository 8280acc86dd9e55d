#include "Engine.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "BankLine.h"
#include "Domain.h"
#include "Errors.h"
#include "LineReader.h"
#include "Text.h"

namespace gmdss {

namespace {

// Exact equality, same length and bytes. The keys are one to three
// characters: compare them in place rather than through a library call
// (operator== costs the exam selection about a fifth more, measured with
// bench/engine).
inline bool Same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

const std::string& EndText() { return CpText<"Вопросов больше нет!">(); }

const std::string& TimeUpText() { return CpText<"Время истекло">(); }

const std::string& StartCaption() { return CpText<"Старт">(); }

const std::string& NextCaption() { return CpText<"Дальше">(); }

// Fills `count` slots from `first` with distinct numbers 1..n, slot by slot:
// a number drawn already is drawn again for the same slot.
template <class It>
void DrawDistinct(TRandom& random, It first, int count, int n) {
    for (It slot = first; slot != first + count;) {
        const int v = random.Draw(n) + 1;
        if (std::find(first, slot, v) == slot) *slot++ = v;
    }
}

}  // namespace

void TRandom::Seed(std::uint64_t seed) { state_ = seed; }

// splitmix64: small, fast and well spread for any seed, zero included.
std::uint64_t TRandom::Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int TRandom::Draw(int n) {
    if (n < 1) throw std::invalid_argument("TRandom::Draw needs n >= 1");
    const auto range = static_cast<std::uint64_t>(n);
    // Values below `threshold` would favour the low remainders: draw again.
    const std::uint64_t threshold = (0ull - range) % range;
    for (;;) {
        const std::uint64_t r = Next();
        if (r >= threshold) return static_cast<int>(r % range);
    }
}

TEngine::TEngine(IClock& clock, IScreenFlow& flow) : clock_(clock), flow_(flow) {}

std::string TEngine::BankPath(const std::string& name) const { return BankDir.empty() ? name : BankDir + "/" + name; }

void TEngine::OpenBankFile(TLineReader& reader, const std::string& name) {
    reader.Open(BankPath(name));
    if (digest_) reader.SetTap([digest = digest_.get()](std::string_view bytes) { digest->Add(bytes); });
}

void TEngine::FinishBankFile(TLineReader& reader) {
    if (digest_) reader.ReadRest();
}

void TEngine::BeginBankDigest() {
    state_.BankFingerprint.clear();
    digest_ = MakeDigest ? MakeDigest() : nullptr;
}

void TEngine::EndBankDigest() {
    if (digest_) state_.BankFingerprint = digest_->Hex().substr(0, BankFingerprintLength);
    digest_.reset();
}

void TEngine::Reseed() { random_.Seed(static_cast<std::uint64_t>(clock_.MillisecondsOfDay())); }

const std::string& TEngine::ExamRefusalText() {
    return CpText<"Для экзамена нужно не менее 12 вопросов по отмеченным темам.">();
}

const std::string& TEngine::TimeoutAnswerText() { return CpText<"Ответ не получен, время истекло">(); }

// ---- Selection ------------------------------------------------------------

void TEngine::StartTopicTest(int levelIndex, int topicIndex, const TTopicTicks& ticks) {
    ClearSelection();
    BeginBankDigest();
    state_.Level = levelIndex + 1;
    // The topic list is read at every level, also at the topic-box level
    // where it is hidden: its choice decides whether the test advances by
    // itself.
    state_.TopicChoice = topicIndex + 1;
    const TLevelInfo& level = LevelInfo(state_.Level);
    const bool topicList = level.TopicChooser == TTopicChooser::TopicList;
    if (!topicList) state_.QuestionCount = CollectLetterLines(ticks);
    state_.TopicChoice = TopicChoiceOfEntry(state_.TopicChoice);
    const bool exam = topicList && state_.TopicChoice == ExamChoice;
    if (exam) {
        DrawExamNumbers(level.ExamPoolSize);
        state_.QuestionCount = CollectExamLines();
    } else if (topicList) {
        state_.QuestionCount = CollectTopicLines();
    }
    LoadAnswerSets(level.AnswerFileName, MaxQuestions, true);
    EndBankDigest();
    // Drawn numbers missing from the bank still count: their slots stay empty.
    if (exam) state_.QuestionCount = ExamQuestionCount;
    BeginQuestionRun(false);
}

void TEngine::StartRadioExam(int levelIndex, const TTopicTicks& ticks) {
    state_.Level = levelIndex + 1;
    ClearSelection();
    BeginBankDigest();
    const int pool = CollectLetterLines(ticks);
    if (pool < ExamQuestionCount) {
        // Twelve distinct questions cannot be drawn from fewer: refuse, and
        // leave only the emptied selection behind.
        for (int k = 1; k <= pool; ++k) state_.QuestionLines[k].clear();
        throw EExamRefused(ExamRefusalText());
    }
    DrawExamNumbers(pool);
    // In place: the indices are distinct and ascending, so PickedNumbers[k] >= k
    // and no source line has been overwritten yet.
    for (int k = 1; k <= ExamQuestionCount; ++k) {
        const int from = state_.PickedNumbers[k];
        if (from != k) state_.QuestionLines[k] = state_.QuestionLines[from];
    }
    LoadAnswerSets(LevelInfo(state_.Level).AnswerFileName, ExamQuestionCount, false);
    EndBankDigest();
    state_.QuestionCount = ExamQuestionCount;
    BeginQuestionRun(true);
}

void TEngine::StartReviewTest(int levelIndex, const std::vector<std::string>& codes, int limit,
                              const std::string& emptyText) {
    state_.Level = levelIndex + 1;
    ClearSelection();
    BeginBankDigest();
    const int kept = CollectReviewLines(codes, std::min(limit, MaxQuestions));
    if (kept == 0) throw EExamRefused(emptyText);
    state_.TopicChoice = ReviewChoice;
    state_.QuestionCount = kept;
    LoadAnswerSetsByNumber(LevelInfo(state_.Level).AnswerFileName);
    EndBankDigest();
    BeginQuestionRun(false);
}

void TEngine::ClearSelection() {
    for (auto& line : state_.QuestionLines) line.clear();
    for (auto& set : state_.AnswerSets) {
        for (auto& text : set) text.clear();
    }
    for (int k = 1; k <= ExamQuestionCount; ++k) state_.PickedNumbers[k] = 0;
    state_.Running = false;
}

void TEngine::DrawExamNumbers(int n) {
    // Twelve distinct numbers cannot come from a smaller pool; drawing them
    // would never end.
    if (n < ExamQuestionCount) throw std::invalid_argument("DrawExamNumbers needs n >= 12");
    auto& picked = state_.PickedNumbers;
    picked[TTestState::PickedPoolSlot] = n;
    Reseed();
    DrawDistinct(random_, picked.begin(), ExamQuestionCount, n);
    std::sort(picked.begin(), picked.begin() + ExamQuestionCount);
}

std::string TEngine::FormatQuestionNumber(int n) {
    if (n < 10) return "00" + std::to_string(n);
    if (n < 100) return "0" + std::to_string(n);
    return std::to_string(n);
}

int TEngine::CollectTopicLines() {
    const std::optional<TTopic> topic = TopicOf(state_);
    if (!topic) return 0;
    const std::string key(1, topic->Code());
    const std::string level = std::to_string(state_.Level);
    TLineReader reader;
    OpenBankFile(reader, QuestionFileName());
    std::string line;
    int kept = 0;
    while (!reader.AtEnd() && kept < MaxQuestions) {
        reader.ReadLine(line);
        if (Same(BankLineTopic(line), key) && Same(BankLineLevel(line), level)) state_.QuestionLines[++kept] = line;
    }
    FinishBankFile(reader);
    return kept;
}

int TEngine::CollectExamLines() {
    const std::string level = std::to_string(state_.Level);
    TLineReader reader;
    OpenBankFile(reader, QuestionFileName());
    std::string line;
    int i = 1;
    std::string key = FormatQuestionNumber(state_.PickedNumbers[i]);
    while (!reader.AtEnd() && i <= ExamQuestionCount) {
        reader.ReadLine(line);
        if (Same(BankLineNumber(line), key) && Same(BankLineLevel(line), level)) {
            state_.QuestionLines[i] = line;
            if (++i <= ExamQuestionCount) key = FormatQuestionNumber(state_.PickedNumbers[i]);
        }
    }
    FinishBankFile(reader);
    return i - 1;
}

int TEngine::CollectLetterLines(const TTopicTicks& ticks) {
    bool wanted[256] = {};
    for (std::size_t b = 0; b < ticks.size(); ++b) {
        if (ticks[b]) wanted[static_cast<unsigned char>(TopicBoxes()[b].Letter)] = true;
    }
    TLineReader reader;
    OpenBankFile(reader, QuestionFileName());
    std::string line;
    int kept = 0;
    while (!reader.AtEnd() && kept < MaxQuestions) {
        reader.ReadLine(line);
        const std::string_view topic = BankLineTopic(line);
        if (!topic.empty() && wanted[static_cast<unsigned char>(topic[0])]) state_.QuestionLines[++kept] = line;
    }
    FinishBankFile(reader);
    return kept;
}

int TEngine::CollectReviewLines(const std::vector<std::string>& codes, int limit) {
    // The bank's lines of the level whose codes are asked for, put in the
    // order asked: the wanted codes are few, the bank is read once.
    const std::string level = std::to_string(state_.Level);
    std::vector<std::string> found(codes.size());
    TLineReader reader;
    OpenBankFile(reader, QuestionFileName());
    std::string line;
    while (!reader.AtEnd()) {
        reader.ReadLine(line);
        if (!Same(BankLineLevel(line), level)) continue;
        const std::string_view code = BankLineCode(line);
        for (std::size_t i = 0; i < codes.size(); ++i) {
            // The first line of a code stands, as a topic test would take it.
            if (found[i].empty() && Same(codes[i], code)) {
                found[i] = line;
                break;
            }
        }
    }
    int kept = 0;
    for (std::string& question : found)
        if (!question.empty() && kept < limit) state_.QuestionLines[++kept] = std::move(question);
    FinishBankFile(reader);
    return kept;
}

namespace {

// The next answer entry in the test state's shape, options at 1..4 and the
// key at 5: the one place an entry as read becomes what the engine shuffles.
TAnswerSet ReadAnswerSet(TLineReader& reader) {
    TAnswerEntry entry;
    ReadAnswerEntry(reader, entry);
    TAnswerSet set;
    for (int k = 1; k <= TAnswerEntry::OptionCount; ++k)
        set[k] = std::move(entry.Options[static_cast<std::size_t>(k - 1)]);
    set[5] = std::move(entry.Correct);
    return set;
}

}  // namespace

void TEngine::LoadAnswerSetsByNumber(const std::string& fileName) {
    // The questions stand in the review's order, not the file's: every
    // entry of the file is matched against every question still without one.
    TLineReader reader;
    OpenBankFile(reader, fileName);
    std::string line;
    state_.AnswerSlots = OrderedSlots();
    std::vector<bool> loaded(static_cast<std::size_t>(state_.QuestionCount) + 1);
    int missing = state_.QuestionCount;
    while (!reader.AtEnd() && missing > 0) {
        reader.ReadLine(line);
        for (int j = 1; j <= state_.QuestionCount; ++j) {
            const auto slot = static_cast<std::size_t>(j);
            if (loaded[slot] || !Same(line, BankLineNumber(state_.QuestionLines[j]))) continue;
            state_.AnswerSets[j] = ReadAnswerSet(reader);
            loaded[slot] = true;
            --missing;
            break;
        }
    }
    FinishBankFile(reader);
}

void TEngine::LoadAnswerSets(const std::string& fileName, int limit, bool checkLevel) {
    const std::string level = std::to_string(state_.Level);
    TLineReader reader;
    OpenBankFile(reader, fileName);
    std::string line;
    state_.AnswerSlots = OrderedSlots();
    int j = 1;
    while (!reader.AtEnd() && j <= limit) {
        reader.ReadLine(line);
        const std::string& question = state_.QuestionLines[j];
        if (Same(line, BankLineNumber(question)) && (!checkLevel || Same(BankLineLevel(question), level))) {
            // The entry is taken even when the file ends inside it.
            state_.AnswerSets[j] = ReadAnswerSet(reader);
            ++j;
        }
    }
    FinishBankFile(reader);
}

void TEngine::BeginQuestionRun(bool radioExam) {
    state_.SecondsLeft = AnswerSeconds;
    view_.SetIndicator(TIndicator::Neutral);
    state_.RightCount = 0;
    state_.WrongCount = 0;
    view_.SetRightText("0");
    view_.SetWrongText("0");
    view_.SetAdvanceCaption(StartCaption());
    view_.SetAdvanceEnabled(true);
    state_.Position = 1;
    view_.SetTotalText(std::to_string(state_.QuestionCount));
    view_.SetEndButtonsVisible(false);
    view_.SetOptionsEnabled(false);
    // Hiding the course screen shuffles the freshly loaded options.
    flow_.ShowQuestionScreen();
    flow_.HideCourseScreen();
    state_.RadioExamFlag = radioExam;
    state_.Running = false;  // until «Старт»
}

// ---- Shuffle --------------------------------------------------------------

void TEngine::ShuffleAnswerOrder() {
    Reseed();
    // The option in slot k moves to slot perm[k], in every question.
    TArray1<int, 4> perm;
    DrawDistinct(random_, perm.begin(), 4, 4);
    // Nothing moves without questions (the course screen hidden again).
    if (state_.QuestionCount > 0) {
        for (std::int32_t& slot : state_.AnswerSlots) slot = perm[slot];
    }
    for (int j = 1; j <= state_.QuestionCount; ++j) {
        TAnswerSet& set = state_.AnswerSets[j];
        TArray1<std::string, 4> old;
        for (int k = 1; k <= 4; ++k) old[k] = std::move(set[k]);
        for (int k = 1; k <= 4; ++k) set[perm[k]] = std::move(old[k]);
    }
}

void TEngine::CourseScreenShown() {
    state_.QuestionCount = 0;
    state_.Running = false;
}

// ---- Question run ---------------------------------------------------------

void TEngine::ShowNextQuestion() {
    if (!view_.OptionsEnabled()) state_.SecondsLeft = AnswerSeconds;
    if (state_.QuestionCount < state_.Position) {
        view_.SetAdvanceCaption(EndText());
        view_.SetQuestionText(EndText());
        view_.SetEndButtonsVisible(true);
        return;
    }
    state_.Running = true;
    view_.SetSecondsText(std::to_string(state_.SecondsLeft));
    view_.SetOptionsEnabled(true);
    view_.SetIndicator(TIndicator::Neutral);
    view_.SetAdvanceCaption(NextCaption());
    const std::string& line = state_.QuestionLines[state_.Position];
    view_.SetQuestionText(std::string(BankLineText(line)));
    const TAnswerSet& set = state_.AnswerSets[state_.Position];
    for (int k = 1; k <= 4; ++k) view_.SetOptionText(k, set[k]);
}

void TEngine::AnswerQuestion(int k) {
    if (k < 1 || k > 4) throw std::out_of_range("option " + std::to_string(k) + " outside 1..4");
    const TAnswerSet& set = state_.AnswerSets[state_.Position];
    // An empty option never scores right, not even against an empty correct
    // answer: that is a question whose answers were not found.
    int option = 1;
    while (option < 4 && state_.AnswerSlots[option] != k) ++option;
    state_.GivenOptions[state_.Position] = option;
    CloseQuestion(set[k], !set[k].empty() && set[k] == set[5]);
}

void TEngine::CountdownTick() {
    if (state_.SecondsLeft < 0) return;
    if (state_.SecondsLeft == 0 && view_.OptionsEnabled()) {
        // Time is up: the question counts as answered wrong.
        state_.SecondsLeft = -1;
        view_.SetQuestionText(TimeUpText());
        state_.GivenOptions[state_.Position] = 0;
        CloseQuestion(TimeoutAnswerText(), false);
        return;
    }
    if (view_.OptionsEnabled()) --state_.SecondsLeft;
    const std::string digits = std::to_string(state_.SecondsLeft);
    view_.SetSecondsText(state_.SecondsLeft <= 9 ? "0" + digits : digits);
}

// The step an answer and a time-out share: score, log, move on.
void TEngine::CloseQuestion(const std::string& given, bool right) {
    const int at = state_.Position;
    ++(right ? state_.RightCount : state_.WrongCount);
    view_.SetIndicator(right ? TIndicator::Right : TIndicator::Wrong);
    state_.ResultLog[at] = TResultEntry {state_.QuestionLines[at], given, state_.AnswerSets[at][5]};
    ++state_.Position;
    view_.SetOptionsEnabled(false);
    view_.SetRightText(std::to_string(state_.RightCount));
    view_.SetWrongText(std::to_string(state_.WrongCount));
    if (state_.TopicChoice == ExamChoice) {
        ShowNextQuestion();
        view_.SetAdvanceEnabled(false);
    }
    if (at == state_.QuestionCount) {
        state_.Running = false;
        flow_.TestFinished();
    }
}

bool TEngine::InterruptTest() {
    if (!TestUnderWay(state_)) return false;
    state_.Running = false;
    return true;
}

void TEngine::ClearQuestionTexts() {
    view_.SetQuestionText(std::string());
    for (int k = 1; k <= 4; ++k) view_.SetOptionText(k, std::string());
}

}  // namespace gmdss
