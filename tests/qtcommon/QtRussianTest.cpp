// Qt's Russian catalogue put off until Qt's own texts are first needed:
// the first context menu or a dialog about to be built loads it.
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTranslator>

#include "QtRussian.h"

using namespace gmdss;

class TQtRussianTest : public QObject {
    Q_OBJECT

private:
    static QString Cancel() { return QCoreApplication::translate("QPlatformTheme", "Cancel"); }

    // Back to Qt's English texts and no deferred loader, for the next case.
    static void Uninstall() {
        for (QTranslator* translator : qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        for (QObject* child : qApp->children())
            if (child->objectName().startsWith(QLatin1String("gmdss-"))) delete child;
        QCOMPARE(Cancel(), QStringLiteral("Cancel"));
    }

private slots:
    void cleanup() { Uninstall(); }

    void firstContextMenuLoadsTheCatalogue() {
        InstallQtRussianWhenNeeded(*qApp);
        QCOMPARE(Cancel(), QStringLiteral("Cancel"));

        QLineEdit edit;
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(4, 4), edit.mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(&edit, &event);
        QCOMPARE(Cancel(), QString::fromUtf8("Отмена"));
        // The menu the edit built is already in Russian.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->actions().first()->text().section(QLatin1Char('\t'), 0, 0),
                 QCoreApplication::translate("QLineEdit", "&Undo"));
        QVERIFY(menu->actions().first()->text() != QStringLiteral("&Undo"));
        menu->close();
    }

    void aDialogAskingFirstLoadsItOnce() {
        NeedQtRussian();  // nothing deferred: nothing happens
        QCOMPARE(Cancel(), QStringLiteral("Cancel"));

        InstallQtRussianWhenNeeded(*qApp);
        NeedQtRussian();
        QCOMPARE(Cancel(), QString::fromUtf8("Отмена"));
        NeedQtRussian();
        QCOMPARE(qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly).size(), 1);
    }

    void aMissingCatalogueLeavesEnglish() {
        InstallQtRussianWhenNeeded(*qApp, QStringLiteral("/nonexistent"));
        NeedQtRussian();
        QCOMPARE(Cancel(), QStringLiteral("Cancel"));
    }
};

QTEST_MAIN(TQtRussianTest)
#include "QtRussianTest.moc"
