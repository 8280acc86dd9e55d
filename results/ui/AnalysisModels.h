#pragma once
// The tables of the answers' analysis: how each question works, each
// trainee, each group. Models over the plain library's summaries, so the
// views only draw and sort.
#include <QAbstractTableModel>
#include <QStringList>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Analysis.h"

namespace gmdss::results {

// Russian numbers: "0,75".
QString DecimalText(double value, int decimals);

// A sort key: a number, or else a folded text.
using TSortKey = std::pair<double, std::string>;
inline TSortKey ByNumber(double value) { return {value, {}}; }
inline TSortKey ByText(const QString& text) { return {0, Folded(text.toStdString())}; }

// A table of the library's rows under fixed headers, sorted by a key per
// column; ties keep the order the library gave.
template <class TRow>
class TRowsModel : public QAbstractTableModel {
public:
    TRowsModel(QStringList headers, QObject* parent) : QAbstractTableModel(parent), headers_(std::move(headers)) {}

    void SetRows(std::vector<TRow> rows) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    const std::vector<TRow>& Rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(headers_.size());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= headers_.size())
            return {};
        return headers_[section];
    }

protected:
    const TRow* RowAt(const QModelIndex& index) const {
        return index.isValid() && index.row() < rowCount() ? &rows_[static_cast<std::size_t>(index.row())] : nullptr;
    }
    template <class TKeyOf>
    void SortBy(Qt::SortOrder order, TKeyOf keyOf) {
        std::vector<std::pair<TSortKey, std::size_t>> keys;
        keys.reserve(rows_.size());
        for (std::size_t i = 0; i < rows_.size(); ++i) keys.emplace_back(keyOf(rows_[i]), i);
        const bool descending = order == Qt::DescendingOrder;
        std::stable_sort(keys.begin(), keys.end(), [descending](const auto& a, const auto& b) {
            return descending ? b.first < a.first : a.first < b.first;
        });
        std::vector<TRow> sorted;
        sorted.reserve(rows_.size());
        for (const auto& key : keys) sorted.push_back(std::move(rows_[key.second]));
        beginResetModel();
        rows_ = std::move(sorted);
        endResetModel();
    }

private:
    std::vector<TRow> rows_;
    QStringList headers_;
};

class TItemsModel : public TRowsModel<TItemStat> {
    Q_OBJECT

public:
    enum TColumn {
        Code,
        Asked,
        Right,
        Facility,
        Discrimination,
        Option1,
        Option2,
        Option3,
        Option4,
        NoAnswer,
        Remarks,
        ColumnCount
    };

    explicit TItemsModel(QObject* parent = nullptr);
    const std::vector<TItemStat>& Items() const { return Rows(); }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
};

// The share of `count` in `of` as whole per cent: "45 %"; empty without `of`.
QString PercentText(int count, int of);

class TTraineesModel : public TRowsModel<TTraineeSummary> {
    Q_OBJECT

public:
    enum TColumn {
        Surname,
        FirstName,
        Patronymic,
        Group,
        TestCount,
        ExamCount,
        BestExam,
        LastExam,
        VerdictColumn,
        ColumnCount
    };

    explicit TTraineesModel(QObject* parent = nullptr);
    // `tests` must outlive the model's use of them (the window's tests).
    void SetTrainees(const std::vector<TTestRecord>* tests, std::vector<TTraineeSummary> trainees, int passMark);
    const std::vector<TTraineeSummary>& Trainees() const { return Rows(); }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    QString CellText(const TTraineeSummary& t, int column) const;

    const std::vector<TTestRecord>* tests_ = nullptr;
    int passMark_ = DefaultPassMark;
};

// "10/12".
QString ExamScore(const TTestRecord& exam);

class TGroupsModel : public TRowsModel<TGroupSummary> {
    Q_OBJECT

public:
    enum TColumn { Group, TraineeCount, ExamCount, Passed, Average, HardTopics, ColumnCount };

    explicit TGroupsModel(QObject* parent = nullptr);
    const std::vector<TGroupSummary>& Groups() const { return Rows(); }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
};

// A topic as the tables name it: "1-3 Оборудование УКВ/ПВ/КВ", "1-10 Документация",
// "3-А Общие понятия радиосвязи в МПС".
QString TopicText(const TTopicShare& topic);

}  // namespace gmdss::results
