#include "FocusFrame.h"

#include <QApplication>
#include <QPixmap>
#include <qdrawutil.h>
#include <QGroupBox>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <algorithm>
#include <cmath>

#include "JpegImage.h"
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
            default: return size;
        }
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_FrameFocusRect) {
            DrawFrame(painter, option->rect, option->palette);
            return;
        }
        if (element == PE_FrameGroupBox && DrawGroupBoxFrame(option, painter, widget)) return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    // Fusion's frame of a group box, as Fusion draws it, but from its
    // picture read without asking every image plugin installed first.
    bool DrawGroupBoxFrame(const QStyleOption* option, QPainter* painter, const QWidget* widget) const {
        if (baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) return false;
        if (groupBoxFrame_.isNull())
            groupBoxFrame_ = QPixmap::fromImage(
                ReadPng(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png")));
        if (groupBoxFrame_.isNull()) return false;
        constexpr int GroupBoxTopMargin = 3;
        int topMargin = GroupBoxTopMargin;
        const auto* box = qobject_cast<const QGroupBox*>(widget);
        if (!box || box->isCheckable() || !box->title().isEmpty())
            topMargin += std::max(baseStyle()->pixelMetric(PM_ExclusiveIndicatorHeight), option->fontMetrics.height());
        qDrawBorderPixmap(painter, option->rect.adjusted(0, topMargin, 0, 0), QMargins(6, 6, 6, 6), groupBoxFrame_);
        return true;
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_PushButton && option->state.testFlag(State_HasFocus))
            DrawFrame(painter, option->rect.adjusted(3, 3, -3, -3), option->palette);
    }

private:
    mutable QPixmap groupBoxFrame_;
};

}  // namespace

void InstallFocusFrames() { QApplication::setStyle(new TFocusFrameStyle); }

}  // namespace gmdss
