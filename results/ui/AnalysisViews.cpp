/*
 * Builds what opens from the analysis tables and the printed record sheet of a group. A question's
 * details become plain text in a selectable label, and a trainee's dialog stacks a tests table
 * above a row holding an exam chart and a table of weak topics, all inside a splitter. Every
 * dialog comes from MakeDialog, so each one is non-modal and deletes itself when closed. The
 * record sheet goes from CentreName and RecordSheetHtml into a QTextDocument, which
 * PrintRecordSheet paginates onto any paged device. WriteRecordSheetPdf supplies a QPdfWriter for
 * that device and reports failures as text.
 */
#include "AnalysisViews.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QSplitter>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "AnalysisModels.h"

namespace gmdss::results {

namespace {

// Reads the library's std::string as UTF-8, which is how every text from the analysis reaches the
// widgets.
QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// The parent owns the dialog as a QObject, and WA_DeleteOnClose frees it once closed, so callers
// only show it and never delete it. The object name lets a dialog be found by name.
QDialog* MakeDialog(const char* name, const QString& title, QWidget* parent) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setWindowTitle(title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(false);
    return dialog;
}

// A Close button has the reject role, so its rejected signal closes the dialog, and the
// delete-on-close attribute then frees the dialog.
void AddCloseButton(QDialog* dialog, QLayout* layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    layout->addWidget(buttons);
}

// The row count is fixed up front so that SetCell can fill each row by index. Editing is off, and
// a click selects whole rows.
QTableWidget* MakeTableWidget(const char* name, const QStringList& headers, int rows, QWidget* parent) {
    auto* table = new QTableWidget(rows, static_cast<int>(headers.size()), parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->setVisible(false);
    table->setAlternatingRowColors(true);
    return table;
}

// The table takes ownership of the item; `number` right-aligns figures.
void SetCell(QTableWidget* table, int row, int column, const QString& text, bool number = false) {
    auto* item = new QTableWidgetItem(text);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table->setItem(row, column, item);
}

// Date and time are joined with a space and parsed as one value. If either part fails the format,
// the result is invalid and ExamChart skips that test.
QDateTime When(const TTestRecord& test) {
    return QDateTime::fromString(Q(test.Date + " " + test.Time), QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Plots only exams that finished with a parsable date, using the trainee's own test indexes into
// `tests`. The earliest and latest dates are tracked to size the time axis.
QChartView* ExamChart(const std::vector<TTestRecord>& tests, const TTraineeSummary& trainee, QWidget* parent) {
    auto* chart = new QChart();
    chart->setTitle(QStringLiteral("Экзамены: правильных ответов из %1").arg(MaxPassMark));
    auto* series = new QLineSeries();
    series->setName(QStringLiteral("Правильных ответов"));
    series->setPointsVisible(true);
    series->setPointLabelsVisible(true);
    series->setPointLabelsFormat(QStringLiteral("@yPoint"));
    QDateTime first, last;
    for (std::size_t i : trainee.Tests) {
        const TTestRecord& test = tests[i];
        const QDateTime when = When(test);
        // An interrupted exam's right answers are no result of an exam.
        if (!test.Exam || test.Interrupted || !when.isValid()) continue;
        // A QDateTimeAxis reads x values as milliseconds since the epoch, hence the conversion.
        series->append(static_cast<qreal>(when.toMSecsSinceEpoch()), test.Right);
        if (!first.isValid() || when < first) first = when;
        if (!last.isValid() || last < when) last = when;
    }
    chart->addSeries(series);
    auto* axisX = new QDateTimeAxis();
    axisX->setFormat(QStringLiteral("dd.MM.yyyy"));
    axisX->setTitleText(QStringLiteral("Дата"));
    // With no exam plotted, the axis keeps its default range.
    if (first.isValid()) {
        // A day either side, so that a single exam still has a span.
        axisX->setRange(first.addDays(-1), last.addDays(1));
        // Two ticks more than the points, capped at 6. For example, one exam gives 3 ticks (the
        // day before, the exam, the day after), and five exams give 6.
        axisX->setTickCount(std::min<int>(6, static_cast<int>(series->count()) + 2));
    }
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    auto* axisY = new QValueAxis();
    // Above the full mark, so that a full mark's point and figure are not cut off.
    axisY->setRange(0, MaxPassMark + 2);
    // Eight ticks over 0 to MaxPassMark + 2, with labels drawn as whole numbers.
    axisY->setTickCount(8);
    axisY->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    chart->legend()->hide();
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QStringLiteral("TraineeChart"));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(420, 260);
    return view;
}

}  // namespace

// Looks the code up in the bank and chooses the text in one of three ways: the question's text, a
// hint that no bank is loaded, or a note that this bank lacks the code. The options follow, then
// answers with no option, then the figures and remarks.
QString ItemDetails(const TItemStat& item, const TBank& bank) {
    const TBankQuestion* q = bank.Find(item.Code);
    QString text = QStringLiteral("Вопрос %1\n\n").arg(Q(item.Code));
    if (q) {
        text += Q(q->Text) + "\n";
    } else if (bank.Empty()) {
        text += QStringLiteral("Текста нет: банк вопросов не найден («Файл» → «Папка банка вопросов…»).\n");
    } else {
        text += QStringLiteral("Вопроса %1 нет в банке «%2».\n").arg(Q(item.Code), Q(bank.Folder()));
    }
    text += QStringLiteral("\nВарианты и доля ответов:\n");
    // Options are numbered 1 to 4, like item.Key, and Chosen is read at k - 1. A Key of 0 matches
    // no k, so no option gets the ✓.
    for (int k = 1; k <= 4; ++k) {
        const std::size_t at = static_cast<std::size_t>(k - 1);
        const int chosen = item.Chosen[at];
        // Without the question, or with fewer options than k, the text stays empty and the line
        // shows "вариант k" instead.
        const QString option = q && q->Options.size() > at ? Q(q->Options[at]) : QString();
        // Each line reads as mark, number, text, share and count. For example, 9 of 20 asked gives
        // "45 %" and "(9)".
        text += QStringLiteral("%1 %2) %3 — %4 (%5)\n")
                    .arg(k == item.Key ? QStringLiteral("✓") : QStringLiteral("  "))
                    .arg(k)
                    .arg(option.isEmpty() ? QStringLiteral("вариант %1").arg(k) : option)
                    .arg(PercentText(chosen, item.Asked))
                    .arg(chosen);
    }
    text += QStringLiteral("Нет ответа (время вышло): %1 (%2)\n")
                .arg(PercentText(item.TimedOut, item.Asked))
                .arg(item.TimedOut);
    if (item.OptionUnknown > 0) text += QStringLiteral("Вариант неизвестен: %1\n").arg(item.OptionUnknown);
    if (item.Key == 0) text += QStringLiteral("Правильный вариант неизвестен.\n");
    // Facility is shown only when the question was asked, because with Asked at 0 it means
    // nothing. A missing Discrimination is explained with ItemMinimumForDiscrimination.
    text += QStringLiteral("\nЗадано: %1, правильно: %2. Легкость: %3. Различение: %4.\n")
                .arg(item.Asked)
                .arg(item.Right)
                .arg(item.Asked ? DecimalText(item.Facility, 2) : QStringLiteral("—"))
                .arg(item.Discrimination ? DecimalText(*item.Discrimination, 2)
                                         : QStringLiteral("не определено (меньше %1 ответов или без разброса)")
                                               .arg(ItemMinimumForDiscrimination));
    text +=
        item.Remarks.empty() ? QStringLiteral("Замечаний нет.") : QStringLiteral("Замечания: ") + Q(RemarksText(item));
    return text;
}

QDialog* MakeItemDialog(const TItemStat& item, const TBank& bank, QWidget* parent) {
    QDialog* dialog = MakeDialog("ItemDialog", QStringLiteral("Вопрос ") + Q(item.Code), parent);
    auto* layout = new QVBoxLayout(dialog);
    auto* label = new QLabel(ItemDetails(item, bank), dialog);
    label->setObjectName(QStringLiteral("ItemText"));
    // Plain text, so that markup-like characters in a question's text show as written.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumWidth(700);
    layout->addWidget(label);
    AddCloseButton(dialog, layout);
    return dialog;
}

// The trainee's dialog in the order it is seen: the head line, the tests,
// the exams' chart and the topics. Each part is a few widgets added to one
// layout; apart, they would pass that layout and the trainee between them.
QDialog* MakeTraineeDialog(const std::vector<TTestRecord>& tests, const TTraineeSummary& trainee, int passMark,
                           QWidget* parent) {
    const QString name = Q(FullName(trainee));
    QDialog* dialog = MakeDialog("TraineeDialog", name + QStringLiteral(", ") + Q(trainee.Group), parent);
    auto* layout = new QVBoxLayout(dialog);
    // The head counts every test of the trainee, and separately the exams among them.
    auto* head = new QLabel(QStringLiteral("%1, группа «%2». Тестов: %3, экзаменов: %4.")
                                .arg(name, Q(trainee.Group))
                                .arg(trainee.Tests.size())
                                .arg(trainee.Exams),
                            dialog);
    layout->addWidget(head);

    // The tests sit above the chart and topics, and the user can drag the border between them.
    // Stretch 1 gives the splitter all spare height above the close button.
    auto* split = new QSplitter(Qt::Vertical, dialog);
    layout->addWidget(split, 1);
    QTableWidget* list = MakeTableWidget(
        "TraineeTests",
        {QStringLiteral("Дата"), QStringLiteral("Время"), QStringLiteral("Уровень"), QStringLiteral("Тест"),
         QStringLiteral("Вопросов"), QStringLiteral("Правильных"), QStringLiteral("Процент"), QStringLiteral("Итог")},
        static_cast<int>(trainee.Tests.size()), split);
    // Rows follow the order of trainee.Tests, and the table was sized to that list, so every row
    // is filled.
    int row = 0;
    for (std::size_t i : trainee.Tests) {
        const TTestRecord& t = tests[i];
        SetCell(list, row, 0, Q(t.Date));
        SetCell(list, row, 1, Q(t.Time));
        SetCell(list, row, 2, QString::number(t.Level), true);
        SetCell(list, row, 3, Q(t.Test));
        SetCell(list, row, 4, QString::number(t.Questions), true);
        SetCell(list, row, 5, QString::number(t.Right), true);
        // A negative Percent leaves the cell empty rather than showing a number.
        SetCell(list, row, 6, Percent(t) < 0 ? QString() : QString::number(Percent(t)), true);
        SetCell(list, row, 7, Q(Verdict(t, passMark)));
        ++row;
    }
    list->resizeColumnsToContents();
    split->addWidget(list);

    auto* lower = new QWidget(split);
    auto* row2 = new QHBoxLayout(lower);
    row2->setContentsMargins(0, 0, 0, 0);
    // The chart and the topics box take equal halves of the lower row.
    row2->addWidget(ExamChart(tests, trainee, lower), 1);
    auto* topicsBox = new QWidget(lower);
    auto* topicsLayout = new QVBoxLayout(topicsBox);
    topicsLayout->setContentsMargins(0, 0, 0, 0);
    // With no shares, the label says the answers are unknown and the table has no rows.
    const std::vector<TTopicShare> shares = TopicShares(tests, trainee.Tests);
    topicsLayout->addWidget(new QLabel(shares.empty() ? QStringLiteral("Слабые темы: ответы тестов неизвестны.")
                                                      : QStringLiteral("Слабые темы, по доле неправильных ответов:"),
                                       topicsBox));
    QTableWidget* topics = MakeTableWidget(
        "TraineeTopics",
        {QStringLiteral("Тема"), QStringLiteral("Задано"), QStringLiteral("Неправильно"), QStringLiteral("Доля")},
        static_cast<int>(shares.size()), topicsBox);
    row = 0;
    for (const TTopicShare& share : shares) {
        SetCell(topics, row, 0, TopicText(share));
        // The tooltip carries the full topic name, because the stretched column may cut it short.
        topics->item(row, 0)->setToolTip(TopicText(share));
        SetCell(topics, row, 1, QString::number(share.Asked), true);
        SetCell(topics, row, 2, QString::number(share.Wrong), true);
        SetCell(topics, row, 3, PercentText(share.Wrong, share.Asked), true);
        ++row;
    }
    topics->resizeColumnsToContents();
    // The figures always in sight; a long name is cut, its tip has it whole.
    topics->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    topicsLayout->addWidget(topics, 1);
    row2->addWidget(topicsBox, 1);
    split->addWidget(lower);
    AddCloseButton(dialog, layout);
    // The dialog's starting size; the splitter divides its height.
    dialog->resize(1150, 720);
    return dialog;
}

// ---- The record sheet --------------------------------------------------------

QString CentreName(const TTrainerSettings& settings) {
    // Each of the settings' lines falls back to the default at the same index when unset.
    // Whitespace is collapsed, and blank lines are dropped so they leave no double spaces. For
    // example, "A", an unset line and "  " give "A" followed by the second default line.
    QStringList lines;
    for (std::size_t i = 0; i < settings.CentreLines.size(); ++i) {
        const QString line = Q(settings.CentreLines[i].value_or(DefaultCentreLines[i])).simplified();
        if (!line.isEmpty()) lines << line;
    }
    return lines.join(QLatin1Char(' '));
}

QString RecordSheetHtml(const TRecordSheet& sheet, const QString& centre) {
    // Names, dates, the group, the centre and verdicts are HTML-escaped before they go into the
    // markup.
    auto e = [](const QString& text) { return text.toHtmlEscaped(); };
    QString html = QStringLiteral("<p align=\"center\"><b>%1</b></p>").arg(e(centre));
    html += QStringLiteral("<h2 align=\"center\">Ведомость результатов экзамена</h2>");
    html += QStringLiteral("<p>Группа: <b>%1</b><br>").arg(e(Q(sheet.Group)));
    // An empty From means the sheet has no tests, so no date span is printed.
    html += sheet.From.empty() ? QStringLiteral("Тестов нет.<br>")
                               : QStringLiteral("Тесты с %1 по %2.<br>").arg(Q(sheet.From), Q(sheet.To));
    html += QStringLiteral("Проходной балл: %1 из %2.</p>").arg(sheet.PassMark).arg(MaxPassMark);
    // The column widths add up to 100% of the page's text width.
    html += QStringLiteral(
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\"><tr><th width=\"5%\">№</th>"
        "<th width=\"40%\">Фамилия, имя, отчество</th><th width=\"22%\">Последний экзамен</th>"
        "<th width=\"18%\">Результат</th><th width=\"15%\">Итог</th></tr>");
    int number = 0;
    for (const TRecordSheet::TLine& line : sheet.Lines) {
        html += QStringLiteral(
                    "<tr><td align=\"right\">%1</td><td>%2</td><td>%3</td><td align=\"center\">%4</td>"
                    "<td>%5</td></tr>")
                    .arg(++number)
                    .arg(e(Q(line.Name)), e(Q(line.Date)),
                         line.Examined ? QStringLiteral("%1/%2").arg(line.Right).arg(line.Questions)
                                       : QStringLiteral("экзамена нет"),
                         e(Q(VerdictText(line.Verdict))));
    }
    html += QStringLiteral("</table>");
    html +=
        QStringLiteral("<p>Обучаемых: %1, сдали последний экзамен: %2.</p>").arg(sheet.Lines.size()).arg(sheet.Passed);
    html += QStringLiteral(
        "<p><br><br>Экзаменатор ____________ / ____________ /</p>"
        "<p><br>Дата «____» ______________ 20____ г.</p>");
    return html;
}

void PrintRecordSheet(const TRecordSheet& sheet, const QString& centre, QPagedPaintDevice& device) {
    // A local document at 11 pt. print() splits the HTML into pages of the device's size.
    QTextDocument document;
    QFont font = document.defaultFont();
    font.setPointSize(11);
    document.setDefaultFont(font);
    document.setHtml(RecordSheetHtml(sheet, centre));
    document.print(&device);
}

QString WriteRecordSheetPdf(const TRecordSheet& sheet, const QString& centre, const QString& path) {
    QFile file(path);
    // Opening first lets an unwritable path be reported with its reason before any PDF work
    // starts.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("Не удалось записать «%1»: %2.").arg(path, file.errorString());
    {
        // The writer writes into `file` and lives in its own scope, so it is gone before the file
        // is closed and checked.
        QPdfWriter writer(&file);
        writer.setTitle(QStringLiteral("Ведомость: ") + Q(sheet.Group));
        writer.setPageSize(QPageSize(QPageSize::A4));
        // The document keeps margins of its own (2 cm) inside the page's.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        PrintRecordSheet(sheet, centre, writer);
    }
    // Closing flushes the file, and the error check then catches failures that happened while
    // writing as well as while flushing.
    file.close();
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("Не удалось записать «%1»: %2.").arg(path, file.errorString());
    // An empty string is the success signal documented for callers.
    return {};
}

}  // namespace gmdss::results
