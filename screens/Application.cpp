#include "Application.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>
#include <memory>

#include "Cp1251.h"
#include "Errors.h"
#include "FocusFrame.h"
#include "QtRussian.h"
#include "Fonts.h"

namespace gmdss {

namespace {

// The title of every box the program shows, rather than the binary's name.
constexpr const char* ProgramName = "Тренажер ГМССБ";

TMessageBoxHook& MessageBoxHook() {
    static TMessageBoxHook hook;
    return hook;
}

TTerminateHook& TerminateHook() {
    static TTerminateHook hook;
    return hook;
}

void ShowMessageBox(QMessageBox::Icon icon, const std::string& cp1251, const QString& advice = QString()) {
    QMessageBox box(icon, QString::fromUtf8(ProgramName), ErrorBoxText(cp1251), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setInformativeText(advice);
    if (MessageBoxHook()) {
        MessageBoxHook()(box);
        return;
    }
    box.exec();
}

}  // namespace

void PrepareApplication() {
    InstallFontSubstitutions();
    InstallQtRussian(*QCoreApplication::instance());
    InstallFocusFrames();
}

QString ErrorBoxText(const std::string& cp1251) {
    QString text = QStr(cp1251);
    if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
    return text;
}

void SetMessageBoxHook(TMessageBoxHook hook) { MessageBoxHook() = std::move(hook); }

void RunGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const EExamRefused& notice) {
        ShowMessageBox(QMessageBox::Information, notice.what());
    } catch (const EExplainedError& error) {
        ShowMessageBox(QMessageBox::Critical, error.what(), error.Advice());
    } catch (const std::exception& error) {
        ShowMessageBox(QMessageBox::Critical, error.what());
    } catch (...) {
        ShowMessageBox(QMessageBox::Critical, "Unknown error");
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
