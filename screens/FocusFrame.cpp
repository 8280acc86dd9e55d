#include "FocusFrame.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <cmath>

#include "Screen.h"

namespace gmdss {

namespace {

void DrawFrame(QPainter* painter, const QRect& rect, const QPalette& palette) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    QPen pen(palette.color(QPalette::Highlight), FocusFrameWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // The pen straddles the path: inset by half its width to stay inside.
    const qreal half = FocusFrameWidth / 2.0;
    painter->drawRect(QRectF(rect).adjusted(half, half, -half, -half));
    painter->restore();
}

// The base style draws everything else. Radio items and check boxes ask
// for the focus rectangle; a push button gets its frame inside its bevel.
// Their marks grow with a zoomed screen, as their captions do.
class TFocusFrameStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        const int size = QProxyStyle::pixelMetric(metric, option, widget);
        switch (metric) {
            case PM_IndicatorWidth:
            case PM_IndicatorHeight:
            case PM_ExclusiveIndicatorWidth:
            case PM_ExclusiveIndicatorHeight:
                if (const auto* screen = widget ? dynamic_cast<const TScreen*>(widget->window()) : nullptr)
                    return static_cast<int>(std::lround(size * screen->ZoomFactor()));
                return size;
            default:
                return size;
        }
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_FrameFocusRect) {
            DrawFrame(painter, option->rect, option->palette);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_PushButton && option->state.testFlag(State_HasFocus))
            DrawFrame(painter, option->rect.adjusted(3, 3, -3, -3), option->palette);
    }
};

}  // namespace

void InstallFocusFrames() { QApplication::setStyle(new TFocusFrameStyle); }

}  // namespace gmdss
