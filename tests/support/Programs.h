#pragma once
// Built programs run from the tests: started and waited for, or run with
// their output read. Arguments are UTF-8; on Windows they go through the C
// runtime's wide calls, so that a Cyrillic one arrives whole.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <process.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "Paths.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace gmdss::testing {

struct TProgramRun {
    int Code = -1;    // the exit code; 128 + the signal for one killed
    std::string Out;  // standard output and error together
};

inline std::string ReadToEnd(FILE* pipe) {
    std::string bytes;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) bytes.append(buffer, got);
    return bytes;
}

#ifdef _WIN32

// UTF-16, quoted as the C runtime's command-line parser takes it.
inline std::wstring QuotedWide(const std::string& utf8) { return L"\"" + PathFromUtf8(utf8).wstring() + L"\""; }

// A started program.
using TChild = std::intptr_t;

inline TChild StartProgram(const std::string& exe, const std::vector<std::string>& args) {
    std::vector<std::wstring> words = {QuotedWide(exe)};
    for (const auto& arg : args) words.push_back(QuotedWide(arg));
    std::vector<const wchar_t*> argv;
    for (const auto& word : words) argv.push_back(word.c_str());
    argv.push_back(nullptr);
    return ::_wspawnv(_P_NOWAIT, PathFromUtf8(exe).wstring().c_str(), argv.data());
}

// The exit code; -1 when the program could not be waited for.
inline int WaitProgram(TChild child) {
    int code = -1;
    return ::_cwait(&code, child, _WAIT_CHILD) == -1 ? -1 : code;
}

// Runs through the command interpreter, which takes the whole line in one
// more pair of quotes.
inline TProgramRun RunProgram(const std::string& exe, const std::vector<std::string>& args) {
    std::wstring command = L"\"" + QuotedWide(exe);
    for (const auto& arg : args) command += L" " + QuotedWide(arg);
    command += L" 2>&1\"";
    TProgramRun run;
    FILE* pipe = ::_wpopen(command.c_str(), L"r");
    if (!pipe) return run;
    run.Out = ReadToEnd(pipe);
    run.Code = ::_pclose(pipe);
    return run;
}

#else

inline std::string QuotedShell(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

using TChild = pid_t;

inline int CodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

inline TChild StartProgram(const std::string& exe, const std::vector<std::string>& args) {
    std::vector<std::string> words = {exe};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    return ::posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

inline int WaitProgram(TChild child) {
    int status = 0;
    return ::waitpid(child, &status, 0) == child ? CodeOf(status) : -1;
}

inline TProgramRun RunProgram(const std::string& exe, const std::vector<std::string>& args) {
    std::string command = QuotedShell(exe);
    for (const auto& arg : args) command += " " + QuotedShell(arg);
    command += " 2>&1";
    TProgramRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    run.Out = ReadToEnd(pipe);
    run.Code = CodeOf(::pclose(pipe));
    return run;
}

#endif

}  // namespace gmdss::testing
