#pragma once
// What a double-click on the analysis tables opens, and the layout of the
// group's record sheet ("ведомость") for printing or PDF.
#include <QString>
#include <vector>

#include "Analysis.h"
#include "Bank.h"
#include "RecordSheet.h"
#include "Settings.h"

class QDialog;
class QPagedPaintDevice;
class QWidget;

namespace gmdss::results {

// The text of a question's dialog: the question, its four options with the
// key marked "✓" and each option's share, the answers without an option,
// the figures and the remarks. Says so when the bank does not give the text.
QString ItemDetails(const TItemStat& item, const TBank& bank);
// A window (not modal, deleted on close) named "ItemDialog" with that text.
QDialog* MakeItemDialog(const TItemStat& item, const TBank& bank, QWidget* parent);

// A window named "TraineeDialog": the trainee's tests in time order
// ("TraineeTests"), a line chart of the exams' right answers by date
// ("TraineeChart", one QLineSeries), and the topics by share wrong
// ("TraineeTopics").
QDialog* MakeTraineeDialog(const std::vector<TTestRecord>& tests, const TTraineeSummary& trainee, int passMark,
                           QWidget* parent);

// The centre's name for printed headers: the settings' three title lines
// (or their defaults) joined by spaces.
QString CentreName(const TTrainerSettings& settings);

// A group's record sheet laid out under the centre's name.
QString RecordSheetHtml(const TRecordSheet& sheet, const QString& centre);
// Lays the sheet out on `device`'s pages (a printer or a PDF writer).
void PrintRecordSheet(const TRecordSheet& sheet, const QString& centre, QPagedPaintDevice& device);
// Writes the sheet as PDF to `path`; empty when written, otherwise why not.
QString WriteRecordSheetPdf(const TRecordSheet& sheet, const QString& centre, const QString& path);

}  // namespace gmdss::results
