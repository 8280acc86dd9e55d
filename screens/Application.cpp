#include "Application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>
#include <exception>
#include <memory>

#include "Cp1251.h"
#include "Errors.h"
#include "FocusFrame.h"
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

bool InstallRussianQtCatalogue(const QString& folder) {
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    // Only Qt's own module: the program's texts are Russian already.
    if (!translator->load(QStringLiteral("qtbase_ru"), from)) return false;
    if (!QCoreApplication::installTranslator(translator.get())) return false;
    translator.release();  // the application owns it
    return true;
}

void PrepareApplication() {
    InstallFontSubstitutions();
    InstallRussianQtCatalogue();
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
