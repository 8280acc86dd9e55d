/*
 * Adapts the loaded test records and question statistics to Qt's table model interface.
 * TTestsModel keeps the records behind a shared pointer and shows them through `shown_`, a list of
 * indices into that vector that the filter selects and the sort orders; the pass mark only changes
 * what the verdict column says and how it is coloured. TStatsModel keeps its rows by value and
 * reorders them in place when sorted. Both answer only top-level indices and return an empty
 * QVariant for any role or row they do not handle.
 */
#include "ResultsModels.h"

#include <QBrush>
#include <QColor>
#include <QString>
#include <algorithm>
#include <array>
#include <tuple>

#include "Export.h"

namespace gmdss::results {

namespace {

// Converts UTF-8 text from the records to a QString for display.
QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// Where each column of the window stands among the export's columns.
constexpr std::array<int, TTestsModel::ColumnCount> kExportColumn = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 12, 16};

// These five columns are right-aligned and sorted as integers; every other column is sorted as
// folded text.
bool IsNumberColumn(int column) {
    return column == TTestsModel::Level || column == TTestsModel::Questions || column == TTestsModel::Right ||
           column == TTestsModel::Wrong || column == TTestsModel::PercentColumn;
}

// Only meaningful for the number columns; any other column falls through to the percent, which can
// be negative when there is none to show.
int NumberOf(const TTestRecord& t, int column) {
    switch (column) {
        case TTestsModel::Level: return t.Level;
        case TTestsModel::Questions: return t.Questions;
        case TTestsModel::Right: return t.Right;
        case TTestsModel::Wrong: return t.Wrong;
        default: return Percent(t);
    }
}

// For the Date column this returns date and time together, so sorting on it orders tests of the
// same day by their time, while the display shows only the date. Number columns give an empty
// string here.
std::string TextOf(const TTestRecord& t, int column, int passMark) {
    switch (column) {
        case TTestsModel::Date: return t.Date + " " + t.Time;
        case TTestsModel::Time: return t.Time;
        case TTestsModel::Surname: return t.Surname;
        case TTestsModel::FirstName: return t.FirstName;
        case TTestsModel::Patronymic: return t.Patronymic;
        case TTestsModel::Group: return t.Group;
        case TTestsModel::Test: return t.Test;
        case TTestsModel::VerdictColumn: return Verdict(t, passMark);
        case TTestsModel::Station: return t.Station;
        case TTestsModel::BankColumn: return t.Bank;
        default: return {};
    }
}

}  // namespace

QVariant VerdictBrush(TVerdict verdict) {
    switch (verdict) {
        case TVerdict::Passed: return QBrush(QColor(0, 110, 0));
        case TVerdict::Failed: return QBrush(QColor(180, 0, 0));
        case TVerdict::Interrupted: return QBrush(QColor(150, 90, 0));
        case TVerdict::None: break;
    }
    return {};
}

// The new vector replaces the old one, and a caller still holding SharedTests() keeps the old one
// alive. Refill then selects and sorts it again.
void TTestsModel::SetTests(std::vector<TTestRecord> tests) {
    tests_ = std::make_shared<const std::vector<TTestRecord>>(std::move(tests));
    Refill();
}

void TTestsModel::SetFilter(const TFilter& filter) {
    filter_ = filter;
    Refill();
}

// A verdict sort has to reorder rows, because the verdict text changes with the mark. Any other
// sort keeps its order, so repainting the verdict column is enough, and it is skipped when no row
// is shown.
void TTestsModel::SetPassMark(int passMark) {
    passMark_ = passMark;
    if (sortColumn_ == VerdictColumn) {
        Refill();
    } else if (!shown_.empty()) {
        emit dataChanged(index(0, VerdictColumn), index(rowCount() - 1, VerdictColumn));
    }
}

void TTestsModel::Refill() {
    beginResetModel();
    // Select returns indices into *tests_ for the records that pass the filter. The stored sort
    // column and order are then applied again, so a sort survives new filters and new tests.
    shown_ = Select(*tests_, filter_);
    SortShown();
    endResetModel();
}

void TTestsModel::sort(int column, Qt::SortOrder order) {
    // Stored so that later calls to Refill and SetPassMark sort the same way.
    sortColumn_ = column;
    sortOrder_ = order;
    beginResetModel();
    SortShown();
    endResetModel();
}

void TTestsModel::SortShown() {
    // Ties keep the order of date and time.
    std::sort(shown_.begin(), shown_.end());
    // -1, the initial value, or any value out of range leaves the rows in date and time order.
    if (sortColumn_ < 0 || sortColumn_ >= ColumnCount) return;
    const bool descending = sortOrder_ == Qt::DescendingOrder;
    if (IsNumberColumn(sortColumn_)) {
        std::stable_sort(shown_.begin(), shown_.end(), [&](std::size_t a, std::size_t b) {
            const int x = NumberOf((*tests_)[a], sortColumn_);
            const int y = NumberOf((*tests_)[b], sortColumn_);
            // With a negative percent, an ascending percent sort puts tests that have no percent
            // before all the others.
            return descending ? y < x : x < y;
        });
        return;
    }
    // Text in any case, folded once per row rather than at every comparison.
    std::vector<std::string> keys(tests_->size());
    for (std::size_t i : shown_) keys[i] = Folded(TextOf((*tests_)[i], sortColumn_, passMark_));
    std::stable_sort(shown_.begin(), shown_.end(),
                     [&](std::size_t a, std::size_t b) { return descending ? keys[b] < keys[a] : keys[a] < keys[b]; });
}

int TTestsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int TTestsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TTestsModel::data(const QModelIndex& index, int role) const {
    // Also guards against a stale index after the rows have shrunk.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    // The view's row is looked up in `shown_` to find the record.
    const TTestRecord& t = (*tests_)[shown_[static_cast<std::size_t>(index.row())]];
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            if (column == Date) return Q(t.Date);
            // A negative percent is displayed as an empty cell instead of a number.
            if (column == PercentColumn) return Percent(t) < 0 ? QVariant() : QVariant(Percent(t));
            if (IsNumberColumn(column)) return NumberOf(t, column);
            return Q(TextOf(t, column, passMark_));
        case Qt::TextAlignmentRole:
            return IsNumberColumn(column) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
        case Qt::ForegroundRole:
            if (column == VerdictColumn) return VerdictBrush(VerdictOf(t, passMark_));
            return {};
        case Qt::ToolTipRole: {
            QString tip = QStringLiteral("Неправильные вопросы: ");
            // Each code is followed by a space. With no wrong codes the tip reads «нет» instead.
            for (const std::string& code : t.WrongCodes) tip += Q(code) + " ";
            if (t.WrongCodes.empty()) tip += QStringLiteral("нет");
            return tip + QStringLiteral("\nИсточник: ") + Q(t.Source);
        }
        default: return {};
    }
}

QVariant TTestsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount) return {};
    // Maps the window's section through kExportColumn to the export's header list.
    return Q(TableColumns()[static_cast<std::size_t>(kExportColumn[static_cast<std::size_t>(section)])]);
}

// ---- Statistics -------------------------------------------------------------

void TStatsModel::SetStats(std::vector<TQuestionStat> stats) {
    // Rows are replaced wholesale inside a reset, so views drop any selection and do not keep
    // stale indices.
    beginResetModel();
    stats_ = std::move(stats);
    endResetModel();
}

int TStatsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(stats_.size());
}

int TStatsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TStatsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const TQuestionStat& s = stats_[static_cast<std::size_t>(index.row())];
    if (role == Qt::TextAlignmentRole)
        return index.column() == Code ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole) return QStringLiteral("Двойной щелчок — текст вопроса");
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case Code: return Q(s.Code);
        case Asked: return s.Asked;
        case WrongCount: return s.Wrong;
        // Any column past WrongCount shows the share as text from ShareText.
        default: return Q(ShareText(s));
    }
}

QVariant TStatsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount) return {};
    return Q(StatsColumns()[static_cast<std::size_t>(section)]);
}

void TStatsModel::sort(int column, Qt::SortOrder order) {
    const bool descending = order == Qt::DescendingOrder;
    // Every column gives a tuple of the same type, so one comparison serves them all. Number
    // columns fill the first element, and the code column fills the string.
    auto key = [column](const TQuestionStat& s) {
        switch (column) {
            case Asked: return std::make_tuple(static_cast<long long>(s.Asked), 0LL, std::string());
            case WrongCount: return std::make_tuple(static_cast<long long>(s.Wrong), 0LL, std::string());
            case Share:  // compared as fractions, in thousandths
                // Integer ratio scaled by a million, with Asked 0 giving 0. For example, 3 wrong
                // of 7 asked gives 3000000 / 7 = 428571, and 1 of 2 gives 500000.
                return std::make_tuple(s.Asked ? 1000000LL * s.Wrong / s.Asked : 0LL, 0LL, std::string());
            default: return std::make_tuple(0LL, 0LL, s.Code);
        }
    };
    beginResetModel();
    // The sort is stable, so rows with equal keys keep the order they had before, which is hardest
    // first right after SetStats.
    std::stable_sort(stats_.begin(), stats_.end(), [&](const TQuestionStat& a, const TQuestionStat& b) {
        return descending ? key(b) < key(a) : key(a) < key(b);
    });
    endResetModel();
}

}  // namespace gmdss::results
