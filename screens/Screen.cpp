#include "Screen.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "Application.h"
#include "Fonts.h"

namespace gmdss {

TScreen::TScreen(const QString& caption, int clientWidth, int clientHeight)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(caption);
    setFont(PixelFont(11));
    resize(clientWidth, clientHeight);
    // Centred for when the window manager un-maximises it.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(clientWidth / 2, clientHeight / 2));
    }
}

void TScreen::ShowScreen() {
    const bool wasHidden = isHidden();
    showMaximized();
    raise();
    activateWindow();
    if (wasHidden) FormShow();
}

void TScreen::HideScreen() {
    if (isHidden()) return;
    hide();
    FormHide();
}

void TScreen::closeEvent(QCloseEvent* event) {
    // The window stays as it is unless its handler moves it.
    event->ignore();
    RunGuarded([this] { FormClose(); });
}

}  // namespace gmdss
