#pragma once
// What the application object does for every handler: the error box that
// shows what a handler threw, and the end of the program.
#include <QString>
#include <functional>
#include <string>

namespace gmdss {

// Runs a handler and shows whatever it throws in the error box, so that an
// error never reaches Qt's event loop. The handler stops where it failed.
void RunGuarded(const std::function<void()>& handler);

// The error box: the application's name over the error's text, with a
// full stop added when the text has none. Tests replace the box.
using TErrorBoxHook = std::function<void(const QString& title, const QString& text)>;
void SetErrorBoxHook(TErrorBoxHook hook);
QString ErrorBoxText(const std::string& cp1251);

// Ends the event loop once the running handler returns; no question asked.
void Terminate();
using TTerminateHook = std::function<void()>;
void SetTerminateHook(TTerminateHook hook);

}  // namespace gmdss
