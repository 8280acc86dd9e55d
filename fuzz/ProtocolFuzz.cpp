// The protocol's three renderings and the report file's name over fuzzed
// result logs and header texts: SplitForPrint, PrintItems, ListingLines,
// ReportLines, ReportFileName; with bit 7 of the first control byte the
// report is also written, and must land directly in "Отчеты".
//
// Input: 14 control bytes, then surname, first name, patronymic, group, a
// free text for SplitForPrint, and then question line, given answer and
// correct answer of each logged entry, separated by kSeparator.
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "Paths.h"
#include "Text.h"
#include "Protocol.h"
#include "ReportWriter.h"

using namespace gmdss;
using namespace gmdss::fuzz;

namespace {

constexpr std::size_t kHeaderParts = 5;

constexpr std::size_t kParts = kHeaderParts + 3 * MaxQuestions;

// The labels, converted once.
struct TLabels {
    std::string Question = Cp("  Вопрос: ");
    std::string GivenWrong = Cp("Ответ слушателя (неправильный):");
    std::string GivenRight = Cp("Ответ слушателя (правильный):");
    std::string Correct = Cp("Правильный ответ: ");
    std::string Signature = Cp("Подпись экзаменуемого ____________________");
    std::string Name = Cp("Ф.И.О.: ");
    std::string ListQuestion = Cp(" Вопрос: ");
    std::string ListGiven = Cp("  Ответ слушателя: ");
    std::string ListCorrect = Cp("  Правилный ответ: ");
    std::string FileQuestion = Cp("Вопрос: ");
    std::string FileGiven = Cp("Ответ слушателя: ");
    std::string Folder = Cp("Отчеты/");
};
const TLabels& L() {
    static const TLabels labels;
    return labels;
}

FUZZ_ORACLE void CheckSplit(const std::string& text) {
    const std::vector<std::string> pieces = SplitForPrint(text);
    FUZZ_CHECK(!pieces.empty());
    std::string joined;
    for (const std::string& piece : pieces) {
        FUZZ_CHECK(piece.size() <= 90);
        FUZZ_CHECK(!piece.empty() || text.empty());
        joined += piece;
    }
    FUZZ_CHECK(joined == text);
    if (text.size() < 90) {
        FUZZ_CHECK(pieces.size() == 1);
        return;
    }
    // The first break: the last space among positions 90 down to 75, else 75.
    std::size_t p = 75;
    for (std::size_t pos = 90; pos >= 75; --pos) {
        if (text[pos - 1] == ' ') {
            p = pos;
            break;
        }
    }
    FUZZ_CHECK(pieces[0].size() == p - 1);
}

FUZZ_ORACLE bool DateShaped(const std::string& text, std::size_t groups) {
    if (text.size() != groups * 3 - 1) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i % 3 == 2;
        if (dash ? text[i] != '-' : (text[i] < '0' || text[i] > '9')) return false;
    }
    return true;
}

struct TLine {
    std::string Text;
    bool Underline;
};

// The lines of each question block, before any page is laid out.
FUZZ_ORACLE std::vector<std::vector<TLine>> Blocks(const TProtocolHeader& h, const TTestState& s) {
    std::vector<std::vector<TLine>> blocks;
    for (int n = 1; n <= h.AskedCount; ++n) {
        const TResultEntry& e = s.ResultLog[n];
        const bool wrong = e.GivenAnswer != e.CorrectAnswer;
        std::vector<TLine> lines;
        const std::string body = e.QuestionLine.size() > 8 ? e.QuestionLine.substr(8) : std::string();
        for (auto& piece : SplitForPrint(std::to_string(n) + L().Question + body))
            lines.push_back({std::move(piece), false});
        const std::string& given = wrong ? L().GivenWrong : L().GivenRight;
        for (auto& piece : SplitForPrint(given + e.GivenAnswer)) lines.push_back({std::move(piece), wrong});
        if (wrong) {
            for (auto& piece : SplitForPrint(L().Correct + e.CorrectAnswer)) lines.push_back({std::move(piece), false});
        }
        blocks.push_back(std::move(lines));
    }
    return blocks;
}

FUZZ_ORACLE void CheckPrint(const TProtocolHeader& h, const TTestState& s) {
    const std::vector<TPrintItem> items = PrintItems(h, s);
    const int headY[7] = {40, 80, 120, 150, 180, 210, 240};
    const int headSize[7] = {20, 14, 12, 12, 12, 12, 12};
    FUZZ_CHECK(items.size() >= 8);
    for (std::size_t i = 0; i < 7; ++i) {
        FUZZ_CHECK(!items[i].PageBreak && items[i].X == 100 && items[i].Y == headY[i]);
        FUZZ_CHECK(items[i].FontSize == headSize[i] && !items[i].Underline);
    }
    FUZZ_CHECK(items[3].Text == h.Group);

    std::size_t at = 7;
    int lastY = 240;
    bool firstOnPage = true;  // page one starts below the header
    const auto blocks = Blocks(h, s);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const auto& lines = blocks[b];
        const int blockLines = static_cast<int>(lines.size());
        FUZZ_CHECK(at < items.size());
        if (items[at].PageBreak) {
            // Only between blocks, and only when the block would run below 1410.
            FUZZ_CHECK(b > 0);
            FUZZ_CHECK(lastY + 30 * blockLines > 1410);
            ++at;
            lastY = 210;
            firstOnPage = true;
        } else if (b > 0) {
            // Without a break the block fits: so one that ends on grid line 39
            // is always followed by a break.
            FUZZ_CHECK(lastY + 30 * blockLines <= 1410);
        }
        const bool startsPage = firstOnPage;
        for (const TLine& line : lines) {
            FUZZ_CHECK(at < items.size());
            const TPrintItem& item = items[at++];
            FUZZ_CHECK(!item.PageBreak && item.X == 100 && item.FontSize == 12);
            FUZZ_CHECK(item.Text == line.Text && item.Underline == line.Underline);
            FUZZ_CHECK(item.Y == lastY + 30);
            FUZZ_CHECK(item.Y <= 1410 || startsPage);
            lastY = item.Y;
        }
        firstOnPage = false;
    }
    FUZZ_CHECK(at + 1 == items.size());
    const TPrintItem& signature = items.back();
    FUZZ_CHECK(!signature.PageBreak && signature.X == 100 && signature.FontSize == 12);
    FUZZ_CHECK(signature.Y == (blocks.empty() ? 330 : lastY + 90));
    FUZZ_CHECK(signature.Text == L().Signature);
}

// Whether `line` is exactly the pieces one after another, without building
// the expected line: the listing has hundreds of lines per input.
FUZZ_ORACLE bool Is(const std::string& line, std::initializer_list<std::string_view> pieces) {
    std::size_t at = 0;
    for (std::string_view piece : pieces) {
        if (line.compare(at, piece.size(), piece) != 0) return false;
        at += piece.size();
    }
    return at == line.size();
}

// Returns the report lines, which the written file must hold.
FUZZ_ORACLE std::vector<std::string> CheckLines(const TProtocolHeader& h, const TTestState& s) {
    const std::size_t asked = h.AskedCount > 0 ? static_cast<std::size_t>(h.AskedCount) : 0;
    const std::vector<std::string> listing = ListingLines(h, s);
    std::vector<std::string> report = ReportLines(h, s);
    FUZZ_CHECK(listing.size() == 7 + 4 * asked);
    FUZZ_CHECK(report.size() == 7 + 3 * asked);
    const std::string name = L().Name + h.Surname + " " + h.FirstName + " " + h.Patronymic + ", ";
    FUZZ_CHECK(listing[2] == name && report[2] == name);
    FUZZ_CHECK(listing[3] == h.Group && report[3] == h.Group);
    const std::string rule(87, '-');
    for (std::size_t i = 0; i < asked; ++i) {
        const TResultEntry& e = s.ResultLog[static_cast<int>(i) + 1];
        char number[24];
        std::snprintf(number, sizeof number, "%zu", i + 1);
        FUZZ_CHECK(listing[7 + 4 * i] == rule);
        FUZZ_CHECK(Is(listing[8 + 4 * i], {" ", number, L().ListQuestion, e.QuestionLine, "; "}));
        FUZZ_CHECK(Is(listing[9 + 4 * i], {L().ListGiven, e.GivenAnswer, ";"}));
        FUZZ_CHECK(Is(listing[10 + 4 * i], {L().ListCorrect, e.CorrectAnswer, ";"}));
        FUZZ_CHECK(Is(report[7 + 3 * i], {L().FileQuestion, e.QuestionLine, "; "}));
        FUZZ_CHECK(Is(report[8 + 3 * i], {L().FileGiven, e.GivenAnswer, ";"}));
        FUZZ_CHECK(Is(report[9 + 3 * i], {L().Correct, e.CorrectAnswer, ";"}));
    }
    return report;
}

// The name's file part: directly in "Отчеты", never too long for a file name.
FUZZ_ORACLE std::string CheckName(const TProtocolHeader& h, int number) {
    const std::string name = ReportFileNameNumbered(h, number);
    const std::string& folder = L().Folder;
    FUZZ_CHECK(name.compare(0, folder.size(), folder) == 0);
    const std::string file = name.substr(folder.size());
    FUZZ_CHECK(file.find_first_of("/\\:") == std::string::npos);
    FUZZ_CHECK(file.find('\0') == std::string::npos);
    FUZZ_CHECK(Utf8FromCp1251(file).size() <= 255);
    const std::string tail = "Date_" + h.DateText + "Time_" + h.TimeText +
                             (number > 1 ? "_" + std::to_string(number) : std::string()) + ".txt";
    FUZZ_CHECK(file.size() >= tail.size() && file.compare(file.size() - tail.size(), tail.size(), tail) == 0);
    if (number == 1) FUZZ_CHECK(name == ReportFileName(h));
    return file;
}

FUZZ_ORACLE void CheckWritten(const TProtocolHeader& h, const TTestState& s, const std::string& file,
                              const std::vector<std::string>& report) {
    namespace fs = std::filesystem;
    // The working folder and its "Отчеты" are made once; each written
    // report is taken away again.
    static const std::string base = ScratchDir() + "/write";
    static const fs::path folder = PathFromUtf8(base + "/" + Utf8FromCp1251(Cp("Отчеты")));
    static const bool made = fs::create_directories(folder);
    (void)made;
    const std::string written = WriteReport(h, s, base);
    FUZZ_CHECK(written == L().Folder + file);
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(folder)) entries.push_back(entry.path());
    FUZZ_CHECK(entries.size() == 1);
    FUZZ_CHECK(Utf8FromPath(entries[0].filename()) == Utf8FromCp1251(file));
    std::string expected;
    for (const std::string& line : report) {
        expected += line;
        expected += "\r\n";
    }
    FUZZ_CHECK(ReadFile(Utf8FromPath(entries[0])) == expected);
    fs::remove(entries[0]);
    // Nothing landed beside "Отчеты" either.
    int beside = 0;
    for (auto it = fs::directory_iterator(PathFromUtf8(base)); it != fs::directory_iterator(); ++it) ++beside;
    FUZZ_CHECK(beside == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TControl control(data, size);
    const std::uint8_t flags = control.Byte();
    const std::uint8_t position = control.Byte();
    const auto right = static_cast<std::int16_t>(control.Bits(2));
    const auto wrong = static_cast<std::int16_t>(control.Bits(2));
    TDateTime now;
    now.Year = static_cast<std::int16_t>(control.Bits(2));
    now.Month = control.Byte();
    now.Day = control.Byte();
    now.Hour = control.Byte();
    now.Minute = control.Byte();
    const int number = 1 + static_cast<int>(control.Bits(2) % 20000);
    const std::size_t used = control.Used();
    const std::vector<std::string> parts = SplitInput(data + used, size - used, kParts);

    TTestState s;
    s.Level = flags % 3 + 1;
    s.TopicChoice = (flags >> 2) % 12;
    s.RadioExamFlag = (flags >> 6) & 1;
    s.Position = position % (MaxQuestions + 2);  // AskedCount -1 .. 100
    s.RightCount = right;
    s.WrongCount = wrong;
    for (int n = 1; n <= MaxQuestions; ++n) {
        const std::size_t p = kHeaderParts + 3 * static_cast<std::size_t>(n - 1);
        s.ResultLog[n] = TResultEntry {parts[p], parts[p + 1], parts[p + 2]};
    }

    const TProtocolHeader h = MakeProtocolHeader(s, parts[0], parts[1], parts[2], parts[3], now);
    FUZZ_CHECK(h.AskedCount == s.Position - 1 && h.RightCount == right && h.WrongCount == wrong);
    FUZZ_CHECK(h.LevelPhrase == LevelInfo(s.Level).ProtocolPhrase);
    FUZZ_CHECK(DateShaped(h.DateText, 3) && DateShaped(h.TimeText, 2));

    // The split rule is the same for any text: the free text and the first
    // logged entries test it; the layout check below covers the rest.
    CheckSplit(parts[4]);
    for (int n = 1; n <= 2 && n <= h.AskedCount; ++n) {
        CheckSplit(s.ResultLog[n].QuestionLine);
        CheckSplit(s.ResultLog[n].GivenAnswer);
    }
    const std::vector<std::string> report = CheckLines(h, s);
    CheckPrint(h, s);
    const std::string file = CheckName(h, 1);
    CheckName(h, number);
    if (flags & 0x80) CheckWritten(h, s, file, report);
    return 0;
}
