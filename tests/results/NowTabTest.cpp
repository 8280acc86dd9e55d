// The tab «Сейчас», offscreen: the window's folders lead it to the status
// files; the reading happens off the window's thread, so that ten thousand
// planted files never hold the window up; a stale station is removed by
// «Убрать» only after the question is answered yes.
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QLabel>
#include <QtTest>
#include <chrono>
#include <filesystem>

#include "NowTab.h"
#include "ResultsWindow.h"
#include "Status.h"
#include "TempDir.h"

using namespace gmdss;
using namespace gmdss::results;
using namespace gmdss::testing;

namespace {

// Converts the test's UTF-8 paths and text into a QString for Qt's calls.
QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// Pins the tab's now to 10:00:00 on the day Put writes, so a file written at hour 6 is four hours
// old and one written at hour 10 is fresh, whatever the real time.
class TFixedClock : public IStatusClock {
public:
    TStatusTime Now() override { return {2026, 12, 15, 10, 0, 0}; }
};

// Writes one status file into the «Сейчас» folder: Петров at question 2 of 30 on level 1, test 3,
// started and last written at writtenHour:00. Each test creates that folder before calling this.
void Put(const TTempDir& dir, const std::string& station, int writtenHour) {
    TStationStatus s;
    s.Station = station;
    s.Surname = "Петров";
    s.Level = 1;
    s.Test = "3";
    s.Start = {2026, 12, 15, writtenHour, 0, 0};
    s.Question = 2;
    s.Questions = 30;
    s.Written = s.Start;
    dir.Write("Сейчас/" + StatusFileName(station), StatusText(s));
}

}  // namespace

class TNowTabTest : public QObject {
    Q_OBJECT

private slots:
    void theWindowsFolderLeadsTheTabToItsStations();
    void aStaleStationIsRemovedOnlyWhenTheInstructorSaysSo();
    void tenThousandFilesNeverHoldTheWindowUp();
};

void TNowTabTest::theWindowsFolderLeadsTheTabToItsStations() {
    const TTempDir dir;
    std::filesystem::create_directory(PathFromUtf8(dir.File("Сейчас")));
    Put(dir, "PC-1", 10);
    QSettings settings(Q(dir.File("settings.ini")), QSettings::IniFormat);
    // Only the temporary folder is given to the window, and no SetFolders call is made here; the
    // tab is expected to reach the «Сейчас» folder inside it from the window's folders.
    TResultsWindow window(settings, {}, {Q(dir.Path())});
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("Tabs"));
    QVERIFY(tabs);
    QCOMPARE(tabs->tabText(tabs->count() - 1), QStringLiteral("Сейчас"));
    auto* tab = window.findChild<TNowTab*>(QStringLiteral("NowTab"));
    // WaitShown has to report true within 10000 ms, and the row checks below come only after it.
    QVERIFY(tab && tab->WaitShown(10000));
    auto* view = tab->findChild<QTableWidget*>(QStringLiteral("NowView"));
    QCOMPARE(view->rowCount(), 1);
    QCOMPARE(view->item(0, 0)->text(), QStringLiteral("PC-1"));
    QCOMPARE(view->item(0, 6)->text(), QStringLiteral("вопрос 2 из 30"));
}

void TNowTabTest::aStaleStationIsRemovedOnlyWhenTheInstructorSaysSo() {
    const TTempDir dir;
    std::filesystem::create_directory(PathFromUtf8(dir.File("Сейчас")));
    Put(dir, "PC-1", 6);  // four hours ago: 30 questions take 35 minutes at most
    Put(dir, "PC-2", 10);
    TFixedClock clock;
    // Built without the window and with the fixed clock, so staleness is judged against 10:00.
    TNowTab tab(nullptr, clock);
    tab.SetFolders({dir.File("Сейчас")});
    QVERIFY(tab.WaitShown(10000));
    auto* view = tab.findChild<QTableWidget*>(QStringLiteral("NowView"));
    auto* button = tab.findChild<QPushButton*>(QStringLiteral("ClearButton"));
    QCOMPARE(view->rowCount(), 2);
    // PC-1 stands in row 0 and, being four hours old, is the one marked stale in column 8.
    QCOMPARE(view->item(0, 8)->text(), QStringLiteral("не завершен"));
    view->selectRow(1);
    // The button follows the selection: it is disabled on a station still testing and enabled on
    // the stale one.
    QVERIFY(!button->isEnabled());  // a station still testing
    view->selectRow(0);
    QVERIFY(button->isEnabled());
    QString asked;
    bool answer = false;
    // Confirm stands in for the yes/no question. It keeps the text that was asked and reloads the
    // table while the question is open, as the timer would, so the removal must still reach the
    // station chosen before the question.
    tab.Confirm = [&](QWidget*, const QString& text) {
        asked = text;
        // The timer's refresh comes while the question is open.
        tab.Refresh();
        tab.WaitShown(10000);
        return answer;
    };
    // Answered no: the status file has to stay.
    button->click();
    QVERIFY(asked.contains(QStringLiteral("«PC-1»")));
    QVERIFY(tab.WaitShown(10000));
    QVERIFY(dir.Exists("Сейчас/PC-1.txt"));
    // Answered yes: the file is removed, and the reloaded table holds PC-2 alone.
    answer = true;
    button->click();
    QVERIFY(tab.WaitShown(10000));
    QVERIFY(!dir.Exists("Сейчас/PC-1.txt"));
    QCOMPARE(view->rowCount(), 1);
    QCOMPARE(view->item(0, 0)->text(), QStringLiteral("PC-2"));
}

void TNowTabTest::tenThousandFilesNeverHoldTheWindowUp() {
    const TTempDir dir;
    std::filesystem::create_directory(PathFromUtf8(dir.File("Сейчас")));
    for (int i = 0; i < 10000; ++i) Put(dir, "PC-" + std::to_string(10000 + i), 10);
    TFixedClock clock;
    TNowTab tab(nullptr, clock);
    // Only SetFolders and Refresh are timed, against 200 ms. That bound leaves no room for reading
    // ten thousand files on this thread.
    const auto before = std::chrono::steady_clock::now();
    tab.SetFolders({dir.File("Сейчас")});
    tab.Refresh();
    // The reading is the worker's: asking for it returns at once.
    QVERIFY(std::chrono::steady_clock::now() - before < std::chrono::milliseconds(200));
    QVERIFY(tab.WaitShown(20000));
    // The table stops at NowListLimit, and the note counts the rest: 10000 files less 9000 unread
    // leaves 1000 shown.
    QCOMPARE(tab.findChild<QTableWidget*>(QStringLiteral("NowView"))->rowCount(), static_cast<int>(NowListLimit));
    QVERIFY(
        tab.findChild<QLabel*>(QStringLiteral("NowNote"))->text().contains(QStringLiteral("не прочитано еще 9000")));
}

QTEST_MAIN(TNowTabTest)
#include "NowTabTest.moc"
