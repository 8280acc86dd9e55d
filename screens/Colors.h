#pragma once
// The colours the screens name, and the text colour of a control.
#include <QColor>
#include <QRgb>

class QWidget;

namespace gmdss {

namespace colors {
inline constexpr QRgb Yellow = 0xFFFF00;
inline constexpr QRgb Lime = 0x00FF00;
inline constexpr QRgb Blue = 0x0000FF;
inline constexpr QRgb Red = 0xFF0000;
inline constexpr QRgb Green = 0x008000;
inline constexpr QRgb Black = 0x000000;
}  // namespace colors

// The button-face colour of the running style.
QColor BtnFace();
// The colour of a control's text, whichever kind of control it is.
void SetTextColor(QWidget* widget, QColor color);

}  // namespace gmdss
