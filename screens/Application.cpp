#include "Application.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <exception>
#include <memory>
#include <new>

#include "Advice.h"
#include "Cp1251.h"
#include "Errors.h"
#include "FocusFrame.h"
#include "Fit.h"
#include "Fonts.h"
#include "QtRussian.h"
#include "Screen.h"

namespace gmdss {

namespace {

// The title of every box the program shows, rather than the binary's name.
constexpr const char* ProgramName = "Тренажер ГМССБ";

// The hooks are process-wide, as the QApplication is: the boxes and the
// exit are reached from RunGuarded, Terminate and the help and notice boxes,
// which every screen's handlers call with no flow at hand (the settings
// notices come before any flow exists). A test sets them before it builds
// a flow and clears them by setting an empty one.
TMessageBoxHook& MessageBoxHook() {
    static TMessageBoxHook hook;
    return hook;
}

TTerminateHook& TerminateHook() {
    static TTerminateHook hook;
    return hook;
}

// Shows `box`, made over the active window: through the hook when a test
// set one, else modal.
void RunBox(QMessageBox& box) {
    // Over a zoomed screen, as large as the screen's own texts.
    if (const auto* screen = dynamic_cast<const TScreen*>(QApplication::activeWindow());
        screen && screen->ZoomFactor() > 1.0)
        box.setFont(PixelFont(Scaled(11, screen->ZoomFactor())));
    if (MessageBoxHook()) {
        MessageBoxHook()(box);
        return;
    }
    box.exec();
}

void ShowMessageBox(QMessageBox::Icon icon, const QString& text, const QString& details) {
    NeedQtRussian();
    QMessageBox box(icon, QString::fromUtf8(ProgramName), text, QMessageBox::Ok, QApplication::activeWindow());
    box.setInformativeText(details);
    RunBox(box);
}

void ShowErrorBox(QMessageBox::Icon icon, const std::string& cp1251, const QString& advice = QString()) {
    ShowMessageBox(icon, ErrorBoxText(cp1251), advice);
}

}  // namespace

void ShowHelpBox(const QString& text, const QString& details) {
    ShowMessageBox(QMessageBox::Information, text, details);
}

void ShowNoticeBox(const QString& text, const QString& details) { ShowMessageBox(QMessageBox::Warning, text, details); }

void PrepareApplication() {
    InstallFontSubstitutions();
    InstallQtRussianWhenNeeded(*QCoreApplication::instance());
    InstallFocusFrames();
}

QString ErrorBoxText(const std::string& cp1251) {
    QString text = QStr(cp1251);
    if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
    return text;
}

bool AskYesNo(const QString& text) {
    NeedQtRussian();
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(ProgramName), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QPushButton* yes = box.addButton(QString::fromUtf8("Да"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QString::fromUtf8("Нет"), QMessageBox::NoRole);
    // A stray Enter or Escape keeps things as they were.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    RunBox(box);
    return box.clickedButton() == yes;
}

void SetMessageBoxHook(TMessageBoxHook hook) { MessageBoxHook() = std::move(hook); }

void RunGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const EExamRefused& notice) {
        ShowErrorBox(QMessageBox::Information, notice.what());
    } catch (const EExplainedError& error) {
        ShowErrorBox(QMessageBox::Critical, error.what(), error.Advice());
    } catch (const EInOutError& error) {
        // A file error the handler did not explain itself.
        ShowErrorBox(QMessageBox::Critical, error.what(),
                     QString::fromUtf8("Не удалось прочитать или записать файл в рабочей папке «%1»: проверьте ее "
                                       "и диск.")
                         .arg(WorkFolderText({})));
    } catch (const std::bad_alloc& error) {
        ShowErrorBox(QMessageBox::Critical, error.what(), UnexpectedErrorAdvice(true));
    } catch (const std::exception& error) {
        ShowErrorBox(QMessageBox::Critical, error.what(), UnexpectedErrorAdvice(false));
    } catch (...) {
        ShowErrorBox(QMessageBox::Critical, "Unknown error", UnexpectedErrorAdvice(false));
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
