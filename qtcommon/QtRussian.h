#pragma once
// Qt's own texts (standard buttons, the context menu of a text field, the
// print dialog) in Russian, whatever language the system is set to: the
// programs' own texts are Russian, and a dialog must not mix languages.
#include <QString>

class QCoreApplication;

namespace gmdss {

// Loads Qt's Russian catalogue (qtbase_ru, Debian's qt6-translations-l10n)
// from Qt's translations folder into `app`. Returns false when it is
// missing or unreadable; the program then goes on with Qt's English texts.
bool InstallQtRussian(QCoreApplication& app);
// The same from `folder`.
bool InstallQtRussian(QCoreApplication& app, const QString& folder);

// The same, but only once Qt's own texts are first needed: at the first
// context menu, or at NeedQtRussian. The catalogue is read whole, and a
// program whose first window shows none of Qt's texts need not wait for it.
void InstallQtRussianWhenNeeded(QCoreApplication& app);
void InstallQtRussianWhenNeeded(QCoreApplication& app, const QString& folder);
// Called before building a dialog of Qt's own (a message box, the print
// dialog); loads the catalogue if InstallQtRussianWhenNeeded deferred it.
void NeedQtRussian();

}  // namespace gmdss
