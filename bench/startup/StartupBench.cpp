// Start-up, peak memory and answer latency of the trainer.
//
// 1. Start-up: the trainer up to the end of the first paint of its title
//    screen, against a minimal Qt Widgets program that shows one window
//    and quits after its first paint. Both are probe programs built beside
//    this one, started in turn as child processes on the offscreen
//    platform, in a working folder holding the sample bank. For each run:
//    the time from fork to the end of the first paint, and the child's
//    peak resident memory (ru_maxrss from wait4).
//    Goals: start-up at most 1.3 times the minimal program's; peak memory
//    at most 1.2 times the minimal program's plus the photographs decoded
//    by then, at width x height x 3 bytes each.
//    A third program, the minimal window with one line of text, runs in
//    the same rotation for explanation only: it shows how much of the
//    trainer's extra cost is Qt's font system. No goal is measured on it.
// 2. Answer latency: the answer probe clicks through level-1 exams inside
//    the trainer and times each click up to the painted next question.
//    Goal: median under 5 ms.
//
// This driver links no Qt, so that what a child inherits at the fork stays
// far below what the probes reach: ru_maxrss counts it too.
//
//   startup_bench [--runs N] [--answers N]
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "Monotonic.h"

namespace fs = std::filesystem;

namespace {

struct TRun {
    double MainMs = 0;   // fork to the start of main
    double PaintMs = 0;  // fork to the end of the first paint
    double ExitMs = 0;   // fork to the end of the process
    double PeakKiB = 0;
    std::set<std::string> Decoded;
    std::vector<double> Answers;
};

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "startup_bench: %s\n", what.c_str());
    std::exit(2);
}

double Ms(std::int64_t ns) { return static_cast<double>(ns) / 1e6; }

// The probes' diagnostics go to a file, shown only when a probe fails.
const char* const kProbeErrors = "probe-errors.txt";

// Runs a probe with its output on a pipe and reads the lines it writes:
// "main <ns>", "painted <ns>", "decoded <picture>", "answer <ms>".
TRun RunProbe(const fs::path& program, const std::vector<std::string>& args = {}) {
    int out[2];
    if (pipe(out) != 0) Fail(std::string("pipe: ") + std::strerror(errno));
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const std::int64_t start = startup::MonotonicNs();
    const pid_t pid = fork();
    if (pid < 0) Fail(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        if (FILE* errors = std::fopen(kProbeErrors, "w")) dup2(fileno(errors), STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) Fail(std::string("wait4: ") + std::strerror(errno));
    const std::int64_t end = startup::MonotonicNs();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::ifstream errors(kProbeErrors);
        std::fprintf(stderr, "%s", std::string(std::istreambuf_iterator<char>(errors), {}).c_str());
        Fail(program.filename().string() + " failed (status " + std::to_string(status) + ")");
    }

    TRun run;
    run.ExitMs = Ms(end - start);
    run.PeakKiB = static_cast<double>(usage.ru_maxrss);
    run.PaintMs = -1;
    std::istringstream lines(text);
    std::string key, value;
    while (lines >> key >> value) {
        if (key == "main") run.MainMs = Ms(std::stoll(value) - start);
        if (key == "painted") run.PaintMs = Ms(std::stoll(value) - start);
        if (key == "decoded") run.Decoded.insert(value);
        if (key == "answer") run.Answers.push_back(std::stod(value));
    }
    return run;
}

double Quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    const double at = q * static_cast<double>(v.size() - 1);
    const std::size_t below = static_cast<std::size_t>(at);
    if (below + 1 >= v.size()) return v.back();
    return v[below] + (v[below + 1] - v[below]) * (at - static_cast<double>(below));
}

double Median(const std::vector<double>& v) { return Quantile(v, 0.5); }
double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

template <class F>
std::vector<double> Column(const std::vector<TRun>& runs, F f) {
    std::vector<double> v;
    for (const TRun& r : runs) v.push_back(f(r));
    return v;
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

// Width and height from a baseline or progressive JPEG's frame header.
std::pair<int, int> JpegSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), {});
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(data.at(i)); };
    std::size_t i = 2;
    while (i + 9 < data.size() && byte(i) == 0xFF) {
        const unsigned marker = byte(i + 1);
        const std::size_t length = byte(i + 2) * 256u + byte(i + 3);
        if (marker >= 0xC0 && marker <= 0xC2)
            return {byte(i + 7) * 256 + byte(i + 8), byte(i + 5) * 256 + byte(i + 6)};
        i += 2 + length;
    }
    Fail("no frame header in " + file.string());
}

fs::path WorkFolder;

// Removed at every exit, also after a failure.
void RemoveWorkFolder() {
    std::error_code ignored;
    fs::current_path(fs::temp_directory_path(), ignored);
    fs::remove_all(WorkFolder, ignored);
}

// A working folder as the launcher makes it: the sample bank and "Отчеты".
fs::path MakeWorkFolder() {
    std::string pattern = (fs::temp_directory_path() / "gmdss-startup-XXXXXX").string();
    if (!mkdtemp(pattern.data())) Fail(std::string("mkdtemp: ") + std::strerror(errno));
    const fs::path dir(pattern);
    WorkFolder = dir;
    std::atexit(RemoveWorkFolder);
    for (const char* name : {"Question.txt", "Ansver1.txt", "Ansver2.txt", "Ansver3.txt"})
        fs::copy_file(fs::path(GMDSS_SAMPLE_DIR) / name, dir / name);
    fs::create_directory(dir / "Отчеты");
    return dir;
}

struct TStartups {
    std::vector<TRun> Minimal, Text, Trainer;
};

TStartups RunStartups(const fs::path& dir, int runs) {
    const fs::path minimal = dir / "startup_minimal_probe";
    const fs::path text = dir / "startup_text_probe";
    const fs::path trainer = dir / "startup_trainer_probe";
    // One unmeasured run of each, so that all start from a warm file cache.
    for (const fs::path& probe : {minimal, text, trainer}) RunProbe(probe);
    TStartups result;
    const auto run = [](const fs::path& probe, std::vector<TRun>& into) {
        into.push_back(RunProbe(probe));
        if (into.back().PaintMs < 0) Fail(probe.filename().string() + " quit without a first paint");
    };
    for (int i = 0; i < runs; ++i) {
        // Forward and backward in turn, so that a slow drift of the machine
        // weighs on all of them alike.
        if (i % 2 == 0) {
            run(minimal, result.Minimal);
            run(text, result.Text);
            run(trainer, result.Trainer);
        } else {
            run(trainer, result.Trainer);
            run(text, result.Text);
            run(minimal, result.Minimal);
        }
    }
    return result;
}

}  // namespace

int main(int argc, char* argv[]) {
    int runs = 15;
    int answers = 220;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--answers" && i + 1 < argc) {
            answers = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: startup_bench [--runs N] [--answers N]\n");
            return 2;
        }
    }
    const fs::path probes = fs::canonical("/proc/self/exe").parent_path();
    const fs::path work = MakeWorkFolder();
    fs::current_path(work);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    const TStartups s = RunStartups(probes, runs);
    const auto paint = [](const TRun& r) { return r.PaintMs; };
    const auto peak = [](const TRun& r) { return r.PeakKiB; };
    if (static_cast<double>(self.ru_maxrss) * 4 > Min(Column(s.Minimal, peak)))
        Fail("this process is too large for the probes' peak memory to mean anything");

    std::printf("Start-up to the end of the first paint (offscreen), %d runs of each, in turn\n", runs);
    std::printf("  %-26s %10s %8s %13s %13s %15s\n", "", "median ms", "min ms", "main at, med", "exit at, med",
                "peak KiB, med");
    const std::pair<const char*, const std::vector<TRun>*> rows[] = {
        {"minimal Qt program", &s.Minimal}, {"gmdss-trainer", &s.Trainer}, {"(minimal + one text line)", &s.Text}};
    for (const auto& [name, set] : rows)
        std::printf("  %-26s %10.1f %8.1f %13.1f %13.1f %15.0f\n", name, Median(Column(*set, paint)),
                    Min(Column(*set, paint)), Median(Column(*set, [](const TRun& r) { return r.MainMs; })),
                    Median(Column(*set, [](const TRun& r) { return r.ExitMs; })), Median(Column(*set, peak)));
    const double timeRatio = Median(Column(s.Trainer, paint)) / Median(Column(s.Minimal, paint));
    std::printf("  trainer / minimal: %.2f of the medians (%.2f of the minima); goal <= 1.30: %s\n", timeRatio,
                Min(Column(s.Trainer, paint)) / Min(Column(s.Minimal, paint)), Verdict(timeRatio <= 1.30));
    std::printf("  (one text line / minimal: %.2f; trainer / one text line: %.2f)\n",
                Median(Column(s.Text, paint)) / Median(Column(s.Minimal, paint)),
                Median(Column(s.Trainer, paint)) / Median(Column(s.Text, paint)));

    std::set<std::string> decoded;
    for (const TRun& r : s.Trainer) decoded.insert(r.Decoded.begin(), r.Decoded.end());
    double photoKiB = 0;
    std::string photoList;
    for (const std::string& name : decoded) {
        const auto [width, height] = JpegSize(fs::path(GMDSS_ASSETS_DIR) / name);
        photoKiB += width * height * 3 / 1024.0;
        photoList += " " + name + " " + std::to_string(width) + "x" + std::to_string(height);
    }
    const double minimalPeak = Median(Column(s.Minimal, peak));
    const double trainerPeak = Median(Column(s.Trainer, peak));
    const double allowed = 1.2 * minimalPeak + photoKiB;
    std::printf("Peak memory; photographs decoded by the first paint:%s (%.0f KiB at 3 bytes a pixel)\n",
                photoList.empty() ? " none" : photoList.c_str(), photoKiB);
    std::printf("  trainer %.0f KiB = %.2f x minimal %.0f KiB; goal <= 1.2 x minimal + photographs = %.0f KiB: %s\n",
                trainerPeak, trainerPeak / minimalPeak, minimalPeak, allowed, Verdict(trainerPeak <= allowed));
    std::printf("  (one text line: %+.0f KiB over the minimal program; trainer: %+.0f KiB)\n",
                Median(Column(s.Text, peak)) - minimalPeak, trainerPeak - minimalPeak);

    const TRun answerRun = RunProbe(probes / "startup_answer_probe", {std::to_string(answers)});
    const std::vector<double>& latency = answerRun.Answers;
    if (latency.empty()) Fail("the answer probe measured nothing");
    const double median = Median(latency);
    std::printf("Answer click to the next question painted (level-1 exams, in the trainer), %zu answers\n",
                latency.size());
    std::printf("  median %.3f ms, p90 %.3f ms, min %.3f ms, max %.3f ms; goal median < 5 ms: %s\n", median,
                Quantile(latency, 0.9), Min(latency), Quantile(latency, 1), Verdict(median < 5.0));

    return 0;
}
