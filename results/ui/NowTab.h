#pragma once
// The tab «Сейчас» of gmdss-results: the stations testing now, read from
// their status files (Now.h) every few seconds while the tab is shown, on
// a thread of its own, so that a slow or hostile share never holds the
// window up. A station whose file is stale (the station crashed or was
// switched off) shows «не завершен» until the instructor removes its file
// with «Убрать».
#include <QWidget>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Now.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

namespace gmdss::results {

class TNowTab : public QWidget {
    Q_OBJECT

public:
    static constexpr int RefreshMilliseconds = 3000;

    // `clock` must outlive the tab.
    explicit TNowTab(QWidget* parent = nullptr, IStatusClock& clock = SystemStatusClock());
    // Waits for the reading under way (bounded: a status file is small).
    ~TNowTab() override;

    // The «Сейчас» folders to read (NowFolders); read at once.
    void SetFolders(std::vector<std::string> folders);
    // Reads the folders again, off the window's thread.
    void Refresh();
    // Waits, `milliseconds` at most, for the reading asked for and shows
    // it; whether it is shown.
    bool WaitShown(int milliseconds);
    const TNowList& List() const { return list_; }
    // «Убрать» on the list's `row`: asks, then removes the stale file.
    void ClearRow(int row);
    // Asks the question before a file is removed; a test answers it.
    std::function<bool(QWidget* parent, const QString& text)> Confirm;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    using TJob = std::function<TNowList()>;
    void Post(TJob job);
    void Run();
    void Show(TNowList list);
    void UpdateButton();

    IStatusClock& clock_;
    std::vector<std::string> folders_;
    TNowList list_;
    QTableWidget* View;
    QLabel* Note;
    QPushButton* ClearButton;
    QTimer* Timer;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<TJob> waiting_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;  // last: started once the rest is there
};

}  // namespace gmdss::results
