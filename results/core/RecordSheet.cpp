/*
 * Builds a group's record sheet from the tests. The overload taking indices first sums up the
 * shown tests per trainee through Trainees, then hands them to the other overload. That overload
 * keeps the trainees whose folded group equals the folded requested one, widens From and To over
 * all of their tests and fills one line from each one's last exam.
 */
#include "RecordSheet.h"

#include "Trainee.h"

namespace gmdss::results {

std::string FullName(const TTraineeSummary& trainee) {
    std::string name;
    for (const std::string* part : {&trainee.Surname, &trainee.FirstName, &trainee.Patronymic}) {
        if (part->empty()) continue;
        if (!name.empty()) name += ' ';
        name += *part;
    }
    return name;
}

TRecordSheet MakeRecordSheet(const std::vector<TTestRecord>& tests, const std::vector<std::size_t>& shown,
                             const std::string& group, int passMark) {
    return MakeRecordSheet(tests, Trainees(tests, shown), group, passMark);
}

TRecordSheet MakeRecordSheet(const std::vector<TTestRecord>& tests, const std::vector<TTraineeSummary>& trainees,
                             const std::string& group, int passMark) {
    TRecordSheet sheet;
    sheet.Group = group;
    sheet.PassMark = passMark;
    // The group is matched by equality of the folded names, unlike the table filter's
    // part-of-the-name test, so a group whose name merely contains this one is not listed.
    const std::string key = FoldName(group);
    std::string folded;  // reused: one per trainee
    for (const TTraineeSummary& t : trainees) {
        FoldNameInto(folded, t.Group);
        if (folded != key) continue;
        for (std::size_t i : t.Tests) {
            const std::string& date = tests[i].Date;
            // Dates compare as strings, which orders YYYY-MM-DD text by the calendar. An empty
            // bound means none is set yet, so the first test sets both; a group without tests
            // leaves them empty.
            if (sheet.From.empty() || date < sheet.From) sheet.From = date;
            if (sheet.To.empty() || sheet.To < date) sheet.To = date;
        }
        TRecordSheet::TLine& line = sheet.Lines.emplace_back();
        line.Name = FullName(t);
        // A trainee without an exam still gets a line, with Examined false and verdict None.
        if (!t.LastExam) continue;
        const TTestRecord& exam = tests[*t.LastExam];
        line.Examined = true;
        line.Date = exam.Date;
        line.Right = exam.Right;
        line.Questions = exam.Questions;
        line.Verdict = VerdictOf(exam, passMark);
        if (line.Verdict == TVerdict::Passed) ++sheet.Passed;
    }
    return sheet;
}

}  // namespace gmdss::results
