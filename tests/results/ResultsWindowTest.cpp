// The window of gmdss-results, offscreen, over a folder the trainer has
// written: the table, its sorting and filters, the pass mark remembered
// between runs, the statistics with their chart and question texts, CSV
// and the printed table.
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>
#include <memory>

#include "Collection.h"
#include "Export.h"
#include "ResultsFixtures.h"
#include "ResultsWindow.h"

using namespace gmdss;
using namespace gmdss::results;
using namespace gmdss::testing;  // the finished tests and files of ResultsFixtures.h

namespace {

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

QString Cell(const QAbstractItemModel* model, int row, int column) {
    return model->data(model->index(row, column)).toString();
}

QString PdfTool(const QString& tool, const QStringList& args) {
    if (QStandardPaths::findExecutable(tool).isEmpty()) return QStringLiteral("missing: ") + tool;
    QProcess process;
    process.start(tool, args);
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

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

private:
    QString Folder() const { return Q(dir_.File("centre")); }

    testing::TTempDir dir_;
    std::unique_ptr<QSettings> settings_;
    std::unique_ptr<TResultsWindow> window_;
};

// The centre's folder: the sample bank, a shared journal of five tests, two
// of them exams printed on their stations, and one damaged file.
void TResultsWindowTest::initTestCase() {
    const std::string centre = dir_.File("centre");
    testing::fs::create_directories(centre);
    for (const std::string& name : BankFiles())
        testing::fs::copy_file(std::string(GMDSS_SAMPLE_DIR) + "/" + name, centre + "/" + name);
    const TTestState first = Exam(1, {2, 9});
    const TTestState second = Exam(1, {2, 3, 4});
    AppendRows(
        centre + "/Журнал.csv",
        {JournalRowOf(first, TTrainee {}, {2024, 5, 17, 9, 5}, "класс-1"),
         JournalRowOf(second, TTrainee {"Петров", "Пётр", "Петрович", "Группа 8"}, {2024, 5, 17, 9, 20}, "класс-2"),
         JournalRowOf(Finished(1, 3, 14, {1}), TTrainee {"Сидоров"}, {2024, 5, 18, 10, 0}, "класс-1"),
         JournalRowOf(Exam(2, {1}), TTrainee {"Алексеев"}, {2024, 5, 19, 11, 0}, "класс-3"),
         JournalRowOf(Exam(1, {}), TTrainee {"Борисов", "Борис", "", "Группа 8"}, {2024, 5, 20, 12, 0}, "класс-2")});
    WriteReportOf(centre + "/station1", first, TTrainee {}, {2024, 5, 17, 9, 6});
    WriteReportOf(centre + "/station2", second, TTrainee {"Петров", "Пётр", "Петрович", "Группа 8"},
                  {2024, 5, 17, 9, 21});
    dir_.Write("centre/station2/Отчеты/broken.txt", Cp("Протокол экзамена\r\nна общий"));
}

void TResultsWindowTest::init() {
    settings_ = std::make_unique<QSettings>(Q(dir_.File("settings.ini")), QSettings::IniFormat);
    settings_->clear();
    window_ = std::make_unique<TResultsWindow>(*settings_);
    window_->OpenFolders({Folder()});
    window_->show();
}

void TResultsWindowTest::cleanup() {
    window_.reset();
    settings_.reset();
}

void TResultsWindowTest::theTableShowsEachTestOnceAndSortsByAnyColumn() {
    const TTestsModel* model = window_->Tests;
    QCOMPARE(model->rowCount(), 5);
    QCOMPARE(model->columnCount(), 14);
    QStringList headers;
    for (int c = 0; c < model->columnCount(); ++c) headers << model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({"Дата", "Время", "Фамилия", "Имя", "Отчество", "Группа", "Уровень", "Тест",
                                   "Вопросов", "Правильных", "Неправильных", "Процент", "Итог", "Рабочее место"}));
    QStringList first;
    for (int c = 0; c < model->columnCount(); ++c) first << Cell(model, 0, c);
    QCOMPARE(first, QStringList({"2024-05-17", "09:05", "Иванов", "Иван", "Иванович", "Группа 7", "1", "экзамен", "12",
                                 "10", "2", "83", "сдал", "класс-1"}));
    QVERIFY(model->data(model->index(0, 0), Qt::ToolTipRole).toString().contains(Q(dir_.File("centre/station1"))));
    QCOMPARE(window_->StatusLabel->text(),
             QStringLiteral("Тестов: 5 (журналов: 1, отчетов: 2). Пропущено файлов: 1. Показано: 5."));
    QVERIFY(window_->StatusLabel->toolTip().contains(QStringLiteral("broken.txt")));

    // A click on a header sorts by that column, a second click the other way.
    QHeaderView* header = window_->TestsView->horizontalHeader();
    auto click = [header](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    auto column = [model](int c) {
        QStringList values;
        for (int r = 0; r < model->rowCount(); ++r) values << Cell(model, r, c);
        return values;
    };
    click(TTestsModel::Surname);
    QCOMPARE(column(TTestsModel::Surname), QStringList({"Алексеев", "Борисов", "Иванов", "Петров", "Сидоров"}));
    click(TTestsModel::Surname);
    QCOMPARE(column(TTestsModel::Surname), QStringList({"Сидоров", "Петров", "Иванов", "Борисов", "Алексеев"}));
    click(TTestsModel::Right);
    QCOMPARE(column(TTestsModel::Right), QStringList({"9", "10", "11", "12", "13"}));
}

void TResultsWindowTest::theFiltersNarrowTheTableAndTheStatistics() {
    const TTestsModel* model = window_->Tests;
    const int allQuestions = window_->Stats->rowCount();
    window_->KindBox->setCurrentIndex(1);  // exams
    QCOMPARE(model->rowCount(), 4);
    window_->LevelBox->setCurrentIndex(2);
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(Cell(model, 0, TTestsModel::Surname), QStringLiteral("Алексеев"));
    QVERIFY(window_->Stats->rowCount() < allQuestions);
    window_->LevelBox->setCurrentIndex(0);
    window_->KindBox->setCurrentIndex(0);
    window_->GroupCombo->setEditText(QStringLiteral("группа 8"));
    QCOMPARE(model->rowCount(), 2);
    window_->GroupCombo->setEditText({});
    window_->SurnameEdit->setText(QStringLiteral("си"));
    QCOMPARE(model->rowCount(), 1);
    window_->SurnameEdit->clear();
    window_->FromBox->setChecked(true);
    window_->FromDate->setDate(QDate(2024, 5, 18));
    window_->ToBox->setChecked(true);
    window_->ToDate->setDate(QDate(2024, 5, 19));
    QCOMPARE(model->rowCount(), 2);
    QVERIFY(window_->StatusLabel->text().endsWith(QStringLiteral("Показано: 2.")));
    // The group list offers the groups read.
    QCOMPARE(window_->GroupCombo->findText(QStringLiteral("Группа 8")) > 0, true);
}

void TResultsWindowTest::thePassMarkDrivesTheVerdictAndIsRemembered() {
    const TTestsModel* model = window_->Tests;
    QCOMPARE(window_->PassMarkBox->value(), DefaultPassMark);
    auto verdicts = [model] {
        QStringList values;
        for (int r = 0; r < model->rowCount(); ++r) values << Cell(model, r, TTestsModel::VerdictColumn);
        return values;
    };
    QCOMPARE(verdicts(), QStringList({"сдал", "не сдал", "", "сдал", "сдал"}));
    window_->PassMarkBox->setValue(12);
    QCOMPARE(verdicts(), QStringList({"не сдал", "не сдал", "", "не сдал", "сдал"}));

    // The next run: the same pass mark and folders.
    window_.reset();
    TResultsWindow next(*settings_);
    QCOMPARE(next.PassMarkBox->value(), 12);
    QCOMPARE(next.Folders(), QStringList {Folder()});
    QCOMPARE(next.Tests->rowCount(), 5);
    QCOMPARE(Cell(next.Tests, 0, TTestsModel::VerdictColumn), QStringLiteral("не сдал"));
}

void TResultsWindowTest::theStatisticsChartTheHardestAndShowTheBanksText() {
    const TStatsModel* stats = window_->Stats;
    QVERIFY(stats->rowCount() > 15);
    // Question 1-1-002 was wrong in both printed exams, and right in the
    // topic test and the last exam, whose rows give every answer.
    QCOMPARE(Cell(stats, 0, TStatsModel::Code), QStringLiteral("1-1-002"));
    QCOMPARE(Cell(stats, 0, TStatsModel::WrongCount), QStringLiteral("2"));
    QCOMPARE(Cell(stats, 0, TStatsModel::Asked), QStringLiteral("4"));
    QCOMPARE(Cell(stats, 0, TStatsModel::Share), QStringLiteral("0,500"));

    const QList<QAbstractSeries*> series = window_->ChartView->chart()->series();
    QCOMPARE(series.size(), 1);
    const auto* bars = qobject_cast<QHorizontalBarSeries*>(series[0]);
    QVERIFY(bars);
    QCOMPARE(bars->count(), 2);
    QCOMPARE(bars->barSets()[1]->label(), QStringLiteral("Неправильно"));
    QCOMPARE(bars->barSets()[1]->count(), 15);
    QCOMPARE(bars->barSets()[1]->at(14), 2.0);  // the hardest on top

    window_->Tabs->setCurrentIndex(1);
    QCoreApplication::processEvents();
    const QRect cell = window_->StatsView->visualRect(stats->index(0, 0));
    // The view takes a double click only on the item its press chose.
    QTest::mousePress(window_->StatsView->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(window_->StatsView->viewport(), Qt::LeftButton, {}, cell.center());
    QMessageBox* box = window_->findChild<QMessageBox*>(QStringLiteral("QuestionBox"));
    QVERIFY(box);
    QVERIFY(box->isVisible());
    const TBankQuestion* q = window_->Bank().Find("1-1-002");
    QVERIFY(q);
    QCOMPARE(box->text(), window_->QuestionText("1-1-002"));
    QVERIFY(box->text().contains(Q(q->Text)));
    QVERIFY(box->text().contains(QStringLiteral("Правильный ответ: ") + Q(q->Correct)));
    QVERIFY(window_->QuestionText("9-9-999").startsWith(QStringLiteral("Вопроса 9-9-999 нет в банке")));
}

void TResultsWindowTest::exportsAndPrintsWhatIsShown() {
    window_->KindBox->setCurrentIndex(1);
    window_->TestsView->sortByColumn(TTestsModel::Surname, Qt::DescendingOrder);
    const QString table = Q(dir_.File("table.csv"));
    const QString stats = Q(dir_.File("stats.csv"));
    QCOMPARE(window_->SaveTableCsv(table), QString());
    QCOMPARE(window_->SaveStatsCsv(stats), QString());
    const TTestsModel* model = window_->Tests;
    QCOMPARE(QString::fromStdString(dir_.Read("table.csv")),
             Q(TableCsv(model->Tests(), model->Shown(), model->PassMark())));
    QVERIFY(dir_.Read("table.csv").find("\r\n2024-05-20;12:00;Борисов") != std::string::npos);
    QCOMPARE(QString::fromStdString(dir_.Read("stats.csv")), Q(StatsCsv(window_->Stats->Stats())));
    QVERIFY(window_->SaveTableCsv(Q(dir_.File("no/such/table.csv"))).contains(QStringLiteral("нет такой папки")));
    // Saved over the journal being read, the table would take its rows away.
    const std::string journal = dir_.Read("centre/Журнал.csv");
    const QString over = Folder() + QStringLiteral("/Журнал.csv");
    QCOMPARE(window_->ExportTo(true, over),
             QStringLiteral("«%1» — один из читаемых файлов, вывод заменил бы его.").arg(over));
    QCOMPARE(dir_.Read("centre/Журнал.csv"), journal);
    QCOMPARE(window_->ExportTo(false, stats), QString());

    // Printed, or saved as PDF: landscape, headed by the filters.
    const QString pdf = Q(dir_.File("table.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageOrientation(QPageLayout::Landscape);
    window_->PrintTo(printer);
    const QString info = PdfTool("pdfinfo", {pdf});
    const QRegularExpressionMatch size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+))").match(info);
    QVERIFY2(size.hasMatch(), qPrintable(info));
    QVERIFY(size.captured(1).toDouble() > size.captured(2).toDouble());
    const QString text = PdfTool("pdftotext", {"-layout", pdf, "-"});
    QVERIFY2(text.contains(QStringLiteral("Результаты ГМССБ — тесты")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Отбор: только экзамены. Проходной балл экзамена: 10 из 12.")));
    QVERIFY(text.contains(QStringLiteral("Борисов")));
    QVERIFY(!text.contains(QStringLiteral("Сидоров")));
}

// Should reading a folder never end, the next start must not be caught by
// it again: the folders are remembered once read, and not while.
void TResultsWindowTest::aFolderIsRememberedOnlyOnceRead() {
    const QString other = Q(dir_.File("other"));
    testing::fs::create_directories(dir_.File("other"));
#ifndef _WIN32
    testing::fs::create_directory_symlink("/proc", dir_.File("other/proc"));
#endif
    QStringList whileRead = {QStringLiteral("unset")};
    window_->ReadFolders = [&](const std::vector<std::string>& folders) {
        whileRead = settings_->value(QStringLiteral("folders")).toStringList();
        return LoadFolders(folders);
    };
    window_->OpenFolders({other});
    QCOMPARE(whileRead, QStringList());
    QCOMPARE(settings_->value(QStringLiteral("folders")).toStringList(), QStringList {other});
#ifndef _WIN32
    QVERIFY2(window_->StatusLabel->toolTip().contains(QStringLiteral("ссылка ведет за пределы выбранных папок")),
             qPrintable(window_->StatusLabel->toolTip()));
#endif
}

QTEST_MAIN(TResultsWindowTest)
#include "ResultsWindowTest.moc"
