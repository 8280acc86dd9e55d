#include "Shape.h"

#include <QPainter>
#include <algorithm>

#include "Colors.h"

namespace gmdss {

TShape::TShape(QWidget* parent) : QWidget(parent), brush_(BtnFace()) {}

void TShape::SetBrushColor(QColor color) {
    if (brush_ == color) return;
    brush_ = color;
    update();
}

void TShape::paintEvent(QPaintEvent*) {
    constexpr int PenWidth = 3;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, PenWidth));
    painter.setBrush(brush_);
    // The pen straddles the path, so the circle fills the height exactly.
    const qreal d = std::min(width(), height()) - PenWidth;
    painter.drawEllipse(QRectF((width() - d) / 2.0, (height() - d) / 2.0, d, d));
}

}  // namespace gmdss
