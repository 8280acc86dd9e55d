/*
 * Provides the Qt table models of the analysis views (questions, trainees and groups) and the
 * number and text helpers they share. Each model passes its column headers to TRowsModel. Its
 * data() answers each role from the row that RowAt returns, and its sort() hands SortBy a
 * per-column key made with ByNumber or ByText. TTraineesModel keeps a pointer to the tests that
 * its summaries index, set by SetTrainees together with the pass mark.
 */
#include "AnalysisModels.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QStringList>
#include <algorithm>
#include <utility>

#include "ResultsModels.h"

namespace gmdss::results {

namespace {

// Qt's fromStdString reads the bytes as UTF-8, the encoding of the core's texts.
QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// One alignment value, shared by the numeric cells of all models.
const QVariant kRight = QVariant(Qt::AlignRight | Qt::AlignVCenter);

}  // namespace

QString DecimalText(double value, int decimals) {
    // Fixed decimals with a comma separator: 0.756 with 2 decimals becomes "0,76".
    return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString PercentText(int count, int of) {
    // Empty when there is no base, so a row asked nothing shows a blank rather than dividing by
    // zero.
    if (of <= 0) return {};
    // For example, 1 of 3 gives qRound(33.3) = 33, shown as "33 %".
    return QStringLiteral("%1 %").arg(qRound(100.0 * count / of));
}

QString ExamScore(const TTestRecord& exam) { return QStringLiteral("%1/%2").arg(exam.Right).arg(exam.Questions); }

QString TopicText(const TTopicShare& topic) {
    // The course screen's name begins with the topic's own number or
    // letter ("10 Документация", "А.  Общие понятия…"): that one is shown.
    const QString name = Q(topic.Name).simplified();
    // simplified() collapses runs of spaces, so "А.  Общие понятия…" splits at its single
    // remaining first space.
    const qsizetype space = name.indexOf(QLatin1Char(' '));
    // Without a space there is no label to take, so the level and the topic code are shown
    // instead.
    if (space <= 0) return QStringLiteral("%1-%2").arg(topic.Level).arg(Q(topic.Topic));
    QString label = name.left(space);
    if (label.endsWith(QLatin1Char('.'))) label.chop(1);
    // For example, level 2 with "А.  Общие понятия" gives "2-А Общие понятия".
    return QStringLiteral("%1-%2 %3").arg(topic.Level).arg(label, name.mid(space + 1));
}

// ---- Questions ----------------------------------------------------------------

TItemsModel::TItemsModel(QObject* parent)
    : TRowsModel({QStringLiteral("Вопрос"), QStringLiteral("Задано"), QStringLiteral("Правильно"),
                  QStringLiteral("Легкость"), QStringLiteral("Различение"), QStringLiteral("Вариант 1"),
                  QStringLiteral("Вариант 2"), QStringLiteral("Вариант 3"), QStringLiteral("Вариант 4"),
                  QStringLiteral("Нет ответа"), QStringLiteral("Замечания")},
                 parent) {}

QVariant TItemsModel::data(const QModelIndex& index, int role) const {
    const TItemStat* row = RowAt(index);
    if (!row) return {};
    const TItemStat& item = *row;
    const int column = index.column();
    // Columns Option1..Option4 stand for options 1..4; key marks the cell of the right option,
    // item.Key.
    const bool option = column >= Option1 && column <= Option4;
    const bool key = option && column - Option1 + 1 == item.Key;
    switch (role) {
        case Qt::DisplayRole:
            switch (column) {
                case Code: return Q(item.Code);
                case Asked: return item.Asked;
                case Right: return item.Right;
                // Left blank for a question never asked, whose facility has no base.
                case Facility: return item.Asked ? DecimalText(item.Facility, 2) : QString();
                case Discrimination:
                    // A dash marks a question for which no discrimination was computed.
                    return item.Discrimination ? DecimalText(*item.Discrimination, 2) : QStringLiteral("—");
                case NoAnswer: return PercentText(item.TimedOut, item.Asked);
                case Remarks: return Q(RemarksText(item));
                default: {
                    // Chosen is indexed from 0, hence column - Option1.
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
            // Option cells say whether they are right or wrong; the other cells fall through to
            // the double-click hint.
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

void TItemsModel::sort(int column, Qt::SortOrder order) {
    SortBy(order, [column](const TItemStat& item) {
        // Asked is clamped to 1, so shares of a never-asked question are 0 rather than a division
        // by zero.
        const double asked = std::max(item.Asked, 1);
        switch (column) {
            case Asked: return ByNumber(item.Asked);
            case Right: return ByNumber(item.Right);
            case Facility: return ByNumber(item.Facility);
            // Questions without a discrimination all take -2 and so sort together.
            case Discrimination: return ByNumber(item.Discrimination.value_or(-2.0));
            case NoAnswer: return ByNumber(item.TimedOut / asked);
            case Remarks: return ByText(Q(RemarksText(item)));
            case Code: return ByText(Q(item.Code));
            default:
                if (column >= Option1 && column <= Option4)
                    return ByNumber(item.Chosen[static_cast<std::size_t>(column - Option1)] / asked);
                // An unknown column sorts by the question code.
                return ByText(Q(item.Code));
        }
    });
}

// ---- Trainees -----------------------------------------------------------------

TTraineesModel::TTraineesModel(QObject* parent)
    : TRowsModel({QStringLiteral("Фамилия"), QStringLiteral("Имя"), QStringLiteral("Отчество"),
                  QStringLiteral("Группа"), QStringLiteral("Тестов"), QStringLiteral("Экзаменов"),
                  QStringLiteral("Лучший экзамен"), QStringLiteral("Последний экзамен"), QStringLiteral("Итог")},
                 parent) {}

// Only the pointer is kept: the vector must outlive the model's use of it, and every index held in
// the summaries must be valid in it.
void TTraineesModel::SetTrainees(const std::vector<TTestRecord>* tests, std::vector<TTraineeSummary> trainees,
                                 int passMark) {
    tests_ = tests;
    passMark_ = passMark;
    SetRows(std::move(trainees));
}

QString TTraineesModel::CellText(const TTraineeSummary& t, int column) const {
    switch (column) {
        case Surname: return Q(t.Surname);
        case FirstName: return Q(t.FirstName);
        case Patronymic: return Q(t.Patronymic);
        case Group: return Q(t.Group);
        case TestCount: return QString::number(t.Tests.size());
        case ExamCount: return QString::number(t.Exams);
        // BestExam and LastExam are indices into *tests_.
        case BestExam: return t.BestExam ? ExamScore((*tests_)[*t.BestExam]) : QString();
        case LastExam:
            if (!t.LastExam) return {};
            return Q((*tests_)[*t.LastExam].Date) + QStringLiteral(", ") + ExamScore((*tests_)[*t.LastExam]);
        case VerdictColumn: return t.LastExam ? Q(Verdict((*tests_)[*t.LastExam], passMark_)) : QString();
        default: return {};
    }
}

QVariant TTraineesModel::data(const QModelIndex& index, int role) const {
    const TTraineeSummary* row = RowAt(index);
    // Shows nothing until SetTrainees has given the tests.
    if (!row || !tests_) return {};
    const TTraineeSummary& t = *row;
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole: return CellText(t, column);
        case Qt::TextAlignmentRole:
            return column == TestCount || column == ExamCount || column == BestExam ? kRight : QVariant();
        case Qt::ForegroundRole:
            if (column == VerdictColumn && t.LastExam)
                return VerdictBrush(VerdictOf((*tests_)[*t.LastExam], passMark_));
            return {};
        case Qt::ToolTipRole: return QStringLiteral("Двойной щелчок — тесты обучаемого и его слабые темы");
        default: return {};
    }
}

void TTraineesModel::sort(int column, Qt::SortOrder order) {
    if (!tests_) return;
    SortBy(order, [&](const TTraineeSummary& t) {
        switch (column) {
            case TestCount: return ByNumber(static_cast<double>(t.Tests.size()));
            case ExamCount: return ByNumber(t.Exams);
            // A trainee without an exam takes -1, below any count of right answers.
            case BestExam: return ByNumber(t.BestExam ? (*tests_)[*t.BestExam].Right : -1);
            // Sorting by the cell text orders the last exam by its YYYY-MM-DD date first, which as
            // text follows the calendar.
            default: return ByText(CellText(t, column));  // the last exam by its date first
        }
    });
}

// ---- Groups ---------------------------------------------------------------------

TGroupsModel::TGroupsModel(QObject* parent)
    : TRowsModel({QStringLiteral("Группа"), QStringLiteral("Обучаемых"), QStringLiteral("Экзаменов"),
                  QStringLiteral("Сдали последний экзамен"), QStringLiteral("Средний результат"),
                  QStringLiteral("Трудные темы")},
                 parent) {}

QVariant TGroupsModel::data(const QModelIndex& index, int role) const {
    const TGroupSummary* row = RowAt(index);
    if (!row) return {};
    const TGroupSummary& g = *row;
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
        // For example, "7 из 12": trainees who passed their last exam, out of all the group's
        // trainees.
        case Passed: return QStringLiteral("%1 из %2").arg(g.PassedLastExam).arg(g.Trainees);
        case Average:
            // The average is shown to one decimal out of MaxPassMark, and is blank for a group
            // without exams.
            return g.ExamAverage ? DecimalText(*g.ExamAverage, 1) + QStringLiteral(" из %1").arg(MaxPassMark)
                                 : QString();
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

void TGroupsModel::sort(int column, Qt::SortOrder order) {
    SortBy(order, [column](const TGroupSummary& g) {
        switch (column) {
            case TraineeCount: return ByNumber(g.Trainees);
            case ExamCount: return ByNumber(g.Exams);
            case Passed: return ByNumber(g.PassedLastExam);
            // A group without exams takes -1, which keeps it apart from real averages.
            case Average: return ByNumber(g.ExamAverage.value_or(-1.0));
            // Groups sort by the text of their hardest topic; a group without one gets an empty
            // key.
            case HardTopics: return ByText(g.Hardest.empty() ? QString() : TopicText(g.Hardest.front()));
            default: return ByText(QString::fromStdString(g.Group));
        }
    });
}

}  // namespace gmdss::results
