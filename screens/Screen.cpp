#include "Screen.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

#include "Application.h"
#include "Fit.h"
#include "Fonts.h"

namespace gmdss {

TScreen::TScreen(const QString& caption, int clientWidth, int clientHeight)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), design_(clientWidth, clientHeight) {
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

void TScreen::SetUpKeyboard(QPushButton* defaultButton) {
    // Outside a dialog Qt lets Enter press only a button marked as default
    // or auto-default. The default button is not auto-default, so that
    // another button's focus never takes its mark away.
    for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(button != defaultButton);
    defaultButton->setDefault(true);
    defaultButton_ = defaultButton;
}

void TScreen::keyPressEvent(QKeyEvent* event) {
    // F1 that no control took, wherever the focus is; Shift+F1 stays Qt's.
    if (event->key() == Qt::Key_F1 && !(event->modifiers() & ~Qt::KeypadModifier)) {
        RunGuarded([this] { FormHelp(); });
        return;
    }
    // Enter that the focused control leaves alone: an edit box, a radio
    // item, a check box.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && defaultButton_ && defaultButton_->isVisible() && defaultButton_->isEnabled()) {
        defaultButton_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TScreen::SetZoom(bool on) {
    if (!fit_ && !on) return;
    if (!fit_) fit_ = new TFit(this, design_);
    fit_->SetZoom(on);
}

double TScreen::ZoomFactor() const { return fit_ ? fit_->Factor() : 1.0; }

void TScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!fit_ && width() >= design_.width() && height() >= design_.height()) return;
    if (!fit_) fit_ = new TFit(this, design_);
    fit_->Apply();
}

void TScreen::wheelEvent(QWheelEvent* event) {
    if (fit_ && fit_->Wheel(event)) return;
    QWidget::wheelEvent(event);
}

void TScreen::closeEvent(QCloseEvent* event) {
    // The window stays as it is unless its handler moves it.
    event->ignore();
    RunGuarded([this] { FormClose(); });
}

}  // namespace gmdss
