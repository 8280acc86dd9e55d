#pragma once
// The window of gmdss-results: the table of tests with its filters and the
// pass mark, the question statistics with a bar chart of the hardest
// questions, the analysis of the answers (questions, trainees, groups and
// a group's record sheet), CSV export and printing. The reading, merging and counting
// are the plain library's; this is only its face.
#include <QMainWindow>
#include <QSettings>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include "AnalysisModels.h"
#include "AnalysisViews.h"
#include "Bank.h"
#include "Collection.h"
#include "FiguresWorker.h"
#include "NowTab.h"
#include "ResultsModels.h"
#include "Settings.h"

class QChartView;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDialog;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;

namespace gmdss::results {

class TResultsWindow : public QMainWindow {
    Q_OBJECT

public:
    // `settings` keeps the pass mark, the folders and the bank's folder
    // between runs; `trainer` is what the trainer's settings files say (the
    // centre's name heads the record sheet). The window opens `folders`, or
    // without any the folders the last run had open: a large folder is read
    // once, not first the remembered ones and then those asked for. The
    // widgets are found by their object names.
    TResultsWindow(QSettings& settings, const TTrainerSettings& trainer, const QStringList& folders = {},
                   QWidget* parent = nullptr);
    ~TResultsWindow() override;

    // Reads the folders afresh; they replace the ones open and, once read,
    // are remembered for the next start.
    void OpenFolders(const QStringList& folders);
    // The bank whose question texts a double-click shows; remembered.
    void SetBankFolder(const QString& folder);
    const TBank& Bank() const { return *bank_; }
    const QStringList& Folders() const { return folders_; }

    // The open tab's table, with a header naming the filters.
    void PrintTo(QPrinter& printer);
    // The shown tests in the order shown, or the statistics; an empty text
    // when written, otherwise what went wrong.
    QString SaveTableCsv(const QString& path);
    QString SaveStatsCsv(const QString& path);
    // What "Сохранить … в CSV" does once a name is chosen: refuses a file
    // being read, or a name the next reading would take for results, then
    // saves. The message for the user, empty when saved.
    QString ExportTo(bool table, const QString& path);
    // The text of the question a double-click on a statistics row shows.
    QString QuestionText(const std::string& code) const;
    // What a double-click on a row of the analysis opens: the question's
    // details, the trainee's tests and chart.
    QDialog* ShowItem(int row);
    QDialog* ShowTrainee(int row);
    // The record sheet of the groups table's `row` over the tests shown.
    TRecordSheet RecordSheet(int row);
    // From how many tests read the figures of the tabs other than the
    // table are made on a worker thread and follow when made (a large
    // folder's filter changes thus leave the window answering); below it
    // they are made at once.
    static constexpr std::size_t BackgroundFrom = 20000;
    void SetBackgroundFrom(std::size_t tests);
    // Waits for the figures being made and shows them. Printing, CSV and
    // the dialogs do so first.
    void FinishFigures() { TakeFigures(true); }

    // How the folders are read: LoadFolders, unless a test looks in.
    std::function<TLoadResult(const std::vector<std::string>&)> ReadFolders =
        [](const std::vector<std::string>& folders) { return LoadFolders(folders); };

private:
    TTestsModel* Tests;
    TStatsModel* Stats;
    QTabWidget* Tabs;
    QTableView* TestsView;
    QTableView* StatsView;
    QChartView* ChartView;
    QCheckBox* FromBox;
    QDateEdit* FromDate;
    QCheckBox* ToBox;
    QDateEdit* ToDate;
    QComboBox* GroupCombo;
    QLineEdit* SurnameEdit;
    QComboBox* LevelBox;
    QComboBox* KindBox;
    QSpinBox* PassMarkBox;
    QLabel* StatusLabel;
    QLabel* StatsNote;  // over the statistics: tests whose questions are known only in part
    TItemsModel* Items;
    TTraineesModel* TraineesTable;
    TGroupsModel* GroupsTable;
    QTableView* ItemsView;
    QTableView* TraineesView;
    QTableView* GroupsView;
    QChartView* FacilityChart;
    QLabel* ItemsNote;  // over the item table: the tests left out for lack of answers
    QPushButton* SheetButton;
    QPushButton* SheetPdfButton;
    TNowTab* NowPage;  // «Сейчас»: the stations testing now

    QWidget* MakeFilterBar();
    void MakeFilterFields(QWidget* bar);
    void MakePassMarkBox(QWidget* bar);
    void LayOutFilterBar(QWidget* bar);
    void ConnectFilterBar();
    void MakeMenus();
    void MakeTabKeys();
    void Reload();
    void ApplyFilter();
    void RefreshStats();
    void TakeFigures(bool wait);
    void ShowFigures(TShownFigures figures);
    void ShowStats(std::vector<TQuestionStat> questions, int partial);
    void ShowItems(TItemAnalysis analysis);
    void ShowPeople(std::vector<TTraineeSummary> trainees, std::vector<TGroupSummary> groups);
    const TBank* BankOrNull() const;
    void RefreshItemChart(const std::vector<TItemStat>& items);
    QWidget* MakeStatsPage();
    QWidget* MakeItemsPage();
    QWidget* MakeTraineesPage();
    QWidget* MakeGroupsPage();
    int CurrentGroupRow() const;
    void PrintSheet();
    void SaveSheetPdf();
    void RefreshStatus();
    TFilter CurrentFilter() const;
    void ShowQuestion(const QModelIndex& index);
    void ChooseFolder(bool add);
    void ChooseBank();
    void Export(bool table);
    void Print();
    QString PrintHtml() const;

    QSettings& settings_;
    // The centre's name the record sheet is headed with.
    QString centre_;
    QStringList folders_;
    QString loadStatus_;
    QString loadDetails_;
    QString foundBank_;
    std::shared_ptr<const TBank> bank_;
    // The figures shown are of request shownGeneration_ over figuresTests_;
    // generation_ is the latest request.
    std::uint64_t generation_ = 0;
    std::uint64_t shownGeneration_ = 0;
    std::shared_ptr<const std::vector<TTestRecord>> figuresTests_;
    std::size_t backgroundFrom_ = BackgroundFrom;
    std::unique_ptr<TFiguresWorker> worker_;
};

}  // namespace gmdss::results
