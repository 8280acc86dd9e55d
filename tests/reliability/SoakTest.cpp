// A long run: 1,000 tests one after another through the engine and the
// protocol, as a day at a training centre gives them: select, answer, let
// the clock run out, view the protocol, print it and write the report.
// Memory must stay flat: what is in use after test 1,000 is what was in use
// after test 100. Leaks are LeakSanitizer's to find, in the sanitizer
// build that runs every test.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "MemoryUse.h"
#include "ReliabilitySupport.h"
#include "Errors.h"
#include "Protocol.h"
#include "ReportWriter.h"
#include "RunToEnd.h"

namespace gmdss::reliability {
namespace {

// The n-th test of the day, one minute after the one before.
TDateTime Minute(int n) {
    TDateTime t;
    t.Year = 2004;
    t.Month = 3;
    t.Day = 1 + n / (24 * 60);
    t.Hour = n / 60 % 24;
    t.Minute = n % 60;
    return t;
}

struct TDay {
    int tests = 0;
    int reports = 0;
    int timeouts = 0;
};

// One test from the course screen to the report, of the kind `n` picks.
void OneTest(TEngine& engine, int n, const std::string& work, TDay& day) {
    const TTestState& s = engine.State();
    engine.CourseScreenShown();
    TTopicTicks ticks {};
    ticks[static_cast<std::size_t>(n % 11)] = true;
    ticks[static_cast<std::size_t>((n + 3) % 11)] = true;
    switch (n % 5) {
        case 0: engine.StartTopicTest(0, 10, ticks); break;       // general diploma exam
        case 1: engine.StartTopicTest(1, 10, ticks); break;       // restricted diploma exam
        case 2: engine.StartRadioExam(2, ticks); break;           // radiotelephone exam
        case 3: engine.StartTopicTest(0, n % 10, ticks); break;   // a topic, step by step
        default: engine.StartTopicTest(2, n % 10, ticks); break;  // two topic boxes
    }
    ASSERT_GT(s.QuestionCount, 0);

    const bool ran = testing::RunToEnd(engine, [&](int at) {
        if ((at + n) % 7 == 0) {
            for (int t = 0; t <= AnswerSeconds && s.Position == at; ++t) engine.CountdownTick();
            ++day.timeouts;
        } else {
            engine.AnswerQuestion(1 + (at + n) % 4);
        }
    });
    ASSERT_TRUE(ran) << "test " << n << " stopped at question " << s.Position;
    ASSERT_EQ(s.RightCount + s.WrongCount, s.QuestionCount);

    const TProtocolHeader h = MakeProtocolHeader(s, Cp("Иванов"), Cp("Иван"), Cp("Иванович"),
                                                 Cp("Группа №") + std::to_string(n % 7), Minute(n));
    ASSERT_EQ(ListingLines(h, s).size(), 7u + 4u * static_cast<std::size_t>(s.QuestionCount));
    ASSERT_FALSE(PrintItems(h, s).empty());
    if (ReportFileWanted(s)) {
        const std::string name = WriteReport(h, s, work);
        std::string expected;
        for (const auto& line : ReportLines(h, s)) expected += line + "\r\n";
        ASSERT_EQ(ReadBytes(work + "/" + Utf8FromCp1251(name)), expected);
        ++day.reports;
    }
    engine.ClearQuestionTexts();
    ++day.tests;
}

TEST(Soak, AThousandTestsInARowKeepMemoryFlat) {
    TScratch scratch;
    const std::string work = scratch.Path();
    for (const std::string& name : BankFiles()) fs::copy_file(kSampleDir + "/" + name, work + "/" + name);
    fs::create_directory(PathFromUtf8(work + "/" + ReportsFolderName()));

    TTrainer t(work);
    TDay day;
    std::size_t heapAt100 = 0, rssAt100 = 0;
    for (int n = 1; n <= 1000; ++n) {
        t.Clock.Ms = 36000000 + 60000 * static_cast<std::int64_t>(n) + n % 1000;
        OneTest(t.Engine, n, work, day);
        if (HasFatalFailure()) return;
        if (n == 100) {
            heapAt100 = HeapInUse();
            rssAt100 = ResidentBytes();
        }
    }
    const std::size_t heapAt1000 = HeapInUse();
    const std::size_t rssAt1000 = ResidentBytes();
    std::printf(
        "soak: %d tests, %d timeouts, %d reports; heap in use %zu B after 100, %zu B after 1000; "
        "resident %zu KiB after 100, %zu KiB after 1000\n",
        day.tests, day.timeouts, day.reports, heapAt100, heapAt1000, rssAt100 / 1024, rssAt1000 / 1024);
    RecordProperty("heap_after_100", static_cast<int>(heapAt100));
    RecordProperty("heap_after_1000", static_cast<int>(heapAt1000));

    EXPECT_EQ(day.tests, 1000);
    // The three exam kinds of every five tests leave a report each.
    EXPECT_EQ(day.reports, 600);
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(PathFromUtf8(work + "/" + ReportsFolderName())))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 600u);
    // Strings may keep a little more room than they did at test 100; a
    // leak of even a hundred bytes a test would show as 90,000.
    EXPECT_LE(heapAt1000, heapAt100 + 16 * 1024);
}

}  // namespace
}  // namespace gmdss::reliability
