#pragma once
// Hands the printed protocol's items to a Qt printer.
#include <QPrinter>
#include <vector>

#include "Application.h"
#include "Protocol.h"

namespace gmdss {

// The printer or the printing system failed; the document is aborted. The
// advice names the printer, or the file printed to.
class EPrintError : public EExplainedError {
public:
    explicit EPrintError(const QPrinter& printer);
};

// The pages the items fill: one more than their page breaks.
int PageCount(const std::vector<TPrintItem>& items);

// Prints the items as one document, only the pages of the range the print
// dialog asked for, if it asked for one; nothing at all when no page of the
// document lies in it. The layout's units are 150 to the inch from the
// top-left of the printable area, whatever the printer's resolution, so the
// page looks the same on every printer; an item's Y is the top of its
// text. Throws EPrintError.
void PrintDocument(QPrinter& printer, const std::vector<TPrintItem>& items);

}  // namespace gmdss
