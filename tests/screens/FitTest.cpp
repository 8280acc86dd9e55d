// The screens fitted to their windows: scaled with the zoom on, exactly as
// designed with it off, scrolled in a window smaller than the design; their
// F1 help; and the settings and arguments the program starts with.
#include <QFontInfo>
#include <QMessageBox>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <map>
#include <memory>

#include "Version.h"
#include "EngineTestAccess.h"
#include "Fit.h"
#include "Flow.h"
#include "FlowStandIns.h"
#include "Platform.h"
#include "Start.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"

using namespace gmdss;

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Stops the test when a helper has failed.
#define CALL(expr)                              \
    do {                                        \
        expr;                                   \
        if (QTest::currentTestFailed()) return; \
    } while (false)

// The controls a screen lays out: its own, and those of its plain panels;
// the photographs fill the window by rules of their own.
std::vector<QWidget*> Controls(QWidget* screen) {
    std::vector<QWidget*> controls;
    for (QWidget* control : screen->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (dynamic_cast<TPicture*>(control) || dynamic_cast<QScrollBar*>(control) || control->isWindow()) continue;
        controls.push_back(control);
        if (control->metaObject() == &QFrame::staticMetaObject)
            for (QWidget* child : control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                controls.push_back(child);
    }
    return controls;
}

QRect InScreen(QWidget* control) { return QRect(control->mapTo(control->window(), QPoint()), control->size()); }

bool IsLabel(QWidget* control) { return qobject_cast<QLabel*>(control) != nullptr; }

struct TPlaced {
    QRect Rect;  // within the screen
    int FontPixels;
    QString Family;
    bool Bold;
    bool Visible;
};

std::map<QString, TPlaced> Layout(QWidget* screen) {
    std::map<QString, TPlaced> layout;
    for (QWidget* control : Controls(screen))
        layout[control->objectName()] = {InScreen(control), control->font().pixelSize(),
                                         QFontInfo(control->font()).family(), control->font().bold(),
                                         control->isVisible()};
    return layout;
}

// Every control of the screen where the design has it, in its font size.
void ExpectDesign(QWidget* screen, const std::map<QString, TPlaced>& design) {
    for (const auto& [name, placed] : Layout(screen)) {
        const QString control = screen->objectName() + ": " + name;
        QVERIFY2(placed.Rect == design.at(name).Rect, qPrintable(control));
        QVERIFY2(placed.FontPixels == design.at(name).FontPixels, qPrintable(control));
    }
}

// What two controls' rectangles share: nothing, an edge, or an area.
enum class TMeet { Apart, Touch, Overlap };
TMeet Meet(const QRect& a, const QRect& b) {
    if (a.intersects(b)) return TMeet::Overlap;
    const bool across = a.left() <= b.right() + 1 && b.left() <= a.right() + 1;
    const bool down = a.top() <= b.bottom() + 1 && b.top() <= a.bottom() + 1;
    return across && down ? TMeet::Touch : TMeet::Apart;
}

}  // namespace

class TFitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void zoomScalesEveryScreenToItsWindow_data() { ReviewOffAndOn(); }
    void zoomScalesEveryScreenToItsWindow();
    void zoomOffKeepsTheDesignAtAnySize_data() { ReviewOffAndOn(); }
    void zoomOffKeepsTheDesignAtAnySize();
    void aSmallWindowScrollsToEveryControl_data() { ReviewOffAndOn(); }
    void aSmallWindowScrollsToEveryControl();
    void theReviewsEntryAndButtonOverlapNothing();
    void f1ShowsTheScreensHelp();
    void startSettingsAndArguments();
    void aCentreLineOfAnyLengthFits();

private:
    // The layout tests run as the trainer starts bare and with the review
    // of mistakes offered, which adds to the course screen.
    static void ReviewOffAndOn() {
        QTest::addColumn<bool>("review");
        QTest::newRow("bare") << false;
        QTest::newRow("review") << true;
    }
    std::unique_ptr<TFlow> MakeFlow(bool zoom, const std::array<std::string, 3>* centre = nullptr, bool review = false);
    std::vector<TScreen*> Screens(TFlow& flow) const {
        return {flow.Form1(), flow.Form2(), flow.Form3(), flow.Form4()};
    }
    // Every screen shown with all it can show at once: the level-3 topic
    // boxes and the topic list, the end-of-test buttons.
    void ShowEverything(TFlow& flow);

    std::unique_ptr<QTemporaryDir> dir_;
    gmdss::testing::TFlowStandIns standIns_;
    QStringList texts_;
    QStringList details_;
    QList<QMessageBox::Icon> icons_;
    QList<int> boxFonts_;
};

void TFitTest::initTestCase() {
    PrepareApplication();
    SetMessageBoxHook([this](QMessageBox& box) {
        QCOMPARE(box.windowTitle(), U("Тренажер ГМССБ"));
        texts_ << box.text();
        details_ << box.informativeText();
        icons_ << box.icon();
        boxFonts_ << box.font().pixelSize();
    });
}

void TFitTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    texts_.clear();
    details_.clear();
    icons_.clear();
}

void TFitTest::cleanup() { dir_.reset(); }

std::unique_ptr<TFlow> TFitTest::MakeFlow(bool zoom, const std::array<std::string, 3>* centre, bool review) {
    TFlowSettings settings = standIns_.Settings(dir_->path());
    settings.Review = review;
    settings.Zoom = zoom;
    if (centre) settings.CentreLines = *centre;
    return std::make_unique<TFlow>(settings);
}

void TFitTest::ShowEverything(TFlow& flow) {
    flow.Form2()->SetUpLevel(LevelInfo(3));
    flow.Form2()->RadioGroup1->show();
    TEngineTestAccess::View(flow.Engine()).SetEndButtonsVisible(true);
    for (TScreen* screen : Screens(flow)) screen->ShowScreen();
}

// Each screen in windows of several shapes: the factor is the smaller ratio
// (never below 1); each control's edges are its design edges times the
// factor, so controls that met still meet and controls apart stay apart;
// a label stands at its scaled place, sized to its caption; every font is
// its design size times the factor, in the same face. Back at the design
// size, or with the zoom turned off, everything is as designed.
void TFitTest::zoomScalesEveryScreenToItsWindow() {
    QFETCH(bool, review);
    const std::unique_ptr<TFlow> designed = MakeFlow(false, nullptr, review);
    const std::unique_ptr<TFlow> zoomed = MakeFlow(true, nullptr, review);
    ShowEverything(*designed);
    ShowEverything(*zoomed);
    const QSize sizes[] = {{1024, 768}, {1280, 1024}, {1366, 768}, {1920, 1080}, {1000, 1600}, {3840, 2160}};
    for (std::size_t s = 0; s < 4; ++s) {
        TScreen* reference = Screens(*designed)[s];
        TScreen* screen = Screens(*zoomed)[s];
        reference->resize(reference->DesignSize());
        const std::map<QString, TPlaced> design = Layout(reference);
        QVERIFY(design.size() >= 2);
        for (const QSize& size : sizes) {
            screen->resize(size);
            const double factor = ZoomFactor(size, screen->DesignSize());
            const QString where =
                QStringLiteral("%1 at %2x%3").arg(screen->objectName()).arg(size.width()).arg(size.height());
            QCOMPARE(screen->ZoomFactor(), factor);
            QVERIFY2(factor > 1.2, qPrintable(where));
            const std::map<QString, TPlaced> layout = Layout(screen);
            QCOMPARE(layout.size(), design.size());
            for (const auto& [name, placed] : layout) {
                const TPlaced& was = design.at(name);
                const QString control = where + ": " + name;
                const QPoint topLeft(Scaled(was.Rect.left(), factor), Scaled(was.Rect.top(), factor));
                QCOMPARE(placed.Rect.topLeft(), topLeft);
                if (!IsLabel(screen->findChild<QWidget*>(name))) {
                    const QPoint end(Scaled(was.Rect.left() + was.Rect.width(), factor),
                                     Scaled(was.Rect.top() + was.Rect.height(), factor));
                    QVERIFY2(placed.Rect.size() == QSize(end.x() - topLeft.x(), end.y() - topLeft.y()),
                             qPrintable(control));
                }
                QVERIFY2(placed.FontPixels == Scaled(was.FontPixels, factor), qPrintable(control));
                QVERIFY2(placed.Family == was.Family && placed.Bold == was.Bold, qPrintable(control));
            }
            for (QWidget* label : screen->findChildren<QLabel*>())
                if (label->isVisible()) QCOMPARE(label->size(), label->sizeHint());
            // Neighbours: what met still meets, what was apart stays apart.
            for (const auto& [a, placedA] : layout) {
                for (const auto& [b, placedB] : layout) {
                    if (a >= b || !placedA.Visible || !placedB.Visible) continue;
                    const TMeet before = Meet(design.at(a).Rect, design.at(b).Rect);
                    const TMeet after = Meet(placedA.Rect, placedB.Rect);
                    const bool labels =
                        IsLabel(screen->findChild<QWidget*>(a)) || IsLabel(screen->findChild<QWidget*>(b));
                    QVERIFY2(before == TMeet::Overlap || after != TMeet::Overlap,
                             qPrintable(where + ": " + a + " over " + b));
                    if (!labels)
                        QVERIFY2((before == TMeet::Touch) == (after == TMeet::Touch),
                                 qPrintable(where + ": " + a + " and " + b));
                }
            }
        }
        // Restored to the design size, and zoomed out at a large one.
        for (const auto& [size, zoom] :
             {std::pair {screen->DesignSize(), true}, std::pair {QSize(1920, 1080), false}}) {
            screen->SetZoom(zoom);
            screen->resize(size);
            QCOMPARE(screen->ZoomFactor(), 1.0);
            CALL(ExpectDesign(screen, design));
        }
    }
    // The photographs still fill the window.
    zoomed->Form2()->SetZoom(true);
    zoomed->Form2()->resize(1920, 1080);
    QCOMPARE(zoomed->Form2()->Image3->geometry(), zoomed->Form2()->rect());
    zoomed->Form1()->SetZoom(true);
    zoomed->Form1()->resize(1920, 1080);
    QCOMPARE(zoomed->Form1()->Image1->geometry(), zoomed->Form1()->rect());
}

// The program started bare: whatever the window, every control stays where
// it was made, and no scroll bar appears.
void TFitTest::zoomOffKeepsTheDesignAtAnySize() {
    QFETCH(bool, review);
    const std::unique_ptr<TFlow> flow = MakeFlow(false, nullptr, review);
    ShowEverything(*flow);
    for (TScreen* screen : Screens(*flow)) {
        screen->resize(screen->DesignSize());
        const std::map<QString, TPlaced> design = Layout(screen);
        for (const QSize& size : {QSize(1920, 1080), QSize(3840, 2160), QSize(800, 600)}) {
            screen->resize(size);
            QCOMPARE(screen->ZoomFactor(), 1.0);
            CALL(ExpectDesign(screen, design));
            QVERIFY(screen->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly).isEmpty());
        }
    }
}

// A 1024 x 600 display with a 40-pixel panel and a title bar leaves about
// 1024 x 530: each screen scrolls down to its lowest control, the wheel
// scrolls it, a control that takes the focus comes into view, and a window
// of the design size again shows the design with no scroll bar.
void TFitTest::aSmallWindowScrollsToEveryControl() {
    QFETCH(bool, review);
    for (const bool zoom : {false, true}) {
        const std::unique_ptr<TFlow> flow = MakeFlow(zoom, nullptr, review);
        ShowEverything(*flow);
        for (TScreen* screen : Screens(*flow)) {
            const QString name = screen->objectName() + (zoom ? " zoomed" : "");
            screen->resize(screen->DesignSize());
            const std::map<QString, TPlaced> design = Layout(screen);
            screen->resize(1024, 530);
            QCOMPARE(screen->ZoomFactor(), 1.0);
            auto* bar = screen->findChild<QScrollBar*>("VerticalScrollBar", Qt::FindDirectChildrenOnly);
            QVERIFY2(bar && bar->isVisible(), qPrintable(name));
            QVERIFY(!screen->findChild<QScrollBar*>("HorizontalScrollBar", Qt::FindDirectChildrenOnly));
            QCOMPARE(bar->geometry(), QRect(1024 - bar->width(), 0, bar->width(), 530));
            QCOMPARE(bar->maximum(), screen->DesignSize().height() - 530);
            // Every control can be seen whole at the top or at the bottom.
            std::map<QString, bool> seen;
            for (const int value : {bar->minimum(), bar->maximum()}) {
                bar->setValue(value);
                for (const auto& [control, placed] : Layout(screen)) {
                    QCOMPARE(placed.Rect, design.at(control).Rect.translated(0, -value));
                    seen[control] = seen[control] || (placed.Rect.top() >= 0 && placed.Rect.bottom() < 530);
                }
            }
            for (const auto& [control, whole] : seen) QVERIFY2(whole, qPrintable(name + ": " + control));
            // The wheel, one notch down.
            bar->setValue(0);
            QWheelEvent wheel(QPointF(10, 10), screen->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(screen, &wheel);
            QVERIFY2(bar->value() > 0, qPrintable(name));
            screen->resize(screen->DesignSize());
            QVERIFY(bar->isHidden());
            CALL(ExpectDesign(screen, design));
        }
        // The focus brings the patronymic, at the title screen's foot, into view.
        TForm1* form1 = flow->Form1();
        form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form1));
        form1->showNormal();
        form1->resize(1024, 530);
        QCOMPARE(form1->size(), QSize(1024, 530));
        form1->Edit3->setFocus(Qt::TabFocusReason);
        const QRect edit = InScreen(form1->Edit3);
        QVERIFY2(edit.top() >= 0 && edit.bottom() < 530, qPrintable(QStringLiteral("%1").arg(edit.bottom())));
        form1->Button1->setFocus(Qt::TabFocusReason);
        QVERIFY(InScreen(form1->Button1).top() >= 0);
    }
}

// The review's twelfth entry and its level-3 button take room of their own,
// at the design size and zoomed: the button meets no other control, the
// entry stays inside its list and clear of the prompt, and the entries are
// as tall as the eleven of the bare screen.
void TFitTest::theReviewsEntryAndButtonOverlapNothing() {
    const std::unique_ptr<TFlow> bare = MakeFlow(false);
    ShowEverything(*bare);
    const int entryHeight = bare->Form2()->RadioGroup1->Item(10)->height();
    for (const bool zoom : {false, true}) {
        const std::unique_ptr<TFlow> flow = MakeFlow(zoom, nullptr, true);
        ShowEverything(*flow);
        TForm2* form2 = flow->Form2();
        form2->resize(zoom ? QSize(1920, 1080) : form2->DesignSize());
        const double factor = form2->ZoomFactor();
        const QString where = zoom ? U("zoomed") : U("design");
        QCOMPARE(form2->RadioGroup1->Count(), 12);
        const QRect button = InScreen(form2->Button4);
        QVERIFY(form2->Button4->isVisible());
        QVERIFY2(form2->Button4->sizeHint().width() <= button.width(), qPrintable(where));
        for (QWidget* control : Controls(form2)) {
            if (control == form2->Button4 || !control->isVisible()) continue;
            QVERIFY2(!InScreen(control).intersects(button), qPrintable(where + ": " + control->objectName()));
        }
        const QRect list = InScreen(form2->RadioGroup1);
        for (int i = 0; i < 12; ++i) {
            const QRect entry = InScreen(form2->RadioGroup1->Item(i));
            QVERIFY2(list.contains(entry), qPrintable(where + QString::number(i)));
            QVERIFY2(!entry.intersects(InScreen(form2->Panel2)), qPrintable(where + QString::number(i)));
            QVERIFY2(entry.height() >= Scaled(entryHeight, factor) - 1, qPrintable(where + QString::number(i)));
        }
    }
}

// F1 wherever the focus is: what the screen is for, its keys, where the
// reports go and the version, in one information box.
void TFitTest::f1ShowsTheScreensHelp() {
    const std::unique_ptr<TFlow> flow = MakeFlow(false);
    ShowEverything(*flow);
    const struct {
        TScreen* Screen;
        QWidget* Focus;
        const char* Purpose;
        const char* Key;
    } cases[] = {
        {flow->Form1(), flow->Form1()->Edit1, "Титульный лист", "Enter — «Старт»"},
        {flow->Form2(), flow->Form2()->CheckBoxes[0], "Выбор темы", "Пробел — отметить тему"},
        {flow->Form3(), flow->Form3()->Button5, "Вопросы теста", "1–4 — ответ"},
        {flow->Form4(), flow->Form4()->Memo1, "Протокол теста", "Enter — «Возврат»"},
    };
    const QString reports = QDir::toNativeSeparators(QDir(dir_->path()).absoluteFilePath(U("Отчеты")));
    for (const auto& c : cases) {
        texts_.clear();
        details_.clear();
        icons_.clear();
        c.Screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(c.Screen));
        c.Focus->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(c.Focus, Qt::Key_F1);
        QCOMPARE(texts_.size(), 1);
        QVERIFY2(texts_[0].startsWith(U(c.Purpose)), qPrintable(texts_[0]));
        QCOMPARE(icons_, QList<QMessageBox::Icon> {QMessageBox::Information});
        for (const QString& part :
             {U(c.Key), U("F1 — эта справка"), U("«") + reports + U("»"),
              U("версия ") + QString::fromUtf8(ProgramVersion.data(), static_cast<qsizetype>(ProgramVersion.size()))})
            QVERIFY2(details_[0].contains(part), qPrintable(part + " in " + details_[0]));
    }
    // With the review offered, the course screen's help tells of it.
    const std::unique_ptr<TFlow> review = MakeFlow(false, nullptr, true);
    ShowEverything(*review);
    texts_.clear();
    review->Form2()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(review->Form2()));
    review->Form2()->CheckBoxes[0]->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(review->Form2()->CheckBoxes[0], Qt::Key_F1);
    QCOMPARE(texts_.size(), 1);
    QVERIFY2(texts_[0].contains(U("«Работа над ошибками»")) && texts_[0].contains(U("дважды подряд")),
             qPrintable(texts_[0]));
    texts_.clear();
    QTest::keyClick(flow->Form2()->CheckBoxes[0], Qt::Key_F1);
    QCOMPARE(texts_.size(), 1);
    QVERIFY(!texts_[0].contains(U("ошибками")));
    // Shift+F1 is not the help.
    QTest::keyClick(flow->Form1()->Edit1, Qt::Key_F1, Qt::ShiftModifier);
    QCOMPARE(texts_.size(), 1);

    // Over a zoomed screen the box's text is as large as the screen's.
    const std::unique_ptr<TFlow> zoomed = MakeFlow(true);
    TForm1* form1 = zoomed->Form1();
    form1->ShowScreen();
    form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form1));
    form1->resize(1920, 1080);
    boxFonts_.clear();
    QTest::keyClick(form1->Edit1, Qt::Key_F1);
    QCOMPARE(boxFonts_, QList<int> {Scaled(11, form1->ZoomFactor())});
    QVERIFY(boxFonts_[0] >= 19);
}

// The title screen shows a centre's own lines, a long one set smaller to
// fit the design width; the zoom comes from the arguments over the
// settings; a bad line is named in a warning box.
void TFitTest::startSettingsAndArguments() {
    const QString system = dir_->filePath("system.conf");
    const QString user = dir_->filePath("user.conf");
    QFile file(system);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        "centre_line1 = Балтийский морской учебный центр\ncentre_line3 = Центр\nzoom = true\nreview = on\n"
        "review_size = 7\n");
    file.close();
    QFile userFile(user);
    QVERIFY(userFile.open(QIODevice::WriteOnly));
    userFile.write("centre_line2 = Тренажеры\nzoom = когда-нибудь\n");
    userFile.close();
    const TSettingsFiles files {QFile::encodeName(system).toStdString(), QFile::encodeName(user).toStdString(), ""};

    const struct {
        std::vector<std::string> Args;
        bool Zoom;
    } zooms[] = {{{}, true}, {{"--no-zoom"}, false}, {{"--zoom", "-style", "fusion"}, true}};
    for (const auto& z : zooms) QCOMPARE(ReadStart(z.Args, files).Flow.Zoom, z.Zoom);
    QCOMPARE(ReadStart({}, {"", "", ""}).Flow.Zoom, false);
    // The review likewise; bare, it is off.
    for (const auto& [args, review] :
         {std::pair {std::vector<std::string> {}, true}, std::pair {std::vector<std::string> {"--no-review"}, false},
          std::pair {std::vector<std::string> {"--no-review", "--review"}, true}})
        QCOMPARE(ReadStart(args, files).Flow.Review, review);
    QCOMPARE(ReadStart({}, files).Flow.ReviewSize, 7);
    QCOMPARE(ReadStart({}, {"", "", ""}).Flow.Review, false);
    QCOMPARE(ReadStart({}, {"", "", ""}).Flow.ReviewSize, DefaultReviewSize);
    QCOMPARE(ReadStart({"--review"}, {"", "", ""}).Flow.Review, true);

    const TStart start = ReadStart({}, files);
    QCOMPARE(start.Flow.CentreLines,
             (std::array<std::string, 3> {"Балтийский морской учебный центр", "Тренажеры", "Центр"}));
    QCOMPARE(ReadStart({}, {"", "", ""}).Flow.CentreLines,
             (std::array<std::string, 3> {"Сарвинский", "Тренажерный", "Центр"}));
    ShowSettingsNotices(start.Notices);
    QTRY_COMPARE(texts_.size(), 1);
    QCOMPARE(icons_, QList<QMessageBox::Icon> {QMessageBox::Warning});
    QVERIFY2(texts_[0].contains(U("значения по умолчанию")), qPrintable(texts_[0]));
    QCOMPARE(details_[0],
             U("«") + user + U("», строка 2: значение zoom «когда-нибудь» не понято: нужно true или false."));
    ShowSettingsNotices({});
    // Calls set for "at once" run in the order set: a box it scheduled
    // would have come before this mark.
    bool marked = false;
    QTimer::singleShot(0, [&marked] { marked = true; });
    QTRY_VERIFY(marked);
    QCOMPARE(texts_.size(), 1);

    const std::unique_ptr<TFlow> flow = MakeFlow(false, &start.Flow.CentreLines);
    TForm1* form1 = flow->Form1();
    form1->ShowScreen();
    QCOMPARE(form1->Label4->text(), U("Балтийский морской учебный центр"));
    QCOMPARE(form1->Label5->text(), U("Тренажеры"));
    QCOMPARE(form1->Label6->text(), U("Центр"));
    // Only the long line is set smaller, and it ends within the design.
    QVERIFY(form1->Label4->font().pixelSize() < 80);
    QVERIFY2(form1->Label4->geometry().right() < form1->DesignSize().width(),
             qPrintable(QString::number(form1->Label4->geometry().right())));
    QCOMPARE(form1->Label5->font().pixelSize(), 80);
    QCOMPARE(form1->Label6->font().pixelSize(), 80);
}

// However long a centre's line, it ends within the design width, zoomed
// or not: set smaller down to a floor, then cut with "…". The design's
// own words keep their face.
void TFitTest::aCentreLineOfAnyLengthFits() {
    std::string megabyte;
    while (megabyte.size() < 1024 * 1024) megabyte += "Мореходное училище ";
    const struct {
        std::string Line;
        bool Cut;
    } cases[] = {{megabyte, true},
                 {std::string(1024 * 1024, 'W'), true},
                 {"Балтийский морской учебный центр имени адмирала Макарова", false}};
    for (const auto& c : cases) {
        const std::array<std::string, 3> lines = {c.Line, "Тренажерный", "Центр"};
        for (const QSize window : {QSize(), QSize(1366, 768), QSize(1920, 1080), QSize(3840, 2160)}) {
            const bool zoom = window.isValid();
            const std::unique_ptr<TFlow> flow = MakeFlow(zoom, &lines);
            TForm1* form1 = flow->Form1();
            form1->ShowScreen();
            if (zoom) form1->resize(window);
            const double factor = form1->ZoomFactor();
            const QString where =
                QStringLiteral("%1 at %2x%3").arg(c.Line.size()).arg(window.width()).arg(window.height());
            const QLabel* label = form1->Label4;
            QCOMPARE(label->pos(), QPoint(Scaled(104, factor), Scaled(8, factor)));
            QVERIFY2(label->geometry().right() < Scaled(form1->DesignSize().width(), factor),
                     qPrintable(where + U(": ") + QString::number(label->geometry().right())));
            QCOMPARE(label->size(), label->sizeHint());
            QVERIFY2(label->font().pixelSize() >= Scaled(12, factor) && label->font().pixelSize() < Scaled(80, factor),
                     qPrintable(where));
            QCOMPARE(label->text().endsWith(QChar(0x2026)), c.Cut);
            if (!c.Cut)
                QCOMPARE(label->text(), QString::fromStdString(c.Line));
            else
                QVERIFY(QString::fromStdString(c.Line).startsWith(label->text().chopped(1)));
            QCOMPARE(form1->Label5->font().pixelSize(), Scaled(80, factor));
            QCOMPARE(form1->Label5->text(), U("Тренажерный"));
        }
    }
}

QTEST_MAIN(TFitTest)
#include "FitTest.moc"
