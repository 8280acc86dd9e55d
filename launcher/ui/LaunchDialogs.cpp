/*
 * Builds the launcher's Qt message boxes and TQtDialogs, which shows them for RunLauncher. Both
 * StartAnyway and ShowFailure first make sure a QApplication exists and then run a modal box. The
 * box builders are free functions, so the buttons and their roles can be checked without showing
 * anything.
 */
#include "LaunchDialogs.h"

#include <QApplication>
#include <QIcon>
#include <QPushButton>

#include "QtRussian.h"

namespace gmdss::launcher {

namespace {

// Every box shares one title and shows its text as plain text.
std::unique_ptr<QMessageBox> MakeBox(QMessageBox::Icon icon, const QString& text) {
    auto box = std::make_unique<QMessageBox>(icon, DialogTitle(), text);
    // Folder names may hold anything; nothing in them is markup.
    box->setTextFormat(Qt::PlainText);
    return box;
}

// The object name marks the start button, so StartChosen can recognise it after the box has run
// without keeping a pointer to it.
const char* const kStartName = "start";

}  // namespace

QString DialogTitle() { return QStringLiteral("Тренажер ГМССБ"); }

std::unique_ptr<QMessageBox> MakeProblemsBox(const QString& problems) {
    auto box = MakeBox(QMessageBox::Warning, problems);
    box->setInformativeText(QStringLiteral("Запустить тренажер всё равно?"));
    QPushButton* start = box->addButton(QStringLiteral("Запустить всё равно"), QMessageBox::AcceptRole);
    start->setObjectName(QLatin1String(kStartName));
    QPushButton* quit = box->addButton(QStringLiteral("Выйти"), QMessageBox::RejectRole);
    // Making "Выйти" both the default and the escape button means Enter, Escape and closing the
    // window all count as not starting.
    box->setDefaultButton(quit);
    box->setEscapeButton(quit);
    return box;
}

// If the box was closed without a click, clickedButton is null and the result is false.
bool StartChosen(const QMessageBox& box) {
    const QAbstractButton* clicked = box.clickedButton();
    return clicked && clicked->objectName() == QLatin1String(kStartName);
}

std::unique_ptr<QMessageBox> MakeFailureBox(const QString& text) {
    auto box = MakeBox(QMessageBox::Critical, text);
    QPushButton* quit = box->addButton(QStringLiteral("Выйти"), QMessageBox::RejectRole);
    box->setDefaultButton(quit);
    box->setEscapeButton(quit);
    return box;
}

TQtDialogs::TQtDialogs(int& argc, char** argv) : argc_(argc), argv_(argv) {}

TQtDialogs::~TQtDialogs() = default;

void TQtDialogs::EnsureApplication() {
    // An existing QApplication, from this object or elsewhere, is reused; a second one is never
    // made.
    if (QCoreApplication::instance()) return;
    app_ = std::make_unique<QApplication>(argc_, argv_);
    InstallQtRussian(*app_);
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("gmdss-trainer")));
}

bool TQtDialogs::StartAnyway(const std::string& problems) {
    EnsureApplication();
    const auto box = MakeProblemsBox(QString::fromStdString(problems));
    box->exec();
    return StartChosen(*box);
}

void TQtDialogs::ShowFailure(const std::string& text) {
    EnsureApplication();
    MakeFailureBox(QString::fromStdString(text))->exec();
}

}  // namespace gmdss::launcher
