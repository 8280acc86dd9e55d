#include "QtRussian.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace gmdss {

bool InstallQtRussian(QCoreApplication& app) {
    return InstallQtRussian(app, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

bool InstallQtRussian(QCoreApplication& app, const QString& folder) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                          folder) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

}  // namespace gmdss
