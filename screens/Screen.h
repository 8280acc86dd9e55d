#pragma once
// A screen: one top-level window, created once and shown maximised, with no
// title-bar buttons and no system menu. FormShow and FormHide run on the
// program's own show and hide, never on a window manager's minimise or
// restore; a close request goes to FormClose and never closes by itself.
#include <QString>
#include <QWidget>

class QCloseEvent;
class QKeyEvent;
class QPushButton;
class QResizeEvent;
class QWheelEvent;

namespace gmdss {

class TFit;

class TScreen : public QWidget {
public:
    // clientWidth x clientHeight is the stored, unmaximised client area.
    TScreen(const QString& caption, int clientWidth, int clientHeight);

    void ShowScreen();
    void HideScreen();

    // Scales the whole layout to fit the window, never below its design
    // size. Off, every control stands where it was made.
    void SetZoom(bool on);
    // The factor the layout stands at: 1 with the zoom off.
    double ZoomFactor() const;
    QSize DesignSize() const { return design_; }

protected:
    // At the end of the screen's creation: Enter presses the focused push
    // button, and elsewhere `defaultButton` while it can be pressed.
    void SetUpKeyboard(QPushButton* defaultButton);

    virtual void FormShow() {}
    virtual void FormHide() {}
    virtual void FormClose() {}
    // F1: the screen's help box.
    virtual void FormHelp() {}
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QPushButton* defaultButton_ = nullptr;
    QSize design_;
    // Made when the zoom is first turned on or the window is first smaller
    // than the design; until then nothing is laid out again.
    TFit* fit_ = nullptr;
};

}  // namespace gmdss
