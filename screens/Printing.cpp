#include "Printing.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QPageRanges>
#include <QPainter>
#include <algorithm>

#include "Cp1251.h"

namespace gmdss {

namespace {

constexpr double LayoutUnitsPerInch = 150.0;

// The error box's text for every failure of the printer.
constexpr const char* PrintingFailed = "Printing failed";

QString PrintAdvice(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return QString::fromUtf8(
                   "Протокол не напечатан: файл «%1» записать не удалось — выберите в диалоге печати "
                   "другую папку или другое имя файла и снова нажмите «Распечатка результата».")
            .arg(QDir::toNativeSeparators(printer.outputFileName()));
    return QString::fromUtf8(
               "Протокол не напечатан: принтер «%1» недоступен — проверьте его или выберите в "
               "диалоге печати другой и снова нажмите «Распечатка результата».")
        .arg(printer.printerName());
}

[[noreturn]] void Fail(QPrinter& printer) {
    printer.abort();
    throw EPrintError(printer);
}

}  // namespace

EPrintError::EPrintError(const QPrinter& printer) : EExplainedError(PrintingFailed, PrintAdvice(printer)) {}

int PageCount(const std::vector<TPrintItem>& items) {
    const auto breaks = std::count_if(items.begin(), items.end(), [](const TPrintItem& i) { return i.PageBreak; });
    return 1 + static_cast<int>(breaks);
}

void PrintDocument(QPrinter& printer, const std::vector<TPrintItem>& items) {
    // The document's pages counted from 1; the dialog's range, when it gave
    // one, picks among them.
    const QPageRanges range = printer.printRange() == QPrinter::PageRange ? printer.pageRanges() : QPageRanges();
    if (!range.isEmpty() && range.firstPage() > PageCount(items)) return;
    const auto wanted = [&range](int page) { return range.isEmpty() || range.contains(page); };

    QPainter painter;
    if (!painter.begin(&printer)) throw EPrintError(printer);
    const double scale = printer.resolution() / LayoutUnitsPerInch;
    QFont font(QStr(PrintFontFace()));
    int page = 1;
    int paperPage = 0;  // the document's page on the sheet begun last; 0 before the first
    for (const TPrintItem& item : items) {
        if (item.PageBreak) {
            ++page;
            continue;
        }
        if (!wanted(page)) continue;
        if (paperPage != page) {
            // The painter begins the first sheet itself.
            if (paperPage != 0 && !printer.newPage()) Fail(printer);
            paperPage = page;
        }
        font.setPointSize(item.FontSize);
        font.setUnderline(item.Underline);
        painter.setFont(font);
        const double baseline = item.Y * scale + QFontMetricsF(painter.font(), &printer).ascent();
        painter.drawText(QPointF(item.X * scale, baseline), QStr(item.Text));
        if (printer.printerState() == QPrinter::Error) Fail(printer);
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error) throw EPrintError(printer);
}

}  // namespace gmdss
