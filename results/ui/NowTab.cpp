/*
 * Shows the workstations' current tests, read on a worker thread so the tab stays responsive.
 * Refresh and ClearRow post a job: either reading the status files under folders_, or removing a
 * stale file and then reading. A newer job replaces one not yet started. Run executes the job and
 * sends the TNowList through the event loop to Show, which fills the table, keeps the chosen file
 * selected and enables "Убрать" only on stale rows. The timer refreshes only while the tab is
 * visible.
 */
#include "NowTab.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>

namespace gmdss::results {

namespace {

QString Q(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

bool AskYesNo(QWidget* parent, const QString& text) {
    return QMessageBox::question(parent, QStringLiteral("Убрать"), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace

TNowTab::TNowTab(QWidget* parent, IStatusClock& clock)
    : QWidget(parent), Confirm(AskYesNo), clock_(clock), thread_([this] { Run(); }) {
    setObjectName(QStringLiteral("NowTab"));
    auto* layout = new QVBoxLayout(this);
    // One column per entry of NowColumns, which also supplies the header texts.
    View = new QTableWidget(0, static_cast<int>(NowColumns().size()), this);
    View->setObjectName(QStringLiteral("NowView"));
    QStringList headers;
    for (const std::string& column : NowColumns()) headers << Q(column);
    View->setHorizontalHeaderLabels(headers);
    View->setEditTriggers(QAbstractItemView::NoEditTriggers);
    View->setSelectionBehavior(QAbstractItemView::SelectRows);
    View->setSelectionMode(QAbstractItemView::SingleSelection);
    View->verticalHeader()->hide();
    View->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(View, 1);
    auto* bar = new QHBoxLayout;
    Note = new QLabel(this);
    Note->setObjectName(QStringLiteral("NowNote"));
    Note->setWordWrap(true);
    Note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bar->addWidget(Note, 1);
    ClearButton = new QPushButton(QStringLiteral("Убрать"), this);
    ClearButton->setObjectName(QStringLiteral("ClearButton"));
    ClearButton->setToolTip(QStringLiteral("Убрать запись рабочего места, тест на котором не завершен"));
    ClearButton->setEnabled(false);
    bar->addWidget(ClearButton);
    layout->addLayout(bar);
    // With no row selected, currentRow is -1, and ClearRow ignores that.
    connect(ClearButton, &QPushButton::clicked, this, [this] { ClearRow(View->currentRow()); });
    connect(View, &QTableWidget::currentCellChanged, this, [this] { UpdateButton(); });
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("NowTimer"));
    // Started and stopped by showEvent and hideEvent, not here.
    Timer->setInterval(RefreshMilliseconds);
    connect(Timer, &QTimer::timeout, this, &TNowTab::Refresh);
}

TNowTab::~TNowTab() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
        waiting_.reset();
    }
    changed_.notify_all();
    thread_.join();
}

void TNowTab::SetFolders(std::vector<std::string> folders) {
    folders_ = std::move(folders);
    Refresh();
}

void TNowTab::Refresh() {
    // The time is taken here, and folders_ is copied into the job, so the worker never reads the
    // tab's members.
    const TStatusTime now = clock_.Now();
    Post([folders = folders_, now] { return ReadNow(folders, now); });
}

void TNowTab::ClearRow(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= list_.Entries.size()) return;
    // A copy: a refresh may replace the list while the question is open.
    const TNowEntry entry = list_.Entries[static_cast<std::size_t>(row)];
    // Only stale entries may be removed; the button state already follows the same rule.
    if (!entry.Stale) return;
    const std::vector<std::string> fields = NowFields(entry);
    const QString text = QStringLiteral(
                             "Тест на рабочем месте «%1» (%2) не завершен: программа закрыта или компьютер "
                             "выключен. Убрать его запись?\n\n%3")
                             .arg(Q(fields[0]), Q(fields[1]), Q(entry.File));
    if (!Confirm(this, text)) return;
    const TStatusTime now = clock_.Now();
    // Removes the file and then reads again, so the table shows it gone. A failure (err not 0)
    // goes first in Skipped, so it leads the note's tooltip.
    Post([file = entry.File, folders = folders_, now] {
        const int err = ClearStale(file, now);
        TNowList list = ReadNow(folders, now);
        if (err != 0) list.Skipped.insert(list.Skipped.begin(), "«" + file + "»: не убран: " + StatusFailure(err));
        return list;
    });
}

void TNowTab::Post(TJob job) {
    {
        const std::lock_guard lock(mutex_);
        // Replaces any job not yet started, so only the latest runs. For example, two timer ticks
        // during a slow read lead to just one more read.
        waiting_ = std::move(job);
    }
    changed_.notify_all();
}

void TNowTab::Run() {
    for (;;) {
        TJob job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stop_ || waiting_; });
            if (stop_) return;
            job = std::move(*waiting_);
            waiting_.reset();
            // busy_ is set under the same lock as taking the job, so WaitShown never sees both
            // flags idle while a job is between them.
            busy_ = true;
        }
        TNowList list = job();
        // Delivered through the event loop; dropped when the tab has gone.
        QMetaObject::invokeMethod(
            this, [this, list = std::move(list)]() mutable { Show(std::move(list)); }, Qt::QueuedConnection);
        {
            const std::lock_guard lock(mutex_);
            // Cleared only after the result is posted, so once WaitShown sees idle, the result is
            // already queued.
            busy_ = false;
        }
        changed_.notify_all();
    }
}

bool TNowTab::WaitShown(int milliseconds) {
    std::unique_lock lock(mutex_);
    // Returns false when the worker was still busy or had a job waiting when the time ran out.
    const bool idle =
        changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return !busy_ && !waiting_; });
    lock.unlock();
    // Runs the queued Show calls for this object now, so the table is filled when WaitShown
    // returns.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    return idle;
}

void TNowTab::Show(TNowList list) {
    // The row chosen stays chosen while its file is listed.
    const int current = View->currentRow();
    const std::string chosen = current >= 0 && static_cast<std::size_t>(current) < list_.Entries.size()
                                   ? list_.Entries[static_cast<std::size_t>(current)].File
                                   : "";
    list_ = std::move(list);
    View->setRowCount(static_cast<int>(list_.Entries.size()));
    int chosenRow = -1;
    for (std::size_t r = 0; r < list_.Entries.size(); ++r) {
        const TNowEntry& entry = list_.Entries[r];
        const std::vector<std::string> fields = NowFields(entry);
        for (std::size_t c = 0; c < fields.size(); ++c) {
            auto* item = new QTableWidgetItem(Q(fields[c]));
            // Stale entries get a light red background in every cell.
            if (entry.Stale) item->setBackground(QColor(255, 224, 224));
            View->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
        if (entry.File == chosen) chosenRow = static_cast<int>(r);
    }
    if (chosenRow >= 0) View->selectRow(chosenRow);
    View->resizeColumnsToContents();
    Note->setText(Q(NowNotice(list_)));
    // The whole list under the line, as far as a tooltip goes.
    QStringList all;
    for (const std::string& line : list_.Skipped) all << Q(line);
    // At most the first 50 skipped lines go into the tooltip.
    Note->setToolTip(all.mid(0, 50).join(QLatin1Char('\n')));
    UpdateButton();
}

void TNowTab::UpdateButton() {
    const int row = View->currentRow();
    // Enabled only for a selected row within the list whose entry is stale.
    ClearButton->setEnabled(row >= 0 && static_cast<std::size_t>(row) < list_.Entries.size() &&
                            list_.Entries[static_cast<std::size_t>(row)].Stale);
}

void TNowTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Reads at once on show, then every RefreshMilliseconds until hidden.
    Refresh();
    Timer->start();
}

void TNowTab::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Stopping the timer does not cancel a job already posted, whose result still arrives.
    Timer->stop();
}

}  // namespace gmdss::results
