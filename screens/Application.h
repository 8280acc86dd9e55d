#pragma once
// What the application object does for every handler: its set-up before the
// first screen, the message box that shows what a handler threw, and the
// end of the program.
#include <QString>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

class QMessageBox;

namespace gmdss {

// Everything the program sets up before its first screen: the stand-in
// faces, Qt's Russian texts and the focus frames.
void PrepareApplication();

// An error of a handler together with one sentence for the trainee: which
// file or folder, in which working folder, and what to do. The error's own
// text stays the box's main text.
class EExplainedError : public std::runtime_error {
public:
    EExplainedError(const std::string& cp1251, QString advice)
        : std::runtime_error(cp1251), advice_(std::move(advice)) {}
    const QString& Advice() const { return advice_; }

private:
    QString advice_;
};

// Runs a handler and shows whatever it throws in a message box, so that an
// error never reaches Qt's event loop. The handler stops where it failed.
// The level-3 exam refusal is a notice with the information icon; every
// other error has the critical icon, with a Russian sentence as the
// informative text: an EExplainedError's own advice, or what to do about
// a file error, a lack of memory or any other error.
void RunGuarded(const std::function<void()>& handler);

// The help box (information icon) and the notice of a settings file that
// could not be read (warning icon): the text over the details, under the
// program's name, through the same hook as the error boxes.
void ShowHelpBox(const QString& text, const QString& details);
void ShowNoticeBox(const QString& text, const QString& details);

// A question under the program's name with the buttons «Да» and «Нет»,
// «Нет» the default and Escape's; whether «Да» was pressed. Through the
// same hook as the other boxes: a hook that presses no button says «Нет».
bool AskYesNo(const QString& text);

// The box titled with the program's name over the error's text, with a
// full stop added when the text has none. Tests replace its showing: the
// hook gets the box ready to show.
using TMessageBoxHook = std::function<void(QMessageBox& box)>;
void SetMessageBoxHook(TMessageBoxHook hook);
QString ErrorBoxText(const std::string& cp1251);

// Ends the event loop once the running handler returns; no question asked.
void Terminate();
using TTerminateHook = std::function<void()>;
void SetTerminateHook(TTerminateHook hook);

}  // namespace gmdss
