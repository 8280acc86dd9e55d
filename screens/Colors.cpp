/*
 * Reads the style's button-face colour and colours a control's text in the window, text and button
 * roles alike.
 */
#include "Colors.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace gmdss {

QColor BtnFace() { return QApplication::palette().color(QPalette::Button); }

void SetTextColor(QWidget* widget, QColor color) {
    QPalette palette = widget->palette();
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) palette.setColor(role, color);
    widget->setPalette(palette);
}

}  // namespace gmdss
