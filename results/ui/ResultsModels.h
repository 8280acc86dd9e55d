#pragma once
// The window's two tables as models over the plain library's records: the
// views draw only the rows in sight, so a hundred thousand tests stay
// quick to scroll and sort.
#include <QAbstractTableModel>
#include <QVariant>
#include <memory>
#include <vector>

#include "Records.h"

namespace gmdss::results {

// The colour of a verdict's text: green passed, red failed, brown
// interrupted; none for a topic test's.
QVariant VerdictBrush(TVerdict verdict);

class TTestsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum TColumn {
        Date,
        Time,
        Surname,
        FirstName,
        Patronymic,
        Group,
        Level,
        Test,
        Questions,
        Right,
        Wrong,
        PercentColumn,
        VerdictColumn,
        Station,
        BankColumn,
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;

    void SetTests(std::vector<TTestRecord> tests);
    void SetFilter(const TFilter& filter);
    void SetPassMark(int passMark);
    const std::vector<TTestRecord>& Tests() const { return *tests_; }
    // The same, to be kept while read elsewhere: SetTests makes a new one.
    std::shared_ptr<const std::vector<TTestRecord>> SharedTests() const { return tests_; }
    // The shown tests, indices into Tests(), in the order of the view.
    const std::vector<std::size_t>& Shown() const { return shown_; }
    int PassMark() const { return passMark_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void Refill();
    void SortShown();

    std::shared_ptr<const std::vector<TTestRecord>> tests_ = std::make_shared<const std::vector<TTestRecord>>();
    std::vector<std::size_t> shown_;
    TFilter filter_;
    int passMark_ = DefaultPassMark;
    int sortColumn_ = -1;  // -1: by date and time, as read
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

class TStatsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum TColumn { Code, Asked, WrongCount, Share, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // Hardest first, as QuestionStats orders them.
    void SetStats(std::vector<TQuestionStat> stats);
    const std::vector<TQuestionStat>& Stats() const { return stats_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    std::vector<TQuestionStat> stats_;
};

}  // namespace gmdss::results
