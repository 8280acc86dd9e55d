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

namespace gmdss {

class TScreen : public QWidget {
public:
    // clientWidth x clientHeight is the stored, unmaximised client area.
    TScreen(const QString& caption, int clientWidth, int clientHeight);

    void ShowScreen();
    void HideScreen();

protected:
    // At the end of the screen's creation: Enter presses the focused push
    // button, and elsewhere `defaultButton` while it can be pressed.
    void SetUpKeyboard(QPushButton* defaultButton);

    virtual void FormShow() {}
    virtual void FormHide() {}
    virtual void FormClose() {}
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* defaultButton_ = nullptr;
};

}  // namespace gmdss
