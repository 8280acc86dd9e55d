#pragma once
// Shared by the results program's tests: finished tests, and the journals
// and report files the trainer's own protocol code writes for them.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Engine.h"
#include "Journal.h"
#include "Paths.h"
#include "Protocol.h"
#include "ReportWriter.h"
#include "TempDir.h"
#include "TestState.h"
#include "Text.h"

namespace gmdss::testing {

namespace fs = std::filesystem;

// The names and the group of a trainee (UTF-8).
struct TTrainee {
    std::string Surname = "Иванов";
    std::string FirstName = "Иван";
    std::string Patronymic = "Иванович";
    std::string Group = "Группа 7";
};

// A finished test of `questions` questions at `level`, the wrong ones at
// the positions `wrong`. Question n is "L-T-NNN" with topic T of the level
// (topic 1, or box А at level 3) and number first + n - 1.
inline TTestState Finished(int level, int topicChoice, int questions, const std::set<int>& wrong, int first = 1) {
    TTestState s;
    s.Level = level;
    s.TopicChoice = topicChoice;
    s.RadioExamFlag = level == 3 && topicChoice == ExamChoice;
    s.Position = 1;
    const std::string topic = level == 3 ? "А" : "1";
    for (int n = 1; n <= questions; ++n) {
        TResultEntry& e = s.ResultLog[n];
        const int number = first + n - 1;
        e.QuestionLine = Cp(std::to_string(level) + "-" + topic + "-") + TEngine::FormatQuestionNumber(number) +
                         Cp(" Вопрос номер " + std::to_string(number) + "?");
        e.CorrectAnswer = Cp("Ответ " + std::to_string(number));
        e.GivenAnswer = wrong.count(n) ? Cp("Другой ответ") : e.CorrectAnswer;
        s.GivenOptions[n] = wrong.count(n) ? 2 : 1;  // the key is the answer file's first option
        ++(wrong.count(n) ? s.WrongCount : s.RightCount);
        ++s.Position;
    }
    s.QuestionCount = questions;
    return s;
}

// A finished test whose question n got option options[n - 1] of the answer
// file: 1 is the key ("Ответ N", as in Finished), 2..4 the wrong "Вариант K",
// 0 a time-out.
inline TTestState Answered(int level, int topicChoice, const std::vector<int>& options, int first = 1) {
    std::set<int> wrong;
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i] != 1) wrong.insert(static_cast<int>(i) + 1);
    TTestState s = Finished(level, topicChoice, static_cast<int>(options.size()), wrong, first);
    for (std::size_t i = 0; i < options.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        s.GivenOptions[n] = options[i];
        if (options[i] == 0) s.ResultLog[n].GivenAnswer = TEngine::TimeoutAnswerText();
        if (options[i] > 1) s.ResultLog[n].GivenAnswer = Cp("Вариант " + std::to_string(options[i]));
    }
    return s;
}

// A bank of `count` level-1 questions of topic 1 in `dir`, as Answered
// answers them: options "Ответ N", "Вариант 2".."Вариант 4", the first correct.
inline void WriteBankOf(const std::string& dir, int count) {
    std::string questions, answers;
    for (int n = 1; n <= count; ++n) {
        const std::string number = TEngine::FormatQuestionNumber(n);
        questions += Cp("1-1-") + number + Cp(" Вопрос номер " + std::to_string(n) + "?\r\n");
        const std::string key = Cp("Ответ " + std::to_string(n));
        answers += number + "\r\n" + key + "\r\n" + Cp("Вариант 2\r\nВариант 3\r\nВариант 4\r\n") + key + "\r\n";
    }
    fs::create_directories(PathFromUtf8(dir));
    std::ofstream(PathFromUtf8(dir + "/" + QuestionFileName()), std::ios::binary) << questions;
    std::ofstream(PathFromUtf8(dir + "/" + BankFiles()[1]), std::ios::binary) << answers;
}

inline TTestState Exam(int level, const std::set<int>& wrong, int first = 1) {
    return Finished(level, ExamChoice, ExamQuestionCount, wrong, first);
}

inline TProtocolHeader HeaderFor(const TTestState& s, const TTrainee& t, const TDateTime& when) {
    return MakeProtocolHeader(s, Cp(t.Surname), Cp(t.FirstName), Cp(t.Patronymic), Cp(t.Group), when);
}

// Writes the report of `s` under `dir` (which gets "Отчеты") as the trainer
// does, and returns its path.
inline std::string WriteReportOf(const std::string& dir, const TTestState& s, const TTrainee& t,
                                 const TDateTime& when) {
    fs::create_directories(PathFromUtf8(dir + "/" + Utf8FromCp1251(ReportsFolder())));
    return dir + "/" + Utf8FromCp1251(WriteReport(HeaderFor(s, t, when), s, dir));
}

// The journal row of `s`, as the trainer appends it.
inline std::string JournalRowOf(const TTestState& s, const TTrainee& t, const TDateTime& when,
                                const std::string& station = "station-7", const TTopicTicks& ticks = {}) {
    return JournalRecord(JournalFields(HeaderFor(s, t, when), s, ticks, when, Cp(station)));
}

// The row as a trainer wrote it before the journal recorded the bank:
// without its last field.
inline std::string WithoutBank(const std::string& row) { return row.substr(0, row.rfind(';')) + "\r\n"; }
// ... and before it recorded every answer: without its last two fields.
inline std::string WithoutAnswers(const std::string& row) { return WithoutBank(WithoutBank(row)); }

inline void AppendRows(const std::string& path, const std::vector<std::string>& rows) {
    fs::create_directories(PathFromUtf8(path).parent_path());
    for (const std::string& row : rows) AppendJournal(path, row);
}

}  // namespace gmdss::testing
