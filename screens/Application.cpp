#include "Application.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>

#include "Cp1251.h"

namespace gmdss {

namespace {

TErrorBoxHook& ErrorBoxHook() {
    static TErrorBoxHook hook;
    return hook;
}

TTerminateHook& TerminateHook() {
    static TTerminateHook hook;
    return hook;
}

void ShowErrorBox(const std::string& cp1251) {
    const QString title = QCoreApplication::applicationName();
    const QString text = ErrorBoxText(cp1251);
    if (ErrorBoxHook()) {
        ErrorBoxHook()(title, text);
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), title, text);
}

}  // namespace

QString ErrorBoxText(const std::string& cp1251) {
    QString text = QStr(cp1251);
    if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
    return text;
}

void SetErrorBoxHook(TErrorBoxHook hook) { ErrorBoxHook() = std::move(hook); }

void RunGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowErrorBox(error.what());
    } catch (...) {
        ShowErrorBox("Unknown error");
    }
}

void SetTerminateHook(TTerminateHook hook) { TerminateHook() = std::move(hook); }

void Terminate() {
    if (TerminateHook()) {
        TerminateHook()();
        return;
    }
    // exit() only tells the loop to stop: the running handler finishes first.
    QCoreApplication::exit(0);
}

}  // namespace gmdss
