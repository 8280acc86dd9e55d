// gmdss-bank check: a clean bank passes, and one small break per rule
// makes that rule fire at the right file and line.
#include <functional>

#include "BankFixture.h"

namespace gmdss::bank::testing {
namespace {

// Replaces the code character at 0-based `pos` of bank line `line` (1-based).
void SetCodeChar(TBank& bank, long long line, std::size_t pos, const std::string& utf8) {
    // Replaces one byte at pos with the converted text. By the codes the cases use ("3-И-017" and
    // the like), byte 0 is the level and byte 2 the topic.
    bank.Question[static_cast<std::size_t>(line - 1)].replace(pos, 1, Cp(utf8));
}

void SetNumber(TBank& bank, long long line, const std::string& number) {
    // Bytes 4 to 6 are the three digits after the second dash: in "1-4-050" they are 050.
    bank.Question[static_cast<std::size_t>(line - 1)].replace(4, 3, number);
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    // Moves past each inserted text so it is never searched again: "\r\n" to "\n" replaces every
    // pair exactly once.
    for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
        s.replace(at, from.size(), to);
    return s;
}

// Byte offset of the start of 1-based line `line` in CR LF text.
std::size_t LineStart(const std::string& bytes, long long line) {
    std::size_t at = 0;
    for (long long k = 1; k < line; ++k) at = bytes.find("\r\n", at) + 2;
    return at;
}

// One rule's case: the rule and the file the finding must name, and how the clean bank is broken
// to trigger it.
struct TCase {
    const char* Name;
    TRule Rule;
    std::string File;
    // Breaks the clean bank; returns the line the finding must name
    // (0: the file as a whole).
    std::function<long long(TBank&)> Break;
};

// Lets gtest print a case by its name.
std::ostream& operator<<(std::ostream& os, const TCase& c) { return os << c.Name; }

// Every Break starts from a fresh CleanBank, so the lines and entries it names are those of the
// clean bank.
const TCase kCases[] = {
    {"MissingFile", TRule::FileUnreadable, "Ansver2.txt",
     [](TBank& b) {
         b.Raw["Ansver2.txt"] = std::nullopt;
         return 0LL;
     }},
    {"EmptyFile", TRule::FileEmpty, "Ansver3.txt",
     [](TBank& b) {
         b.Raw["Ansver3.txt"] = "";
         return 0LL;
     }},
    {"NulByte", TRule::BinaryFile, "Question.txt",
     [](TBank& b) {
         std::string bytes = b.Bytes("Question.txt");
         bytes.insert(LineStart(bytes, 3) + 9, 1, '\0');
         b.Raw["Question.txt"] = bytes;
         return 3LL;
     }},
    {"BareLineFeedFile", TRule::BareLineFeed, "Ansver1.txt",
     [](TBank& b) {
         b.Raw["Ansver1.txt"] = ReplaceAll(b.Bytes("Ansver1.txt"), "\r\n", "\n");
         return 0LL;
     }},
    {"BareLineFeedLine", TRule::BareLineFeed, "Question.txt",
     [](TBank& b) {
         std::string bytes = b.Bytes("Question.txt");
         bytes.erase(LineStart(bytes, 5) - 2, 1);  // the CR ending line 4
         b.Raw["Question.txt"] = bytes;
         return 4LL;
     }},
    {"NoLineEnds", TRule::NoLineEnds, "Ansver3.txt",
     [](TBank& b) {
         // Three bytes with no line end at all.
         b.Raw["Ansver3.txt"] = "001";
         return 0LL;
     }},
    {"CtrlZ", TRule::CtrlZ, "Question.txt",
     [](TBank& b) {
         std::string bytes = b.Bytes("Question.txt");
         bytes.insert(LineStart(bytes, 200), 1, '\x1A');
         b.Raw["Question.txt"] = bytes;
         return 200LL;
     }},
    {"Utf8Line", TRule::Utf8Look, "Question.txt",
     [](TBank& b) {
         b.Question[9] = Utf8FromCp1251(b.Question[9]);
         return 10LL;
     }},
    {"Utf8File", TRule::Utf8Look, "Ansver2.txt",
     [](TBank& b) {
         for (auto& line : b.Answers[2]) line = Utf8FromCp1251(line);
         return 2LL;  // line 1 is a number, the Russian text starts on line 2
     }},
    {"ByteOrderMark", TRule::ByteOrderMark, "Ansver1.txt",
     [](TBank& b) {
         // The UTF-8 byte order mark is put before the first line.
         b.Raw["Ansver1.txt"] = "\xEF\xBB\xBF" + b.Bytes("Ansver1.txt");
         return 1LL;
     }},
    {"EmptyBankLine", TRule::NoRule, "Question.txt",
     [](TBank& b) {
         b.Question.insert(b.Question.begin() + 4, "");
         return 5LL;
     }},
    {"UnknownLevel", TRule::UnknownLevel, "Question.txt",
     [](TBank& b) {
         SetCodeChar(b, 7, 0, "4");
         return 7LL;
     }},
    {"UnknownTopic", TRule::UnknownTopic, "Question.txt",
     [](TBank& b) {
         SetCodeChar(b, 8, 2, "x");
         return 8LL;
     }},
    {"LetterShortI", TRule::LetterOutside, "Question.txt",
     [](TBank& b) {
         // BankLine gives the 1-based line where that code stands in the clean bank.
         const long long line = b.BankLine("3-И-017");
         SetCodeChar(b, line, 2, "Й");
         return line;
     }},
    {"DigitAtLevel3", TRule::LetterOutside, "Question.txt",
     [](TBank& b) {
         const long long line = b.BankLine("3-А-001");
         SetCodeChar(b, line, 2, "5");
         return line;
     }},
    {"LetterWithoutLevel3", TRule::LetterWithoutLevel3, "Question.txt",
     [](TBank& b) {
         // Appended, so its line is the new line count.
         b.Question.push_back(Cp("5-Л-023 Вопрос без уровня"));
         return static_cast<long long>(b.Question.size());
     }},
    {"NumberNotThreeDigits", TRule::NumberMalformed, "Question.txt",
     [](TBank& b) {
         // "01 " keeps the field three bytes wide, so the rest of the line stays in place.
         SetNumber(b, 12, "01 ");
         return 12LL;
     }},
    {"NumberOutOfRange", TRule::NumberOutOfRange, "Question.txt",
     [](TBank& b) {
         // Level 2 holds 48 questions in the clean bank, so 049 is one past them.
         b.Question.push_back(Cp("2-1-049 Вопрос сверх экзамена"));
         return static_cast<long long>(b.Question.size());
     }},
    {"NumberDuplicate", TRule::NumberDuplicate, "Question.txt",
     [](TBank& b) {
         SetNumber(b, 6, Number(5));
         return 6LL;
     }},
    {"NumberDescending", TRule::NumberDescending, "Question.txt",
     [](TBank& b) {
         std::swap(b.Question[4], b.Question[5]);  // 006 before 005
         return 6LL;
     }},
    {"NumberGap", TRule::NumberGap, "Question.txt",
     [](TBank& b) {
         const long long line = b.BankLine("1-4-050");
         // Removing 050 moves 051 up into its line, so the gap shows there.
         b.Question.erase(b.Question.begin() + (line - 1));
         return line;  // where 051 now stands
     }},
    {"LevelCount", TRule::LevelCount, "Question.txt",
     [](TBank& b) {
         // Level 2 falls from 48 questions to 47, a finding on the whole file.
         b.Question.erase(b.Question.begin() + (b.BankLine("2-0-048") - 1));
         return 0LL;
     }},
    {"TopicOverflow", TRule::TopicOverflow, "Question.txt",
     [](TBank& b) {
         // 99 new lines, 023 to 121, join the 2 of topic Л in the clean bank: the last one is the
         // 101st.
         for (int n = 23; n <= 121; ++n) b.Question.push_back(Cp("3-Л-" + Number(n) + " Ещё вопрос"));
         return static_cast<long long>(b.Question.size());  // the 101st line of topic Л
     }},
    {"EntryMissing", TRule::EntryMissing, "Ansver1.txt",
     [](TBank& b) {
         // By how the cases index them, an entry is 6 lines: its number, four options, then the
         // correct answer. Entry gives the 0-based index of the number line.
         auto& a = b.Answers[1];
         const std::size_t at = b.Entry(1, "007");
         // All six lines of entry 007 are removed.
         a.erase(a.begin() + static_cast<long>(at), a.begin() + static_cast<long>(at) + 6);
         return static_cast<long long>(at) + 1;  // where entry 008 now starts
     }},
    {"EntryOrder", TRule::EntryOrder, "Ansver1.txt",
     [](TBank& b) {
         auto& a = b.Answers[1];
         const auto at = static_cast<long>(b.Entry(1, "003"));
         // Swaps two adjacent 6-line entries. 004 now sits at at … at+5, so 003's number is at
         // index at + 6, which is line at + 7.
         std::rotate(a.begin() + at, a.begin() + at + 6, a.begin() + at + 12);  // 004 before 003
         return static_cast<long long>(at) + 7;
     }},
    {"EntryNumberMalformed", TRule::EntryNumberMalformed, "Ansver2.txt",
     [](TBank& b) {
         b.Answers[2][6] = "002 ";
         return 7LL;
     }},
    {"EntryCutShort", TRule::EntryCutShort, "Ansver3.txt",
     [](TBank& b) {
         // Dropping the last two lines leaves the final entry 022 with four; the finding names its
         // number line.
         b.Answers[3].resize(b.Answers[3].size() - 2);
         return static_cast<long long>(b.Entry(3, "022")) + 1;
     }},
    {"EntryUnknown", TRule::EntryUnknown, "Ansver2.txt",
     [](TBank& b) {
         auto& a = b.Answers[2];
         // The new entry's number line is one past the current last line. Level 2 has no question
         // 049.
         const auto at = static_cast<long long>(a.size()) + 1;
         a.insert(a.end(), {"049", "a", "b", "c", "d", "a"});
         return at;
     }},
    {"EntryDuplicate", TRule::EntryDuplicate, "Ansver2.txt",
     [](TBank& b) {
         auto& a = b.Answers[2];
         const std::vector<std::string> first(a.begin(), a.begin() + 6);
         a.insert(a.begin() + 6, first.begin(), first.end());
         return 7LL;
     }},
    {"StrayLine", TRule::StrayLine, "Ansver1.txt",
     [](TBank& b) {
         b.Answers[1].insert(b.Answers[1].begin() + 6, "");
         return 7LL;
     }},
    {"AnswerMatchesNone", TRule::AnswerMatchesNone, "Ansver1.txt",
     [](TBank& b) {
         b.Answers[1][5] += " ";  // a trailing space
         return 6LL;
     }},
    {"AnswerMatchesSeveral", TRule::AnswerMatchesSeveral, "Ansver1.txt",
     [](TBank& b) {
         auto& a = b.Answers[1];
         // Makes a second option equal to the answer. If option 1 already matches, option 2 is
         // changed instead, so exactly two match either way.
         a[a[1] == a[5] ? 2 : 1] = a[5];
         return 6LL;
     }},
    {"OptionLikeNumber", TRule::OptionLikeNumber, "Ansver1.txt",
     [](TBank& b) {
         auto& a = b.Answers[1];
         // Picks a wrong option, option 2 unless it is the answer, then option 3; a[k] is line k +
         // 1.
         const std::size_t k = a[2] == a[5] ? 3 : 2;
         a[k] = "100";
         return static_cast<long long>(k) + 1;
     }},
    {"KeyLengthCue", TRule::KeyLengthCue, "Ansver2.txt",
     [](TBank& b) {
         const std::size_t at = b.Entry(2, "004");
         auto& a = b.Answers[2];
         // The answer and option 1 get the same long text, so the answer still matches one option
         // but is far longer than the 13-character wrong ones.
         a[at + 1] = a[at + 5] = Cp("Верный ответ, вдвое длиннее прочих");
         return static_cast<long long>(at) + 6;
     }},
    {"QuestionTooLong", TRule::TextTooLong, "Question.txt",
     [](TBank& b) {
         b.Question[2] += std::string(QuestionShownLength, 'x');
         return 3LL;
     }},
    {"OptionTooLong", TRule::TextTooLong, "Ansver3.txt",
     [](TBank& b) {
         b.Answers[3][8] = std::string(OptionShownLength + 1, 'x');  // a wrong option of entry 002
         return 9LL;
     }},
};

class BankRule : public ::testing::TestWithParam<TCase> {};

TEST_P(BankRule, FiresAtItsLine) {
    const TCase& c = GetParam();
    TBank bank = CleanBank();
    // Break returns the line the finding must name; 0 means the file as a whole.
    const long long line = c.Break(bank);
    TTempDir dir;
    bank.WriteTo(dir);
    const TCheckResult result = CheckBank(dir.Path());
    bool found = false;
    // Several findings may share the rule. Only the one at the expected file and line must carry a
    // description and an effect.
    for (const auto& f : result.Findings) {
        if (f.Rule == c.Rule && f.File == c.File && f.Line == line) {
            found = true;
            EXPECT_FALSE(f.What.empty());
            EXPECT_FALSE(f.Effect.empty());
        }
    }
    // The full listing is printed only to explain a failure.
    std::ostringstream listing;
    PrintCheck(result, listing);
    EXPECT_TRUE(found) << "expected at " << c.File << ":" << line << "\n" << listing.str();
    // A warning alone leaves the bank usable.
    EXPECT_EQ(RunTool({"check", dir.Path()}).Code, IsWarning(c.Rule) ? ExitClean : ExitProblems);
}

// Cases are named by their Name, as in Rules/BankRule.FiresAtItsLine/NumberGap.
INSTANTIATE_TEST_SUITE_P(Rules, BankRule, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.Name); });

TEST(BankCheck, CleanBankHasNoFindingsAndCountsTopics) {
    TTempDir dir;
    CleanBank().WriteTo(dir);
    const TCheckResult result = CheckBank(dir.Path());
    std::ostringstream listing;
    PrintCheck(result, listing);
    EXPECT_EQ(result.FindingCount(), 0) << listing.str();
    // The clean bank has 137, 48 and 22 questions at levels 1, 2 and 3.
    EXPECT_EQ(result.LevelLines[1], 137);
    EXPECT_EQ(result.LevelLines[2], 48);
    EXPECT_EQ(result.LevelLines[3], 22);
    EXPECT_EQ(result.TopicLines[1][1], 14);
    EXPECT_EQ(result.TopicLines[1][10], 13);  // code "0"
    EXPECT_EQ(result.TopicLines[2][9], 4);
    EXPECT_EQ(result.TopicLines[3][10], 2);  // Л
    EXPECT_EQ(result.AnswerEntries[1], 137);
    EXPECT_EQ(result.AnswerEntries[3], 22);
    // Every option of the clean bank is as long as the others.
    EXPECT_EQ(result.KeyedEntries, (std::array<int, 4> {0, 137, 48, 22}));
    EXPECT_EQ(result.LongestKeys, (std::array<int, 4> {}));
    EXPECT_NE(listing.str().find("Уровень 1 — вопросов: 137; по темам: 1: 14,"), std::string::npos) << listing.str();
    EXPECT_NE(listing.str().find("  Правильный ответ длиннее каждого неверного варианта: уровень 1 — 0 из 137 (0 %), "
                                 "уровень 2 — 0 из 48 (0 %), уровень 3 — 0 из 22 (0 %)\n"),
              std::string::npos)
        << listing.str();
    EXPECT_NE(listing.str().find("Замечаний нет."), std::string::npos);

    const TRun run = RunTool({"check", dir.Path()});
    EXPECT_EQ(run.Code, ExitClean);
    // The command's output must be exactly what PrintCheck writes for the same result.
    EXPECT_EQ(run.Out, listing.str());
}

TEST(BankCheck, FindingTellsLineWhatAndEffectInRussian) {
    TBank bank = CleanBank();
    // Entry 001's answer line gets a text that is none of its options.
    bank.Answers[1][5] = Cp("Неверно");
    TTempDir dir;
    bank.WriteTo(dir);
    const TRun run = RunTool({"check", dir.Path()});
    EXPECT_EQ(run.Code, ExitProblems);
    EXPECT_NE(run.Out.find("Ansver1.txt:6: правильный ответ «Неверно» (запись 001) не совпадает ни с одним из "
                           "четырёх вариантов\n    → любой ответ на этот вопрос засчитывается как неверный\n"),
              std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find("Замечаний: 1."), std::string::npos) << run.Out;
}

// A missing file is to be put back from the centre's copy or the sample
// installed with the programs, whose folder is named when known; the
// launcher gives the same advice.
TEST(BankCheck, AMissingFileIsToBeTakenFromTheSample) {
    // With no folder known, the advice omits the folder. With one, it names the folder with a
    // trailing slash.
    EXPECT_EQ(RestoreAdvice(""),
              "положите в папку исправный файл: из своей копии банка или из образца, "
              "установленного вместе с программой.");
    EXPECT_EQ(RestoreAdvice("/usr/share/gmdss-trainer/sample"),
              "положите в папку исправный файл: из своей копии банка или из образца, установленного вместе с "
              "программой в папку «/usr/share/gmdss-trainer/sample/».");
    TBank bank = CleanBank();
    TTempDir dir;
    bank.WriteTo(dir);
    // Only the level 3 answers file is removed, so exactly one finding is expected.
    std::filesystem::remove(PathFromUtf8(dir.File("Ansver3.txt")));
    const TCheckResult result = CheckBank(dir.Path(), "/usr/share/gmdss-trainer/sample");
    ASSERT_EQ(result.Findings.size(), 1u);
    EXPECT_EQ(result.Findings[0].Effect,
              "любой тест уровня 3 останавливается с сообщением «File not found.» Исправление: " +
                  RestoreAdvice("/usr/share/gmdss-trainer/sample"));
}

// An option left empty cannot be chosen: a question whose answers are not
// found only runs out of time, and counts as wrong. No finding says it
// counts as right.
TEST(BankCheck, MissingAnswersCountAsWrongNeverAsRight) {
    TBank bank = CleanBank();
    // 6 × 5 = 30 lines, five whole entries. Three lines off level 2 leave its last entry with
    // three of its six lines.
    bank.Answers[1].resize(bank.Answers[1].size() - 6 * 5);  // the last five entries of level 1
    bank.Answers[2].resize(bank.Answers[2].size() - 3);      // the last entry of level 2 cut short
    TTempDir dir;
    bank.WriteTo(dir);
    const TCheckResult result = CheckBank(dir.Path());
    int missing = 0;
    int cut = 0;
    for (const TFinding& f : result.Findings) {
        // No effect may say the question counts as right.
        EXPECT_EQ(f.Effect.find("как верн"), std::string::npos) << f.What << " → " << f.Effect;
        if (f.Rule == TRule::EntryMissing) {
            ++missing;
            EXPECT_NE(f.Effect.find("пустые варианты: выбрать их нельзя, и по истечении времени каждый такой вопрос "
                                    "засчитывается как неверный"),
                      std::string::npos)
                << f.Effect;
        }
        if (f.Rule == TRule::EntryCutShort) {
            ++cut;
            EXPECT_NE(f.Effect.find("любой ответ засчитывается как неверный"), std::string::npos) << f.Effect;
        }
    }
    // Each missing entry is reported on its own, so five for the five removed.
    EXPECT_EQ(missing, 5);
    EXPECT_EQ(cut, 1);
}

// The warnings fire just past their limits, and the summary counts the
// keys longer than every wrong option, per level.
TEST(BankCheck, WarningsStartJustPastTheirLimits) {
    struct TLimitCase {
        const char* Name;
        std::size_t Length;  // of the correct answer, the question or the option
        TRule Rule;
        bool Fires;
    };
    // The wrong options of the clean bank are 13 characters long: 1.5 times
    // that is 19.5.
    const TLimitCase cases[] = {
        {"KeyOf19", 19, TRule::KeyLengthCue, false},
        {"KeyOf20", 20, TRule::KeyLengthCue, true},
        {"QuestionAtLimit", QuestionShownLength, TRule::TextTooLong, false},
        {"QuestionPastLimit", QuestionShownLength + 1, TRule::TextTooLong, true},
        {"OptionAtLimit", OptionShownLength, TRule::TextTooLong, false},
        {"OptionPastLimit", OptionShownLength + 1, TRule::TextTooLong, true},
    };
    for (const TLimitCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBank bank = CleanBank();
        auto& a = bank.Answers[1];  // entry 001: its correct answer is option 2
        long long line = 0;
        const std::string name = c.Name;
        if (name.rfind("Key", 0) == 0) {
            // Option 2 and the answer get the same text, so the answer still matches exactly one
            // option; 19 is not over 19.5, while 20 is.
            a[2] = a[5] = std::string(c.Length, 'k');
            line = 6;
        } else if (name.rfind("Question", 0) == 0) {
            // The first 8 bytes are the code and its space, so the question text is exactly
            // c.Length long.
            bank.Question[0].resize(8 + c.Length, 'q');
            line = 1;
        } else {
            a[3] = std::string(c.Length, 'o');  // a wrong option: its length raises no key warning
            line = 4;
        }
        TTempDir dir;
        bank.WriteTo(dir);
        const TCheckResult result = CheckBank(dir.Path());
        EXPECT_EQ(result.ErrorCount(), 0);
        // Each case adds at most the one warning it is about and never an error.
        EXPECT_EQ(result.WarningCount(), c.Fires ? 1 : 0);
        const std::string file = line == 1 ? "Question.txt" : "Ansver1.txt";
        const bool found = std::any_of(result.Findings.begin(), result.Findings.end(), [&](const TFinding& f) {
            return f.Rule == c.Rule && f.File == file && f.Line == line;
        });
        EXPECT_EQ(found, c.Fires);
        // Only a key longer than each wrong option counts as the longest.
        EXPECT_EQ(result.LongestKeys[1], name.rfind("Key", 0) == 0 ? 1 : 0);
        // All 137 level 1 entries have their answer matched, so each counts as keyed.
        EXPECT_EQ(result.KeyedEntries[1], 137);
    }
}

TEST(BankCheck, WarningsAreMarkedAndLeaveTheExitClean) {
    TBank bank = CleanBank();
    // In each of three level 2 entries, the matching option and the answer get the same suffix, so
    // the answer still matches. Its 30 characters against 13 exceed 1.5 times.
    for (const std::string number : {"001", "002", "003"}) {
        auto& a = bank.Answers[2];
        const std::size_t at = bank.Entry(2, number);
        for (int k = 1; k <= 4; ++k) {
            if (a[at + static_cast<std::size_t>(k)] == a[at + 5])
                a[at + static_cast<std::size_t>(k)] += Cp(", и ещё пояснение");
        }
        a[at + 5] += Cp(", и ещё пояснение");
    }
    bank.Answers[3][4] = std::string(OptionShownLength + 1, 'x');
    TTempDir dir;
    bank.WriteTo(dir);
    const TRun run = RunTool({"check", dir.Path()});
    EXPECT_EQ(run.Code, ExitClean);
    EXPECT_NE(run.Out.find("Ansver2.txt:6: предупреждение: длина правильного ответа записи 001 — 30, самого длинного "
                           "неверного варианта — 13: больше чем в 1,5 раза: «"),
              std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find("Ansver3.txt:5: предупреждение: длина текста — 181, а поле варианта на экране вопроса "
                           "показывает целиком не более 180 знаков (3 строки полужирным шрифтом 16 пикселей)"),
              std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find("уровень 1 — 0 из 137 (0 %), уровень 2 — 3 из 48 (6 %), уровень 3 — 0 из 22 (0 %)\n"),
              std::string::npos)
        << run.Out;
    // Four warnings, three long answers and one long option, and still a clean exit.
    EXPECT_NE(run.Out.find("Ошибок нет, предупреждений: 4.\n"), std::string::npos) << run.Out;

    // With an error too, the count says how many are warnings.
    bank.Answers[1][5] = Cp("Неверно");
    // Rewrites the bank into the same folder, now with one error as well.
    bank.WriteTo(dir);
    const TRun broken = RunTool({"check", dir.Path()});
    EXPECT_EQ(broken.Code, ExitProblems);
    EXPECT_NE(broken.Out.find("Замечаний: 5, из них предупреждений: 4.\n"), std::string::npos) << broken.Out;
}

// A broken file of many lines keeps a bounded number of messages and
// prints fewer still, while every one is counted.
TEST(BankCheck, ManyFindingsOfOneRuleAreCountedNotAllKept) {
    TBank bank = CleanBank();
    // 500 empty lines, each a finding of the one rule.
    bank.Question.insert(bank.Question.end(), 500, "");
    TTempDir dir;
    bank.WriteTo(dir);
    const TCheckResult result = CheckBank(dir.Path());
    const auto kept = std::count_if(result.Findings.begin(), result.Findings.end(),
                                    [](const TFinding& f) { return f.Rule == TRule::NoRule; });
    // Only KeptPerRule findings are stored, yet all 500 are counted.
    EXPECT_EQ(kept, KeptPerRule);
    EXPECT_EQ(result.FindingCount(), 500);
    std::ostringstream listing;
    // Printing at most 20 leaves 500 − 20 = 480 reported as not shown.
    PrintCheck(result, listing, 20);
    EXPECT_NE(listing.str().find("(таких замечаний в Question.txt ещё 480, они не показаны)"), std::string::npos);
}

// The line reader, not a second reading of the bytes, decides what a line
// is: a lone CR ends a line, as it does for the program.
TEST(BankCheck, LoneCarriageReturnEndsALineAsForTheProgram) {
    TBank bank = CleanBank();
    TTempDir dir;
    bank.WriteTo(dir);
    // Every CR LF becomes a lone CR, and the file must still check clean.
    dir.Write("Question.txt", ReplaceAll(bank.Bytes("Question.txt"), "\r\n", "\r"));
    EXPECT_EQ(CheckBank(dir.Path()).FindingCount(), 0);
}

}  // namespace
}  // namespace gmdss::bank::testing
