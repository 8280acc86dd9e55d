/*
 * Installs Qt's Russian catalogue into the application, either at once or deferred. Deferring
 * leaves a named child object of the application that watches its events and installs the
 * catalogue at the first context menu. NeedQtRussian finds that object by its name and installs
 * the catalogue sooner.
 */
#include "QtRussian.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace gmdss {

namespace {

QString QtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

constexpr const char* DeferredName = "gmdss-deferred-qt-russian";

// Waits, as a child of the application, for the first context menu; the
// catalogue is installed before the menu is built from Qt's texts.
class TDeferredQtRussian : public QObject {
public:
    TDeferredQtRussian(QCoreApplication& app, const QString& folder) : QObject(&app), folder_(folder) {
        setObjectName(QLatin1String(DeferredName));
        app.installEventFilter(this);
    }

    void Install() {
        if (installed_) return;
        // Set before the load, so a failed load is not tried again. Removing the filter spares
        // every later event the check.
        installed_ = true;
        auto* app = static_cast<QCoreApplication*>(parent());
        app->removeEventFilter(this);
        InstallQtRussian(*app, folder_);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ContextMenu) Install();
        // Returning false lets the event reach its target, which now has the Russian texts.
        return false;
    }

private:
    QString folder_;
    bool installed_ = false;
};

}  // namespace

bool InstallQtRussian(QCoreApplication& app) { return InstallQtRussian(app, QtTranslationsFolder()); }

bool InstallQtRussian(QCoreApplication& app, const QString& folder) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                          folder) ||
        !QCoreApplication::installTranslator(translator)) {
        // Once installed, the translator lives as long as the application, since it is the
        // application's child. On failure it is deleted here.
        delete translator;
        return false;
    }
    return true;
}

void InstallQtRussianWhenNeeded(QCoreApplication& app) { InstallQtRussianWhenNeeded(app, QtTranslationsFolder()); }

void InstallQtRussianWhenNeeded(QCoreApplication& app, const QString& folder) { new TDeferredQtRussian(app, folder); }

void NeedQtRussian() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    if (auto* deferred = dynamic_cast<TDeferredQtRussian*>(
            app->findChild<QObject*>(QLatin1String(DeferredName), Qt::FindDirectChildrenOnly)))
        deferred->Install();
}

}  // namespace gmdss
