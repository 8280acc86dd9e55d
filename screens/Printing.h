#pragma once
// Hands the printed protocol's items to a Qt printer.
#include <QPrinter>
#include <stdexcept>
#include <vector>

#include "Protocol.h"

namespace gmdss {

// The printer or the printing system failed; the document is aborted.
class EPrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Prints the items as one document. The layout's units are 150 to the inch
// from the top-left of the printable area, whatever the printer's
// resolution, so the page looks the same on every printer; an item's Y is
// the top of its text. Throws EPrintError.
void PrintDocument(QPrinter& printer, const std::vector<TPrintItem>& items);

}  // namespace gmdss
