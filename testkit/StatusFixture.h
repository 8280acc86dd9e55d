#pragma once
// A station's status as the trainer writes it during a test, for the tests
// of the status files and of their reading, and the refresh's benchmark.
#include <string>

#include "Status.h"

namespace gmdss::testing {

// Петров Иван Иванович of «Группа 7», level 1, an exam begun at 09:00:00
// on 2026-12-15, at question 3 of 12, last written at `written`.
inline TStationStatus SampleStatus(const std::string& station, const TStatusTime& written) {
    TStationStatus s;
    s.Station = station;
    s.Surname = "Петров";
    s.FirstName = "Иван";
    s.Patronymic = "Иванович";
    s.Group = "Группа 7";
    s.Level = 1;
    s.Test = "экзамен";
    s.Start = {2026, 12, 15, 9, 0, 0};
    s.Question = 3;
    s.Questions = 12;
    s.Written = written;
    return s;
}

}  // namespace gmdss::testing
