#pragma once
// A group's record sheet ("ведомость"): each trainee of the group with the
// last exam among the tests shown, for the window to lay out and print.
// The group is the one the groups table names: its trainees are found by
// the same key (journal/Trainee.h). Plain C++, texts UTF-8.
#include <cstddef>
#include <string>
#include <vector>

#include "Analysis.h"
#include "Records.h"

namespace gmdss::results {

struct TRecordSheet {
    std::string Group;
    std::string From, To;  // the first and the last date of the group's tests shown
    int PassMark = DefaultPassMark;
    struct TLine {
        std::string Name;  // "Иванов Иван Иванович"
        bool Examined = false;
        // Of the last exam, when there is one.
        std::string Date;
        int Right = 0;
        int Questions = 0;
        TVerdict Verdict = TVerdict::None;
    };
    std::vector<TLine> Lines;  // in the order Trainees gives
    int Passed = 0;            // lines whose last exam passed
};

// The sheet of the trainees of `group` among the tests `shown`.
TRecordSheet MakeRecordSheet(const std::vector<TTestRecord>& tests, const std::vector<std::size_t>& shown,
                             const std::string& group, int passMark);
// The same from the trainees Trainees gave for those tests.
TRecordSheet MakeRecordSheet(const std::vector<TTestRecord>& tests, const std::vector<TTraineeSummary>& trainees,
                             const std::string& group, int passMark);

// The surname, first name and patronymic joined by single spaces, the
// empty ones left out.
std::string FullName(const TTraineeSummary& trainee);

}  // namespace gmdss::results
