// Start-up, peak memory and answer latency of the trainer.
//
// 1. Start-up: the trainer up to the end of the first paint of its title
//    screen, against its floor: a program that shows only what that first
//    sight cannot do without, the title photograph stretched over a
//    maximised window by the screens' own picture control and the title
//    screen's seven labels in the same fonts (FloorProbe.cpp). Both are
//    probe programs built beside this one, started in turn as child
//    processes on the offscreen platform, in a working folder holding the
//    sample bank. For each run: the time from fork to the end of the first
//    paint, and the child's peak resident memory (ru_maxrss from wait4).
//    Goals: start-up at most 1.3 times the floor's, peak memory at most
//    1.15 times, both of the medians.
//    A third program, a minimal Qt Widgets program with one empty window,
//    runs in the same rotation for context only: the bare cost of Qt.
// 2. Answer latency: the answer probe clicks through level-1 exams inside
//    the trainer and times each click up to the painted next question.
//    Goal: median under 5 ms.
//
// This driver links no Qt, so that what a child inherits at the fork stays
// far below what the probes reach: ru_maxrss counts it too.
//
//   startup_bench [--runs N] [--answers N]    (30 runs of each probe unless told)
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
    std::set<std::string> Decoded;  // photographs decoded by the first paint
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
    std::vector<char*> argv {const_cast<char*>(program.c_str())};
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
    rusage usage {};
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
    std::vector<TRun> Minimal, Floor, Trainer;
};

TStartups RunStartups(const fs::path& dir, int runs) {
    const fs::path minimal = dir / "startup_minimal_probe";
    const fs::path floor = dir / "startup_floor_probe";
    const fs::path trainer = dir / "startup_trainer_probe";
    // One unmeasured run of each, so that all start from a warm file cache.
    for (const fs::path& probe : {minimal, floor, trainer}) RunProbe(probe);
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
            run(floor, result.Floor);
            run(trainer, result.Trainer);
        } else {
            run(trainer, result.Trainer);
            run(floor, result.Floor);
            run(minimal, result.Minimal);
        }
    }
    return result;
}

}  // namespace

int main(int argc, char* argv[]) {
    int runs = 30;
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

    rusage self {};
    getrusage(RUSAGE_SELF, &self);
    const TStartups s = RunStartups(probes, runs);
    const auto paint = [](const TRun& r) { return r.PaintMs; };
    const auto peak = [](const TRun& r) { return r.PeakKiB; };
    if (static_cast<double>(self.ru_maxrss) * 4 > Min(Column(s.Minimal, peak)))
        Fail("this process is too large for the probes' peak memory to mean anything");

    std::printf("Start-up to the end of the first paint (offscreen), %d runs of each, in turn\n", runs);
    std::printf("  %-22s %10s %8s %13s %13s %15s\n", "", "median ms", "min ms", "main at, med", "exit at, med",
                "peak KiB, med");
    const std::pair<const char*, const std::vector<TRun>*> rows[] = {
        {"floor", &s.Floor}, {"gmdss-trainer", &s.Trainer}, {"(minimal Qt program)", &s.Minimal}};
    for (const auto& [name, set] : rows)
        std::printf("  %-22s %10.1f %8.1f %13.1f %13.1f %15.0f\n", name, Median(Column(*set, paint)),
                    Min(Column(*set, paint)), Median(Column(*set, [](const TRun& r) { return r.MainMs; })),
                    Median(Column(*set, [](const TRun& r) { return r.ExitMs; })), Median(Column(*set, peak)));
    const double timeRatio = Median(Column(s.Trainer, paint)) / Median(Column(s.Floor, paint));
    std::printf("  start-up, trainer / floor: %.2f of the medians (%.2f of the minima); goal <= 1.30: %s\n", timeRatio,
                Min(Column(s.Trainer, paint)) / Min(Column(s.Floor, paint)), Verdict(timeRatio <= 1.30));
    const double floorPeak = Median(Column(s.Floor, peak));
    const double trainerPeak = Median(Column(s.Trainer, peak));
    const double peakRatio = trainerPeak / floorPeak;
    std::printf("  peak memory, trainer / floor: %.2f (%+.0f KiB); goal <= 1.15: %s\n", peakRatio,
                trainerPeak - floorPeak, Verdict(peakRatio <= 1.15));
    std::printf("  (floor / minimal Qt program: %.2f start-up, %.2f peak memory)\n",
                Median(Column(s.Floor, paint)) / Median(Column(s.Minimal, paint)),
                floorPeak / Median(Column(s.Minimal, peak)));
    std::set<std::string> decoded;
    for (const TRun& r : s.Trainer) decoded.insert(r.Decoded.begin(), r.Decoded.end());
    std::string photoList;
    for (const std::string& name : decoded) photoList += " " + name;
    std::printf("  photographs the trainer decoded by its first paint:%s\n",
                photoList.empty() ? " none" : photoList.c_str());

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
