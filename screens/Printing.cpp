#include "Printing.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include "Cp1251.h"

namespace gmdss {

namespace {

constexpr double LayoutUnitsPerInch = 150.0;

// The error box's text for every failure of the printer.
constexpr const char* PrintingFailed = "Printing failed";

[[noreturn]] void Fail(QPrinter& printer) {
    printer.abort();
    throw EPrintError(PrintingFailed);
}

}  // namespace

void PrintDocument(QPrinter& printer, const std::vector<TPrintItem>& items) {
    QPainter painter;
    if (!painter.begin(&printer)) throw EPrintError(PrintingFailed);
    const double scale = printer.resolution() / LayoutUnitsPerInch;
    QFont font(QStr(PrintFontFace()));
    for (const TPrintItem& item : items) {
        if (item.PageBreak) {
            if (!printer.newPage()) Fail(printer);
            continue;
        }
        font.setPointSize(item.FontSize);
        font.setUnderline(item.Underline);
        painter.setFont(font);
        const double baseline = item.Y * scale + QFontMetricsF(painter.font(), &printer).ascent();
        painter.drawText(QPointF(item.X * scale, baseline), QStr(item.Text));
        if (printer.printerState() == QPrinter::Error) Fail(printer);
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error) throw EPrintError(PrintingFailed);
}

}  // namespace gmdss
