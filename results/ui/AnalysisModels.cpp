#include "AnalysisModels.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QStringList>
#include <algorithm>
#include <utility>

namespace gmdss::results {

namespace {

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// A row's key for sorting: a number, or else a folded text.
using TKey = std::pair<double, std::string>;

template <class TRow, class TKeyOf>
void SortRows(std::vector<TRow>& rows, Qt::SortOrder order, TKeyOf keyOf) {
    std::vector<std::pair<TKey, std::size_t>> keys;
    keys.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) keys.emplace_back(keyOf(rows[i]), i);
    const bool descending = order == Qt::DescendingOrder;
    // Ties keep the order the library gave.
    std::stable_sort(keys.begin(), keys.end(), [descending](const auto& a, const auto& b) {
        return descending ? b.first < a.first : a.first < b.first;
    });
    std::vector<TRow> sorted;
    sorted.reserve(rows.size());
    for (const auto& key : keys) sorted.push_back(std::move(rows[key.second]));
    rows = std::move(sorted);
}

TKey ByNumber(double value) { return {value, {}}; }
TKey ByText(const QString& text) { return {0, Folded(text.toStdString())}; }

QVariant Header(int section, Qt::Orientation orientation, int role, const QStringList& names) {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= names.size()) return {};
    return names[section];
}

const QVariant kRight = QVariant(Qt::AlignRight | Qt::AlignVCenter);

}  // namespace

QString DecimalText(double value, int decimals) {
    return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString PercentText(int count, int of) {
    if (of <= 0) return {};
    return QStringLiteral("%1 %").arg(qRound(100.0 * count / of));
}

QString ExamScore(const TTestRecord& exam) { return QStringLiteral("%1/%2").arg(exam.Right).arg(exam.Questions); }

QString TopicText(const TTopicShare& topic) {
    // The course screen's name begins with the topic's own number or
    // letter ("10 Документация", "А.  Общие понятия…"): that one is shown.
    const QString name = Q(topic.Name).simplified();
    const qsizetype space = name.indexOf(QLatin1Char(' '));
    if (space <= 0) return QStringLiteral("%1-%2").arg(topic.Level).arg(Q(topic.Topic));
    QString label = name.left(space);
    if (label.endsWith(QLatin1Char('.'))) label.chop(1);
    return QStringLiteral("%1-%2 %3").arg(topic.Level).arg(label, name.mid(space + 1));
}

// ---- Questions ----------------------------------------------------------------

void TItemsModel::SetItems(std::vector<TItemStat> items) {
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

int TItemsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

int TItemsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TItemsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const TItemStat& item = items_[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    const bool option = column >= Option1 && column <= Option4;
    const bool key = option && column - Option1 + 1 == item.Key;
    switch (role) {
        case Qt::DisplayRole:
            switch (column) {
                case Code: return Q(item.Code);
                case Asked: return item.Asked;
                case Right: return item.Right;
                case Facility: return item.Asked ? DecimalText(item.Facility, 2) : QString();
                case Discrimination:
                    return item.Discrimination ? DecimalText(*item.Discrimination, 2) : QStringLiteral("—");
                case NoAnswer: return PercentText(item.TimedOut, item.Asked);
                case Remarks: return Q(RemarksText(item));
                default: {
                    const QString share =
                        PercentText(item.Chosen[static_cast<std::size_t>(column - Option1)], item.Asked);
                    // The key is marked where the share stands, so that a
                    // print or a screen reader keeps it.
                    return key ? QStringLiteral("✓ ") + share : share;
                }
            }
        case Qt::TextAlignmentRole: return column == Code || column == Remarks ? QVariant() : kRight;
        case Qt::FontRole:
            if (key) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        case Qt::ForegroundRole:
            if (column == Remarks) return QBrush(QColor(160, 60, 0));
            return {};
        case Qt::ToolTipRole:
            if (option) return key ? QStringLiteral("Правильный вариант") : QStringLiteral("Неправильный вариант");
            if (column == Discrimination)
                return QStringLiteral(
                           "Связь ответа на вопрос с результатом остальных вопросов теста; "
                           "нужно не меньше %1 ответов")
                    .arg(ItemMinimumForDiscrimination);
            return QStringLiteral("Двойной щелчок — вопрос, его варианты и замечания");
        default: return {};
    }
}

QVariant TItemsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const QStringList names = {
        QStringLiteral("Вопрос"),     QStringLiteral("Задано"),     QStringLiteral("Правильно"),
        QStringLiteral("Легкость"),   QStringLiteral("Различение"), QStringLiteral("Вариант 1"),
        QStringLiteral("Вариант 2"),  QStringLiteral("Вариант 3"),  QStringLiteral("Вариант 4"),
        QStringLiteral("Нет ответа"), QStringLiteral("Замечания")};
    return Header(section, orientation, role, names);
}

void TItemsModel::sort(int column, Qt::SortOrder order) {
    beginResetModel();
    SortRows(items_, order, [column](const TItemStat& item) {
        const double asked = std::max(item.Asked, 1);
        switch (column) {
            case Asked: return ByNumber(item.Asked);
            case Right: return ByNumber(item.Right);
            case Facility: return ByNumber(item.Facility);
            case Discrimination: return ByNumber(item.Discrimination.value_or(-2.0));
            case NoAnswer: return ByNumber(item.TimedOut / asked);
            case Remarks: return ByText(Q(RemarksText(item)));
            case Code: return ByText(Q(item.Code));
            default:
                if (column >= Option1 && column <= Option4)
                    return ByNumber(item.Chosen[static_cast<std::size_t>(column - Option1)] / asked);
                return ByText(Q(item.Code));
        }
    });
    endResetModel();
}

// ---- Trainees -----------------------------------------------------------------

void TTraineesModel::SetTrainees(const std::vector<TTestRecord>* tests, std::vector<TTraineeSummary> trainees,
                                 int passMark) {
    beginResetModel();
    tests_ = tests;
    trainees_ = std::move(trainees);
    passMark_ = passMark;
    endResetModel();
}

int TTraineesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(trainees_.size());
}

int TTraineesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QString TTraineesModel::CellText(const TTraineeSummary& t, int column) const {
    switch (column) {
        case Surname: return Q(t.Surname);
        case FirstName: return Q(t.FirstName);
        case Patronymic: return Q(t.Patronymic);
        case Group: return Q(t.Group);
        case TestCount: return QString::number(t.Tests.size());
        case ExamCount: return QString::number(t.Exams);
        case BestExam: return t.BestExam ? ExamScore((*tests_)[*t.BestExam]) : QString();
        case LastExam:
            if (!t.LastExam) return {};
            return Q((*tests_)[*t.LastExam].Date) + QStringLiteral(", ") + ExamScore((*tests_)[*t.LastExam]);
        case VerdictColumn: return t.LastExam ? Q(Verdict((*tests_)[*t.LastExam], passMark_)) : QString();
        default: return {};
    }
}

QVariant TTraineesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || !tests_) return {};
    const TTraineeSummary& t = trainees_[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole: return CellText(t, column);
        case Qt::TextAlignmentRole:
            return column == TestCount || column == ExamCount || column == BestExam ? kRight : QVariant();
        case Qt::ForegroundRole:
            if (column == VerdictColumn && t.LastExam)
                return QBrush((*tests_)[*t.LastExam].Right >= passMark_ ? QColor(0, 110, 0) : QColor(180, 0, 0));
            return {};
        case Qt::ToolTipRole: return QStringLiteral("Двойной щелчок — тесты обучаемого и его слабые темы");
        default: return {};
    }
}

QVariant TTraineesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const QStringList names = {QStringLiteral("Фамилия"),
                                      QStringLiteral("Имя"),
                                      QStringLiteral("Отчество"),
                                      QStringLiteral("Группа"),
                                      QStringLiteral("Тестов"),
                                      QStringLiteral("Экзаменов"),
                                      QStringLiteral("Лучший экзамен"),
                                      QStringLiteral("Последний экзамен"),
                                      QStringLiteral("Итог")};
    return Header(section, orientation, role, names);
}

void TTraineesModel::sort(int column, Qt::SortOrder order) {
    if (!tests_) return;
    beginResetModel();
    SortRows(trainees_, order, [&](const TTraineeSummary& t) {
        switch (column) {
            case TestCount: return ByNumber(static_cast<double>(t.Tests.size()));
            case ExamCount: return ByNumber(t.Exams);
            case BestExam: return ByNumber(t.BestExam ? (*tests_)[*t.BestExam].Right : -1);
            default: return ByText(CellText(t, column));  // the last exam by its date first
        }
    });
    endResetModel();
}

// ---- Groups ---------------------------------------------------------------------

void TGroupsModel::SetGroups(std::vector<TGroupSummary> groups) {
    beginResetModel();
    groups_ = std::move(groups);
    endResetModel();
}

int TGroupsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(groups_.size());
}

int TGroupsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TGroupsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const TGroupSummary& g = groups_[static_cast<std::size_t>(index.row())];
    if (role == Qt::TextAlignmentRole)
        return index.column() == Group || index.column() == HardTopics ? QVariant() : kRight;
    if (role == Qt::ToolTipRole && index.column() == HardTopics) {
        QStringList topics;
        for (const TTopicShare& topic : g.Hardest)
            topics << TopicText(topic) +
                          QStringLiteral(": %1 неправильных ответов").arg(PercentText(topic.Wrong, topic.Asked));
        return topics.join(QLatin1Char('\n'));
    }
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case Group: return Q(g.Group);
        case TraineeCount: return g.Trainees;
        case ExamCount: return g.Exams;
        case Passed: return QStringLiteral("%1 из %2").arg(g.PassedLastExam).arg(g.Trainees);
        case Average: return g.ExamAverage ? DecimalText(*g.ExamAverage, 1) + QStringLiteral(" из 12") : QString();
        default: {
            QStringList topics;
            // Their numbers and shares wrong; the tip names them.
            for (const TTopicShare& topic : g.Hardest)
                topics << TopicText(topic).section(QLatin1Char(' '), 0, 0) +
                              QStringLiteral(" (%1)").arg(PercentText(topic.Wrong, topic.Asked));
            return topics.join(QStringLiteral("; "));
        }
    }
}

QVariant TGroupsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const QStringList names = {QStringLiteral("Группа"),
                                      QStringLiteral("Обучаемых"),
                                      QStringLiteral("Экзаменов"),
                                      QStringLiteral("Сдали последний экзамен"),
                                      QStringLiteral("Средний результат"),
                                      QStringLiteral("Трудные темы")};
    return Header(section, orientation, role, names);
}

void TGroupsModel::sort(int column, Qt::SortOrder order) {
    beginResetModel();
    SortRows(groups_, order, [column](const TGroupSummary& g) {
        switch (column) {
            case TraineeCount: return ByNumber(g.Trainees);
            case ExamCount: return ByNumber(g.Exams);
            case Passed: return ByNumber(g.PassedLastExam);
            case Average: return ByNumber(g.ExamAverage.value_or(-1.0));
            case HardTopics: return ByText(g.Hardest.empty() ? QString() : TopicText(g.Hardest.front()));
            default: return ByText(QString::fromStdString(g.Group));
        }
    });
    endResetModel();
}

}  // namespace gmdss::results
