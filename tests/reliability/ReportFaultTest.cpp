// Writing the report file under faults the protocol's own tests do not
// reach: the process killed in the middle, a real full or read-only file
// system, writers racing in the same minute, and names that try to leave
// "Отчеты". Throughout: no partial report, no earlier report lost, and a
// retry after the fault is mended succeeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#ifdef _WIN32
#include <thread>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "ReliabilitySupport.h"
#include "Errors.h"
#include "FileIo.h"
#include "Protocol.h"
#include "ReportWriter.h"

namespace gmdss::reliability {
namespace {

TDateTime March5th2004At1415() { return TDateTime {2004, 3, 5, 14, 15}; }

// A finished level-1 exam of `questions` questions; `tag` makes its answers
// its own.
TTestState Exam(int questions, const std::string& tag = "") {
    TTestState s;
    s.Level = 1;
    s.TopicChoice = 11;
    s.Position = 1;
    for (int n = 1; n <= questions; ++n) {
        TResultEntry& e = s.ResultLog[n];
        e.QuestionLine = "1-1-" + TEngine::FormatQuestionNumber(n) + Cp(" Что такое ГМССБ?");
        e.GivenAnswer = Cp("Ответ ") + tag + std::to_string(n);
        e.CorrectAnswer = n % 2 ? e.GivenAnswer : Cp("Другой ответ");
        ++(n % 2 ? s.RightCount : s.WrongCount);
        ++s.Position;
    }
    s.QuestionCount = questions;
    return s;
}

TProtocolHeader Header(const TTestState& s, const std::string& surname = Cp("Иванов"),
                       const std::string& group = Cp("Группа №")) {
    return MakeProtocolHeader(s, surname, Cp("Иван"), Cp("Иванович"), group, March5th2004At1415());
}

std::string Content(const TProtocolHeader& h, const TTestState& s) {
    std::string bytes;
    for (const auto& line : ReportLines(h, s)) bytes += line + "\r\n";
    return bytes;
}

// A working folder holding "Отчеты".
class ReportFaults : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = scratch_.File("work");
        reports_ = base_ + "/" + ReportsFolderName();
        fs::create_directories(PathFromUtf8(reports_));
    }

    // The names in "Отчеты" as the file system lists them, in UTF-8.
    std::vector<std::string> Files() const { return testing::NamesIn(reports_); }
    // The reports: every file but the temporary ones.
    std::vector<std::string> Reports() const {
        std::vector<std::string> names;
        for (const auto& name : Files())
            if (name.size() > 4 && name.substr(name.size() - 4) == ".txt") names.push_back(name);
        return names;
    }
    std::string Read(const std::string& utf8Name) const { return ReadBytes(reports_ + "/" + utf8Name); }
    std::string FileOf(const std::string& cp1251Name) const {
        return Utf8FromCp1251(cp1251Name.substr(Cp("Отчеты/").size()));
    }

    // An earlier report, already in the folder.
    std::string PutEarlier() {
        const TTestState s = Exam(3, "earlier");
        earlier_ = Content(Header(s, Cp("Петров")), s);
        const std::string name = WriteReport(Header(s, Cp("Петров")), s, base_);
        return FileOf(name);
    }

    TScratch scratch_;
    std::string base_;
    std::string reports_;
    std::string earlier_;
};

// Killing a process at a chosen step and a small file system of its own
// are Linux's: the atomic write they prove is the same code on Windows.
#ifndef _WIN32

// ---- Killed in the middle ----------------------------------------------------

// File operations that stop the process at one step: the writer tells the
// parent through a pipe that it got there, and waits to be killed.
class TStoppingFileSystem : public TFileSystem {
public:
    enum class TStep { HalfWritten, BeforeRename };
    TStoppingFileSystem(TStep step, int signalFd) : step_(step), fd_(signalFd) {}

    long Write(int fd, const void* data, std::size_t size) override {
        if (step_ != TStep::HalfWritten) return TFileSystem::Write(fd, data, size);
        const long n = TFileSystem::Write(fd, data, size / 2);
        Stop();
        return n;
    }
    int Rename(const std::string& from, const std::string& to, bool replace) override {
        if (step_ == TStep::BeforeRename) Stop();
        return TFileSystem::Rename(from, to, replace);
    }

private:
    void Stop() {
        const char byte = 1;
        (void)!::write(fd_, &byte, 1);
        for (;;) ::pause();
    }
    TStep step_;
    int fd_;
};

// Runs WriteReport in a child process and kills it with SIGKILL at `step`.
void KillWhileWriting(const std::string& base, TStoppingFileSystem::TStep step) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        TStoppingFileSystem stopping(step, pipeFds[1]);
        const TTestState s = Exam(12, "killed");
        try {
            WriteReport(Header(s), s, base, stopping);
        } catch (...) {
        }
        ::_exit(3);  // never reached when the kill comes
    }
    ::close(pipeFds[1]);
    char byte = 0;
    ASSERT_EQ(::read(pipeFds[0], &byte, 1), 1) << "the writer never got to the step";
    ::close(pipeFds[0]);
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST_F(ReportFaults, AWriterKilledHalfWayOrBeforeTheRenameLeavesNoReportAndBlocksNothing) {
    using TStep = TStoppingFileSystem::TStep;
    const std::string earlierName = PutEarlier();
    int leftovers = 0;
    for (TStep step : {TStep::HalfWritten, TStep::BeforeRename, TStep::HalfWritten, TStep::BeforeRename}) {
        KillWhileWriting(base_, step);
        if (HasFatalFailure()) return;
        ++leftovers;
        // Only the temporary file stays behind: no partial report.
        EXPECT_EQ(Reports(), std::vector<std::string> {earlierName});
        EXPECT_EQ(Files().size(), 1u + static_cast<std::size_t>(leftovers));
        EXPECT_EQ(Read(earlierName), earlier_);
    }

    // The next write goes through, under the plain name, and the leftovers
    // are neither taken for a report nor touched.
    std::vector<std::pair<std::string, std::string>> before;
    for (const auto& name : Files())
        if (name != earlierName) before.emplace_back(name, Read(name));
    const TTestState s = Exam(12, "killed");
    const std::string name = WriteReport(Header(s), s, base_);
    EXPECT_EQ(name, ReportFileName(Header(s)));
    EXPECT_EQ(Read(FileOf(name)), Content(Header(s), s));
    std::vector<std::string> reports = {earlierName, FileOf(name)};
    std::sort(reports.begin(), reports.end());
    EXPECT_EQ(Reports(), reports);
    for (const auto& [leftover, bytes] : before) EXPECT_EQ(Read(leftover), bytes) << leftover;
}

#endif

// Random name parts "1", "2", ... in turn.
class TCountingNames : public TFileSystem {
public:
    std::string RandomNamePart() override { return std::to_string(++Asked); }
    int Asked = 0;
};

// Interrupted writes have left a temporary file under every name the writer
// tries: it gives up after TempNameAttempts names, touching none of them;
// with the last name free it steps over all the others and goes through.
TEST_F(ReportFaults, TemporaryNamesTakenAreSteppedOverUpToTheLastAttempt) {
    auto leftover = [&](int k) { return reports_ + "/.report-" + std::to_string(k) + ".tmp"; };
    for (int k = 1; k <= TempNameAttempts; ++k) WriteBytes(leftover(k), "interrupted");
    const TTestState s = Exam(3);

    TCountingNames names;
    try {
        WriteReport(Header(s), s, base_, names);
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Code(), EEXIST);
        EXPECT_STREQ(e.what(), "I/O error 17");
    }
    EXPECT_EQ(names.Asked, TempNameAttempts);
    EXPECT_EQ(Reports(), std::vector<std::string> {});
    EXPECT_EQ(Files().size(), static_cast<std::size_t>(TempNameAttempts));

    fs::remove(PathFromUtf8(leftover(TempNameAttempts)));
    names.Asked = 0;
    std::string name;
    ASSERT_NO_THROW(name = WriteReport(Header(s), s, base_, names));
    EXPECT_EQ(names.Asked, TempNameAttempts);
    EXPECT_EQ(Read(FileOf(name)), Content(Header(s), s));
    EXPECT_EQ(Files().size(), static_cast<std::size_t>(TempNameAttempts));  // the report, 999 leftovers
    for (int k = 1; k < TempNameAttempts; ++k) ASSERT_EQ(ReadBytes(leftover(k)), "interrupted") << k;
}

#ifndef _WIN32

// ---- A real file system that is full or read-only ---------------------------

// A small tmpfs mounted over "Отчеты", in a mount namespace of this process
// alone, so nothing shows outside it and it goes when the process does.
class SmallFileSystem : public ReportFaults {
protected:
    void SetUp() override {
        ReportFaults::SetUp();
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            GTEST_SKIP() << "no mount namespace here (needs root): the write seam covers these faults";
        ASSERT_EQ(::mount("tmpfs", reports_.c_str(), "tmpfs", 0, "size=256k"), 0) << std::strerror(errno);
        mounted_ = true;
    }
    void TearDown() override {
        if (mounted_) ::umount2(reports_.c_str(), MNT_DETACH);
    }

    // Fills the file system to the last byte.
    void Fill() {
        const int fd = ::open((reports_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, block.data(), 1) > 0) {
        }
        EXPECT_EQ(errno, ENOSPC);
        ::close(fd);
    }

    bool mounted_ = false;
};

TEST_F(SmallFileSystem, AFullDiskIsDiskFullWithNoPartialReportAndARetryAfterwardsSucceeds) {
    const std::string earlierName = PutEarlier();
    Fill();
    if (HasFatalFailure()) return;
    const TTestState s = Exam(100, "long");  // some 10 KiB
    try {
        WriteReport(Header(s), s, base_);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "Disk full");
    }
    EXPECT_EQ(Files(), (std::vector<std::string> {"filler", earlierName})) << "no report and no temporary file";
    EXPECT_EQ(Read(earlierName), earlier_);

    fs::remove(reports_ + "/filler");
    const std::string name = WriteReport(Header(s), s, base_);
    EXPECT_EQ(Read(FileOf(name)), Content(Header(s), s));
    EXPECT_EQ(Read(earlierName), earlier_);
}

TEST_F(SmallFileSystem, AReadOnlyFileSystemFailsWithNoReportAndARetryAfterwardsSucceeds) {
    const std::string earlierName = PutEarlier();
    ASSERT_EQ(::mount(nullptr, reports_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
    const TTestState s = Exam(12);
    EXPECT_THROW(WriteReport(Header(s), s, base_), EInOutError);
    EXPECT_EQ(Files(), std::vector<std::string> {earlierName});
    EXPECT_EQ(Read(earlierName), earlier_);

    ASSERT_EQ(::mount(nullptr, reports_.c_str(), nullptr, MS_REMOUNT, nullptr), 0) << std::strerror(errno);
    const std::string name = WriteReport(Header(s), s, base_);
    EXPECT_EQ(Read(FileOf(name)), Content(Header(s), s));
}

#endif

// ---- The same minute -----------------------------------------------------------

// Writer `w`'s reports, one after another; how many failed.
int WriteReports(const std::string& base, int w, int count) {
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        const TTestState s = Exam(12, std::to_string(w) + "-" + std::to_string(i) + "-");
        try {
            WriteReport(Header(s), s, base);
        } catch (...) {
            ++failed;
        }
    }
    return failed;
}

// Two trainees' programs writing at once, under one surname and group, in
// the same minute: every report lands, none replaces another. On Windows
// the writers are threads, which race for the names all the same.
TEST_F(ReportFaults, WritersRacingInTheSameMinuteLoseNoReport) {
    constexpr int kWriters = 2;
    constexpr int kEach = 20;
#ifdef _WIN32
    int failed[kWriters] = {};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) writers.emplace_back([&, w] { failed[w] = WriteReports(base_, w, kEach); });
    for (auto& writer : writers) writer.join();
    for (int w = 0; w < kWriters; ++w) EXPECT_EQ(failed[w], 0) << "writes failed";
#else
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) ::_exit(WriteReports(base_, w, kEach));
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writes failed";
    }
#endif

    std::set<std::string> expected;
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kEach; ++i) {
            const TTestState s = Exam(12, std::to_string(w) + "-" + std::to_string(i) + "-");
            expected.insert(Content(Header(s), s));
        }
    }
    std::set<std::string> found;
    const std::vector<std::string> files = Files();
    EXPECT_EQ(files.size(), expected.size()) << "one file per report, no temporary file left";
    for (const auto& name : files) found.insert(Read(name));
    EXPECT_EQ(found, expected);
}

// ---- Names that try to leave the folder ------------------------------------------

std::string Controls() {
    std::string s;
    for (int c = 1; c < 32; ++c) s += static_cast<char>(c);
    return s + '\x7F';
}

TEST_F(ReportFaults, SurnamesAndGroupsOfAnyShapeLandDirectlyInTheReportsFolder) {
    std::string cyrillic300;
    for (int i = 0; i < 300; ++i) cyrillic300 += Cp("Ж");
    const std::pair<std::string, std::string> names[] = {
        {"..", ".."},
        {".", ""},
        {"../../../../etc/passwd", "/tmp/x"},
        {"..\\..\\windows", "C:\\group"},
        {"a:b", "::"},
        {Controls(), Controls()},
        {"\r\n", "\t"},
        {std::string(300, 'a'), "1"},
        {"x", std::string(300, '.')},
        {cyrillic300, cyrillic300},
        {std::string(150, '/') + std::string(150, '.'), std::string(300, '\\')},
        // A NUL would cut the path the system is given short ("a\0b" a file
        // named "a"; "\0" alone no report at all): it becomes "_" like the
        // other unsafe characters. fuzz/regressions/protocol-nul-in-group is
        // the input the fuzzer found.
        {std::string("a\0b", 3), Cp("Группа №")},
        {std::string(1, '\0'), Cp("Группа №")},
        {Cp("Иванов"), std::string("\0\xFF", 2)},
    };
    const TTestState s = Exam(3);
    for (const auto& [surname, group] : names) {
        SCOPED_TRACE(surname.substr(0, 20) + " / " + group.substr(0, 20));
        fs::remove_all(PathFromUtf8(reports_));
        fs::create_directory(PathFromUtf8(reports_));
        const TProtocolHeader h = Header(s, surname, group);
        std::string name;
        ASSERT_NO_THROW(name = WriteReport(h, s, base_));
        ASSERT_EQ(name.rfind(Cp("Отчеты/"), 0), 0u);
        EXPECT_EQ(name.find('\0'), std::string::npos);
        // Exactly one new entry, a file, directly in the folder, under the
        // name returned; nothing anywhere else.
        EXPECT_EQ(Files(), std::vector<std::string> {FileOf(name)});
        EXPECT_TRUE(fs::is_regular_file(PathFromUtf8(reports_ + "/" + FileOf(name))));
        EXPECT_EQ(Read(FileOf(name)), Content(h, s));
        std::vector<std::string> top;
        for (const auto& entry : fs::directory_iterator(PathFromUtf8(base_)))
            top.push_back(Utf8FromPath(entry.path().filename()));
        EXPECT_EQ(top, std::vector<std::string> {ReportsFolderName()});
    }
    std::vector<std::string> outside;
    for (const auto& entry : fs::directory_iterator(PathFromUtf8(scratch_.Path())))
        outside.push_back(Utf8FromPath(entry.path().filename()));
    EXPECT_EQ(outside, std::vector<std::string> {"work"});
}

}  // namespace
}  // namespace gmdss::reliability
