// The text lengths gmdss-bank check assumes the question screen shows in
// full, measured on the screen itself: the question and option memos with
// their real geometry and fonts, filled through the engine's view as in a
// test. A memo has no scroll bar, so what does not fit is simply cut off.
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>
#include <fstream>
#include <iterator>
#include <memory>

#include "BankTool.h"
#include "Engine.h"
#include "EngineTestAccess.h"
#include "Flow.h"
#include "FlowStandIns.h"
#include "Platform.h"
#include "Unit3.h"

using namespace gmdss;

namespace {

// Every line of a CP1251 file with CR LF line ends.
std::vector<std::string> FileLines(const std::string& name) {
    std::ifstream in(std::string(GMDSS_SAMPLE_DIR) + "/" + name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) end = bytes.size();
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// The questions of the sample bank as the screen shows them.
std::vector<std::string> SampleQuestions() {
    std::vector<std::string> texts;
    for (const std::string& line : FileLines("Question.txt")) texts.push_back(line.substr(8));
    return texts;
}

// The options of the sample bank: the four lines after each entry's number.
std::vector<std::string> SampleOptions() {
    std::vector<std::string> texts;
    for (const char* name : {"Ansver1.txt", "Ansver2.txt", "Ansver3.txt"}) {
        const std::vector<std::string> lines = FileLines(name);
        for (std::size_t at = 0; at + 5 < lines.size(); at += 6)
            texts.insert(texts.end(), &lines[at + 1], &lines[at + 5]);
    }
    return texts;
}

// Every stretch of exactly `length` characters of the texts run together,
// starting at a word: the wording of the bank at that length, with all the
// word wraps it brings.
std::vector<std::string> Stretches(const std::vector<std::string>& texts, std::size_t length) {
    std::string all;
    for (const std::string& text : texts) all += text + " ";
    std::vector<std::string> stretches;
    for (std::size_t at = 0; at + length <= all.size(); ++at) {
        if (all[at] != ' ' && (at == 0 || all[at - 1] == ' ')) stretches.push_back(all.substr(at, length));
    }
    return stretches;
}

// Whether the memo shows its whole text: the last line ends above the
// bottom of the viewport and no line runs past its right edge.
bool ShownInFull(const QPlainTextEdit* memo) {
    QTextCursor end(memo->document());
    end.movePosition(QTextCursor::End);
    if (memo->cursorRect(end).bottom() >= memo->viewport()->height()) return false;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (line.x() + line.naturalTextWidth() > memo->viewport()->width()) return false;
        }
    }
    return true;
}

}  // namespace

class TTextFitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void screenGeometryAsAssumed();
    void textsOfTheLimitShowInFull_data();
    void textsOfTheLimitShowInFull();

private:
    // How many of the texts the memo shows only in part.
    int CutOff(bool question, const std::vector<std::string>& texts, std::string& first);

    std::unique_ptr<QTemporaryDir> dir_;
    gmdss::testing::TFlowStandIns standIns_;
    std::unique_ptr<TFlow> flow_;
};

void TTextFitTest::initTestCase() {
    InstallFontSubstitutions();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    flow_ = std::make_unique<TFlow>(standIns_.Settings(dir_->path()));
    flow_->Form3()->show();
    QVERIFY(QTest::qWaitForWindowExposed(flow_->Form3()));
}

void TTextFitTest::cleanupTestCase() {
    flow_.reset();
    dir_.reset();
}

// The figures the limits were worked out from (BankTool.h).
void TTextFitTest::screenGeometryAsAssumed() {
    const TForm3* form = flow_->Form3();
    QCOMPARE(form->Memo1->viewport()->size(), QSize(567, 151));
    QCOMPARE(QFontMetrics(form->Memo1->font()).lineSpacing(), 22);
    for (const QPlainTextEdit* memo : {form->Memo2, form->Memo3, form->Memo4, form->Memo5}) {
        QCOMPARE(memo->viewport()->size(), QSize(689, 65));
        QCOMPARE(QFontMetrics(memo->font()).lineSpacing(), 18);
    }
    QCOMPARE(form->Memo1->document()->documentMargin(), 4.0);
}

int TTextFitTest::CutOff(bool question, const std::vector<std::string>& texts, std::string& first) {
    TQuestionView& view = TEngineTestAccess::View(flow_->Engine());
    const TForm3* form = flow_->Form3();
    int cut = 0;
    for (const std::string& text : texts) {
        if (question)
            view.SetQuestionText(text);
        else
            view.SetOptionText(2, text);
        if (ShownInFull(question ? form->Memo1 : form->Memo3)) continue;
        if (cut++ == 0) first = text;
    }
    return cut;
}

void TTextFitTest::textsOfTheLimitShowInFull_data() {
    QTest::addColumn<bool>("question");
    QTest::newRow("question") << true;
    QTest::newRow("option") << false;
}

// Every question and option of the sample bank, and every stretch of its
// wording as long as the limit, shows in full. A fifth longer, some of
// those stretches are cut off: the limit is near what the screen holds,
// and the probe does see a text that does not fit.
void TTextFitTest::textsOfTheLimitShowInFull() {
    QFETCH(bool, question);
    const std::vector<std::string> texts = question ? SampleQuestions() : SampleOptions();
    const std::size_t limit = question ? bank::QuestionShownLength : bank::OptionShownLength;
    QVERIFY(texts.size() > 200);
    std::string first;
    QCOMPARE(CutOff(question, texts, first), 0);
    const std::vector<std::string> stretches = Stretches(texts, limit);
    QVERIFY(stretches.size() > 2000);
    QVERIFY2(CutOff(question, stretches, first) == 0, qPrintable(QStr(first)));
    QVERIFY(CutOff(question, Stretches(texts, limit * 6 / 5), first) > 0);
}

QTEST_MAIN(TTextFitTest)
#include "TextFitTest.moc"
