// The start of a review of mistakes over a shared journal of 100,000 rows:
// the journal read for one trainee's open questions at level 1, then the
// engine's selection of them from the sample bank. 1,000 trainees take
// 100 tests each, of 12 questions; the one reviewed is one of them. The
// counters give the journal's size and, at the end, the process's peak
// resident memory: it stays far below the journal, which is never held.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "BankLine.h"
#include "Engine.h"
#include "HeadlessScreens.h"
#include "Journal.h"
#include "JournalRows.h"
#include "LineReader.h"
#include "Review.h"
#include "Text.h"

namespace {

using namespace gmdss;

constexpr int Rows = 100000;
// Row r belongs to trainee r % 1000, so each of the 1,000 trainees gets 100 rows.
constexpr int Trainees = 1000;
constexpr int ReviewSize = 20;  // the setting's default

// Gives the same time of day on every call, so each iteration sees the same clock.
class TStillClock : public IClock {
public:
    std::int64_t MillisecondsOfDay() override { return 45296789; }
};

// The level-1 codes of the sample bank (UTF-8).
std::vector<std::string> SampleCodes() {
    TLineReader reader;
    reader.Open(GMDSS_SAMPLE_DIR "/Question.txt");
    std::vector<std::string> codes;
    std::string line;
    while (!reader.AtEnd()) {
        reader.ReadLine(line);
        // Keeps lines of level "1"; codes go to UTF-8 so they match the journal's UTF-8 text.
        if (BankLineLevel(line) == "1") codes.push_back(Utf8FromCp1251(BankLineCode(line)));
    }
    return codes;
}

// The journal file in the temporary folder, written once on construction and removed on
// destruction; its byte size feeds the journal_MB counter.
struct TJournal {
    TJournal() {
        path = (std::filesystem::temp_directory_path() / "gmdss-review-bench.csv").string();
        const std::vector<std::string> codes = SampleCodes();
        // Every row draws 12 codes, so a bank with fewer level-1 questions stops the benchmark
        // here.
        if (codes.size() < 12) throw std::runtime_error("the sample bank has too few level-1 questions");
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << JournalHead();
        // A 64-bit xorshift with shifts 13, 7 and 17; the fixed nonzero seed gives the same
        // journal on every run, and a zero state would stay zero.
        std::uint64_t draw = 88172645463325252ull;
        const auto next = [&draw] {
            draw ^= draw << 13;
            draw ^= draw >> 7;
            draw ^= draw << 17;
            return draw;
        };
        for (int r = 0; r < Rows; ++r) {
            const int trainee = r % Trainees;
            std::string answers, wrong;
            int wrongCount = 0;
            for (int q = 0; q < 12; ++q) {
                const std::string& code = codes[next() % codes.size()];
                // About three answers in four are right; a right answer is option 1, a wrong one
                // option 2, and codes drawn with replacement can repeat within a row.
                const bool right = next() % 4 != 0;
                if (q > 0) answers += ' ';
                answers += code + ":" + (right ? "1" : "2");
                if (!right) {
                    wrong += (wrong.empty() ? "" : " ") + code;
                    ++wrongCount;
                }
            }
            char date[32];
            // Row 25000 gives month 1 + 2 = 3 and day 1 + 62 % 28 = 7, so "2024-03-07".
            std::snprintf(date, sizeof date, "2024-%02d-%02d", 1 + r / 10000 % 12, 1 + r / 400 % 28);
            // The group is trainee % 20, so trainee 417 falls in "Группа 17", the trainee
            // BM_ReviewStart reviews.
            out << CsvRecord({date, "10:00", "Фамилия" + std::to_string(trainee), "Имя", "Отчество",
                              "Группа " + std::to_string(trainee % 20), "1", "экзамен", "12",
                              std::to_string(12 - wrongCount), std::to_string(wrongCount), wrong, "station", answers});
        }
        size = static_cast<double>(std::filesystem::file_size(path));
    }
    ~TJournal() {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing if the file is already gone.
        std::filesystem::remove(path, ec);
    }
    std::string path;
    double size = 0;
};

const TJournal& Journal() {
    // Built on first use, before any timed loop, and shared by both benchmarks.
    static const TJournal journal;
    return journal;
}

void BM_ReviewStart(benchmark::State& st) {
    const TJournal& journal = Journal();
    // Trainee 417 owns rows 417, 1417, up to 99417: 100 rows to find in the journal.
    const TTrainee trainee {Cp("Фамилия417"), Cp("Имя"), Cp("Отчество"), Cp("Группа 17")};
    TStillClock clock;
    THeadlessScreens screens;
    TEngine engine(clock, screens);
    screens.Attach(&engine);
    engine.BankDir = GMDSS_SAMPLE_DIR;
    std::size_t open = 0;
    for (auto _ : st) {
        const TReviewRead read = ReadReview(journal.path, trainee, 1);
        open = read.Codes.size();
        engine.StartReviewTest(0, read.Codes, ReviewSize, "none");
        benchmark::DoNotOptimize(engine.State().QuestionCount);
    }
    // Checked after the loop: an empty review would time nothing, so the run is marked an error.
    if (open == 0 || engine.State().QuestionCount == 0) st.SkipWithError("nothing to review");
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    st.counters["open"] = static_cast<double>(open);
    st.counters["journal_MB"] = journal.size / 1e6;
    // ru_maxrss is in kilobytes on Linux; it is the process's peak so far, journal building
    // included.
    st.counters["peak_RSS_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

// The baseline: the journal's rows decoded, none kept.
void BM_JournalRowsOnly(benchmark::State& st) {
    const TJournal& journal = Journal();
    std::string piece(ReviewReadPiece, '\0');
    for (auto _ : st) {
        int rows = 0;
        TJournalRows reader([&rows](TJournalRow&) { ++rows; });
        std::ifstream in(journal.path, std::ios::binary);
        // The final short piece makes read fail yet leaves gcount above zero, so it is still fed;
        // the loop ends at a read of zero bytes.
        while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0)
            reader.Feed(std::string_view(piece.data(), static_cast<std::size_t>(in.gcount())));
        reader.Finish();
        if (rows != Rows) st.SkipWithError("rows lost");
    }
}

}  // namespace

BENCHMARK(BM_JournalRowsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReviewStart)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
