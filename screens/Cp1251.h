#pragma once
// The engine and the protocol hold every text as CP1251 bytes; the
// controls hold Unicode. These two convert at the controls.
#include <QString>
#include <string>

namespace gmdss {

// CP1251 bytes as a QString, and back. A character with no CP1251 form
// becomes "?".
QString QStr(const std::string& cp1251);
std::string CpStr(const QString& text);

}  // namespace gmdss
