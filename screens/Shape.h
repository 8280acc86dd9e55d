#pragma once
// The indicator circle: the largest circle that fits the box less its
// outline, centred, with a 3-pixel black outline.
#include <QColor>
#include <QWidget>

namespace gmdss {

class TShape : public QWidget {
public:
    explicit TShape(QWidget* parent);
    void SetBrushColor(QColor color);
    QColor BrushColor() const { return brush_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor brush_;
};

}  // namespace gmdss
