// The window of gmdss-results, offscreen, over a folder the trainer has
// written: the table, its sorting and filters, the pass mark remembered
// between runs, the statistics with their chart and question texts, CSV
// and the printed table; the analysis of the answers (questions, trainees,
// groups), its dialogs and a group's record sheet; the window's title.
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeAxis>
#include <QDialog>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>
#include <algorithm>
#include <array>
#include <memory>

#include "Collection.h"
#include "Export.h"
#include "ResultsFixtures.h"
#include "ResultsWindow.h"

using namespace gmdss;
using namespace gmdss::results;
using namespace gmdss::testing;  // the finished tests and files of ResultsFixtures.h

namespace {

// Converts the fixtures' UTF-8 std::string values (paths, bank texts, names) to QString, so they
// can be compared with what the window shows.
QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// Returns the display-role text of a cell, so every table check compares the formatted strings as
// shown, such as the decimal comma in "0,500" or the " %" suffix, and not raw numbers.
QString Cell(const QAbstractItemModel* model, int row, int column) {
    return model->data(model->index(row, column)).toString();
}

// Returns the tool's standard output. If the tool is not on PATH it returns "missing: <tool>"
// instead, so the later contains() checks fail and QVERIFY2 prints that text as the reason.
// waitForFinished uses Qt's default timeout of 30 seconds.
QString PdfTool(const QString& tool, const QStringList& args) {
    if (QStandardPaths::findExecutable(tool).isEmpty()) return QStringLiteral("missing: ") + tool;
    QProcess process;
    process.start(tool, args);
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The window's widgets and models, found by their object names.
template <typename T>
T* Child(const QObject& window, const char* name) {
    // findChild searches all descendants by objectName. qFatal aborts the whole run instead of
    // returning null, so a renamed widget stops every test at once rather than causing a crash
    // later.
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found) qFatal("the window has no %s", name);
    return found;
}

template <typename T>
T* ModelOf(const QObject& window, const char* view) {
    // The tests sort the view and then read rows from this same model, so sorting must reorder the
    // model's own rows. If the view shows a model of another class, the run aborts.
    auto* model = qobject_cast<T*>(Child<QTableView>(window, view)->model());
    if (!model) qFatal("%s shows another model", view);
    return model;
}

// Looks up every widget and model once, after the window is built. The pointers do not own
// anything and belong to the window, so cleanup resets this before the window. Each later
// OpenFolders call updates these same objects in place, which is why one TParts serves a whole
// test.
struct TParts {
    explicit TParts(const QObject& w)
        : Tests(ModelOf<TTestsModel>(w, "TestsView")),
          Stats(ModelOf<TStatsModel>(w, "StatsView")),
          Items(ModelOf<TItemsModel>(w, "ItemsView")),
          TraineesTable(ModelOf<TTraineesModel>(w, "TraineesView")),
          GroupsTable(ModelOf<TGroupsModel>(w, "GroupsView")),
          Tabs(Child<QTabWidget>(w, "Tabs")),
          TestsView(Child<QTableView>(w, "TestsView")),
          StatsView(Child<QTableView>(w, "StatsView")),
          ItemsView(Child<QTableView>(w, "ItemsView")),
          TraineesView(Child<QTableView>(w, "TraineesView")),
          GroupsView(Child<QTableView>(w, "GroupsView")),
          ChartView(Child<QChartView>(w, "ChartView")),
          FacilityChart(Child<QChartView>(w, "FacilityChart")),
          FromBox(Child<QCheckBox>(w, "FromBox")),
          ToBox(Child<QCheckBox>(w, "ToBox")),
          FromDate(Child<QDateEdit>(w, "FromDate")),
          ToDate(Child<QDateEdit>(w, "ToDate")),
          GroupCombo(Child<QComboBox>(w, "GroupCombo")),
          LevelBox(Child<QComboBox>(w, "LevelBox")),
          KindBox(Child<QComboBox>(w, "KindBox")),
          SurnameEdit(Child<QLineEdit>(w, "SurnameEdit")),
          PassMarkBox(Child<QSpinBox>(w, "PassMarkBox")),
          StatusLabel(Child<QLabel>(w, "StatusLabel")),
          StatsNote(Child<QLabel>(w, "StatsNote")),
          ItemsNote(Child<QLabel>(w, "ItemsNote")),
          SheetButton(Child<QPushButton>(w, "SheetButton")) {}

    // The five models read directly by the checks. Their row order follows the sorting done
    // through the views.
    TTestsModel* Tests;
    TStatsModel* Stats;
    TItemsModel* Items;
    TTraineesModel* TraineesTable;
    TGroupsModel* GroupsTable;
    QTabWidget* Tabs;
    // The views are needed for header clicks, sortByColumn, visualRect and focus, which the models
    // cannot provide.
    QTableView *TestsView, *StatsView, *ItemsView, *TraineesView, *GroupsView;
    QChartView *ChartView, *FacilityChart;
    QCheckBox *FromBox, *ToBox;
    QDateEdit *FromDate, *ToDate;
    QComboBox *GroupCombo, *LevelBox, *KindBox;
    QLineEdit* SurnameEdit;
    QSpinBox* PassMarkBox;
    QLabel *StatusLabel, *StatsNote, *ItemsNote;
    QPushButton* SheetButton;
};

// The centre's name the record sheets are headed with.
TTrainerSettings Trainer() {
    // Three non-empty lines. The record-sheet check expects them joined by single spaces into one
    // heading line.
    TTrainerSettings trainer;
    trainer.CentreLines = {std::string("Морской"), std::string("Учебный"), std::string("Центр")};
    return trainer;
}

}  // namespace

// QtTest runs the private slots in declaration order. initTestCase builds the centre folder once
// for all tests, while init and cleanup give each test a fresh window and cleared settings.
class TResultsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void theTableShowsEachTestOnceAndSortsByAnyColumn();
    void theFiltersNarrowTheTableAndTheStatistics();
    void thePassMarkDrivesTheVerdictAndIsRemembered();
    void theStatisticsChartTheHardestAndShowTheBanksText();
    void exportsAndPrintsWhatIsShown();
    void aFolderIsRememberedOnlyOnceRead();
    void theItemTableFollowsTheFiltersAndSorts();
    void aQuestionsDialogShowsItsOptionsSharesAndRemarks();
    void theTraineesTabAndATraineesTestsChartAndTopics();
    void theGroupsTabAndItsRecordSheet();
    void aGroupTypedWithABlankRoundItIsOneGroupOnItsSheetToo();
    void aLargeFoldersFiguresFollowTheLatestFilter();
    void theTitleNamesTheProgramOnce();
    void theKeysGoThroughTheTabsFromATable();

private:
    // The absolute path of the shared centre folder. The window's Folders(), its saved settings
    // and its title are all compared against it.
    QString Folder() const { return Q(dir_.File("centre")); }

    // Lives for the whole test case. Files written by one test, such as CSVs, PDFs and extra
    // folders, stay for the later ones.
    testing::TTempDir dir_;
    // Created before the window and destroyed after it, because the window is constructed from
    // these settings and writes its pass mark and folders into them.
    std::unique_ptr<QSettings> settings_;
    std::unique_ptr<TResultsWindow> window_;
    std::unique_ptr<TParts> w_;
};

// The centre's folder: the sample bank, a shared journal of five tests, two
// of them exams printed on their stations, and one damaged file.
void TResultsWindowTest::initTestCase() {
    // The bank files are copied into the folder so that the window finds a bank there. Bank().Find
    // and the question texts depend on it.
    const std::string centre = dir_.File("centre");
    testing::fs::create_directories(centre);
    for (const std::string& name : BankFiles())
        testing::fs::copy_file(std::string(GMDSS_SAMPLE_DIR) + "/" + name, centre + "/" + name);
    TTestState first = Exam(1, {2, 9});
    // Gives one test a bank fingerprint, so the table's last column has a known non-empty value to
    // compare.
    first.BankFingerprint = "3f1c0a9b27de";
    const TTestState second = Exam(1, {2, 3, 4});
    // Five journal rows on four dates, from 17 to 20 May. The date-filter and record-sheet checks
    // count on these dates. The first two rows are the exams that also get printed reports below.
    AppendRows(
        centre + "/Журнал.csv",
        {JournalRowOf(first, TTrainee {}, {2024, 5, 17, 9, 5}, "класс-1"),
         JournalRowOf(second, TTrainee {"Петров", "Пётр", "Петрович", "Группа 8"}, {2024, 5, 17, 9, 20}, "класс-2"),
         JournalRowOf(Finished(1, 3, 14, {1}), TTrainee {"Сидоров"}, {2024, 5, 18, 10, 0}, "класс-1"),
         JournalRowOf(Exam(2, {1}), TTrainee {"Алексеев"}, {2024, 5, 19, 11, 0}, "класс-3"),
         JournalRowOf(Exam(1, {}), TTrainee {"Борисов", "Борис", "", "Группа 8"}, {2024, 5, 20, 12, 0}, "класс-2")});
    // Each report is timed one minute after its journal row. The table still shows five tests,
    // which means a report and its journal row are counted as one test.
    WriteReportOf(centre + "/station1", first, TTrainee {}, {2024, 5, 17, 9, 6});
    WriteReportOf(centre + "/station2", second, TTrainee {"Петров", "Пётр", "Петрович", "Группа 8"},
                  {2024, 5, 17, 9, 21});
    // A cut-off report. The status line must count it as a skipped file and name it in its
    // tooltip.
    dir_.Write("centre/station2/Отчеты/broken.txt", Cp("Протокол экзамена\r\nна общий"));
}

void TResultsWindowTest::init() {
    // Backed by an ini file in the temporary folder and cleared for each test. Without the clear,
    // one test's pass mark or folders would carry into the next.
    settings_ = std::make_unique<QSettings>(Q(dir_.File("settings.ini")), QSettings::IniFormat);
    settings_->clear();
    window_ = std::make_unique<TResultsWindow>(*settings_, Trainer());
    // Built before OpenFolders: the widgets and models already exist after construction, and
    // reading only fills them.
    w_ = std::make_unique<TParts>(*window_);
    window_->OpenFolders({Folder()});
    // Shown so that header positions, visualRect, mouse clicks and keyboard focus give real
    // geometry, even on the offscreen platform.
    window_->show();
}

void TResultsWindowTest::cleanup() {
    w_.reset();
    window_.reset();
    settings_.reset();
}

void TResultsWindowTest::theTableShowsEachTestOnceAndSortsByAnyColumn() {
    const TTestsModel* model = w_->Tests;
    // Five rows from one journal and two reports: the two reported exams are not counted twice.
    QCOMPARE(model->rowCount(), 5);
    QCOMPARE(model->columnCount(), 15);
    QStringList headers;
    for (int c = 0; c < model->columnCount(); ++c) headers << model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers,
             QStringList({"Дата", "Время", "Фамилия", "Имя", "Отчество", "Группа", "Уровень", "Тест", "Вопросов",
                          "Правильных", "Неправильных", "Процент", "Итог", "Рабочее место", "Банк"}));
    QStringList first;
    for (int c = 0; c < model->columnCount(); ++c) first << Cell(model, 0, c);
    // Row 0 before any sorting is the earliest journal row. Its last column is the fingerprint set
    // in initTestCase.
    QCOMPARE(first, QStringList({"2024-05-17", "09:05", "Иванов", "Иван", "Иванович", "Группа 7", "1", "экзамен", "12",
                                 "10", "2", "83", "сдал", "класс-1", "3f1c0a9b27de"}));
    // The tooltip names the station folder of the report matched to this row.
    QVERIFY(model->data(model->index(0, 0), Qt::ToolTipRole).toString().contains(Q(dir_.File("centre/station1"))));
    QCOMPARE(w_->StatusLabel->text(),
             QStringLiteral("Тестов: 5 (журналов: 1, отчетов: 2). Пропущено файлов: 1. Показано: 5."));
    QVERIFY(w_->StatusLabel->toolTip().contains(QStringLiteral("broken.txt")));

    // A click on a header sorts by that column, a second click the other way.
    QHeaderView* header = w_->TestsView->horizontalHeader();
    // Clicks 5 pixels into the section at half the header's height, which only works on a shown
    // window.
    auto click = [header](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    auto column = [model](int c) {
        QStringList values;
        for (int r = 0; r < model->rowCount(); ++r) values << Cell(model, r, c);
        return values;
    };
    // The first click sorts ascending and the second click descending.
    click(TTestsModel::Surname);
    QCOMPARE(column(TTestsModel::Surname), QStringList({"Алексеев", "Борисов", "Иванов", "Петров", "Сидоров"}));
    click(TTestsModel::Surname);
    QCOMPARE(column(TTestsModel::Surname), QStringList({"Сидоров", "Петров", "Иванов", "Борисов", "Алексеев"}));
    // On a new column, the first click is ascending. Numeric order is what makes "9" come first: a
    // text sort would place "9" after "13".
    click(TTestsModel::Right);
    QCOMPARE(column(TTestsModel::Right), QStringList({"9", "10", "11", "12", "13"}));
}

void TResultsWindowTest::theFiltersNarrowTheTableAndTheStatistics() {
    const TTestsModel* model = w_->Tests;
    // Taken before any filter, so the exam-and-level filter can be shown to shrink the statistics.
    const int allQuestions = w_->Stats->rowCount();
    // Index 1 leaves 4 of the 5 tests, dropping the single test built as a topic test rather than
    // an exam.
    w_->KindBox->setCurrentIndex(1);  // exams
    QCOMPARE(model->rowCount(), 4);
    // Index 2 keeps the only exam built at level 2. Index 0 below restores all levels.
    w_->LevelBox->setCurrentIndex(2);
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(Cell(model, 0, TTestsModel::Surname), QStringLiteral("Алексеев"));
    // The statistics are rebuilt from the filtered tests alone, so fewer questions remain.
    QVERIFY(w_->Stats->rowCount() < allQuestions);
    w_->LevelBox->setCurrentIndex(0);
    w_->KindBox->setCurrentIndex(0);
    // The text is typed in lower case yet matches both tests of "Группа 8", so the group filter
    // ignores case.
    w_->GroupCombo->setEditText(QStringLiteral("группа 8"));
    QCOMPARE(model->rowCount(), 2);
    w_->GroupCombo->setEditText({});
    // A lower-case fragment matches the one surname with that capitalised start, so the surname
    // filter also ignores case.
    w_->SurnameEdit->setText(QStringLiteral("си"));
    QCOMPARE(model->rowCount(), 1);
    w_->SurnameEdit->clear();
    // Both ends are inclusive: 18 to 19 May keeps the tests of 18 and 19 May, which makes 2.
    w_->FromBox->setChecked(true);
    w_->FromDate->setDate(QDate(2024, 5, 18));
    w_->ToBox->setChecked(true);
    w_->ToDate->setDate(QDate(2024, 5, 19));
    QCOMPARE(model->rowCount(), 2);
    QVERIFY(w_->StatusLabel->text().endsWith(QStringLiteral("Показано: 2.")));
    // The group list offers the groups read.
    QCOMPARE(w_->GroupCombo->findText(QStringLiteral("Группа 8")) > 0, true);
}

void TResultsWindowTest::thePassMarkDrivesTheVerdictAndIsRemembered() {
    const TTestsModel* model = w_->Tests;
    // Settings were cleared in init, so the box starts at DefaultPassMark.
    QCOMPARE(w_->PassMarkBox->value(), DefaultPassMark);
    auto verdicts = [model] {
        QStringList values;
        for (int r = 0; r < model->rowCount(); ++r) values << Cell(model, r, TTestsModel::VerdictColumn);
        return values;
    };
    // The exams scored 10, 9, 11 and 12 right out of 12. At the default mark only the 9 fails, and
    // the topic test has no verdict.
    QCOMPARE(verdicts(), QStringList({"сдал", "не сдал", "", "сдал", "сдал"}));
    w_->PassMarkBox->setValue(12);
    // At 12, only the exam with 12 right passes.
    QCOMPARE(verdicts(), QStringList({"не сдал", "не сдал", "", "не сдал", "сдал"}));

    // The next run: the same pass mark and folders.
    window_.reset();
    // Built with no folder list, it reads the folders saved in the settings on its own. That is
    // why it has five rows without an OpenFolders call.
    TResultsWindow next(*settings_, Trainer());
    QCOMPARE(TParts(next).PassMarkBox->value(), 12);
    QCOMPARE(next.Folders(), QStringList {Folder()});
    QCOMPARE(TParts(next).Tests->rowCount(), 5);
    // The remembered mark of 12 is applied again: the first exam, with 10 of 12, now fails.
    QCOMPARE(Cell(TParts(next).Tests, 0, TTestsModel::VerdictColumn), QStringLiteral("не сдал"));

    // A run given folders opens those instead, and remembers them.
    const QString station = Q(dir_.File("centre/station1"));
    // A third argument replaces the remembered folders and is saved over them. Only station1's
    // single report is then read.
    TResultsWindow given(*settings_, Trainer(), {station});
    QCOMPARE(given.Folders(), QStringList {station});
    QCOMPARE(TParts(given).Tests->rowCount(), 1);
    QCOMPARE(settings_->value("folders").toStringList(), QStringList {station});
}

void TResultsWindowTest::theStatisticsChartTheHardestAndShowTheBanksText() {
    const TStatsModel* stats = w_->Stats;
    QVERIFY(stats->rowCount() > 15);
    // Question 1-1-002 was wrong in both printed exams, and right in the
    // topic test and the last exam, whose rows give every answer.
    QCOMPARE(Cell(stats, 0, TStatsModel::Code), QStringLiteral("1-1-002"));
    // The share is wrong divided by asked: 2 / 4 gives "0,500", with three decimals and a decimal
    // comma.
    QCOMPARE(Cell(stats, 0, TStatsModel::WrongCount), QStringLiteral("2"));
    QCOMPARE(Cell(stats, 0, TStatsModel::Asked), QStringLiteral("4"));
    QCOMPARE(Cell(stats, 0, TStatsModel::Share), QStringLiteral("0,500"));

    // One horizontal bar series with two bar sets. Set 1 holds the wrong counts for 15 questions.
    const QList<QAbstractSeries*> series = w_->ChartView->chart()->series();
    QCOMPARE(series.size(), 1);
    const auto* bars = qobject_cast<QHorizontalBarSeries*>(series[0]);
    QVERIFY(bars);
    QCOMPARE(bars->count(), 2);
    QCOMPARE(bars->barSets()[1]->label(), QStringLiteral("Неправильно"));
    QCOMPARE(bars->barSets()[1]->count(), 15);
    // In a horizontal bar chart the last category is drawn at the top. The hardest question
    // therefore sits at index 14.
    QCOMPARE(bars->barSets()[1]->at(14), 2.0);  // the hardest on top

    w_->Tabs->setCurrentIndex(1);
    // Lets the tab switch finish laying out the view; until then visualRect gives no usable cell.
    QCoreApplication::processEvents();
    const QRect cell = w_->StatsView->visualRect(stats->index(0, 0));
    // The view takes a double click only on the item its press chose.
    QTest::mousePress(w_->StatsView->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(w_->StatsView->viewport(), Qt::LeftButton, {}, cell.center());
    // The box is a child of the window and is found by its object name.
    QMessageBox* box = window_->findChild<QMessageBox*>(QStringLiteral("QuestionBox"));
    QVERIFY(box);
    QVERIFY(box->isVisible());
    const TBankQuestion* q = window_->Bank().Find("1-1-002");
    QVERIFY(q);
    // The box shows exactly the text of QuestionText, so that method can be checked without a
    // dialog.
    QCOMPARE(box->text(), window_->QuestionText("1-1-002"));
    QVERIFY(box->text().contains(Q(q->Text)));
    QVERIFY(box->text().contains(QStringLiteral("Правильный ответ: ") + Q(q->Correct)));
    // A code the bank lacks gives an explanatory message, not an empty string.
    QVERIFY(window_->QuestionText("9-9-999").startsWith(QStringLiteral("Вопроса 9-9-999 нет в банке")));
}

void TResultsWindowTest::exportsAndPrintsWhatIsShown() {
    w_->KindBox->setCurrentIndex(1);
    // Exams only, in descending surname order. The saved CSV must follow the same shown rows and
    // order.
    w_->TestsView->sortByColumn(TTestsModel::Surname, Qt::DescendingOrder);
    const QString table = Q(dir_.File("table.csv"));
    const QString stats = Q(dir_.File("stats.csv"));
    // An empty string means the save succeeded. Any other value is the error message.
    QCOMPARE(window_->SaveTableCsv(table), QString());
    QCOMPARE(window_->SaveStatsCsv(stats), QString());
    const TTestsModel* model = w_->Tests;
    QCOMPARE(QString::fromStdString(dir_.Read("table.csv")),
             Q(TableCsv(model->Tests(), model->Shown(), model->PassMark())));
    // The fields are separated by semicolons and the lines end in CRLF. The exam of 20 May follows
    // a line break.
    QVERIFY(dir_.Read("table.csv").find("\r\n2024-05-20;12:00;Борисов") != std::string::npos);
    QCOMPARE(QString::fromStdString(dir_.Read("stats.csv")), Q(StatsCsv(w_->Stats->Stats())));
    // A missing directory gives a message rather than a silently missing file.
    QVERIFY(window_->SaveTableCsv(Q(dir_.File("no/such/table.csv"))).contains(QStringLiteral("нет такой папки")));
    // Saved over the journal being read, the table would take its rows away.
    const std::string journal = dir_.Read("centre/Журнал.csv");
    const QString over = Folder() + QStringLiteral("/Журнал.csv");
    // Targeting a file that is one of the inputs is refused with a message. The next check shows
    // the journal's bytes are left unchanged.
    QCOMPARE(window_->ExportTo(true, over),
             QStringLiteral("«%1» — один из читаемых файлов, вывод заменил бы его.").arg(over));
    QCOMPARE(dir_.Read("centre/Журнал.csv"), journal);
    // Overwriting a file that is not an input, here the stats CSV saved earlier, is allowed.
    QCOMPARE(window_->ExportTo(false, stats), QString());

    // Printed, or saved as PDF: landscape, headed by the filters.
    const QString pdf = Q(dir_.File("table.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // Landscape is requested here. The page-size check below confirms that the PDF keeps it.
    printer.setPageOrientation(QPageLayout::Landscape);
    window_->PrintTo(printer);
    const QString info = PdfTool("pdfinfo", {pdf});
    // pdfinfo prints "Page size: W x H". The width must exceed the height.
    const QRegularExpressionMatch size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+))").match(info);
    QVERIFY2(size.hasMatch(), qPrintable(info));
    QVERIFY(size.captured(1).toDouble() > size.captured(2).toDouble());
    // "-layout" keeps the line layout, and "-" sends the text to stdout.
    const QString text = PdfTool("pdftotext", {"-layout", pdf, "-"});
    QVERIFY2(text.contains(QStringLiteral("Результаты ГМССБ — тесты")), qPrintable(text));
    // The heading records the active filter and the pass mark, here the default of 10 out of 12.
    QVERIFY(text.contains(QStringLiteral("Отбор: только экзамены. Проходной балл экзамена: 10 из 12.")));
    QVERIFY(text.contains(QStringLiteral("Борисов")));
    // The topic test is left out by the exam filter, so its row must not be printed.
    QVERIFY(!text.contains(QStringLiteral("Сидоров")));
}

// Should reading a folder never end, the next start must not be caught by
// it again: the folders are remembered once read, and not while.
void TResultsWindowTest::aFolderIsRememberedOnlyOnceRead() {
    const QString other = Q(dir_.File("other"));
    testing::fs::create_directories(dir_.File("other"));
#ifndef _WIN32
    // A link to /proc, whose reading could go on without end. The loader must report it as leading
    // outside the chosen folders.
    testing::fs::create_directory_symlink("/proc", dir_.File("other/proc"));
#endif
    // Starts as a non-empty marker, so the check fails if the hook is never called.
    QStringList whileRead = {QStringLiteral("unset")};
    // ReadFolders can be replaced. This one records the saved folder list at the moment of
    // reading, then hands the work to LoadFolders.
    window_->ReadFolders = [&](const std::vector<std::string>& folders) {
        whileRead = settings_->value(QStringLiteral("folders")).toStringList();
        return LoadFolders(folders);
    };
    window_->OpenFolders({other});
    // The list is still empty while reading: init cleared it, and nothing is saved before the
    // read.
    QCOMPARE(whileRead, QStringList());
    // Saved only after the read has returned.
    QCOMPARE(settings_->value(QStringLiteral("folders")).toStringList(), QStringList {other});
#ifndef _WIN32
    QVERIFY2(w_->StatusLabel->toolTip().contains(QStringLiteral("ссылка ведет за пределы выбранных папок")),
             qPrintable(w_->StatusLabel->toolTip()));
#endif
}

namespace {

// All cells of one row, in column order, as display text.
QStringList Row(const QAbstractItemModel* model, int row) {
    QStringList values;
    for (int c = 0; c < model->columnCount(); ++c) values << Cell(model, row, c);
    return values;
}

// All cells of one column, top to bottom, as display text.
QStringList Column(const QAbstractItemModel* model, int column) {
    QStringList values;
    for (int r = 0; r < model->rowCount(); ++r) values << Cell(model, r, column);
    return values;
}

// Opens tab `tab` and double-clicks the row's first cell; the view takes a
// double click only on the item its press chose.
void DoubleClickRow(QTabWidget* tabs, int tab, QTableView* view, int row) {
    tabs->setCurrentIndex(tab);
    // Lets the tab switch lay out the view, so that visualRect gives the cell's real position.
    QCoreApplication::processEvents();
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

// The option (1..4) of the bank's correct answer to `code`.
int BankKey(const TBank& bank, const std::string& code) {
    const TBankQuestion* q = bank.Find(code);
    if (!q) return 0;
    // Finds the correct answer by matching its text among the options. Returns 0 if the code is
    // not in the bank or no option matches; for example, Correct equal to Options[2] gives 3.
    const auto it = std::find(q->Options.begin(), q->Options.end(), q->Correct);
    return it == q->Options.end() ? 0 : static_cast<int>(it - q->Options.begin()) + 1;
}

}  // namespace

// Every test of the fixture gives its answers (the key is the answer file's
// option 1, a wrong answer option 2): question 2-1-001 was answered once and
// wrongly, 1-1-002 wrongly in the two printed exams and rightly twice.
void TResultsWindowTest::theItemTableFollowsTheFiltersAndSorts() {
    const TItemsModel* items = w_->Items;
    // 14 questions from topic 1-1 and 12 from topic 2-1.
    QCOMPARE(items->rowCount(), 26);  // 1-1-001..014 and 2-1-001..012
    QStringList headers;
    for (int c = 0; c < items->columnCount(); ++c) headers << items->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({"Вопрос", "Задано", "Правильно", "Легкость", "Различение", "Вариант 1", "Вариант 2",
                                   "Вариант 3", "Вариант 4", "Нет ответа", "Замечания"}));
    // Each option's share, the bank's key marked "✓ " and bold, the others not.
    auto options = [&](int row, const std::string& code, const std::array<const char*, 4>& shares) {
        const int key = BankKey(window_->Bank(), code);
        QVERIFY(key >= 1 && key <= 4);
        for (int k = 1; k <= 4; ++k) {
            const QModelIndex cell = items->index(row, TItemsModel::Option1 + k - 1);
            QCOMPARE(cell.data().toString(),
                     (k == key ? QStringLiteral("✓ ") : QString()) + QString::fromUtf8(shares[std::size_t(k - 1)]));
            QCOMPARE(cell.data(Qt::FontRole).value<QFont>().bold(), k == key);
        }
    };
    // 2-1-001: asked once and right 0 times, so its facility is 0 / 1 = "0,00". The dash stands in
    // the discrimination column.
    QCOMPARE(Row(items, 0).mid(0, 5), QStringList({"2-1-001", "1", "0", "0,00", "—"}));
    // The single answer chose option 2, so option 2 holds the whole 100 %.
    options(0, "2-1-001", {"0 %", "100 %", "0 %", "0 %"});
    QCOMPARE(Cell(items, 0, TItemsModel::NoAnswer), QStringLiteral("0 %"));
    QVERIFY(Cell(items, 0, TItemsModel::Remarks).contains(QStringLiteral("слишком трудный")));
    // 1-1-002: right 2 times out of 4, so its facility is 2 / 4 = "0,50".
    QCOMPARE(Row(items, 1).mid(0, 5), QStringList({"1-1-002", "4", "2", "0,50", "—"}));
    options(1, "1-1-002", {"50 %", "50 %", "0 %", "0 %"});
    // All five tests carry answers, so the note counts 5 and says nothing of tests without
    // answers.
    QVERIFY(w_->ItemsNote->text().contains(QStringLiteral("тестов с ответами: 5")));
    QVERIFY(!w_->ItemsNote->text().contains(QStringLiteral("без записанных ответов")));

    // The chart: the ten of lowest facility, the hardest on top.
    const QList<QAbstractSeries*> series = w_->FacilityChart->chart()->series();
    QCOMPARE(series.size(), 1);
    const auto* bars = qobject_cast<QHorizontalBarSeries*>(series[0]);
    QVERIFY(bars);
    // The ten questions with the lowest facility. Index 9 is the top bar, with 2-1-001 at 0.0;
    // index 8 is 1-1-002 at 0.5.
    QCOMPARE(bars->barSets()[0]->count(), 10);
    QCOMPARE(bars->barSets()[0]->at(9), 0.0);
    QCOMPARE(bars->barSets()[0]->at(8), 0.5);
    auto* codes = qobject_cast<QBarCategoryAxis*>(w_->FacilityChart->chart()->axes(Qt::Vertical)[0]);
    QVERIFY(codes);
    // Each category is labelled "code (right из asked)". The top one is "0 из 1".
    QCOMPARE(codes->categories().back(), QStringLiteral("2-1-001 (0 из 1)"));

    // Sorted by a click on a header, either way.
    w_->ItemsView->sortByColumn(TItemsModel::Facility, Qt::DescendingOrder);
    // Descending by facility puts a question with 1,00 first and 2-1-001, at 0, last.
    QCOMPARE(Cell(items, 0, TItemsModel::Facility), QStringLiteral("1,00"));
    QCOMPARE(Cell(items, items->rowCount() - 1, TItemsModel::Code), QStringLiteral("2-1-001"));
    w_->ItemsView->sortByColumn(TItemsModel::Code, Qt::AscendingOrder);
    QCOMPARE(Column(items, TItemsModel::Code).mid(0, 3), QStringList({"1-1-001", "1-1-002", "1-1-003"}));

    // The filters apply: without the topic test, 1-1-013 and 1-1-014 go.
    w_->KindBox->setCurrentIndex(1);
    // Only the topic test asked 1-1-013 and 1-1-014, so they drop out: 26 becomes 24.
    QCOMPARE(items->rowCount(), 24);
    // Without the topic test, 1-1-002 was asked 3 times and right once: 1 / 3 = "0,33".
    QCOMPARE(Row(items, 1).mid(0, 4), QStringList({"1-1-002", "3", "1", "0,33"}));

    // A test known only by its wrong questions is left out, and counted.
    window_->ReadFolders = [](const std::vector<std::string>& folders) {
        TLoadResult loaded = LoadFolders(folders);
        loaded.Tests.front().Answers.clear();
        return loaded;
    };
    // The kind filter is restored first, so all five tests are counted when the folder is read
    // again.
    w_->KindBox->setCurrentIndex(0);
    window_->OpenFolders({Folder()});
    // 5 tests with answers become 4, and the one left out is counted in the note.
    QVERIFY2(w_->ItemsNote->text().contains(QStringLiteral("тестов с ответами: 4")), qPrintable(w_->ItemsNote->text()));
    QVERIFY(w_->ItemsNote->text().contains(
        QStringLiteral("Тестов без записанных ответов (в анализ вопросов не вошли): 1.")));
}

void TResultsWindowTest::aQuestionsDialogShowsItsOptionsSharesAndRemarks() {
    // Tab 2 is the questions tab. Row 1 is 1-1-002, since this window's items are in their initial
    // order.
    DoubleClickRow(w_->Tabs, 2, w_->ItemsView, 1);
    auto* dialog = window_->findChild<QDialog*>(QStringLiteral("ItemDialog"));
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Вопрос 1-1-002"));
    const QString text = dialog->findChild<QLabel*>(QStringLiteral("ItemText"))->text();
    const TBankQuestion* q = window_->Bank().Find("1-1-002");
    QVERIFY(q && q->Options.size() == 4);
    QVERIFY(text.contains(Q(q->Text)));
    const int key = BankKey(window_->Bank(), "1-1-002");
    // Each option with its share and count; the key marked.
    const std::array<int, 4> chosen = {2, 2, 0, 0};
    for (int k = 1; k <= 4; ++k) {
        const int n = chosen[static_cast<std::size_t>(k - 1)];
        const QString line = QStringLiteral("%1 %2) %3 — %4 % (%5)")
                                 .arg(k == key ? QStringLiteral("✓") : QStringLiteral("  "))
                                 .arg(k)
                                 .arg(Q(q->Options[static_cast<std::size_t>(k - 1)]))
                                 .arg(n * 25)
                                 .arg(n);
        QVERIFY2(text.contains(line), qPrintable(line + "\n" + text));
    }
    // The facility line repeats the table's figures: 2 right out of 4 gives 0,50.
    QVERIFY(text.contains(QStringLiteral("Задано: 4, правильно: 2. Легкость: 0,50.")));
    QVERIFY(text.contains(QStringLiteral("Замечания: ")) || text.contains(QStringLiteral("Замечаний нет.")));
    QVERIFY(text.contains(Q(RemarksText(w_->Items->Items()[1]))));
    dialog->close();

    // Without the bank, the figures stand and the dialog says why no text.
    const QString bare = ItemDetails(w_->Items->Items()[0], TBank());
    QVERIFY(bare.startsWith(QStringLiteral("Вопрос 2-1-001\n\nТекста нет: банк вопросов не найден")));
    QVERIFY(bare.contains(QStringLiteral("  2) вариант 2 — 100 % (1)")));
    QVERIFY(bare.contains(QStringLiteral("Замечания: слишком трудный")));
}

void TResultsWindowTest::theTraineesTabAndATraineesTestsChartAndTopics() {
    const TTraineesModel* trainees = w_->TraineesTable;
    // Before any sorting, the trainees are in surname order.
    QCOMPARE(Column(trainees, TTraineesModel::Surname),
             QStringList({"Алексеев", "Борисов", "Иванов", "Петров", "Сидоров"}));
    QStringList headers;
    for (int c = 0; c < trainees->columnCount(); ++c) headers << trainees->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({"Фамилия", "Имя", "Отчество", "Группа", "Тестов", "Экзаменов", "Лучший экзамен",
                                   "Последний экзамен", "Итог"}));
    // One test, which was an exam. Best and last are "right/questions", and the last adds its
    // date.
    QCOMPARE(Row(trainees, 2),
             QStringList({"Иванов", "Иван", "Иванович", "Группа 7", "1", "1", "10/12", "2024-05-17, 10/12", "сдал"}));
    // A trainee with only a topic test has empty exam columns and no verdict.
    QCOMPARE(Row(trainees, 4), QStringList({"Сидоров", "Иван", "Иванович", "Группа 7", "1", "0", "", "", ""}));
    w_->PassMarkBox->setValue(11);
    // At a mark of 11, the exams of 11 and 12 pass, 10 and 9 fail, and the trainee with no exam
    // stays blank.
    QCOMPARE(Column(trainees, TTraineesModel::VerdictColumn), QStringList({"сдал", "сдал", "не сдал", "не сдал", ""}));
    // Descending by best exam gives 12, 11, 10, 9, and the trainee with no exam comes last.
    w_->TraineesView->sortByColumn(TTraineesModel::BestExam, Qt::DescendingOrder);
    QCOMPARE(Column(trainees, TTraineesModel::Surname),
             QStringList({"Борисов", "Алексеев", "Иванов", "Петров", "Сидоров"}));

    // A trainee of three tests: two exams and a topic test between them.
    auto test = [](const std::string& date, const std::string& time, bool exam, const std::vector<TAnswer>& answers) {
        TTestRecord t;
        t.Date = date;
        t.Time = time;
        t.Surname = "Орлов";
        t.Group = "Группа 9";
        t.Level = 1;
        t.Exam = exam;
        t.Test = exam ? "экзамен" : "3";
        t.Answers = answers;
        t.Questions = static_cast<int>(answers.size());
        // The conditional picks which counter the ++ raises, right or wrong, for each answer.
        for (const TAnswer& a : answers) ++(a.Right ? t.Right : t.Wrong);
        return t;
    };
    const std::vector<TTestRecord> tests = {
        test("2024-05-01", "08:00", true, {{"1-3-001", 2, false}, {"1-1-001", 1, true}, {"1-1-002", 1, true}}),
        test("2024-05-02", "09:30", false, {{"1-3-002", 0, false}, {"1-3-003", 1, true}}),
        test("2024-05-03", "10:15", true, {{"1-3-001", 1, true}, {"1-1-001", 1, true}, {"1-1-002", 3, false}})};
    // The second argument lists the indexes of the tests taken into account. All three belong to
    // one person, which gives one summary.
    const std::vector<TTraineeSummary> summaries = Trainees(tests, {0, 1, 2});
    QCOMPARE(summaries.size(), std::size_t {1});
    // Built with no parent, so the unique_ptr owns the dialog and deletes it when the test ends.
    std::unique_ptr<QDialog> dialog(MakeTraineeDialog(tests, summaries[0], DefaultPassMark, nullptr));
    QCOMPARE(dialog->objectName(), QStringLiteral("TraineeDialog"));
    const auto* list = dialog->findChild<QTableWidget*>(QStringLiteral("TraineeTests"));
    QVERIFY(list);
    QCOMPARE(list->rowCount(), 3);
    // Row 1 is the middle test by date, the topic test; its test column holds "3".
    QCOMPARE(list->item(1, 0)->text() + " " + list->item(1, 3)->text(), QStringLiteral("2024-05-02 3"));
    // The last exam's value in column 5 is "2", which matches its two right answers.
    QCOMPARE(list->item(2, 5)->text(), QStringLiteral("2"));
    const auto* chart = dialog->findChild<QChartView*>(QStringLiteral("TraineeChart"));
    QVERIFY(chart);
    const auto* line = qobject_cast<QLineSeries*>(chart->chart()->series().value(0));
    QVERIFY(line);
    const QList<QPointF> points = line->points();
    // Only the two exams are plotted. Each y is the number right, 2 in both.
    QCOMPARE(points.size(), 2);  // the exams alone
    // x is the test's local date and time in milliseconds since the epoch, as QDateTimeAxis
    // expects.
    QCOMPARE(points[0], QPointF(static_cast<qreal>(QDateTime(QDate(2024, 5, 1), QTime(8, 0)).toMSecsSinceEpoch()), 2));
    QCOMPARE(points[1],
             QPointF(static_cast<qreal>(QDateTime(QDate(2024, 5, 3), QTime(10, 15)).toMSecsSinceEpoch()), 2));
    QVERIFY(qobject_cast<QDateTimeAxis*>(chart->chart()->axes(Qt::Horizontal).value(0)));
    // Topic 3: 2 wrong of 4; topic 1: 1 wrong of 4... weakest first.
    const auto* topics = dialog->findChild<QTableWidget*>(QStringLiteral("TraineeTopics"));
    QVERIFY(topics);
    QCOMPARE(topics->rowCount(), 2);
    // Topic 1-3 has wrong answers in the first exam and in the topic test, making 2 of 4. Topic
    // 1-1 has only the last exam's 1-1-002 wrong, making 1 of 4.
    QCOMPARE(topics->item(0, 0)->text(), QStringLiteral("1-3 Оборудование УКВ/ПВ/КВ"));
    QCOMPARE(topics->item(0, 3)->text(), QStringLiteral("50 %"));
    QCOMPARE(topics->item(1, 0)->text(), QStringLiteral("1-1 Принципы и основные особенности МПС и МПСС"));
    QCOMPARE(topics->item(1, 3)->text(), QStringLiteral("25 %"));

    // A double-click opens it over the window's tests.
    DoubleClickRow(w_->Tabs, 3, w_->TraineesView, 0);
    auto* shown = window_->findChild<QDialog*>(QStringLiteral("TraineeDialog"));
    QVERIFY(shown && shown->isVisible());
    QVERIFY(shown->windowTitle().startsWith(QStringLiteral("Борисов Борис, Группа 8")));
}

void TResultsWindowTest::theGroupsTabAndItsRecordSheet() {
    const TGroupsModel* groups = w_->GroupsTable;
    QStringList headers;
    for (int c = 0; c < groups->columnCount(); ++c) headers << groups->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({"Группа", "Обучаемых", "Экзаменов", "Сдали последний экзамен", "Средний результат",
                                   "Трудные темы"}));
    QCOMPARE(groups->rowCount(), 2);
    // Группа 7: Иванов (10 of 12), Алексеев (11), Сидоров (a topic test);
    // Группа 8: Петров (9), Борисов (12).
    QCOMPARE(Row(groups, 0).mid(0, 5), QStringList({"Группа 7", "3", "2", "2 из 3", "10,5 из 12"}));
    // The hard topics list codes with their share of wrong answers. The tooltip spells out each
    // topic's name.
    QCOMPARE(Cell(groups, 0, TGroupsModel::HardTopics), QStringLiteral("1-1 (12 %); 2-1 (8 %)"));
    QVERIFY(groups->data(groups->index(0, TGroupsModel::HardTopics), Qt::ToolTipRole)
                .toString()
                .startsWith(QStringLiteral("1-1 Принципы и основные особенности МПС и МПСС: 12 % неправильных")));
    // Group 8 has exams of 9 and 12, so its mean is 10,5 and one of the two passes at 10.
    QCOMPARE(Row(groups, 1).mid(0, 5), QStringList({"Группа 8", "2", "2", "1 из 2", "10,5 из 12"}));
    w_->PassMarkBox->setValue(12);
    // At a mark of 12, no one in group 7 passes.
    QCOMPARE(Cell(groups, 0, TGroupsModel::Passed), QStringLiteral("0 из 3"));
    QVERIFY(w_->SheetButton->isEnabled());

    // Row 1 is group 8. The sheet's period runs from its first test, on 17 May, to its last, on 20
    // May.
    const TRecordSheet sheet = window_->RecordSheet(1);
    QCOMPARE(Q(sheet.Group), QStringLiteral("Группа 8"));
    QCOMPARE(Q(sheet.From + " " + sheet.To), QStringLiteral("2024-05-17 2024-05-20"));
    QCOMPARE(sheet.Lines.size(), std::size_t {2});
    const QString pdf = Q(dir_.File("sheet.pdf"));
    const QString centre = CentreName(Trainer());
    // An empty string means the PDF was written.
    QCOMPARE(WriteRecordSheetPdf(sheet, centre, pdf), QString());
    // simplified() folds the layout's runs of spaces and line breaks, so each expected phrase can
    // be found with single spaces.
    const QString text = PdfTool("pdftotext", {"-layout", pdf, "-"}).simplified();
    for (const QString& part :
         {QStringLiteral("Морской Учебный Центр"), QStringLiteral("Ведомость результатов экзамена"),
          QStringLiteral("Группа: Группа 8"), QStringLiteral("Тесты с 2024-05-17 по 2024-05-20."),
          QStringLiteral("Проходной балл: 12 из 12."), QStringLiteral("Борисов Борис 2024-05-20 12/12 сдал"),
          QStringLiteral("2024-05-17 9/12 не сдал"), QStringLiteral("Обучаемых: 2, сдали последний экзамен: 1."),
          QStringLiteral("Экзаменатор ____________ / ____________ /")})
        QVERIFY2(text.contains(part), qPrintable(part + "\n" + text));
    // A missing directory gives a message that starts with "Не удалось".
    QVERIFY(
        WriteRecordSheetPdf(sheet, centre, Q(dir_.File("no/such/sheet.pdf"))).startsWith(QStringLiteral("Не удалось")));

    // The centre's name: the settings' lines, or their defaults.
    TTrainerSettings settings;
    // Default settings give the default three-word centre name.
    QCOMPARE(CentreName(settings), QStringLiteral("Сарвинский Тренажерный Центр"));
    // The empty line and the unset line are dropped, and the rest are joined with one space.
    settings.CentreLines = {std::string("Морской"), std::string(""), std::nullopt};
    QCOMPARE(CentreName(settings), QStringLiteral("Морской Центр"));
}

// A group typed once with a no-break space after it (a paste from a word
// processor) is the same group: the groups table and the record sheet
// count the same trainees.
void TResultsWindowTest::aGroupTypedWithABlankRoundItIsOneGroupOnItsSheetToo() {
    const std::string folder = dir_.File("blanks");
    testing::fs::create_directories(folder);
    AppendRows(
        folder + "/Журнал.csv",
        {JournalRowOf(Exam(1, {2}), TTrainee {"Орлов", "Олег", "", "Группа 9"}, {2024, 6, 3, 9, 0}, "класс-1"),
         JournalRowOf(Exam(1, {}), TTrainee {"Титов", "Тимур", "", "Группа 9\u00A0"}, {2024, 6, 3, 10, 0}, "класс-2")});
    // Only this folder is read now, so the tables hold just these two tests.
    window_->OpenFolders({Q(folder)});
    const TGroupsModel* groups = w_->GroupsTable;
    QCOMPARE(groups->rowCount(), 1);
    QCOMPARE(Cell(groups, 0, TGroupsModel::TraineeCount), QStringLiteral("2"));
    // The sheet for row 0 lists both trainees, so the sheet matches the groups table's count.
    QCOMPARE(window_->RecordSheet(0).Lines.size(), std::size_t {2});
}

// Over a large folder the tabs' figures are made on the worker thread: the
// table narrows at once, the other tabs follow, and of filters changed in
// quick turn only the last one's figures stay.
void TResultsWindowTest::aLargeFoldersFiguresFollowTheLatestFilter() {
    // Zero sends even this five-test folder down the worker-thread path described above.
    window_->SetBackgroundFrom(0);
    window_->OpenFolders({Folder()});
    // QTRY_COMPARE polls until the figures computed on the worker arrive, with QtTest's default
    // 5-second limit.
    QTRY_COMPARE(w_->GroupsTable->rowCount(), 2);
    const int allQuestions = w_->Stats->rowCount();
    // Three filter changes in a row, without waiting. Only the last state, level 1 and group 8,
    // may remain.
    w_->LevelBox->setCurrentIndex(2);
    w_->GroupCombo->setEditText(QStringLiteral("группа 8"));
    w_->LevelBox->setCurrentIndex(1);
    // The tests table is filtered at once, before any worker result arrives.
    QCOMPARE(w_->Tests->rowCount(), 2);
    QTRY_COMPARE(w_->GroupsTable->rowCount(), 1);
    QCOMPARE(Cell(w_->GroupsTable, 0, TGroupsModel::Group), QStringLiteral("Группа 8"));
    QCOMPARE(Cell(w_->GroupsTable, 0, TGroupsModel::TraineeCount), QStringLiteral("2"));
    QCOMPARE(w_->TraineesTable->rowCount(), 2);
    QVERIFY(w_->Stats->rowCount() < allQuestions);
    // What is printed or saved waits for the figures of the filter shown.
    w_->GroupCombo->setEditText({});
    const QString csv = Q(dir_.File("large.csv"));
    // The save waits for the figures of the current filter. The groups and the sheet are therefore
    // up to date right after it returns, with no QTRY needed.
    QCOMPARE(window_->SaveStatsCsv(csv), QString());
    QCOMPARE(w_->GroupsTable->rowCount(), 2);
    QCOMPARE(window_->RecordSheet(1).Lines.size(), std::size_t {2});
}

// Qt puts the application's display name after a title that does not end
// with it: the window's own title ends with it, so it shows once.
void TResultsWindowTest::theTitleNamesTheProgramOnce() {
    const QString name = QStringLiteral("Результаты ГМССБ");
    QGuiApplication::setApplicationDisplayName(name);
    // Rebuilds the title Qt would show: the display name is added only when the title does not
    // already end with it.
    auto shown = [&name](const QString& title) {
        return title.endsWith(name) ? title : title + QStringLiteral(" — ") + name;
    };
    QCOMPARE(shown(window_->windowTitle()), Folder() + QStringLiteral(" — ") + name);
    QSettings empty(Q(dir_.File("empty.ini")), QSettings::IniFormat);
    // The new settings file has no folders, so nothing is opened and the title is just the
    // program's name.
    TResultsWindow fresh(empty, Trainer());
    QCOMPARE(shown(fresh.windowTitle()), name);
}

// A keyboard-only instructor moves between the tabs with Ctrl+Tab and
// Ctrl+Shift+Tab (or Ctrl+PgDown and Ctrl+PgUp), also from inside a table,
// which would otherwise keep those keys.
void TResultsWindowTest::theKeysGoThroughTheTabsFromATable() {
    window_->activateWindow();
    // Waits until the window is really active, or the key clicks would not reach the focused
    // widget.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QTabWidget* tabs = w_->Tabs;
    tabs->setCurrentIndex(0);
    w_->TestsView->setFocus();
    QTRY_VERIFY(w_->TestsView->hasFocus());
    // Sent to the table itself, which would otherwise keep Ctrl+Tab. The window must switch tabs
    // even so.
    QTest::keyClick(w_->TestsView, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), 1);
    // Focus moves into the newly opened tab, so each later key is sent to whatever now has focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(tabs->currentIndex(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), 0);
    // Round from the first to the last.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(tabs->currentIndex(), tabs->count() - 1);
}

// Creates the application object and runs the private slots. The .moc include that follows is
// needed because this Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TResultsWindowTest)
#include "ResultsWindowTest.moc"
