// Selection over a large bank against a plain read of the same files.
//
// The bank has 100,000 lines of about 150 bytes, and its answer file about
// as many. The lines a selection takes stand at the end of both files, so
// every pass reads its whole file. The baseline reads the same two files
// once and splits them into lines, nothing more. Goal: each selection takes
// at most 1.5 times its baseline.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "Engine.h"
#include "HeadlessScreens.h"
#include "Text.h"

namespace {

using namespace gmdss;

constexpr int kBankLines = 100000;
constexpr std::size_t kLineBytes = 150;

class TTickingClock : public IClock {
public:
    std::int64_t MillisecondsOfDay() override { return ++ms_ % 86400000; }

private:
    std::int64_t ms_ = 0;
};

// Wording padded to about kLineBytes with the code in front.
std::string Wording(std::size_t width) {
    static const std::string words =
        Cp("Какой сигнал передается на частоте 2182 кГц при бедствии судна в прибрежном плавании? ");
    std::string out;
    while (out.size() < width) out += words;
    out.resize(width);
    return out;
}

std::string Number(int n) { return TEngine::FormatQuestionNumber(n); }

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

// A folder with "Question.txt" and "Ansver1.txt" whose last `taken` level 1
// lines (numbers 1..taken, topic 3) and their entries end the files.
void WriteBank(const std::string& folder, int taken) {
    std::filesystem::create_directories(folder);
    const std::string text = Wording(kLineBytes - 8);
    std::string bank;
    bank.reserve(kBankLines * (kLineBytes + 2));
    for (int i = 0; i < kBankLines - taken; ++i) {
        // Level 2 lines of other topics: never taken at level 1.
        bank += "2-" + std::to_string(i % 10 == 3 ? 4 : i % 10) + "-" + Number(i % 48 + 1) + "-" + text + "\r\n";
    }
    for (int n = 1; n <= taken; ++n) bank += "1-3-" + Number(n) + "-" + text + "\r\n";
    WriteFile(folder + "/" + QuestionFileName(), bank);

    const std::string option = Wording(kLineBytes);
    std::string answers;
    answers.reserve(kBankLines * (kLineBytes + 2));
    auto entry = [&](const std::string& number) {
        answers += number + "\r\n";
        for (int k = 1; k <= 4; ++k) answers += std::to_string(k) + option + "\r\n";
        answers += "2" + option + "\r\n";
    };
    // Entries of level 2 numbers above any awaited one: skipped.
    for (int i = 0; i < (kBankLines - 6 * taken) / 6; ++i) entry("9" + Number(i % 100).substr(1));
    for (int n = 1; n <= taken; ++n) entry(Number(n));
    WriteFile(folder + "/" + LevelInfo(1).AnswerFileName, answers);
}

struct TBanks {
    TBanks() {
        char pattern[] = "/tmp/gmdss-bench-XXXXXX";
        if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        root = pattern;
        topic = root + "/topic";
        exam = root + "/exam";
        WriteBank(topic, 100);  // a topic test takes 100 lines
        WriteBank(exam, 137);   // an exam draws from numbers 1..137
    }
    ~TBanks() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::string root, topic, exam;
};

const TBanks& Banks() {
    static const TBanks banks;
    return banks;
}

// The baseline: one read of the file, split into lines at CR LF.
std::size_t SplitLines(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + path);
    std::vector<char> buffer(64 * 1024);
    std::string line;
    std::size_t lines = 0;
    bool skipLf = false;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got <= 0) break;
        const char* p = buffer.data();
        const char* end = p + got;
        if (skipLf && *p == '\n') ++p;
        skipLf = false;
        while (p < end) {
            const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)));
            if (!cr) {
                line.append(p, end);
                break;
            }
            line.append(p, cr);
            benchmark::DoNotOptimize(line.data());
            line.clear();
            ++lines;
            p = cr + 1;
            if (p == end)
                skipLf = true;
            else if (*p == '\n')
                ++p;
        }
    }
    ::close(fd);
    return lines;
}

void Baseline(benchmark::State& st, const std::string& folder) {
    for (auto _ : st) {
        std::size_t lines =
            SplitLines(folder + "/" + QuestionFileName()) + SplitLines(folder + "/" + LevelInfo(1).AnswerFileName);
        benchmark::DoNotOptimize(lines);
    }
}

void Selection(benchmark::State& st, const std::string& folder, int topicIndex, int expectedCount) {
    TTickingClock clock;
    THeadlessScreens screens;
    TEngine engine(clock, screens);
    screens.Attach(&engine);
    engine.BankDir = folder;
    for (auto _ : st) {
        engine.StartTopicTest(0, topicIndex, {});
        benchmark::DoNotOptimize(engine.State().QuestionCount);
    }
    // The selection must have found its questions and their answers.
    if (engine.State().QuestionCount != expectedCount || engine.State().AnswerSets[expectedCount][5].empty())
        st.SkipWithError("selection did not find its questions");
}

void BM_TopicTestBaseline(benchmark::State& st) { Baseline(st, Banks().topic); }
void BM_TopicTest(benchmark::State& st) { Selection(st, Banks().topic, 2, 100); }
void BM_ExamBaseline(benchmark::State& st) { Baseline(st, Banks().exam); }
void BM_Exam(benchmark::State& st) { Selection(st, Banks().exam, 10, 12); }

BENCHMARK(BM_TopicTestBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TopicTest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExamBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Exam)->Unit(benchmark::kMillisecond);

// Prints as usual and keeps, per benchmark, the lowest CPU time per
// iteration over its repetitions: the machine is shared, and the lowest
// figure is the one least disturbed by others.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0 || run.error_occurred) continue;
            const double t = run.cpu_accumulated_time / static_cast<double>(run.iterations);
            const std::string name = run.run_name.function_name;
            auto it = perIteration.find(name);
            if (it == perIteration.end() || t < it->second) perIteration[name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> perIteration;
};

}  // namespace

int main(int argc, char** argv) {
    // Repeat and interleave the runs by default, so that a busy machine
    // weighs on the selections and their baselines alike; flags given on
    // the command line come later and win.
    std::vector<char*> args = {argv[0]};
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.push_back(repetitions.data());
    args.push_back(interleave.data());
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    Banks();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const auto& [name, base] : {std::pair<std::string, std::string> {"BM_TopicTest", "BM_TopicTestBaseline"},
                                     {"BM_Exam", "BM_ExamBaseline"}}) {
        const auto a = reporter.perIteration.find(name);
        const auto b = reporter.perIteration.find(base);
        if (a == reporter.perIteration.end() || b == reporter.perIteration.end() || b->second <= 0) continue;
        const double ratio = a->second / b->second;
        std::printf("%-14s %6.2f ms, baseline %6.2f ms: %.2f x (goal <= 1.50)%s\n", name.c_str(), a->second * 1e3,
                    b->second * 1e3, ratio, ratio > 1.5 ? "  OVER" : "");
    }
    return 0;
}
