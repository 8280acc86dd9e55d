#pragma once
// The tables of the answers' analysis: how each question works, each
// trainee, each group. Models over the plain library's summaries, so the
// views only draw and sort.
#include <QAbstractTableModel>
#include <vector>

#include "Analysis.h"

namespace gmdss::results {

// Russian numbers: "0,75".
QString DecimalText(double value, int decimals);

class TItemsModel : public QAbstractTableModel {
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

    using QAbstractTableModel::QAbstractTableModel;

    void SetItems(std::vector<TItemStat> items);
    const std::vector<TItemStat>& Items() const { return items_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    std::vector<TItemStat> items_;
};

// The share of `count` in `of` as whole per cent: "45 %"; empty without `of`.
QString PercentText(int count, int of);

class TTraineesModel : public QAbstractTableModel {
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

    using QAbstractTableModel::QAbstractTableModel;

    // `tests` must outlive the model's use of them (the window's tests).
    void SetTrainees(const std::vector<TTestRecord>* tests, std::vector<TTraineeSummary> trainees, int passMark);
    const std::vector<TTraineeSummary>& Trainees() const { return trainees_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    QString CellText(const TTraineeSummary& t, int column) const;

    const std::vector<TTestRecord>* tests_ = nullptr;
    std::vector<TTraineeSummary> trainees_;
    int passMark_ = DefaultPassMark;
};

// "10/12".
QString ExamScore(const TTestRecord& exam);

class TGroupsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum TColumn { Group, TraineeCount, ExamCount, Passed, Average, HardTopics, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void SetGroups(std::vector<TGroupSummary> groups);
    const std::vector<TGroupSummary>& Groups() const { return groups_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    std::vector<TGroupSummary> groups_;
};

// A topic as the tables name it: "1-3 Оборудование УКВ/ПВ/КВ", "1-10 Документация",
// "3-А Общие понятия радиосвязи в МПС".
QString TopicText(const TTopicShare& topic);

}  // namespace gmdss::results
