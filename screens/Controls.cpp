/*
 * Builds labels, panels and tab chains, and puts off font work until a control is first shown. A
 * label from MakeLabel sizes itself on its show when its caption changed while hidden. A hidden
 * control's font waits in a TFontOnShow child, which OwnFont and ChangeOwnFont find and read or
 * update before the show applies it.
 */
#include "Controls.h"

#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QLabel>

#include "Colors.h"

namespace gmdss {

void SetTabOrder(std::initializer_list<QWidget*> widgets) {
    QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        // The first widget only becomes the previous one and each later one is chained after it,
        // so fewer than two widgets set nothing.
        if (previous) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

namespace {

// Measuring a caption loads its font, which costs more than anything else
// a hidden screen's creation does. So a label is sized when it is shown,
// and at once while it is visible.
class TAutoSizeLabel : public QLabel {
public:
    using QLabel::QLabel;

    void SetCaption(const QString& text) {
        setText(text);
        if (isVisible()) {
            adjustSize();
        } else {
            // Hidden: the measuring waits for the Show event below, however many captions are set
            // meanwhile.
            sizePending_ = true;
        }
    }

protected:
    bool event(QEvent* event) override {
        // Only the first show after a hidden caption change resizes; later shows pass straight
        // through.
        if (event->type() == QEvent::Show && sizePending_) {
            sizePending_ = false;
            adjustSize();
        }
        return QLabel::event(event);
    }

private:
    bool sizePending_ = false;
};

// Holds a control's font until the control is first shown.
class TFontOnShow : public QObject {
public:
    TFontOnShow(QWidget* control, const QFont& font) : QObject(control), font_(font) {
        control->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            // Fires once: the filter is removed and the holder deleted later, and done_ lets
            // PendingFont skip it until the deletion happens.
            watched->removeEventFilter(this);
            static_cast<QWidget*>(watched)->setFont(font_);
            done_ = true;
            deleteLater();
        }
        // Never swallows the event, so the control still handles its show.
        return false;
    }

    bool Pending() const { return !done_; }
    const QFont& Font() const { return font_; }
    void SetFont(const QFont& font) { font_ = font; }

private:
    QFont font_;
    bool done_ = false;
};

TFontOnShow* PendingFont(const QWidget* control) {
    // The holder was made with the control as its parent, so a scan of the direct children finds
    // it; a finished one is ignored.
    for (QObject* child : control->children()) {
        auto* holder = dynamic_cast<TFontOnShow*>(child);
        if (holder && holder->Pending()) return holder;
    }
    return nullptr;
}

}  // namespace

QLabel* MakeLabel(QWidget* parent, const char* name, int left, int top, const QString& text, const QFont& font,
                  QColor color) {
    auto* label = new TAutoSizeLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    if (color.isValid()) SetTextColor(label, color);
    label->move(left, top);
    SetCaption(label, text);
    return label;
}

void SetCaption(QLabel* label, const QString& text) {
    if (auto* own = dynamic_cast<TAutoSizeLabel*>(label)) {
        own->SetCaption(text);
    } else {
        label->setText(text);
        label->adjustSize();
    }
}

void SetFontWhenShown(QWidget* control, const QFont& font) {
    if (control->isVisible()) {
        control->setFont(font);
    } else {
        new TFontOnShow(control, font);
    }
}

std::optional<QFont> OwnFont(const QWidget* control) {
    if (const TFontOnShow* pending = PendingFont(control)) return pending->Font();
    // WA_SetFont marks a font set on the control itself rather than taken from its parent.
    if (control->testAttribute(Qt::WA_SetFont)) return control->font();
    return std::nullopt;
}

void ChangeOwnFont(QWidget* control, const QFont& font) {
    if (TFontOnShow* pending = PendingFont(control)) {
        pending->SetFont(font);
    } else {
        control->setFont(font);
    }
}

QFrame* MakePanel(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* panel = Place(new QFrame(parent), name, left, top, width, height);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    panel->setAutoFillBackground(true);
    return panel;
}

}  // namespace gmdss
