#pragma once
// Shared by the gmdss-bank tests: temporary folders, a complete clean bank
// to break one rule at a time, and ways to run the tool.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Engine.h"
#include "Programs.h"
#include "Text.h"
#include "TempDir.h"
#include "BankTool.h"

namespace gmdss::bank::testing {

using gmdss::testing::TTempDir;

inline std::string Number(int n) { return TEngine::FormatQuestionNumber(n); }

// The four files as CP1251 lines, written with CR LF after each line.
struct TBank {
    std::vector<std::string> Question;
    std::array<std::vector<std::string>, 4> Answers;  // 1..3
    // Bytes written instead of the lines; nullopt: the file is left out.
    std::map<std::string, std::optional<std::string>> Raw;

    std::string Bytes(const std::string& name) const {
        const auto& lines = name == "Question.txt" ? Question : Answers[static_cast<std::size_t>(name[6] - '0')];
        std::string out;
        for (const auto& line : lines) out += line + "\r\n";
        return out;
    }

    void WriteTo(const TTempDir& dir) const {
        for (const std::string name : {"Question.txt", "Ansver1.txt", "Ansver2.txt", "Ansver3.txt"}) {
            const auto raw = Raw.find(name);
            if (raw == Raw.end())
                dir.Write(name, Bytes(name));
            else if (raw->second)
                dir.Write(name, *raw->second);
        }
    }

    // 1-based line of the bank line whose code starts with `code` (UTF-8).
    long long BankLine(const std::string& code) const {
        const std::string cp = Cp(code);
        for (std::size_t i = 0; i < Question.size(); ++i) {
            if (Question[i].compare(0, cp.size(), cp) == 0) return static_cast<long long>(i) + 1;
        }
        ADD_FAILURE() << "no bank line " << code;
        return 0;
    }

    // 0-based index of the number line of entry `number` in Ansver`level`.
    std::size_t Entry(int level, const std::string& number) const {
        const auto& lines = Answers[static_cast<std::size_t>(level)];
        for (std::size_t i = 0; i < lines.size(); i += 6) {
            if (lines[i] == number) return i;
        }
        ADD_FAILURE() << "no entry " << number;
        return 0;
    }
};

inline void AddQuestion(TBank& bank, int level, const std::string& code, int n) {
    const std::string nnn = Number(n);
    bank.Question.push_back(Cp(std::to_string(level) + "-" + code + "-" + nnn + " Вопрос " + nnn + " уровня " +
                               std::to_string(level) + "?"));
    auto& a = bank.Answers[static_cast<std::size_t>(level)];
    a.push_back(nnn);
    for (int k = 1; k <= 4; ++k) a.push_back(Cp("Ответ " + std::to_string(k) + " к " + nnn));
    a.push_back(Cp("Ответ " + std::to_string(n % 4 + 1) + " к " + nnn));
}

// Every rule kept: 137 questions of level 1 over its ten topics, 48 of
// level 2 standing between them (levels may be interleaved), and two per
// topic letter of level 3.
inline TBank CleanBank() {
    TBank bank;
    const std::string codes = "1234567890";
    int n = 0;
    for (std::size_t t = 0; t < 10; ++t) {
        for (int i = 0; i < (t < 7 ? 14 : 13); ++i) AddQuestion(bank, 1, codes.substr(t, 1), ++n);
        if (t == 4) {
            int m = 0;
            for (std::size_t u = 0; u < 10; ++u) {
                for (int j = 0; j < (u < 8 ? 5 : 4); ++j) AddQuestion(bank, 2, codes.substr(u, 1), ++m);
            }
        }
    }
    const char* letters[] = {"А", "Б", "В", "Г", "Д", "Е", "Ж", "З", "И", "К", "Л"};
    n = 0;
    for (const char* letter : letters) {
        for (int i = 0; i < 2; ++i) AddQuestion(bank, 3, letter, ++n);
    }
    return bank;
}

struct TRun {
    int Code = -1;
    std::string Out;
    std::string Err;
};

// The tool's commands, in this process.
inline TRun RunTool(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    TRun run;
    run.Code = RunBankTool(args, out, err);
    run.Out = out.str();
    run.Err = err.str();
    return run;
}

// The built program; its standard output and error together.
inline TRun RunExe(const std::vector<std::string>& args) {
    const gmdss::testing::TProgramRun program = gmdss::testing::RunProgram(GMDSS_BANK_EXE, args);
    TRun run;
    run.Code = program.Code;
    run.Out = program.Out;
    return run;
}

}  // namespace gmdss::bank::testing
