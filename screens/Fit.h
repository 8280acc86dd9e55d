#pragma once
// A screen's layout fitted to its window. With the zoom on, every control
// is scaled by one factor, positions, sizes and fonts alike; a window
// smaller than the design (a small display with a panel) scrolls, so every
// control can be reached. Nothing is touched until one of the two is
// needed: a bare program in a window of the design size or larger keeps
// its controls exactly where they were made.
#include <QFont>
#include <QObject>
#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

class QScrollBar;
class QWheelEvent;
class QWidget;

namespace gmdss {

// The zoom factor of a client area for a design size: the smaller of the
// two ratios, never below 1.
double ZoomFactor(QSize client, QSize design);

// A design length or edge at `factor`. Both edges of a control are scaled
// and its size is their difference, so controls that meet at the design
// size meet at any factor, and controls apart stay apart.
int Scaled(int design, double factor);

class TFit : public QObject {
public:
    // `design` is the screen's client area as designed.
    TFit(QWidget* screen, QSize design);

    void SetZoom(bool on);
    // The factor the controls stand at now; 1 with the zoom off.
    double Factor() const { return factor_; }
    // After the screen's size changed.
    void Apply();
    // The wheel scrolls the screen when it scrolls; returns whether it did.
    bool Wheel(QWheelEvent* event);

private:
    // A control as it was made, in the screen's design coordinates.
    struct TEntry {
        QWidget* Control;
        QRect Design;         // within the screen
        QPoint ParentOrigin;  // its parent's top left within the screen
        bool Nested;          // a panel's control, which scrolls with the panel
        std::optional<QFont> Font;
    };

    void Snapshot();
    void Add(QWidget* control, QPoint parentOrigin, bool nested);
    // Shows or hides the scroll bars for the client area; returns the part
    // of the client area they leave.
    QSize UpdateScrollBars(QSize client);
    QScrollBar* MakeScrollBar(Qt::Orientation orientation);
    void Place();
    void ScaleFonts();
    void Reveal(QWidget* focused);

    QWidget* screen_;
    QSize design_;
    bool zoom_ = false;
    bool snapshot_ = false;
    double factor_ = 1.0;
    double fontFactor_ = 1.0;
    QFont screenFont_;
    std::vector<TEntry> entries_;
    QScrollBar* vertical_ = nullptr;
    QScrollBar* horizontal_ = nullptr;
};

}  // namespace gmdss
