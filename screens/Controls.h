#pragma once
// Making and placing the plain controls: labels that size themselves to
// their captions, panels, fonts that wait for a hidden control's first
// show, and the tab order.
#include <QColor>
#include <QString>
#include <QWidget>
#include <initializer_list>
#include <optional>

class QFont;
class QFrame;
class QLabel;

namespace gmdss {

// Names a control and puts it at left, top with the given size.
template <class T>
T* Place(T* control, const char* name, int left, int top, int width, int height) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(left, top, width, height);
    return control;
}

// Chains the tab order of `widgets` in the given order.
void SetTabOrder(std::initializer_list<QWidget*> widgets);

// A label that sizes itself to its caption, as every label here does: by
// the time it is first shown, and whenever SetCaption changes the caption.
QLabel* MakeLabel(QWidget* parent, const char* name, int left, int top, const QString& text, const QFont& font,
                  QColor color = QColor());
// Sets the caption of a label made by MakeLabel, which sizes it to it.
void SetCaption(QLabel* label, const QString& text);

// Sets the font of an edit box or memo, whose text is laid out in its font
// at every change: while the control is not visible, only once it is first
// shown, so that a hidden screen's fonts load when the screen is shown.
void SetFontWhenShown(QWidget* control, const QFont& font);

// The font a control has of its own, or takes when it is first shown;
// none when it takes its parent's.
std::optional<QFont> OwnFont(const QWidget* control);
// Gives a control a font of its own; one still waiting for the first show
// goes on waiting.
void ChangeOwnFont(QWidget* control, const QFont& font);

// A panel with the platform's default look: a raised one-pixel bevel on
// the button face, no caption.
QFrame* MakePanel(QWidget* parent, const char* name, int left, int top, int width, int height);

}  // namespace gmdss
