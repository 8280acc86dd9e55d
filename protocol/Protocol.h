#pragma once
// The examination protocol of a finished test, composed without any
// screen, printer, file or clock, and rendered three ways: the on-screen
// listing, the printed document and the report file.
#include <string>
#include <string_view>
#include <vector>

#include "TestState.h"

namespace gmdss {

// A local date and time, read by the caller.
struct TDateTime {
    int Year = 2000;  // four digits
    int Month = 1;    // 1..12
    int Day = 1;      // 1..31
    int Hour = 0;     // 0..23
    int Minute = 0;   // 0..59
};

struct TProtocolHeader {
    // "Протокол экзамена"; a review's "Протокол работы над ошибками", so that
    // its paper is never taken for an exam's.
    std::string Title;
    std::string LevelPhrase;
    std::string Surname;
    std::string FirstName;
    std::string Patronymic;
    std::string Group;
    std::string DateText;  // "dd-mm-yy"
    std::string TimeText;  // "hh-nn"
    int AskedCount = 0;
    int RightCount = 0;
    int WrongCount = 0;
};

TProtocolHeader MakeProtocolHeader(const TTestState& state, const std::string& surname, const std::string& firstName,
                                   const std::string& patronymic, const std::string& group, const TDateTime& now);

// The result screen's listing, line by line.
std::vector<std::string> ListingLines(const TProtocolHeader& header, const TTestState& state);

// One step of the printed document. X and Y are layout units: 150 to the
// inch from the top-left of the printable area.
struct TPrintItem {
    bool PageBreak = false;
    int X = 0;
    int Y = 0;
    int FontSize = 0;  // points
    bool Underline = false;
    std::string Text;
    bool operator==(const TPrintItem&) const = default;
};

// The face every printed item uses.
const std::string& PrintFontFace();

std::vector<std::string> SplitForPrint(const std::string& text);
// A page break falls only between question blocks, and only when the next
// block would otherwise put a question line below Y = 1410 (grid line 39);
// each new page starts its question lines at Y = 240.
std::vector<TPrintItem> PrintItems(const TProtocolHeader& header, const TTestState& state);

// A number's last two digits, "05" for 5, as the report writes dates and times.
std::string TwoDigits(int value);

// Whether the finished test leaves a report file.
bool ReportFileWanted(const TTestState& state);
// "Отчеты": the folder, under the working folder, that holds the reports;
// the name as the file system takes it (UTF-8), and in CP1251.
inline constexpr std::string_view kReportsFolderName = "Отчеты";
const std::string& ReportsFolder();
std::string SafeNamePart(const std::string& text);
// SafeNamePart, and then what Windows refuses in a name: < > " | ? * and
// control characters become "_", and so do dots and spaces at the end,
// which Windows would drop; a device name (CON, PRN, AUX, NUL, COM0..COM9,
// LPT0..LPT9, CONIN$, CONOUT$, in any case), alone or before a dot, gets
// "_" after it, since Windows takes it for the device.
std::string WindowsSafeNamePart(const std::string& text);
// "Отчеты/" + surname + "_N" + group + "Date_" + date + "Time_" + time + ".txt"
// The surname and group go through SafeNamePart, in the Windows build
// through WindowsSafeNamePart. They are cut by whole characters, when need
// be, so that the file name fits in 255 bytes of UTF-8.
std::string ReportFileName(const TProtocolHeader& header);
// The same name for the number-th report of that name: number 1 is the plain
// name, 2 and on put "_2", "_3", ... before ".txt".
std::string ReportFileNameNumbered(const TProtocolHeader& header, int number);
std::vector<std::string> ReportLines(const TProtocolHeader& header, const TTestState& state);

// The fixed texts of the report file's lines (CP1251), for a program that
// reads reports back.
struct TReportTexts {
    std::string Title;  // line 1
    std::string Name;   // line 3 begins with it
    std::string Date;   // line 5: Date + date + Time + time
    std::string Time;
    std::string Counts;  // line 6: Counts + n + Right + n + Wrong + n + "."
    std::string Right;
    std::string Wrong;
    std::string ListCaption;  // line 7
    std::string Question;     // the three lines of a question begin with these
    std::string Given;
    std::string Correct;
};
const TReportTexts& ReportTexts();

}  // namespace gmdss
