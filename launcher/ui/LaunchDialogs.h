#pragma once
// The launcher's dialogs in Qt. Qt is started only when one is shown, so a
// launch with nothing to say costs no window system connection.
#include <QMessageBox>
#include <QString>
#include <memory>
#include <string>

#include "Launcher.h"

class QApplication;

namespace gmdss::launcher {

// The title of every dialog.
QString DialogTitle();

// What is wrong in the working folder, with "Запустить всё равно" and
// "Выйти"; "Выйти" is the default, and Escape or closing the window quits.
std::unique_ptr<QMessageBox> MakeProblemsBox(const QString& problems);
// After the box has run: whether "Запустить всё равно" was chosen.
bool StartChosen(const QMessageBox& box);

// A failure that stops the launcher, with one button.
std::unique_ptr<QMessageBox> MakeFailureBox(const QString& text);

class TQtDialogs : public ILaunchDialogs {
public:
    // argc and argv go to QApplication when it is made; Qt may take its own
    // options out of them, so the caller copies what it passes on first.
    TQtDialogs(int& argc, char** argv);
    ~TQtDialogs() override;

    bool StartAnyway(const std::string& problems) override;
    void ShowFailure(const std::string& text) override;

private:
    void EnsureApplication();

    int& argc_;
    char** argv_;
    std::unique_ptr<QApplication> app_;
};

}  // namespace gmdss::launcher
