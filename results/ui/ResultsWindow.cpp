/*
 * Builds the results window: a filter bar over tabs of tests, question statistics, answer
 * analysis, trainees, groups and the stations testing now. Reload reads the chosen folders and the
 * question bank, then feeds the tests model. Every change of filter, tests or pass mark goes
 * through RefreshStats, which derives the other tabs' figures either at once or on a worker. Each
 * request bumps `generation_`, and only figures of the current generation are shown. Dialogs,
 * prints and exports that read those figures call TakeFigures(true) first. The open folders, the
 * bank folder and the pass mark are kept in the QSettings the window was given.
 */
#include "ResultsWindow.h"

#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QToolBar>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <set>

#include "Collection.h"
#include "Errors.h"
#include "Export.h"
#include "Text.h"

namespace gmdss::results {

namespace {

// UTF-8 conversions between the plain library's strings and Qt's.
QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }
std::string S(const QString& text) { return text.toStdString(); }

const QString kProgramName = QStringLiteral("Результаты ГМССБ");
constexpr const char* kDateFormat = "yyyy-MM-dd";
// Bars in the chart of the hardest questions.
constexpr int kChartQuestions = 15;
// Bars in the chart under the item table, which has less height.
constexpr int kItemChartQuestions = 10;
// File names listed in the status line's tip.
constexpr std::size_t kListedFiles = 30;

// Returns the title and at most kListedFiles indented names, or an empty string for no items, so
// that concatenated lists add nothing. For example, 45 names give 30 lines and then «… и еще 15».
QString Listed(const QString& title, const std::vector<std::string>& items) {
    if (items.empty()) return {};
    QString text = title + "\n";
    for (std::size_t i = 0; i < items.size() && i < kListedFiles; ++i) text += "  " + Q(items[i]) + "\n";
    if (items.size() > kListedFiles) text += QStringLiteral("  … и еще %1\n").arg(items.size() - kListedFiles);
    return text;
}

// The step of at most ten whole-number ticks from 0 to `most`: 1, 2 or 5
// times a power of ten.
int AxisStep(int most) {
    // Tries 1, 2, 5, 10, 20, 50 and so on, and returns the first step whose ten ticks reach
    // `most`. For example, 37 fails at 1 (10) and 2 (20) and returns 5 (50); 1 returns 1.
    for (int power = 1;; power *= 10)
        for (int step : {power, 2 * power, 5 * power})
            if (most <= 10 * step) return step;
}

// Sorting is enabled on the view, so a header click calls the model's sort override. No column
// starts with a sort indicator.
QTableView* MakeTable(QAbstractItemModel* model, QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setModel(model);
    view->setSortingEnabled(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->setVisible(false);
    // Fixed row heights: the view never measures a row it does not show.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setSortIndicatorShown(true);
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Column widths are measured over at most 1000 rows, which keeps resizing quick on a large
    // table.
    view->horizontalHeader()->setResizeContentsPrecision(1000);
    return view;
}

// A page of a note above a table and its chart, split as `orientation`
// says; the widgets made in that order, which is their tab order.
struct TChartPage {
    QWidget* Page;
    QLabel* Note;
    QSplitter* Split;
    QTableView* Table;
    QChartView* Chart;
};

// All widgets are parented to the page or the splitter. The table is the splitter's widget 0 and
// the chart widget 1, the indices that the callers' stretch factors use.
TChartPage MakeChartPage(QWidget* parent, QAbstractItemModel* model, Qt::Orientation orientation,
                         const QString& noteName, const QString& tableName, const QString& chartName) {
    TChartPage page {};
    page.Page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page.Page);
    page.Note = new QLabel(page.Page);
    page.Note->setObjectName(noteName);
    page.Note->setWordWrap(true);
    layout->addWidget(page.Note);
    page.Split = new QSplitter(orientation, page.Page);
    layout->addWidget(page.Split, 1);
    page.Table = MakeTable(model, page.Split);
    page.Table->setObjectName(tableName);
    // Starts with an empty chart that ShowStats or RefreshItemChart later replaces.
    page.Chart = new QChartView(new QChart(), page.Split);
    page.Chart->setObjectName(chartName);
    page.Chart->setRenderHint(QPainter::Antialiasing);
    page.Split->addWidget(page.Table);
    page.Split->addWidget(page.Chart);
    return page;
}

}  // namespace

// The question statistics: the note, the table and the chart beside it.
QWidget* TResultsWindow::MakeStatsPage() {
    // The page's widgets are kept in the window's fields for later updates.
    const TChartPage page = MakeChartPage(Tabs, Stats, Qt::Horizontal, QStringLiteral("StatsNote"),
                                          QStringLiteral("StatsView"), QStringLiteral("ChartView"));
    StatsNote = page.Note;
    StatsView = page.Table;
    ChartView = page.Chart;
    // A double click opens the question's text from the bank.
    connect(StatsView, &QTableView::doubleClicked, this, &TResultsWindow::ShowQuestion);
    // The table as wide as its four columns, the chart the rest.
    page.Split->setStretchFactor(0, 0);
    page.Split->setStretchFactor(1, 1);
    return page.Page;
}

// Opens the folders given, or else those remembered in `settings`. The trainer settings only
// supply the centre's name used on the printed sheets.
TResultsWindow::TResultsWindow(QSettings& settings, const TTrainerSettings& trainer, const QStringList& folders,
                               QWidget* parent)
    : QMainWindow(parent),
      settings_(settings),
      centre_(CentreName(trainer)),
      bank_(std::make_shared<TBank>()),
      // Made figures are taken on the window's thread.
      worker_(std::make_unique<TFiguresWorker>([this] {
          // The callback only posts TakeFigures to the window's event loop, so the figures are
          // shown on the window's thread whenever the worker signals.
          QMetaObject::invokeMethod(
              this, [this] { TakeFigures(false); }, Qt::QueuedConnection);
      })) {
    setObjectName(QStringLiteral("ResultsWindow"));
    setWindowTitle(kProgramName);
    QIcon icon(QStringLiteral(":/icon-32.png"));
    icon.addFile(QStringLiteral(":/icon-256.png"));
    setWindowIcon(icon);

    // The models must exist before the filter bar, because MakePassMarkBox sets the tests model's
    // pass mark.
    Tests = new TTestsModel(this);
    Stats = new TStatsModel(this);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(MakeFilterBar());

    Tabs = new QTabWidget(central);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    TestsView = MakeTable(Tests, Tabs);
    TestsView->setObjectName(QStringLiteral("TestsView"));
    Tabs->addTab(TestsView, QStringLiteral("Тесты"));

    Tabs->addTab(MakeStatsPage(), QStringLiteral("Вопросы"));
    // Created before their pages, which take them in MakeTable.
    Items = new TItemsModel(this);
    TraineesTable = new TTraineesModel(this);
    GroupsTable = new TGroupsModel(this);
    Tabs->addTab(MakeItemsPage(), QStringLiteral("Анализ вопросов"));
    Tabs->addTab(MakeTraineesPage(), QStringLiteral("Обучаемые"));
    Tabs->addTab(MakeGroupsPage(), QStringLiteral("Группы"));
    // NowPage must exist before OpenFolders below, because Reload hands it the «Сейчас» folders.
    NowPage = new TNowTab(Tabs);
    Tabs->addTab(NowPage, QStringLiteral("Сейчас"));
    layout->addWidget(Tabs, 1);
    setCentralWidget(central);
    // A view sizes its columns well only once shown.
    connect(Tabs, &QTabWidget::currentChanged, this, [this] {
        // Columns are resized only on the view just made visible.
        for (QTableView* view : {ItemsView, TraineesView, GroupsView})
            if (view->isVisible()) view->resizeColumnsToContents();
    });

    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    statusBar()->addWidget(StatusLabel, 1);
    MakeMenus();
    MakeTabKeys();

    // Folders given to the constructor win over those remembered from the last run.
    const QStringList open = folders.isEmpty() ? settings_.value(QStringLiteral("folders")).toStringList() : folders;
    if (open.isEmpty()) {
        // With no folders, the status line only invites the user to open one.
        RefreshStatus();
    } else {
        OpenFolders(open);
    }
    resize(1280, 800);
}

// The worker first: it must not hand figures to a window half gone.
TResultsWindow::~TResultsWindow() { worker_.reset(); }

// Test counts at or above this value send the figures to the worker; smaller ones are computed at
// once in RefreshStats.
void TResultsWindow::SetBackgroundFrom(std::size_t tests) { backgroundFrom_ = tests; }

// Ctrl+Tab and Ctrl+PgDown to the next tab, Ctrl+Shift+Tab and Ctrl+PgUp
// to the one before, round, wherever the focus is: a table would keep
// those keys for itself.
void TResultsWindow::MakeTabKeys() {
    const std::pair<QKeySequence, int> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
    };
    for (const auto& [sequence, step] : keys) {
        auto* shortcut = new QShortcut(sequence, this);
        connect(shortcut, &QShortcut::activated, this, [this, step = step] {
            // Adding the count before the modulo keeps the index from going negative. From tab 0
            // with step -1 and 6 tabs, (0 - 1 + 6) % 6 = 5, the last tab.
            Tabs->setCurrentIndex((Tabs->currentIndex() + step + Tabs->count()) % Tabs->count());
        });
    }
}

// The bar over the tabs: the filters of the table and the exams' pass mark.
QWidget* TResultsWindow::MakeFilterBar() {
    // The signals are connected last, so the pass mark read from settings and set during
    // construction does not trigger the slot that writes it back.
    auto* bar = new QWidget(this);
    MakeFilterFields(bar);
    MakePassMarkBox(bar);
    LayOutFilterBar(bar);
    ConnectFilterBar();
    return bar;
}

void TResultsWindow::MakeFilterFields(QWidget* bar) {
    auto dateEdit = [bar](const char* name) {
        auto* edit = new QDateEdit(bar);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setDisplayFormat(QString::fromLatin1(kDateFormat));
        edit->setCalendarPopup(true);
        // Starts disabled; ConnectFilterBar enables it while its check box is ticked.
        edit->setEnabled(false);
        return edit;
    };
    FromBox = new QCheckBox(QStringLiteral("С"), bar);
    FromBox->setObjectName(QStringLiteral("FromBox"));
    FromDate = dateEdit("FromDate");
    ToBox = new QCheckBox(QStringLiteral("по"), bar);
    ToBox->setObjectName(QStringLiteral("ToBox"));
    ToDate = dateEdit("ToDate");
    GroupCombo = new QComboBox(bar);
    GroupCombo->setObjectName(QStringLiteral("GroupCombo"));
    GroupCombo->setEditable(true);
    GroupCombo->setMinimumContentsLength(12);
    GroupCombo->lineEdit()->setPlaceholderText(QStringLiteral("все"));
    SurnameEdit = new QLineEdit(bar);
    SurnameEdit->setObjectName(QStringLiteral("SurnameEdit"));
    SurnameEdit->setPlaceholderText(QStringLiteral("начало фамилии"));
    LevelBox = new QComboBox(bar);
    LevelBox->setObjectName(QStringLiteral("LevelBox"));
    // The entries are in index order, so an entry's index is the level it selects and index 0
    // means all levels.
    LevelBox->addItems({QStringLiteral("все"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    KindBox = new QComboBox(bar);
    KindBox->setObjectName(QStringLiteral("KindBox"));
    // Each entry carries the kind it selects.
    KindBox->addItem(QStringLiteral("все"), QVariant::fromValue(TKind::All));
    KindBox->addItem(QStringLiteral("экзамены"), QVariant::fromValue(TKind::Exams));
    KindBox->addItem(QStringLiteral("по темам"), QVariant::fromValue(TKind::Topics));
}

void TResultsWindow::MakePassMarkBox(QWidget* bar) {
    PassMarkBox = new QSpinBox(bar);
    PassMarkBox->setObjectName(QStringLiteral("PassMarkBox"));
    PassMarkBox->setRange(0, MaxPassMark);
    PassMarkBox->setSuffix(QStringLiteral(" из %1").arg(MaxPassMark));
    // A stored value outside 0..MaxPassMark is clamped into that range.
    PassMarkBox->setValue(
        std::clamp(settings_.value(QStringLiteral("passMark"), DefaultPassMark).toInt(), 0, MaxPassMark));
    PassMarkBox->setToolTip(
        QStringLiteral("Сколько правильных ответов из %1 нужно, чтобы сдать экзамен").arg(MaxPassMark));
    // Set directly, because the valueChanged connection does not exist yet.
    Tests->SetPassMark(PassMarkBox->value());
}

void TResultsWindow::LayOutFilterBar(QWidget* bar) {
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto label = [bar](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, bar);
        l->setBuddy(buddy);
        return l;
    };
    row->addWidget(FromBox);
    row->addWidget(FromDate);
    row->addWidget(ToBox);
    row->addWidget(ToDate);
    row->addSpacing(12);
    row->addWidget(label(QStringLiteral("&Группа:"), GroupCombo));
    row->addWidget(GroupCombo);
    row->addWidget(label(QStringLiteral("&Фамилия:"), SurnameEdit));
    row->addWidget(SurnameEdit);
    row->addWidget(label(QStringLiteral("&Уровень:"), LevelBox));
    row->addWidget(LevelBox);
    row->addWidget(label(QStringLiteral("&Тесты:"), KindBox));
    row->addWidget(KindBox);
    row->addStretch(1);
    row->addWidget(label(QStringLiteral("&Проходной балл экзамена:"), PassMarkBox));
    row->addWidget(PassMarkBox);
}

void TResultsWindow::ConnectFilterBar() {
    // Ticking a box enables its date edit, and the toggled signal also reapplies the filter.
    connect(FromBox, &QCheckBox::toggled, FromDate, &QWidget::setEnabled);
    connect(ToBox, &QCheckBox::toggled, ToDate, &QWidget::setEnabled);
    for (QCheckBox* box : {FromBox, ToBox}) connect(box, &QCheckBox::toggled, this, &TResultsWindow::ApplyFilter);
    for (QDateEdit* edit : {FromDate, ToDate})
        connect(edit, &QDateEdit::dateChanged, this, &TResultsWindow::ApplyFilter);
    connect(GroupCombo, &QComboBox::currentTextChanged, this, &TResultsWindow::ApplyFilter);
    connect(SurnameEdit, &QLineEdit::textChanged, this, &TResultsWindow::ApplyFilter);
    for (QComboBox* box : {LevelBox, KindBox})
        connect(box, &QComboBox::currentIndexChanged, this, &TResultsWindow::ApplyFilter);
    // A new mark is saved at once, then recolours the verdicts and recomputes the other tabs,
    // whose verdicts depend on it, and the status line.
    connect(PassMarkBox, &QSpinBox::valueChanged, this, [this](int mark) {
        settings_.setValue(QStringLiteral("passMark"), mark);
        settings_.sync();
        Tests->SetPassMark(mark);
        RefreshStats();
        RefreshStatus();
    });
}

void TResultsWindow::MakeMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
    // The toolbar below reuses these actions, so the shortcuts and menu entries share one action
    // each.
    QAction* open = file->addAction(QStringLiteral("&Открыть папку…"), this, [this] { ChooseFolder(false); });
    open->setShortcut(QKeySequence::Open);
    file->addAction(QStringLiteral("&Добавить папку…"), this, [this] { ChooseFolder(true); });
    QAction* reload = file->addAction(QStringLiteral("Об&новить"), this, &TResultsWindow::Reload);
    reload->setShortcut(Qt::Key_F5);
    file->addAction(QStringLiteral("Папка &банка вопросов…"), this, &TResultsWindow::ChooseBank);
    file->addSeparator();
    QAction* table = file->addAction(QStringLiteral("Сохранить &таблицу в CSV…"), this, [this] { Export(true); });
    QAction* stats = file->addAction(QStringLiteral("Сохранить &статистику в CSV…"), this, [this] { Export(false); });
    QAction* print = file->addAction(QStringLiteral("&Печать…"), this, &TResultsWindow::Print);
    print->setShortcut(QKeySequence::Print);
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("В&ыход"), this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);

    QToolBar* tools = addToolBar(QStringLiteral("Действия"));
    tools->setObjectName(QStringLiteral("Tools"));
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction* action : {open, reload, table, stats, print}) tools->addAction(action);
}

void TResultsWindow::OpenFolders(const QStringList& folders) {
    // Remembered once read: should the reading never end, the next start
    // is not caught by the same folders again.
    settings_.remove(QStringLiteral("folders"));
    settings_.sync();
    // Set before Reload, which reads `folders_`. The settings are written only after Reload
    // returns.
    folders_ = folders;
    Reload();
    settings_.setValue(QStringLiteral("folders"), folders_);
    settings_.sync();
}

void TResultsWindow::Reload() {
    // Restored at the end of Reload.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<std::string> folders;
    for (const QString& folder : folders_) folders.push_back(S(folder));
    TLoadResult loaded = ReadFolders(folders);
    // Must run before the tests are moved into the model below, because it reads them.
    NowPage->SetFolders(NowFolders(folders, loaded.Tests));
    loadStatus_ = Q(StatusLine(loaded));
    // The unreadable folders that were given come first, followed by the files that could not be
    // read.
    std::vector<std::string> unreadable = loaded.UnreadableGiven;
    unreadable.insert(unreadable.end(), loaded.Unreadable.begin(), loaded.Unreadable.end());
    loadDetails_ = Listed(QStringLiteral("Пропущены:"), loaded.Skipped) +
                   Listed(QStringLiteral("Не удалось прочитать:"), unreadable);
    // The bank folder found while reading is kept; it is used when no bank folder has been chosen,
    // and offered as the start of ChooseBank's dialog.
    foundBank_ = Q(loaded.BankDir);

    // The date limits start at the first and the last test.
    if (!loaded.Tests.empty()) {
        // Signals are blocked while the dates are set, so the filter is not applied over the old
        // tests. The filter is applied once at SetFilter below.
        for (QDateEdit* edit : {FromDate, ToDate}) edit->blockSignals(true);
        FromDate->setDate(QDate::fromString(Q(loaded.Tests.front().Date), QString::fromLatin1(kDateFormat)));
        ToDate->setDate(QDate::fromString(Q(loaded.Tests.back().Date), QString::fromLatin1(kDateFormat)));
        for (QDateEdit* edit : {FromDate, ToDate}) edit->blockSignals(false);
    }
    // As the groups tab lists them: "Группа 2" before "Группа 10".
    std::set<std::string, decltype(&NaturalLess)> groups(&NaturalLess);
    for (const TTestRecord& test : loaded.Tests) groups.insert(test.Group);
    // The text typed before the reload is restored after the list is rebuilt. The empty first
    // entry means all groups.
    const QString group = GroupCombo->currentText();
    GroupCombo->blockSignals(true);
    GroupCombo->clear();
    GroupCombo->addItem(QString());
    for (const std::string& g : groups) GroupCombo->addItem(Q(g));
    GroupCombo->setEditText(group);
    GroupCombo->blockSignals(false);

    const QString chosen = settings_.value(QStringLiteral("bankDir")).toString();
    // A bank folder chosen by the user overrides the one found among the results.
    const QString bankDir = chosen.isEmpty() ? foundBank_ : chosen;
    // A new bank, not the old one changed: a worker may still be reading it.
    auto bank = std::make_shared<TBank>();
    if (!bankDir.isEmpty()) {
        try {
            bank->Load(S(bankDir));
        } catch (const EInOutError&) {
            *bank = TBank();
        }
    }
    // The old bank lives on as long as a worker request still holds its shared pointer.
    bank_ = std::move(bank);
    Tests->SetFilter(CurrentFilter());  // before the tests: one pass over them
    Tests->SetTests(std::move(loaded.Tests));
    // Measured on the first thousand rows at most (the header's precision).
    TestsView->resizeColumnsToContents();
    // Runs after SetTests because it reads the model's tests and shown rows.
    RefreshStats();
    RefreshStatus();
    QApplication::restoreOverrideCursor();
}

TFilter TResultsWindow::CurrentFilter() const {
    TFilter filter;
    // A date limit is set only while its box is ticked; otherwise that field keeps TFilter's
    // default.
    if (FromBox->isChecked()) filter.From = S(FromDate->date().toString(QString::fromLatin1(kDateFormat)));
    if (ToBox->isChecked()) filter.To = S(ToDate->date().toString(QString::fromLatin1(kDateFormat)));
    filter.Group = S(GroupCombo->currentText().trimmed());
    filter.Surname = S(SurnameEdit->text().trimmed());
    filter.Level = LevelBox->currentIndex();  // the entries after "все" are the levels 1..3
    // Reads the TKind stored with each entry in MakeFilterFields.
    filter.Kind = KindBox->currentData().value<TKind>();
    return filter;
}

void TResultsWindow::ApplyFilter() {
    // The filter always goes through the model, then the figures and the status line follow it.
    Tests->SetFilter(CurrentFilter());
    RefreshStats();
    RefreshStatus();
}

// An empty bank is passed to the figure code as null.
const TBank* TResultsWindow::BankOrNull() const { return bank_->Empty() ? nullptr : bank_.get(); }

// The figures of every tab but the table, of the tests shown: made here for
// a small folder, by the worker for a large one (they follow when made).
void TResultsWindow::RefreshStats() {
    // Each request gets a new generation, so figures made for an earlier filter, tests or mark no
    // longer match `generation_`.
    ++generation_;
    if (Tests->Tests().size() < backgroundFrom_) {
        // ShowFigures marks this generation as shown, so a TakeFigures call after it returns at
        // once.
        ShowFigures(ShownFigures(Tests->Tests(), Tests->Shown(), BankOrNull(), Tests->PassMark()));
        return;
    }
    // The tests go as a shared pointer, so the worker can still read them after SetTests replaces
    // the model's vector. The bank is passed as null when it is empty, as BankOrNull does.
    worker_->Request(
        {generation_, Tests->SharedTests(), Tests->Shown(), bank_->Empty() ? nullptr : bank_, Tests->PassMark()});
}

void TResultsWindow::TakeFigures(bool wait) {
    // Already showing the current generation, so it returns without asking the worker.
    if (shownGeneration_ == generation_) return;
    // The posted callback passes false; dialogs, prints and exports pass true, so they may wait
    // for the worker and then read the figures of the current filter.
    if (const std::shared_ptr<TShownFigures> figures = worker_->Take(generation_, wait))
        ShowFigures(std::move(*figures));
}

void TResultsWindow::ShowFigures(TShownFigures figures) {
    shownGeneration_ = generation_;
    // Keeps the vector the figures were made from alive. The trainees model and the trainee dialog
    // read it through this pointer, even after SetTests replaces the model's vector.
    figuresTests_ = Tests->SharedTests();
    ShowStats(std::move(figures.Questions), figures.Partial);
    ShowItems(std::move(figures.Items));
    ShowPeople(std::move(figures.Trainees), std::move(figures.Groups));
}

// The question statistics, their note and their chart shown together: the
// three must always show the same rows.
void TResultsWindow::ShowStats(std::vector<TQuestionStat> questions, int partial) {
    Stats->SetStats(std::move(questions));
    // New rows arrive hardest first, so any earlier sort indicator would be wrong.
    StatsView->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    StatsView->resizeColumnsToContents();
    StatsNote->setText(
        partial == 0
            ? QStringLiteral("Вопросы показанных тестов, самые трудные сверху. Двойной щелчок — текст вопроса.")
            : QStringLiteral("Вопросы показанных тестов, самые трудные сверху. Двойной щелчок — текст вопроса. "
                             "У %1 из них известны только неправильные вопросы (экзамен без файла отчета или "
                             "тест по теме без банка вопросов): «Задано» учитывает для них только эти вопросы.")
                  .arg(partial));
    // The table as wide as its columns, the chart the rest.
    if (auto* split = qobject_cast<QSplitter*>(StatsView->parentWidget())) {
        // The width the table needs is two frames, a vertical scroll bar and every column. The
        // splitter is only ever widened, and the chart keeps at least 200 pixels: sizes {300, 900}
        // with a width of 380 become {380, 820}.
        int width = 2 * StatsView->frameWidth() + StatsView->verticalScrollBar()->sizeHint().width();
        for (int c = 0; c < Stats->columnCount(); ++c) width += StatsView->columnWidth(c);
        const QList<int> sizes = split->sizes();
        if (sizes.size() == 2 && sizes[0] < width)
            split->setSizes({width, std::max(sizes[1] - (width - sizes[0]), 200)});
    }

    // The hardest questions, the hardest on top.
    auto* chart = new QChart();
    chart->setTitle(QStringLiteral("Самые трудные вопросы"));
    const auto& stats = Stats->Stats();
    // At most kChartQuestions bars, fewer when there are fewer questions.
    const int bars = std::min<int>(kChartQuestions, static_cast<int>(stats.size()));
    auto* wrong = new QBarSet(QStringLiteral("Неправильно"));
    auto* asked = new QBarSet(QStringLiteral("Задано"));
    wrong->setColor(QColor(200, 40, 40));
    asked->setColor(QColor(120, 150, 200));
    QStringList codes;
    // Starts at 1, so an empty chart still gets a 0..1 axis with step 1.
    int most = 1;
    // Rows are appended from the last shown up to the first, so the hardest row becomes the last
    // category and is drawn on top.
    for (int i = bars - 1; i >= 0; --i) {
        const TQuestionStat& s = stats[static_cast<std::size_t>(i)];
        codes << Q(s.Code);
        *wrong << s.Wrong;
        *asked << s.Asked;
        most = std::max(most, s.Asked);
    }
    auto* series = new QHorizontalBarSeries();
    series->append(asked);
    series->append(wrong);
    chart->addSeries(series);
    auto* axisY = new QBarCategoryAxis();
    axisY->append(codes);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    const int step = AxisStep(most);
    // Rounds `most` up to a whole step. For example, with most 37 and step 5 the top is 40, giving
    // 9 ticks: 0, 5, …, 40.
    const int top = (most + step - 1) / step * step;
    auto* axisX = new QValueAxis();
    axisX->setRange(0, top);
    axisX->setLabelFormat(QStringLiteral("%d"));
    axisX->setTickCount(top / step + 1);
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // The view releases the previous chart to the caller when a new one is set, so the old chart
    // is deleted here.
    QChart* old = ChartView->chart();
    ChartView->setChart(chart);
    delete old;
}

// ---- The analysis of the answers ----------------------------------------------

QWidget* TResultsWindow::MakeItemsPage() {
    // The table needs the width of its eleven columns: the chart goes under it.
    const TChartPage page = MakeChartPage(Tabs, Items, Qt::Vertical, QStringLiteral("ItemsNote"),
                                          QStringLiteral("ItemsView"), QStringLiteral("FacilityChart"));
    ItemsNote = page.Note;
    ItemsView = page.Table;
    FacilityChart = page.Chart;
    // A double click on a row opens that question's dialog with its options.
    connect(ItemsView, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) ShowItem(index.row());
    });
    // Keeps the chart readable when the splitter gives the table most of the height.
    FacilityChart->setMinimumHeight(300);
    page.Split->setStretchFactor(0, 1);
    page.Split->setStretchFactor(1, 1);
    return page.Page;
}

QWidget* TResultsWindow::MakeTraineesPage() {
    TraineesView = MakeTable(TraineesTable, Tabs);
    TraineesView->setObjectName(QStringLiteral("TraineesView"));
    connect(TraineesView, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) ShowTrainee(index.row());
    });
    return TraineesView;
}

QWidget* TResultsWindow::MakeGroupsPage() {
    auto* page = new QWidget(Tabs);
    auto* layout = new QVBoxLayout(page);
    GroupsView = MakeTable(GroupsTable, page);
    GroupsView->setObjectName(QStringLiteral("GroupsView"));
    // Only one group can be chosen, and the sheet buttons act on it.
    GroupsView->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(GroupsView, 1);
    auto* buttons = new QHBoxLayout();
    SheetButton = new QPushButton(QStringLiteral("&Ведомость…"), page);
    SheetButton->setObjectName(QStringLiteral("SheetButton"));
    SheetButton->setToolTip(QStringLiteral("Напечатать ведомость выбранной группы: последний экзамен каждого"));
    SheetPdfButton = new QPushButton(QStringLiteral("Ведомость в &PDF…"), page);
    SheetPdfButton->setObjectName(QStringLiteral("SheetPdfButton"));
    connect(SheetButton, &QPushButton::clicked, this, &TResultsWindow::PrintSheet);
    connect(SheetPdfButton, &QPushButton::clicked, this, &TResultsWindow::SaveSheetPdf);
    buttons->addWidget(new QLabel(QStringLiteral("Выберите группу:"), page));
    buttons->addWidget(SheetButton);
    buttons->addWidget(SheetPdfButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return page;
}

void TResultsWindow::ShowItems(TItemAnalysis analysis) {
    // The chart is drawn before SetRows moves the items away.
    RefreshItemChart(analysis.Items);
    Items->SetRows(std::move(analysis.Items));
    // The sort indicator is cleared because the rows arrive in their own order.
    ItemsView->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    ItemsView->resizeColumnsToContents();
    QString note = QStringLiteral(
                       "Вопросы по ответам показанных тестов (тестов с ответами: %1), самые трудные сверху. "
                       "Легкость — доля правильных ответов, различение — насколько вопрос отделяет сильных от "
                       "слабых. Двойной щелчок — вопрос и его варианты.")
                       .arg(analysis.TestsWithAnswers);
    // The same words as the command line's.
    if (const std::string left = WithoutAnswersLine(analysis); !left.empty()) note += QLatin1Char(' ') + Q(left);
    ItemsNote->setText(note);
}

// The trainees and groups, whose verdicts follow the pass mark too.
void TResultsWindow::ShowPeople(std::vector<TTraineeSummary> trainees, std::vector<TGroupSummary> groups) {
    GroupsTable->SetRows(std::move(groups));
    // Passed a raw pointer into `figuresTests_`, which ShowFigures keeps alive.
    TraineesTable->SetTrainees(figuresTests_.get(), std::move(trainees), Tests->PassMark());
    TraineesView->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    TraineesView->resizeColumnsToContents();
    GroupsView->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    GroupsView->resizeColumnsToContents();
    // The sheet buttons are disabled while no group is listed.
    const bool any = GroupsTable->rowCount() > 0;
    SheetButton->setEnabled(any);
    SheetPdfButton->setEnabled(any);
}

// The questions of lowest facility, the hardest on top.
void TResultsWindow::RefreshItemChart(const std::vector<TItemStat>& items) {
    std::vector<const TItemStat*> hardest;
    // Questions never asked have no facility to chart and are left out.
    for (const TItemStat& item : items)
        if (item.Asked > 0) hardest.push_back(&item);
    // Of equal facility, the more often asked first: their figure says more.
    std::stable_sort(hardest.begin(), hardest.end(), [](const TItemStat* a, const TItemStat* b) {
        // Lowest facility first. Ties go to the more asked question, and stability keeps the rest
        // in their order.
        return a->Facility != b->Facility ? a->Facility < b->Facility : a->Asked > b->Asked;
    });
    // Keeps the kItemChartQuestions hardest questions.
    if (hardest.size() > static_cast<std::size_t>(kItemChartQuestions)) hardest.resize(kItemChartQuestions);
    auto* chart = new QChart();
    chart->setTitle(QStringLiteral("Самые трудные вопросы: легкость (доля правильных ответов)"));
    auto* facility = new QBarSet(QStringLiteral("Легкость"));
    facility->setColor(QColor(200, 120, 40));
    QStringList codes;
    // Appended in reverse, so the hardest bar is on top. Each label reads like «code (3 из 12)»:
    // right answers out of asked.
    for (auto it = hardest.rbegin(); it != hardest.rend(); ++it) {
        codes << QStringLiteral("%1 (%2 из %3)").arg(Q((*it)->Code)).arg((*it)->Right).arg((*it)->Asked);
        *facility << (*it)->Facility;
    }
    auto* series = new QHorizontalBarSeries();
    series->append(facility);

    chart->addSeries(series);
    auto* axisY = new QBarCategoryAxis();
    axisY->append(codes);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    auto* axisX = new QValueAxis();
    // Facility is a share from 0 to 1; six ticks put a label every 0.2.
    axisX->setRange(0, 1);
    axisX->setTickCount(6);
    axisX->setLabelFormat(QStringLiteral("%.1f"));
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    chart->legend()->hide();
    QChart* old = FacilityChart->chart();
    FacilityChart->setChart(chart);
    delete old;
}

QDialog* TResultsWindow::ShowItem(int row) {
    // Brings in the current figures first, so the row is looked up in the same table the user
    // sees; the bounds check covers a table that changed meanwhile.
    TakeFigures(true);
    if (row < 0 || row >= Items->rowCount()) return nullptr;
    QDialog* dialog = MakeItemDialog(Items->Items()[static_cast<std::size_t>(row)], *bank_, this);
    dialog->show();
    return dialog;
}

QDialog* TResultsWindow::ShowTrainee(int row) {
    TakeFigures(true);
    if (row < 0 || row >= TraineesTable->rowCount()) return nullptr;
    // The dialog reads the tests the trainee figures were made from, not the model's possibly
    // newer vector.
    QDialog* dialog = MakeTraineeDialog(*figuresTests_, TraineesTable->Trainees()[static_cast<std::size_t>(row)],
                                        Tests->PassMark(), this);
    dialog->show();
    return dialog;
}

// Returns an empty sheet for a row out of range. The sheet is made from the shown tests, so it
// follows the filter.
TRecordSheet TResultsWindow::RecordSheet(int row) {
    TakeFigures(true);
    if (row < 0 || row >= GroupsTable->rowCount()) return {};
    return MakeRecordSheet(Tests->Tests(), Tests->Shown(), GroupsTable->Groups()[static_cast<std::size_t>(row)].Group,
                           Tests->PassMark());
}

// The group chosen in the table, or the only one.
int TResultsWindow::CurrentGroupRow() const {
    const QModelIndex current = GroupsView->currentIndex();
    if (current.isValid()) return current.row();
    // With no current row, a single listed group is taken; otherwise -1 makes the callers ask the
    // user to choose.
    return GroupsTable->rowCount() == 1 ? 0 : -1;
}

void TResultsWindow::PrintSheet() {
    const int row = CurrentGroupRow();
    if (row < 0) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("Выберите группу в таблице."));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Portrait);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Печать ведомости"));
    // The sheet is built only once the dialog is accepted.
    if (dialog.exec() == QDialog::Accepted) PrintRecordSheet(RecordSheet(row), centre_, printer);
}

void TResultsWindow::SaveSheetPdf() {
    const int row = CurrentGroupRow();
    if (row < 0) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("Выберите группу в таблице."));
        return;
    }
    const TRecordSheet sheet = RecordSheet(row);
    QString name = QStringLiteral("Ведомость %1.pdf").arg(Q(sheet.Group));
    // Characters that file names cannot hold become underscores, so group «A/B» proposes
    // «Ведомость A_B.pdf».
    name.replace(QRegularExpression(QStringLiteral(R"([/\\:*?"<>|])")), QStringLiteral("_"));
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить ведомость"), name, QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty()) return;
    const QString failure = WriteRecordSheetPdf(sheet, centre_, path);
    // WriteRecordSheetPdf returns an empty string on success, or the text shown to the user on
    // failure.
    if (!failure.isEmpty()) QMessageBox::warning(this, windowTitle(), failure);
}

void TResultsWindow::RefreshStatus() {
    if (folders_.isEmpty()) {
        StatusLabel->setText(QStringLiteral("Откройте папку с результатами: «Файл» → «Открыть папку…»."));
        StatusLabel->setToolTip({});
        setWindowTitle(kProgramName);
        return;
    }
    // The load summary is followed by the number of tests shown after filtering.
    QString text = loadStatus_ + QStringLiteral(" Показано: %1.").arg(Tests->rowCount());
    if (bank_->Empty()) text += QStringLiteral(" Банк вопросов не найден.");
    StatusLabel->setText(text);
    // The tip lists the skipped and unreadable files gathered in Reload.
    StatusLabel->setToolTip(loadDetails_.trimmed());
    // Ending with the program's name, the title gets nothing more from Qt,
    // which otherwise adds the application's display name after it.
    setWindowTitle(folders_.join(QStringLiteral(", ")) + QStringLiteral(" — ") + kProgramName);
}

QString TResultsWindow::QuestionText(const std::string& code) const {
    // A null result means the code is not in the bank or the bank is empty; the two cases get
    // different messages.
    const TBankQuestion* q = bank_->Find(code);
    if (!q) {
        return bank_->Empty() ? QStringLiteral(
                                    "Банк вопросов не найден: укажите его папку («Файл» → «Папка банка "
                                    "вопросов…»).")
                              : QStringLiteral("Вопроса %1 нет в банке «%2».").arg(Q(code), Q(bank_->Folder()));
    }
    QString text = QStringLiteral("Вопрос %1\n\n%2\n").arg(Q(q->Code), Q(q->Text));
    // Options are listed only for a question with HasEntry, numbered from 1.
    for (std::size_t k = 0; q->HasEntry && k < q->Options.size(); ++k)
        text += QStringLiteral("\n%1) %2").arg(k + 1).arg(Q(q->Options[k]));
    if (!q->Correct.empty()) text += QStringLiteral("\n\nПравильный ответ: ") + Q(q->Correct);
    return text;
}

void TResultsWindow::ShowQuestion(const QModelIndex& index) {
    if (!index.isValid()) return;
    // The row indexes the model's rows directly; the view's sort reorders those rows in the model
    // itself.
    const TQuestionStat& s = Stats->Stats()[static_cast<std::size_t>(index.row())];
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Вопрос ") + Q(s.Code), QuestionText(s.Code),
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("QuestionBox"));
    // Modeless and deleted on close, so several questions can stay open at once.
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

void TResultsWindow::ChooseFolder(bool add) {
    const QString folder = QFileDialog::getExistingDirectory(
        this, add ? QStringLiteral("Добавить папку с результатами") : QStringLiteral("Открыть папку с результатами"),
        folders_.isEmpty() ? QString() : folders_.back());
    if (folder.isEmpty()) return;
    // Adding keeps the open folders, opening replaces them, and a folder already listed is not
    // added twice.
    QStringList folders = add ? folders_ : QStringList();
    if (!folders.contains(folder)) folders << folder;
    OpenFolders(folders);
}

void TResultsWindow::SetBankFolder(const QString& folder) {
    settings_.setValue(QStringLiteral("bankDir"), folder);
    settings_.sync();
    // Reload reads the saved setting back and loads the bank from it.
    Reload();
}

void TResultsWindow::ChooseBank() {
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Папка банка вопросов (Question.txt)"), foundBank_);
    if (!folder.isEmpty()) SetBankFolder(folder);
}

QString TResultsWindow::SaveTableCsv(const QString& path) {
    // The CSV follows the shown rows and the current pass mark. WriteWhole returns 0 on success;
    // otherwise its code becomes a readable reason.
    const int err = WriteWhole(S(path), TableCsv(Tests->Tests(), Tests->Shown(), Tests->PassMark()));
    return err == 0 ? QString() : Q(Utf8FromCp1251(PlainReason(err)));
}

QString TResultsWindow::SaveStatsCsv(const QString& path) {
    // The statistics may still be coming from the worker, so they are brought in before writing.
    TakeFigures(true);
    const int err = WriteWhole(S(path), StatsCsv(Stats->Stats()));
    return err == 0 ? QString() : Q(Utf8FromCp1251(PlainReason(err)));
}

void TResultsWindow::Export(bool table) {
    const QString path = QFileDialog::getSaveFileName(
        this, table ? QStringLiteral("Сохранить таблицу") : QStringLiteral("Сохранить статистику"),
        table ? QStringLiteral("Результаты.csv") : QStringLiteral("Вопросы.csv"), QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty()) return;
    const QString failure = ExportTo(table, path);
    if (!failure.isEmpty()) QMessageBox::warning(this, windowTitle(), failure);
}

QString TResultsWindow::ExportTo(bool table, const QString& path) {
    // The same refusal as the command line's: a file read, or a name the
    // next reading would take for results.
    std::vector<std::string> folders;
    for (const QString& folder : folders_) folders.push_back(S(folder));
    // A non-empty conflict stops the export before anything is written.
    if (const std::string conflict = OutputConflict(S(path), folders, S(foundBank_)); !conflict.empty())
        return Q(conflict) + QLatin1Char('.');
    const QString failure = table ? SaveTableCsv(path) : SaveStatsCsv(path);
    // An empty string means success; the caller shows any other text as a warning.
    return failure.isEmpty() ? QString() : QStringLiteral("Не удалось записать «%1»: %2.").arg(path, failure);
}

QString TResultsWindow::PrintHtml() const {
    // The open tab's table, its name in the heading and its note.
    struct TPrinted {
        const QAbstractItemModel* Model;
        QString Title;
        const QLabel* Note;
    };
    const std::array<TPrinted, 5> printed = {{{Tests, QStringLiteral("тесты"), nullptr},
                                              {Stats, QStringLiteral("вопросы"), StatsNote},
                                              {Items, QStringLiteral("анализ вопросов"), ItemsNote},
                                              {TraineesTable, QStringLiteral("обучаемые"), nullptr},
                                              {GroupsTable, QStringLiteral("группы"), nullptr}}};
    // The clamp keeps the tab index within the five printed entries.
    const TPrinted& tab = printed[static_cast<std::size_t>(std::clamp(Tabs->currentIndex(), 0, 4))];
    QString html = QStringLiteral("<h3>Результаты ГМССБ — %1</h3>").arg(tab.Title);
    // Every value taken from the data is escaped before it goes into the HTML.
    html += "<p>" + Q(DescribeFilter(CurrentFilter(), Tests->PassMark())).toHtmlEscaped() + "<br>" +
            QStringLiteral("Показано тестов: %1. Папки: %2. Напечатано: %3.")
                .arg(Tests->rowCount())
                .arg(folders_.join(QStringLiteral(", ")).toHtmlEscaped(),
                     QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))) +
            "</p>";
    if (tab.Note) html += "<p>" + tab.Note->text().toHtmlEscaped() + "</p>";
    const QAbstractItemModel* model = tab.Model;
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\"><tr>");
    for (int c = 0; c < model->columnCount(); ++c)
        html += "<th>" + model->headerData(c, Qt::Horizontal).toString().toHtmlEscaped() + "</th>";
    html += "</tr>";
    for (int r = 0; r < model->rowCount(); ++r) {
        html += "<tr>";
        for (int c = 0; c < model->columnCount(); ++c) {
            const QModelIndex index = model->index(r, c);
            // A cell is right-aligned when its model says so, as the number columns do.
            const bool right = model->data(index, Qt::TextAlignmentRole).toInt() & Qt::AlignRight;
            html += (right ? "<td align=\"right\">" : "<td>") + model->data(index).toString().toHtmlEscaped() + "</td>";
        }
        html += "</tr>";
    }
    return html + "</table>";
}

void TResultsWindow::PrintTo(QPrinter& printer) {
    // Brings in the current figures first, so the printed tab matches the filter.
    TakeFigures(true);
    QTextDocument document;
    QFont font = document.defaultFont();
    // An 8-point font lets the wide tables fit on the page.
    font.setPointSize(8);
    document.setDefaultFont(font);
    document.setHtml(PrintHtml());
    document.print(&printer);
}

void TResultsWindow::Print() {
    QPrinter printer(QPrinter::HighResolution);
    // Landscape for the tables; the group sheet in PrintSheet prints in portrait.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Печать"));
    if (dialog.exec() == QDialog::Accepted) PrintTo(printer);
}

}  // namespace gmdss::results
