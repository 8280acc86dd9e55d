// Bad bank and answer files over the whole road of a test: selection, the
// question run, the protocol on screen, on paper and as a report file. Each
// row breaks one file of a copy of the sample bank in one way; every test
// start that reads that file must give the row's outcome: the error text
// and no question screen, or the silent behaviour of the passes, and then
// a run and a protocol like any other.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include "HeldOpen.h"
#else
#include <sys/stat.h>
#include <unistd.h>

#include "NoPermissionOverride.h"
#endif

#include "ReliabilitySupport.h"
#include "Errors.h"
#include "Protocol.h"
#include "ReportWriter.h"
#include "RunToEnd.h"

namespace gmdss::reliability {
namespace {

enum class TFault {
    Missing,
    Unreadable,  // no read permission; on Windows held open by another, shared with none
    Folder,      // a folder in the file's place
    Device,      // /dev/zero in the file's place, through a link
    TooLarge,    // 65 MB, sparse: larger than any bank
    ReadError,   // opens, but reading fails
    Empty,
    Noise,       // 64 KiB of random bytes
    BareLf,      // LF alone ends each line
    CtrlZEarly,  // byte 26 in line 2 of the bank, after the first entry of an answer file
    HugeLine,    // one line of 50 MB: the bank's first question, an answer file's first line
    Utf8,
    Utf8Bom,
    EntryMissing,  // the answer entry of question 003 taken out
    TopicOf150,    // the bank: 150 lines of level 1, topic 1
    Level3Of120,   // the bank and "Ansver3.txt": 120 level-3 questions
};

const char* FaultName(TFault f) {
    switch (f) {
        case TFault::Missing: return "Missing";
        case TFault::Unreadable: return "Unreadable";
        case TFault::Folder: return "Folder";
        case TFault::Device: return "Device";
        case TFault::TooLarge: return "TooLarge65MB";
        case TFault::ReadError: return "ReadError";
        case TFault::Empty: return "Empty";
        case TFault::Noise: return "Noise";
        case TFault::BareLf: return "BareLf";
        case TFault::CtrlZEarly: return "CtrlZEarly";
        case TFault::HugeLine: return "HugeLine50MB";
        case TFault::Utf8: return "Utf8";
        case TFault::Utf8Bom: return "Utf8Bom";
        case TFault::EntryMissing: return "EntryMissing";
        case TFault::TopicOf150: return "TopicOf150";
        case TFault::Level3Of120: return "Level3Of120";
    }
    return "?";
}

constexpr std::size_t kHuge = 50u * 1024 * 1024;

// The test starts of the course screen.
enum TProbe { Topic1Level1, ExamLevel1, ExamLevel2, BoxesLevel3, ExamButtonLevel3 };

struct TProbeInfo {
    const char* name;
    int levelIndex;
    int topicIndex;
    bool examButton;
    int file;  // the answer file it reads, 1..3
};

const TProbeInfo kProbes[] = {
    {"level 1, topic 1", 0, 0, false, 1},
    {"level 1 exam", 0, 10, false, 1},
    {"level 2 exam", 1, 10, false, 2},
    {"level 3, every box, forward", 2, 10, false, 3},
    {"level 3, every box, exam button", 2, 10, true, 3},
};

using TCount = std::function<int(const TTestState&)>;

TCount N(int n) {
    return [n](const TTestState&) { return n; };
}

// An exam finds its drawn numbers one at a time and never goes back: the
// leading drawn numbers the file still offers.
TCount Drawn(std::function<bool(int)> offered) {
    return [offered](const TTestState& s) {
        int i = 1;
        while (i <= ExamQuestionCount && offered(s.PickedNumbers[i])) ++i;
        return i - 1;
    };
}
TCount DrawnAmong(std::vector<int> numbers) {
    return Drawn([numbers](int n) { return std::find(numbers.begin(), numbers.end(), n) != numbers.end(); });
}
TCount DrawnBut(int missing) {
    return Drawn([missing](int n) { return n != missing; });
}

struct TExpect {
    TProbe probe;
    int count;        // QuestionCount; -1: the exam is refused
    TCount found;     // questions with their bank line, from the first on
    TCount answered;  // questions with their answers, from the first on
};

TExpect Refused(TProbe p) { return {p, -1, N(0), N(0)}; }

struct TRow {
    int file;  // 0: "Question.txt", 1..3: "AnsverN.txt"
    TFault fault;
    const char* error;  // the error text; nullptr when the files are read silently
    std::vector<TExpect> expect;
};

// The sample bank: level 1 topic 1 has 14 questions (001..014), level 3
// has 100, and every number of every level has its answer entry.
constexpr int kSampleLevel3 = 100;
const std::vector<TExpect> kWhole = {
    {Topic1Level1, 14, N(14), N(14)},     {ExamLevel1, 12, N(12), N(12)},
    {ExamLevel2, 12, N(12), N(12)},       {BoxesLevel3, kSampleLevel3, N(kSampleLevel3), N(kSampleLevel3)},
    {ExamButtonLevel3, 12, N(12), N(12)},
};

std::vector<TExpect> ForFile(int file, std::vector<TExpect> all) {
    std::vector<TExpect> out;
    for (auto& e : all) {
        if (file == 0 || kProbes[e.probe].file == file) out.push_back(std::move(e));
    }
    return out;
}

// Answers of every question of the answer file's level read as empty.
std::vector<TExpect> NoAnswers(int file) {
    std::vector<TExpect> out;
    for (auto e : ForFile(file, kWhole)) {
        e.answered = N(0);
        out.push_back(e);
    }
    return out;
}

std::vector<TRow> Rows() {
    std::vector<TRow> rows;
    for (int f = 0; f < 4; ++f) {
        rows.push_back({f, TFault::Missing, "File not found", {}});
        rows.push_back({f, TFault::Unreadable, "Access denied", {}});
        rows.push_back({f, TFault::Folder, "Is a directory", {}});
        // Refused before a byte is read: one line of either would fill
        // the memory.
        rows.push_back({f, TFault::TooLarge, "File too large", {}});
#ifndef _WIN32  // a file that opens and then fails to read: /proc/self/mem
        rows.push_back({f, TFault::ReadError, "I/O error 5", {}});
        rows.push_back({f, TFault::Device, "Not a regular file", {}});
#endif
    }
    // The bank.
    const std::vector<TExpect> nothingMatches = {
        {Topic1Level1, 0, N(0), N(0)}, {ExamLevel1, 12, N(0), N(0)}, {ExamLevel2, 12, N(0), N(0)},
        {BoxesLevel3, 0, N(0), N(0)},  Refused(ExamButtonLevel3),
    };
    rows.push_back({0, TFault::Empty, nullptr, nothingMatches});
    rows.push_back({0, TFault::Noise, nullptr, nothingMatches});
    rows.push_back({0,
                    TFault::BareLf,
                    nullptr,
                    {{Topic1Level1, 1, N(1), N(1)},
                     {ExamLevel1, 12, DrawnAmong({1}), DrawnAmong({1})},
                     {ExamLevel2, 12, N(0), N(0)},
                     {BoxesLevel3, 0, N(0), N(0)},
                     Refused(ExamButtonLevel3)}});
    rows.push_back({0,
                    TFault::CtrlZEarly,
                    nullptr,
                    {{Topic1Level1, 2, N(2), N(2)},
                     {ExamLevel1, 12, DrawnAmong({1, 2}), DrawnAmong({1, 2})},
                     {ExamLevel2, 12, N(0), N(0)},
                     {BoxesLevel3, 0, N(0), N(0)},
                     Refused(ExamButtonLevel3)}});
    rows.push_back({0, TFault::HugeLine, nullptr, kWhole});
    // UTF-8: the codes of levels 1 and 2 are plain digits and still match;
    // the level-3 letters become two bytes and no longer do.
    rows.push_back({0,
                    TFault::Utf8,
                    nullptr,
                    {{Topic1Level1, 14, N(14), N(14)},
                     {ExamLevel1, 12, N(12), N(12)},
                     {ExamLevel2, 12, N(12), N(12)},
                     {BoxesLevel3, 0, N(0), N(0)},
                     Refused(ExamButtonLevel3)}});
    // ... and a byte-order mark spoils the first line's level digit.
    rows.push_back({0,
                    TFault::Utf8Bom,
                    nullptr,
                    {{Topic1Level1, 13, N(13), N(13)},
                     {ExamLevel1, 12, DrawnBut(1), DrawnBut(1)},
                     {ExamLevel2, 12, N(12), N(12)},
                     {BoxesLevel3, 0, N(0), N(0)},
                     Refused(ExamButtonLevel3)}});
    rows.push_back({0, TFault::TopicOf150, nullptr, {{Topic1Level1, 100, N(100), N(100)}}});
    rows.push_back(
        {0, TFault::Level3Of120, nullptr, {{BoxesLevel3, 100, N(100), N(100)}, {ExamButtonLevel3, 12, N(12), N(12)}}});
    // The answer files.
    for (int f = 1; f <= 3; ++f) {
        rows.push_back({f, TFault::Empty, nullptr, NoAnswers(f)});
        rows.push_back({f, TFault::Noise, nullptr, NoAnswers(f)});
        rows.push_back({f, TFault::BareLf, nullptr, NoAnswers(f)});
        rows.push_back({f, TFault::CtrlZEarly, nullptr,
                        ForFile(f, {{Topic1Level1, 14, N(14), N(1)},
                                    {ExamLevel1, 12, N(12), DrawnAmong({1})},
                                    {ExamLevel2, 12, N(12), DrawnAmong({1})},
                                    {BoxesLevel3, kSampleLevel3, N(kSampleLevel3), N(1)},
                                    {ExamButtonLevel3, 12, N(12), DrawnAmong({1})}})});
        rows.push_back({f, TFault::HugeLine, nullptr, ForFile(f, kWhole)});
        rows.push_back({f, TFault::Utf8, nullptr, ForFile(f, kWhole)});
        rows.push_back({f, TFault::Utf8Bom, nullptr,
                        ForFile(f, {{Topic1Level1, 14, N(14), N(0)},
                                    {ExamLevel1, 12, N(12), DrawnBut(1)},
                                    {ExamLevel2, 12, N(12), DrawnBut(1)},
                                    {BoxesLevel3, kSampleLevel3, N(kSampleLevel3), N(0)},
                                    {ExamButtonLevel3, 12, N(12), DrawnBut(1)}})});
        rows.push_back({f, TFault::EntryMissing, nullptr,
                        ForFile(f, {{Topic1Level1, 14, N(14), N(2)},
                                    {ExamLevel1, 12, N(12), DrawnBut(3)},
                                    {ExamLevel2, 12, N(12), DrawnBut(3)},
                                    {BoxesLevel3, kSampleLevel3, N(kSampleLevel3), N(2)},
                                    {ExamButtonLevel3, 12, N(12), DrawnBut(3)}})});
    }
    for (auto& row : rows) {
        if (row.error) row.expect = ForFile(row.file, kWhole);
    }
    return rows;
}

// ---- Breaking a file -------------------------------------------------------

std::string Noise() {
    std::mt19937 rng(2024);
    std::string bytes(64 * 1024, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// The offset just after the n-th CR LF.
std::size_t AfterLine(const std::string& s, int n) {
    std::size_t at = 0;
    for (int i = 0; i < n; ++i) at = s.find("\r\n", at) + 2;
    return at;
}

std::string Crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\r\n";
    return out;
}

// An answer entry whose second option is the right one.
std::vector<std::string> Entry(int n) {
    const std::string nnn = TEngine::FormatQuestionNumber(n);
    return {nnn, "a" + nnn, "b" + nnn, "c" + nnn, "d" + nnn, "b" + nnn};
}

void Break(const std::string& dir, int file, TFault fault) {
    const std::string path = dir + "/" + BankFile(file);
    const std::string bytes = ReadBytes(path);
    switch (fault) {
        case TFault::Missing: fs::remove(path); break;
        case TFault::Unreadable:
#ifndef _WIN32
            ASSERT_EQ(::chmod(path.c_str(), 0), 0);
#endif
            break;
        case TFault::Folder:
            fs::remove(path);
            fs::create_directory(path);
            break;
        case TFault::Device:
            fs::remove(path);
            fs::create_symlink("/dev/zero", PathFromUtf8(path));
            break;
        case TFault::TooLarge: fs::resize_file(PathFromUtf8(path), 65u * 1024 * 1024); break;
        case TFault::ReadError:
            // Reading a process's own memory at address 0 fails with EIO.
            fs::remove(path);
            fs::create_symlink("/proc/self/mem", PathFromUtf8(path));
            break;
        case TFault::Empty: WriteBytes(path, ""); break;
        case TFault::Noise: WriteBytes(path, Noise()); break;
        case TFault::BareLf: WriteBytes(path, Replace(bytes, "\r\n", "\n")); break;
        case TFault::CtrlZEarly: {
            std::string s = bytes;
            // In the bank, past the code of line 2; in an answer file, right
            // after its first entry.
            s.insert(file == 0 ? AfterLine(s, 1) + 20 : AfterLine(s, 6), 1, '\x1A');
            WriteBytes(path, s);
            break;
        }
        case TFault::HugeLine: {
            std::string s = bytes;
            if (file == 0) {
                s.insert(s.find("\r\n"), kHuge, 'x');
            } else {
                s.insert(0, std::string(kHuge, 'x') + "\r\n");
            }
            WriteBytes(path, s);
            break;
        }
        case TFault::Utf8: WriteBytes(path, Utf8FromCp1251(bytes)); break;
        case TFault::Utf8Bom: WriteBytes(path, "\xEF\xBB\xBF" + Utf8FromCp1251(bytes)); break;
        case TFault::EntryMissing: {
            std::string s = bytes;
            const std::size_t from = AfterLine(s, 12);
            s.erase(from, AfterLine(s, 18) - from);
            ASSERT_EQ(s.substr(from, 3), "004");
            WriteBytes(path, s);
            break;
        }
        case TFault::TopicOf150: {
            std::vector<std::string> lines;
            for (int n = 1; n <= 150; ++n)
                lines.push_back("1-1-" + TEngine::FormatQuestionNumber(n) + " Q" + std::to_string(n));
            WriteBytes(path, Crlf(lines));
            break;
        }
        case TFault::Level3Of120: {
            std::vector<std::string> lines, answers;
            for (int n = 1; n <= 120; ++n) {
                const char letter = TopicBoxes()[static_cast<std::size_t>((n - 1) % 11)].Letter;
                lines.push_back(std::string("3-") + letter + "-" + TEngine::FormatQuestionNumber(n) + " Q" +
                                std::to_string(n));
                for (const auto& line : Entry(n)) answers.push_back(line);
            }
            WriteBytes(path, Crlf(lines));
            WriteBytes(dir + "/Ansver3.txt", Crlf(answers));
            break;
        }
    }
}

// ---- The road of one test ---------------------------------------------------

TDateTime Now() { return TDateTime {2004, 3, 5, 14, 15}; }

bool AllEmpty(const TAnswerSet& set) {
    for (const auto& text : set)
        if (!text.empty()) return false;
    return true;
}

// Leading entries that hold something; every later one must be empty.
int Leading(int count, const std::function<bool(int)>& has, const std::function<bool(int)>& empty) {
    int k = 1;
    while (k <= count && has(k)) ++k;
    for (int j = k; j <= count; ++j) EXPECT_TRUE(empty(j)) << "entry " << j << " after the first gap";
    return k - 1;
}

// Answers right, wrong and by the clock running out in turn, as far as the
// options allow; checks the scoring of every question.
void RunTest(TEngine& engine) {
    const TTestState& s = engine.State();
    int right = 0;
    const bool ran = testing::RunToEnd(engine, [&](int at) {
        ASSERT_LE(at, s.QuestionCount);
        const TAnswerSet set = s.AnswerSets[at];
        if (at % 3 == 0) {
            for (int t = 0; t <= AnswerSeconds + 1 && s.Position == at; ++t) engine.CountdownTick();
            EXPECT_EQ(s.ResultLog[at].GivenAnswer, TEngine::TimeoutAnswerText());
            return;
        }
        int k = 1;
        for (int o = 1; o <= 4; ++o) {
            if ((set[o] == set[5]) == (at % 3 == 1)) k = o;
        }
        engine.AnswerQuestion(k);
        // A question without answers has every option equal to the empty
        // correct text, and yet nothing pressed scores right.
        if (!set[k].empty() && set[k] == set[5]) ++right;
        if (AllEmpty(set)) {
            EXPECT_EQ(s.RightCount, right) << "question " << at;
        }
        EXPECT_EQ(s.ResultLog[at], (TResultEntry {s.QuestionLines[at], set[k], set[5]}));
    });
    ASSERT_TRUE(ran) << "stopped at question " << s.Position;
    EXPECT_EQ(s.Position, s.QuestionCount + 1);
    EXPECT_EQ(s.RightCount, right);
    EXPECT_EQ(s.RightCount + s.WrongCount, s.QuestionCount);
}

// The three renderings, and the report file when the test leaves one.
void Protocol(const TTestState& s, const std::string& base) {
    const TProtocolHeader h = MakeProtocolHeader(s, Cp("Иванов"), Cp("Иван"), Cp("Иванович"), Cp("Группа №"), Now());
    const std::size_t asked = static_cast<std::size_t>(s.Position - 1);
    EXPECT_EQ(ListingLines(h, s).size(), 7 + 4 * asked);
    const std::vector<TPrintItem> items = PrintItems(h, s);
    EXPECT_GE(items.size(), 8 + 2 * asked);
    EXPECT_EQ(items.back().Text, Cp("Подпись экзаменуемого ____________________"));
    const std::vector<std::string> lines = ReportLines(h, s);
    EXPECT_EQ(lines.size(), 7 + 3 * asked);
    if (!ReportFileWanted(s)) return;
    fs::create_directory(PathFromUtf8(base + "/" + ReportsFolderName()));
    const std::string name = WriteReport(h, s, base);
    std::string expected;
    for (const auto& line : lines) expected += line + "\r\n";
    EXPECT_EQ(ReadBytes(base + "/" + Utf8FromCp1251(name)), expected);
    fs::remove_all(PathFromUtf8(base + "/" + ReportsFolderName()));
}

TTopicTicks AllBoxes() {
    TTopicTicks ticks;
    ticks.fill(true);
    return ticks;
}

// The 6th line of a sample file: the correct answer of its first entry.
std::string SampleLine(const std::string& name, int n) {
    const std::string bytes = SampleBytes(name);
    const std::size_t from = AfterLine(bytes, n - 1);
    return bytes.substr(from, bytes.find("\r\n", from) - from);
}

// What a row says of the selected lines and answers themselves.
void RowDetails(const TRow& row, const TExpect& e, const TTestState& s) {
    const bool topic1 = e.probe == Topic1Level1;
    switch (row.fault) {
        case TFault::HugeLine:
            if (row.file == 0 && topic1) {
                EXPECT_GT(s.QuestionLines[1].size(), kHuge);
            }
            break;
        case TFault::CtrlZEarly:
            if (row.file == 0 && topic1) {
                const std::string bank = SampleBytes("Question.txt");
                EXPECT_EQ(s.QuestionLines[2], bank.substr(AfterLine(bank, 1), 20)) << "cut at the byte 26";
            }
            break;
        case TFault::BareLf:
            if (row.file == 0 && topic1) {
                EXPECT_EQ(s.QuestionLines[1], Replace(SampleBytes("Question.txt"), "\r\n", "\n")) << "one line";
            }
            break;
        case TFault::Utf8:
            if (row.file != 0 && (topic1 || e.probe == BoxesLevel3)) {
                const std::string file = BankFile(row.file);
                EXPECT_EQ(s.AnswerSets[1][5], Utf8FromCp1251(SampleLine(file, 6))) << "the UTF-8 bytes, as they are";
            }
            break;
        case TFault::TopicOf150:
            EXPECT_EQ(s.QuestionLines[100], "1-1-100 Q100") << "the first 100 in file order";
            break;
        case TFault::Level3Of120:
            if (e.probe == BoxesLevel3) {
                EXPECT_EQ(s.QuestionLines[100].substr(4), "100 Q100") << "the first 100 in file order";
            } else {
                EXPECT_EQ(s.PickedNumbers[TTestState::PickedPoolSlot], 100) << "drawn from the first 100";
            }
            break;
        default: break;
    }
}

class BadInput : public ::testing::TestWithParam<TRow> {};

TEST_P(BadInput, GivesItsOutcomeOverTheWholeRoad) {
    const TRow& row = GetParam();
#ifndef _WIN32
    if (row.fault == TFault::ReadError && ::access("/proc/self/mem", R_OK) != 0)
        GTEST_SKIP() << "no /proc/self/mem to fail a read with";
#endif

    TScratch scratch;
    const std::string bank = scratch.File("bank");
    fs::create_directory(bank);
    for (const std::string& name : BankFiles()) fs::copy_file(kSampleDir + "/" + name, bank + "/" + name);
    Break(bank, row.file, row.fault);
    if (::testing::Test::HasFatalFailure()) return;
#ifdef _WIN32
    std::optional<testing::THeldExclusively> held;
    if (row.fault == TFault::Unreadable) {
        held.emplace(bank + "/" + BankFile(row.file));
        ASSERT_TRUE(held->Held());
    }
#else
    // Run as an ordinary user would, even under root, so the bits count.
    const gmdss::testing::TNoPermissionOverride asUser;
    if (row.fault == TFault::Unreadable && ::access((bank + "/" + BankFile(row.file)).c_str(), R_OK) == 0 &&
        !asUser.Dropped())
        GTEST_SKIP() << "permission bits do not hold here; the folder and read-error rows cover the error";
#endif

    ASSERT_FALSE(row.expect.empty());
    for (const TExpect& e : row.expect) {
        const TProbeInfo& p = kProbes[e.probe];
        SCOPED_TRACE(p.name);
        TTrainer t(bank);
        const TTestState& s = t.Engine.State();
        t.Engine.CourseScreenShown();
        auto start = [&] {
            if (p.examButton) {
                t.Engine.StartRadioExam(p.levelIndex, AllBoxes());
            } else {
                t.Engine.StartTopicTest(p.levelIndex, p.topicIndex, AllBoxes());
            }
        };

        if (row.error) {
            try {
                start();
                ADD_FAILURE() << "no error";
            } catch (const EInOutError& error) {
                EXPECT_STREQ(error.what(), row.error);
            }
            // The selection stops where it is: no question screen, no run.
            EXPECT_FALSE(t.Screens.QuestionVisible);
            EXPECT_TRUE(t.Screens.CourseVisible);
            EXPECT_FALSE(s.RadioExamFlag);
            EXPECT_EQ(s.Level, p.levelIndex + 1);
            EXPECT_EQ(s.Position, 0);
            for (int j = 1; j <= MaxQuestions; ++j) EXPECT_TRUE(AllEmpty(s.AnswerSets[j])) << j;
            if (row.file == 0 || p.examButton) {
                EXPECT_EQ(s.QuestionCount, 0) << "unchanged";
            } else {
                // The answer file failed: the new selection stands, without answers.
                EXPECT_EQ(s.QuestionCount, e.count);
                EXPECT_FALSE(s.QuestionLines[1].empty());
            }
            continue;
        }

        if (e.count < 0) {
            EXPECT_THROW(start(), EExamRefused);
            EXPECT_FALSE(t.Screens.QuestionVisible);
            continue;
        }
        ASSERT_NO_THROW(start());
        ASSERT_TRUE(t.Screens.QuestionVisible);
        ASSERT_EQ(s.QuestionCount, e.count);
        const int found = Leading(
            e.count, [&](int j) { return !s.QuestionLines[j].empty(); },
            [&](int j) { return s.QuestionLines[j].empty(); });
        EXPECT_EQ(found, e.found(s));
        const int answered = Leading(
            e.count, [&](int j) { return !s.AnswerSets[j][5].empty(); },
            [&](int j) { return AllEmpty(s.AnswerSets[j]); });
        EXPECT_EQ(answered, e.answered(s));

        RowDetails(row, e, s);

        RunTest(t.Engine);
        Protocol(s, scratch.Path());
    }
}

std::string RowName(const ::testing::TestParamInfo<TRow>& info) {
    const std::string file = info.param.file == 0 ? "Question" : "Ansver" + std::to_string(info.param.file);
    return file + "_" + FaultName(info.param.fault);
}

void PrintTo(const TRow& row, std::ostream* out) { *out << BankFile(row.file) << ", " << FaultName(row.fault); }

INSTANTIATE_TEST_SUITE_P(Table, BadInput, ::testing::ValuesIn(Rows()), RowName);

// The sample bank itself, as the rows above take it for granted.
TEST(BadInput, TheSampleBankGivesTheWholeOutcome) {
    for (const TExpect& e : kWhole) {
        const TProbeInfo& p = kProbes[e.probe];
        SCOPED_TRACE(p.name);
        TTrainer t(kSampleDir);
        if (p.examButton) {
            t.Engine.StartRadioExam(p.levelIndex, AllBoxes());
            // The collected lines are numbered in their order: the drawn
            // index is the question number.
            for (int k = 1; k <= ExamQuestionCount; ++k)
                EXPECT_EQ(t.Engine.State().QuestionLines[k].substr(4, 3),
                          TEngine::FormatQuestionNumber(t.Engine.State().PickedNumbers[k]));
        } else {
            t.Engine.StartTopicTest(p.levelIndex, p.topicIndex, AllBoxes());
        }
        EXPECT_EQ(t.Engine.State().QuestionCount, e.count);
        for (int j = 1; j <= e.count; ++j) EXPECT_FALSE(t.Engine.State().AnswerSets[j][5].empty()) << j;
    }
}

}  // namespace
}  // namespace gmdss::reliability
