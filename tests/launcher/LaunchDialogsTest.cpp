// The launcher's dialogs on Qt's offscreen platform: the problems dialog's
// two buttons, its default and Escape, the failure dialog's one button,
// and Qt's own texts in Russian.
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "LaunchDialogs.h"
#include "ModalBox.h"
#include "QtRussian.h"

using namespace gmdss;
using namespace gmdss::launcher;
using gmdss::testing::AnswerModalBox;
using gmdss::testing::ExecAnswered;

namespace {

// Converts a UTF-8 literal to a QString, so the Russian texts written in this source compare equal
// to the texts the dialogs hold.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Returns the first button whose visible text matches exactly, or null when none matches or the
// match is not a QPushButton; callers check the result, so a renamed button fails the test rather
// than crashing it.
QPushButton* ButtonNamed(QMessageBox& box, const QString& text) {
    for (QAbstractButton* b : box.buttons()) {
        if (b->text() == text) return qobject_cast<QPushButton*>(b);
    }
    return nullptr;
}

}  // namespace

class LaunchDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // The "<b>" in the problems text must survive as written, which plain-text format guarantees;
    // quit being both the default and the Escape button means Enter and Escape both end in not
    // starting.
    void problemsBoxHasTheTitleTheTextAndTwoButtons() {
        const auto box = MakeProblemsBox(U("• Ansver2.txt: файла нет <b>."));
        QCOMPARE(box->windowTitle(), U("Тренажер ГМССБ"));
        QCOMPARE(box->text(), U("• Ansver2.txt: файла нет <b>."));
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->buttons().size(), 2);
        QPushButton* start = ButtonNamed(*box, U("Запустить всё равно"));
        QPushButton* quit = ButtonNamed(*box, U("Выйти"));
        QVERIFY(start && quit);
        QCOMPARE(box->defaultButton(), quit);
        QCOMPARE(box->escapeButton(), static_cast<QAbstractButton*>(quit));
    }

    // One row per way of answering the problems box; only the explicit start button is expected to
    // yield true.
    void problemsBoxAnswers_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("start");
        QTest::newRow("start anyway") << "start" << true;
        QTest::newRow("quit") << "quit" << false;
        QTest::newRow("Escape") << "escape" << false;
        QTest::newRow("Enter takes the default") << "enter" << false;
        QTest::newRow("window closed") << "close" << false;
    }

    // ExecAnswered runs the box modally and passes the box to the callback while it is up;
    // StartChosen is read only after exec has returned.
    void problemsBoxAnswers() {
        QFETCH(QString, action);
        QFETCH(bool, start);
        const auto box = MakeProblemsBox(U("• Отчеты: папки «Отчеты» нет."));
        QMessageBox& b = *box;
        ExecAnswered(b, [&](QMessageBox& up) {
            // Guards against the callback answering some other modal box than the one made here.
            QCOMPARE(&up, &b);
            if (action == "start" || action == "quit") {
                QPushButton* button = ButtonNamed(up, action == "start" ? U("Запустить всё равно") : U("Выйти"));
                QVERIFY(button);
                QTest::mouseClick(button, Qt::LeftButton);
            } else if (action == "escape") {
                QTest::keyClick(&up, Qt::Key_Escape);
            } else if (action == "enter") {
                QTest::keyClick(&up, Qt::Key_Return);
            } else {
                // Reached by the "close" row: closing the window must count as not starting.
                up.close();
            }
        });
        QCOMPARE(StartChosen(b), start);
    }

    // With a single button, Escape sets clickedButton to that button, so a box dismissed by Escape
    // still reports a known answer and StartChosen stays false.
    void failureBoxHasOneButtonThatEscapeTakes() {
        const auto box = MakeFailureBox(U("Программа тренажера не найдена."));
        QCOMPARE(box->windowTitle(), U("Тренажер ГМССБ"));
        QCOMPARE(box->text(), U("Программа тренажера не найдена."));
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->buttons()[0]->text(), U("Выйти"));
        QMessageBox& b = *box;
        ExecAnswered(b, [&](QMessageBox& up) {
            QCOMPARE(&up, &b);
            QTest::keyClick(&up, Qt::Key_Escape);
        });
        QCOMPARE(b.clickedButton(), b.buttons()[0]);
        QVERIFY(!StartChosen(b));
    }

    // The dialogs the launcher uses, on the application already running.
    void launcherDialogsAskAndShow() {
        // argc of zero with a null argv; the QApplication made by QTEST_MAIN is already running
        // here.
        int argc = 0;
        TQtDialogs dialogs(argc, nullptr);
        // Each answer is set up before the call that shows a box, since StartAnyway and
        // ShowFailure do not return until their box is answered.
        const auto click = [](const char* button) {
            AnswerModalBox([button](QMessageBox& box) {
                // Accepts the text of either dialog: the problems list naming Ansver1.txt or the
                // failure message.
                QVERIFY(box.text().contains(U("Ansver1.txt")) || box.text().contains(U("не найдена")));
                QPushButton* named = ButtonNamed(box, U(button));
                QVERIFY(named);
                QTest::mouseClick(named, Qt::LeftButton);
            });
        };
        click("Запустить всё равно");
        QVERIFY(dialogs.StartAnyway("• Ansver1.txt: файла нет."));
        click("Выйти");
        QVERIFY(!dialogs.StartAnyway("• Ansver1.txt: файла нет."));
        click("Выйти");
        dialogs.ShowFailure("Программа тренажера не найдена.");
        // After ShowFailure returns, no modal box may be left open.
        QVERIFY(!QApplication::activeModalWidget());
    }

    // An empty catalogue folder makes InstallQtRussian report false and leaves Qt's own "Cancel"
    // untranslated.
    void missingCatalogueLeavesQtInEnglish() {
        QTemporaryDir empty;
        QVERIFY(!InstallQtRussian(*QCoreApplication::instance(), empty.path()));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }

    void qtSpeaksRussianWhateverTheSystemLanguage() {
        // Setting the default locale to US English first shows that the Russian texts come from
        // the installed catalogue, not from the system language.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        // The message names the missing translation package, so a failure here points at the build
        // machine rather than the code.
        QVERIFY2(QDir(folder).exists(QStringLiteral("qtbase_ru.qm")),
                 "qt6-translations-l10n (tools/deps.sh) is missing");
        QVERIFY(InstallQtRussian(*QCoreApplication::instance()));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), U("Отмена"));
    }
};

// Creates the QApplication that the dialog tests, and TQtDialogs in particular, run inside.
QTEST_MAIN(LaunchDialogsTest)
#include "LaunchDialogsTest.moc"
