/*
 * Fits a screen's controls to its window. TFit records each control's design rectangle and own
 * font the first time scaling or scrolling is needed, then places every control from that record.
 * Apply picks the factor, shows or hides the scroll bars, rescales fonts only when the factor
 * changed, and repositions the recorded controls. Moving a scroll bar re-places them, and focus
 * moving inside the screen scrolls the focused control into view.
 */
#include "Fit.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "Controls.h"
#include "Picture.h"

namespace gmdss {

double ZoomFactor(QSize client, QSize design) {
    const double across = static_cast<double>(client.width()) / design.width();
    const double down = static_cast<double>(client.height()) / design.height();
    // Example: a 1600x900 client over an 800x600 design gives 2 across and 1.5 down, so 1.5; a
    // smaller client would give below 1, raised to 1.
    return std::max(1.0, std::min(across, down));
}

// Rounds to nearest, halves away from zero: 13 at 1.5 is 19.5, which becomes 20.
int Scaled(int design, double factor) { return static_cast<int>(std::lround(design * factor)); }

namespace {

QPoint ScaledPoint(QPoint design, double factor) { return {Scaled(design.x(), factor), Scaled(design.y(), factor)}; }

QFont ScaledFont(QFont font, double factor) {
    // A pixel-sized font stays in whole pixels; a point-sized one takes the fractional point size.
    if (font.pixelSize() > 0) {
        font.setPixelSize(Scaled(font.pixelSize(), factor));
    } else {
        font.setPointSizeF(font.pointSizeF() * factor);
    }
    return font;
}

// What a little scroll of the screen reveals of its controls, in pixels.
constexpr int ScrollStep = 20;
// Room left round a control the focus scrolls into view.
constexpr int RevealMargin = 8;

}  // namespace

TFit::TFit(QWidget* screen, QSize design) : QObject(screen), screen_(screen), design_(design) {}

void TFit::SetZoom(bool on) {
    zoom_ = on;
    Apply();
}

void TFit::Apply() {
    const QSize client = screen_->size();
    const double factor = zoom_ ? ZoomFactor(client, design_) : 1.0;
    const bool small = client.width() < design_.width() || client.height() < design_.height();
    // Until zoom or a small window is first needed the controls stay untouched; after the snapshot
    // every call goes through, so a return to factor 1 puts them back at their design places.
    if (!snapshot_ && factor == 1.0 && !small) return;
    if (!snapshot_) Snapshot();
    factor_ = factor;
    UpdateScrollBars(client);
    // Changing fonts reloads them and resizes every label, so it is skipped when only the window
    // size changed.
    if (fontFactor_ != factor_) ScaleFonts();
    Place();
}

bool TFit::Wheel(QWheelEvent* event) {
    if (!vertical_ || vertical_->isHidden()) return false;
    // The vertical bar scrolls, and its valueChanged re-places the controls.
    QCoreApplication::sendEvent(vertical_, event);
    return true;
}

void TFit::Snapshot() {
    snapshot_ = true;
    screenFont_ = screen_->font();
    for (QWidget* control : screen_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) Add(control, QPoint(), false);
}

void TFit::Add(QWidget* control, QPoint parentOrigin, bool nested) {
    // The photographs fill the window as they always have; a dialog is a
    // window of its own.
    if (dynamic_cast<TPicture*>(control) || control->isWindow()) return;
    // Geometry is relative to the parent, so a panel's child is shifted by the panel's top left
    // into screen coordinates.
    const QRect design = control->geometry().translated(parentOrigin);
    entries_.push_back({control, design, parentOrigin, nested, OwnFont(control)});
    // A panel's controls scale with the screen's design, not the panel's,
    // so that they meet the screen's other controls as they do unscaled.
    if (control->metaObject() == &QFrame::staticMetaObject) {
        // Only an exact QFrame: a QLabel also derives from QFrame but is recorded without its
        // children.
        for (QWidget* child : control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            Add(child, design.topLeft(), true);
    }
}

QScrollBar* TFit::MakeScrollBar(Qt::Orientation orientation) {
    auto* bar = new QScrollBar(orientation, screen_);
    bar->setObjectName(orientation == Qt::Vertical ? "VerticalScrollBar" : "HorizontalScrollBar");
    bar->setSingleStep(ScrollStep);
    // Tab goes on through the controls, which scroll into view by themselves.
    bar->setFocusPolicy(Qt::NoFocus);
    connect(bar, &QScrollBar::valueChanged, this, [this] { Place(); });
    // The focus connection is made once, with the first bar of either orientation.
    if (!vertical_ && !horizontal_) {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now && now->window() == screen_) Reveal(now);
        });
    }
    return bar;
}

QSize TFit::UpdateScrollBars(QSize client) {
    // Only an unscaled layout can be larger than its window.
    const int extent = screen_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, screen_);
    // Each bar takes room from the other direction: a 800x600 design in an 810x590 client needs
    // the vertical bar, which leaves 810 minus the extent across, under 800 once the extent
    // exceeds 10.
    bool down = factor_ == 1.0 && client.height() < design_.height();
    const bool across = factor_ == 1.0 && client.width() - (down ? extent : 0) < design_.width();
    // A horizontal bar forced first takes height, which may now force the vertical one.
    if (across && !down) down = client.height() - extent < design_.height();
    const QSize view(client.width() - (down ? extent : 0), client.height() - (across ? extent : 0));

    const auto update = [this](QScrollBar*& bar, Qt::Orientation orientation, bool wanted, const QRect& place,
                               int content, int visible) {
        if (!wanted) {
            if (bar) {
                // Reset to 0 under a blocker, so a hidden bar leaves no offset and sets off no
                // Place.
                const QSignalBlocker quiet(bar);
                bar->setValue(0);
                bar->hide();
            }
            return;
        }
        if (!bar) bar = MakeScrollBar(orientation);
        const QSignalBlocker quiet(bar);
        bar->setGeometry(place);
        // The range is the design beyond the visible part: 600 high in 574 visible scrolls from 0
        // to 26.
        bar->setRange(0, content - visible);
        bar->setPageStep(visible);
        bar->show();
        bar->raise();
    };
    update(vertical_, Qt::Vertical, down, QRect(view.width(), 0, extent, view.height()), design_.height(),
           view.height());
    update(horizontal_, Qt::Horizontal, across, QRect(0, view.height(), view.width(), extent), design_.width(),
           view.width());
    return view;
}

void TFit::ScaleFonts() {
    fontFactor_ = factor_;
    screen_->setFont(ScaledFont(screenFont_, factor_));
    for (const TEntry& entry : entries_)
        if (entry.Font) ChangeOwnFont(entry.Control, ScaledFont(*entry.Font, factor_));
    // A label sizes itself to its caption in its new font.
    for (const TEntry& entry : entries_)
        if (auto* label = qobject_cast<QLabel*>(entry.Control)) SetCaption(label, label->text());
}

void TFit::Place() {
    const QPoint scroll(horizontal_ && horizontal_->isVisible() ? horizontal_->value() : 0,
                        vertical_ && vertical_->isVisible() ? vertical_->value() : 0);
    for (const TEntry& entry : entries_) {
        const QPoint topLeft = ScaledPoint(entry.Design.topLeft(), factor_);
        // A panel's child is placed from its panel's scaled origin and so ignores the scroll,
        // moving with the panel instead.
        const QPoint origin = entry.Nested ? ScaledPoint(entry.ParentOrigin, factor_) : scroll;
        if (qobject_cast<QLabel*>(entry.Control)) {
            // A label keeps the size SetCaption gave it for its font; only its position scales.
            entry.Control->move(topLeft - origin);
            continue;
        }
        const QPoint bottomRight(Scaled(entry.Design.x() + entry.Design.width(), factor_),
                                 Scaled(entry.Design.y() + entry.Design.height(), factor_));
        // QRect's bottom-right is inclusive, hence one pixel less. Left 10, width 15 at 1.5: edges
        // 15 and 38 (37.5 rounded up), width 23.
        entry.Control->setGeometry(QRect(topLeft - origin, bottomRight - origin - QPoint(1, 1)));
    }
}

void TFit::Reveal(QWidget* focused) {
    // The whole control the focus is in where the window can show it, else
    // the focused part of it.
    QWidget* outer = focused;
    while (outer->parentWidget() && outer->parentWidget() != screen_) outer = outer->parentWidget();
    const auto rectOf = [this](QWidget* widget) { return QRect(widget->mapTo(screen_, QPoint()), widget->size()); };
    const auto reveal = [](QScrollBar* bar, int first, int last, int visible) {
        if (!bar || bar->isHidden()) return;
        // A part longer than the view is cut to its first visible-length pixels, so its start
        // shows.
        if (last - first + 1 > visible) last = first + visible - 1;
        if (first < 0) {
            // Before the view: scroll back by the overshoot and the margin; past its end, forward
            // until the last pixel clears by the margin. The bar keeps the value within its range.
            bar->setValue(bar->value() + first - RevealMargin);
        } else if (last >= visible) {
            bar->setValue(bar->value() + last - visible + 1 + RevealMargin);
        }
    };
    // The view ends where the other bar begins, while that bar is shown.
    const int visibleHeight = horizontal_ && horizontal_->isVisible() ? horizontal_->y() : screen_->height();
    const int visibleWidth = vertical_ && vertical_->isVisible() ? vertical_->x() : screen_->width();
    const QRect outerRect = rectOf(outer);
    const QRect rect = outerRect.height() <= visibleHeight ? outerRect : rectOf(focused);
    reveal(vertical_, rect.top(), rect.bottom(), visibleHeight);
    reveal(horizontal_, rect.left(), rect.right(), visibleWidth);
}

}  // namespace gmdss
