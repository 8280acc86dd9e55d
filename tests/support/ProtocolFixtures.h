#pragma once
// Finished tests for the protocol's tests. Texts are written in UTF-8 and
// held, like the program holds them, as CP1251.
#include <string>

#include "TestState.h"
#include "Text.h"
#include "Protocol.h"

namespace gmdss::testing {

inline void LogAnswer(TTestState& s, const std::string& questionUtf8, const std::string& givenUtf8,
                      const std::string& correctUtf8, int option = 0) {
    s.GivenOptions[s.Position] = option;  // the answer file's option, 0: the time ran out
    TResultEntry& e = s.ResultLog[s.Position];
    e.QuestionLine = Cp(questionUtf8);
    e.GivenAnswer = Cp(givenUtf8);
    e.CorrectAnswer = Cp(correctUtf8);
    if (e.GivenAnswer == e.CorrectAnswer) {
        ++s.RightCount;
    } else {
        ++s.WrongCount;
    }
    ++s.Position;
}

inline TTestState StartedExam(int level = 1) {
    TTestState s;
    s.Level = level;
    s.TopicChoice = 11;
    s.Position = 1;
    return s;
}

// A level-1 exam cut down to three questions: a right answer, a wrong one
// and a timeout.
inline TTestState SmallExam() {
    TTestState s = StartedExam();
    LogAnswer(s, "1-1-001 Что такое ГМССБ?", "Глобальная морская система", "Глобальная морская система", 2);
    LogAnswer(s, "1-2-014 Какой диапазон у УКВ?", "ПВ", "УКВ", 3);
    LogAnswer(s, "1-7-099 Сигнал бедствия?", "Ответ не получен, время истекло", "MAYDAY");
    s.QuestionCount = 3;
    return s;
}

inline TDateTime March5th2004At1415() { return TDateTime {2004, 3, 5, 14, 15}; }

inline TProtocolHeader HeaderOf(const TTestState& s, const std::string& surnameUtf8 = "Иванов",
                                const std::string& groupUtf8 = "Группа №") {
    return MakeProtocolHeader(s, Cp(surnameUtf8), Cp("Иван"), Cp("Иванович"), Cp(groupUtf8), March5th2004At1415());
}

}  // namespace gmdss::testing
