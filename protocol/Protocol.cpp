// The examination protocol: header, on-screen listing, print layout and the
// report file's name and lines. Pure composition: the date and time come in
// from the caller, and nothing here touches a screen, a printer or a disk.
//
// Print layout units: X and Y of a TPrintItem are layout units that the
// printing screen maps at 150 to the inch, from the top-left corner of the
// printable area; the figures themselves (X = 100, header at 40 .. 240, a
// 30-unit grid from 270 down) are the document's own and are not rescaled
// here. Font sizes are points.
#include "Protocol.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

#include "BankLine.h"
#include "Domain.h"
#include "Text.h"

namespace gmdss {

std::string TwoDigits(int value) {
    value %= 100;
    if (value < 0) value += 100;
    std::string text(2, '0');
    text[0] = static_cast<char>('0' + value / 10);
    text[1] = static_cast<char>('0' + value % 10);
    return text;
}

namespace {

// The protocol's words, in UTF-8 as they read; each rendering adds its own
// spacing around them.
constexpr std::string_view kTitle = "Протокол экзамена";
constexpr std::string_view kReviewTitle = "Протокол работы над ошибками";
constexpr std::string_view kName = "Ф.И.О.: ";
constexpr std::string_view kDate = "Дата: ";
constexpr std::string_view kTime = "Время:";
constexpr std::string_view kRight = "; Правильных:";
constexpr std::string_view kWrong = "; Неправильных:";
constexpr std::string_view kListCaption = "В ходе теста были поставлены вопросы:";
constexpr std::string_view kQuestion = "Вопрос: ";
constexpr std::string_view kGiven = "Ответ слушателя: ";
constexpr std::string_view kCorrect = "Правильный ответ: ";
constexpr std::string_view kReportCounts = "Получено ответов: ";
constexpr std::string_view kPrintCounts = "Поставлено вопросов: ";
constexpr std::string_view kPrintGivenWrong = "Ответ слушателя (неправильный):";
constexpr std::string_view kPrintGivenRight = "Ответ слушателя (правильный):";
constexpr std::string_view kSignature = "Подпись экзаменуемого ____________________";
// The listing's own spellings, "ответо" and "Правилный", are the system's
// texts as its trainees have always seen them, not typos: keep them.
constexpr std::string_view kListingCounts = "Получено ответо: ";
constexpr std::string_view kListingCorrect = "Правилный ответ: ";

// The seven lines every rendering opens with. They differ only in what
// stands between the date and the time ("; " or " ") and in the label of
// the counts.
std::vector<std::string> HeaderLines(const TProtocolHeader& h, const std::string& beforeTime,
                                     std::string_view countsLabel) {
    return {
        h.Title,
        h.LevelPhrase,
        Cp(kName) + h.Surname + " " + h.FirstName + " " + h.Patronymic + ", ",
        h.Group,
        Cp(kDate) + h.DateText + beforeTime + Cp(kTime) + h.TimeText,
        Cp(countsLabel) + std::to_string(h.AskedCount) + Cp(kRight) + std::to_string(h.RightCount) + Cp(kWrong) +
            std::to_string(h.WrongCount) + ".",
        Cp(kListCaption),
    };
}

// The three lines of one question in the listing and the report file: the
// whole question line, the given answer and the correct one, after the
// labels each rendering gives them.
void AppendEntry(std::vector<std::string>& lines, const TResultEntry& e, const std::string& question,
                 const std::string& given, const std::string& correct) {
    lines.push_back(question + e.QuestionLine + "; ");
    lines.push_back(given + e.GivenAnswer + ";");
    lines.push_back(correct + e.CorrectAnswer + ";");
}

// Grid of the printed question lines.
constexpr int PrintX = 100;
constexpr int GridStep = 30;
constexpr int GridTop = 240;            // Y of grid line 0: the list caption on page one
constexpr int LastGridLine = 39;        // the lowest grid line a question line may take
constexpr int SignatureGap = 300;       // three grid steps below the last question line
constexpr std::size_t PieceLimit = 90;  // texts this long or longer are broken
constexpr std::size_t BreakFloor = 75;  // the lowest position looked at for a space

}  // namespace

TProtocolHeader MakeProtocolHeader(const TTestState& state, const std::string& surname, const std::string& firstName,
                                   const std::string& patronymic, const std::string& group, const TDateTime& now) {
    TProtocolHeader h;
    h.Title = Cp(TestKindOf(state) == TTestKind::Review ? kReviewTitle : kTitle);
    h.LevelPhrase = LevelInfo(state.Level).ProtocolPhrase;
    h.Surname = surname;
    h.FirstName = firstName;
    h.Patronymic = patronymic;
    h.Group = group;
    h.DateText = TwoDigits(now.Day) + "-" + TwoDigits(now.Month) + "-" + TwoDigits(now.Year);
    h.TimeText = TwoDigits(now.Hour) + "-" + TwoDigits(now.Minute);
    h.AskedCount = state.Position - 1;
    h.RightCount = state.RightCount;
    h.WrongCount = state.WrongCount;
    return h;
}

std::vector<std::string> ListingLines(const TProtocolHeader& header, const TTestState& state) {
    std::vector<std::string> lines = HeaderLines(header, "; ", kListingCounts);
    const std::string separator(87, '-');
    const std::string question = " " + Cp(kQuestion);
    const std::string given = "  " + Cp(kGiven);
    const std::string correct = "  " + Cp(kListingCorrect);
    for (int n = 1; n <= header.AskedCount; ++n) {
        lines.push_back(separator);
        AppendEntry(lines, state.ResultLog[n], " " + std::to_string(n) + question, given, correct);
    }
    return lines;
}

const std::string& PrintFontFace() {
    static const std::string face = "Times New Roman Cyr";
    return face;
}

std::vector<std::string> SplitForPrint(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;  // the rest of the text begins here
    while (text.size() - start >= PieceLimit) {
        // Look at positions 90 down to 75 of the rest (1-based) for a space.
        std::size_t p = BreakFloor;
        for (std::size_t pos = PieceLimit; pos >= BreakFloor; --pos) {
            if (text[start + pos - 1] == ' ') {
                p = pos;
                break;
            }
        }
        pieces.push_back(text.substr(start, p - 1));
        start += p - 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

namespace {

TPrintItem TextItem(int y, int fontSize, std::string text, bool underline = false) {
    TPrintItem item;
    item.X = PrintX;
    item.Y = y;
    item.FontSize = fontSize;
    item.Underline = underline;
    item.Text = std::move(text);
    return item;
}

void AddPrintHeader(std::vector<TPrintItem>& items, const TProtocolHeader& header) {
    // The header, line by line: Y and font size.
    constexpr struct {
        int Y;
        int FontSize;
    } kHeaderPlaces[] = {{40, 20}, {80, 14}, {120, 12}, {150, 12}, {180, 12}, {210, 12}, {GridTop, 12}};
    const std::vector<std::string> headerLines = HeaderLines(header, " ", kPrintCounts);
    for (std::size_t i = 0; i < headerLines.size(); ++i)
        items.push_back(TextItem(kHeaderPlaces[i].Y, kHeaderPlaces[i].FontSize, headerLines[i]));
}

// A question block's printed lines, each with its underline.
using TPrintBlock = std::vector<std::pair<std::string, bool>>;

TPrintBlock PrintBlock(int n, const TResultEntry& e) {
    static const std::string question = "  " + Cp(kQuestion);
    static const std::string wrong = Cp(kPrintGivenWrong);
    static const std::string right = Cp(kPrintGivenRight);
    static const std::string correct = Cp(kCorrect);
    const bool isWrong = e.GivenAnswer != e.CorrectAnswer;
    const std::string body = std::string(BankLineText(e.QuestionLine));
    TPrintBlock lines;
    for (auto& piece : SplitForPrint(std::to_string(n) + question + body)) lines.emplace_back(piece, false);
    for (auto& piece : SplitForPrint((isWrong ? wrong : right) + e.GivenAnswer)) lines.emplace_back(piece, isWrong);
    if (isWrong) {
        for (auto& piece : SplitForPrint(correct + e.CorrectAnswer)) lines.emplace_back(piece, false);
    }
    return lines;
}

// Where the question lines go: the grid line counted over the whole
// document, and the one the current page begins with.
class TPrintGrid {
public:
    explicit TPrintGrid(std::vector<TPrintItem>& items) : items_(items) {}

    void Place(TPrintBlock block) {
        const int lastLine = lineCounter_ + static_cast<int>(block.size()) - 1;
        if (lastLine - lineOffset_ > LastGridLine && !pageEmpty_) {
            TPrintItem pageBreak;
            pageBreak.PageBreak = true;
            items_.push_back(pageBreak);
            lineOffset_ = lineCounter_;
        }
        pageEmpty_ = false;
        for (auto& [pieceText, underline] : block) {
            items_.push_back(
                TextItem((lineCounter_ - lineOffset_) * GridStep + GridTop, 12, std::move(pieceText), underline));
            ++lineCounter_;
        }
    }

    void PlaceSignature() {
        items_.push_back(TextItem((lineCounter_ - lineOffset_) * GridStep + SignatureGap, 12, Cp(kSignature)));
    }

private:
    std::vector<TPrintItem>& items_;
    int lineCounter_ = 1;
    int lineOffset_ = 0;
    bool pageEmpty_ = true;  // no question line on the current page yet
};

}  // namespace

// Page rule: a break falls only between two question blocks. Before a block
// is placed, if its last line would stand below grid line 39 of the current
// page, a page break comes first and LineOffset takes the value of
// LineCounter, so the block begins at Y = 240 of the new page; every page
// therefore ends at Y = 1410 at the latest. On page one this breaks right
// after the block ending with the 39th question line (LineOffset 40). A
// block that would not fit even on an empty page is printed whole all the
// same, starting a page of its own. No break follows the last block, so the
// signature always stands three grid steps below the last question line.
std::vector<TPrintItem> PrintItems(const TProtocolHeader& header, const TTestState& state) {
    std::vector<TPrintItem> items;
    AddPrintHeader(items, header);
    TPrintGrid grid(items);
    for (int n = 1; n <= header.AskedCount; ++n) grid.Place(PrintBlock(n, state.ResultLog[n]));
    grid.PlaceSignature();
    return items;
}

bool ReportFileWanted(const TTestState& state) { return TestKindOf(state) == TTestKind::Exam; }

const std::string& ReportsFolder() {
    static const std::string folder = Cp(kReportsFolderName);
    return folder;
}

std::string SafeNamePart(const std::string& text) {
    std::string safe = text;
    for (char& c : safe) {
        // A NUL would cut the name the file system is given short.
        if (c == '/' || c == '\\' || c == ':' || c == '\0') c = '_';
    }
    return safe;
}

namespace {

bool IsDeviceName(std::string name) {
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (name == "CON" || name == "PRN" || name == "AUX" || name == "NUL" || name == "CONIN$" || name == "CONOUT$")
        return true;
    return name.size() == 4 && (name.compare(0, 3, "COM") == 0 || name.compare(0, 3, "LPT") == 0) && name[3] >= '0' &&
           name[3] <= '9';
}

}  // namespace

std::string WindowsSafeNamePart(const std::string& text) {
    std::string safe = SafeNamePart(text);
    for (char& c : safe) {
        if (static_cast<unsigned char>(c) < 0x20 || std::string_view("<>\"|?*").find(c) != std::string_view::npos)
            c = '_';
    }
    for (auto c = safe.rbegin(); c != safe.rend() && (*c == '.' || *c == ' '); ++c) *c = '_';
    // The name before the first dot, without the spaces Windows ignores
    // there too ("NUL .txt" is NUL).
    const std::size_t dot = std::min(safe.find('.'), safe.size());
    std::string base = safe.substr(0, dot);
    base.erase(base.find_last_not_of(' ') + 1);  // npos + 1: all spaces
    if (IsDeviceName(base)) safe.insert(dot, "_");
    return safe;
}

namespace {

// Windows takes fewer names than Linux does.
#ifdef _WIN32
constexpr bool WindowsNames = true;
#else
constexpr bool WindowsNames = false;
#endif

std::string ReportNamePart(const std::string& text) {
    return WindowsNames ? WindowsSafeNamePart(text) : SafeNamePart(text);
}

// Bytes a CP1251 text takes in UTF-8, as the file system will hold it.
std::size_t Utf8Size(const std::string& cp1251) { return Utf8FromCp1251(cp1251).size(); }

constexpr std::size_t NameMaxBytes = 255;

}  // namespace

std::string ReportFileNameNumbered(const TProtocolHeader& header, int number) {
    std::string surname = ReportNamePart(header.Surname);
    std::string group = ReportNamePart(header.Group);
    const std::string tail = Cp("Date_") + header.DateText + "Time_" + header.TimeText +
                             (number > 1 ? "_" + std::to_string(number) : std::string()) + ".txt";
    const std::size_t fixedBytes = Utf8Size("_N" + tail);
    std::size_t surnameBytes = Utf8Size(surname);
    std::size_t groupBytes = Utf8Size(group);
    // Too long for one file name: trim whole characters off the end of the
    // longer of the two parts, so both keep their beginnings.
    while (fixedBytes + surnameBytes + groupBytes > NameMaxBytes && !(surname.empty() && group.empty())) {
        std::string& part = surnameBytes > groupBytes ? surname : group;
        std::size_t& partBytes = surnameBytes > groupBytes ? surnameBytes : groupBytes;
        partBytes -= Utf8Size(part.substr(part.size() - 1));
        part.pop_back();
    }
    // The cut may leave a dot or a space at the end of a part.
    if (WindowsNames) {
        surname = WindowsSafeNamePart(surname);
        group = WindowsSafeNamePart(group);
    }
    return ReportsFolder() + "/" + surname + "_N" + group + tail;
}

std::string ReportFileName(const TProtocolHeader& header) { return ReportFileNameNumbered(header, 1); }

std::vector<std::string> ReportLines(const TProtocolHeader& header, const TTestState& state) {
    std::vector<std::string> lines = HeaderLines(header, "; ", kReportCounts);
    const TReportTexts& texts = ReportTexts();
    for (int n = 1; n <= header.AskedCount; ++n)
        AppendEntry(lines, state.ResultLog[n], texts.Question, texts.Given, texts.Correct);
    return lines;
}

const TReportTexts& ReportTexts() {
    static const TReportTexts texts {
        Cp(kTitle), Cp(kName),        Cp(kDate),     "; " + Cp(kTime), Cp(kReportCounts), Cp(kRight),
        Cp(kWrong), Cp(kListCaption), Cp(kQuestion), Cp(kGiven),       Cp(kCorrect),
    };
    return texts;
}

}  // namespace gmdss
