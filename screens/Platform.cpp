#include "Platform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFrame>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QStringDecoder>
#include <QStringEncoder>
#include <exception>

#include "JpegImage.h"

namespace gmdss {

namespace {

TErrorBoxHook& ErrorBoxHook() {
    static TErrorBoxHook hook;
    return hook;
}

TTerminateHook& TerminateHook() {
    static TTerminateHook hook;
    return hook;
}

}  // namespace

QString QStr(const std::string& cp1251) {
    QStringDecoder decoder("windows-1251");
    return decoder.decode(QByteArrayView(cp1251.data(), static_cast<qsizetype>(cp1251.size())));
}

std::string CpStr(const QString& text) {
    // The codec puts its own substitute byte (26) for a character it cannot
    // map, and its error flag does not reset: each character gets an
    // encoder of its own, and those it cannot map become "?".
    std::string result;
    const QList<uint> codePoints = text.toUcs4();
    result.reserve(static_cast<std::size_t>(codePoints.size()));
    for (uint cp : codePoints) {
        const char32_t one = cp;
        QStringEncoder encoder("windows-1251");
        const QByteArray bytes = encoder.encode(QString::fromUcs4(&one, 1));
        if (encoder.hasError() || bytes.size() != 1)
            result += '?';
        else
            result += bytes.front();
    }
    return result;
}

void InstallFontSubstitutions() {
    QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
    QFont::insertSubstitution("Small Fonts", "Liberation Sans");
    QFont::insertSubstitution("Times New Roman Cyr", "Liberation Serif");
}

// The face itself where it is installed, else its first substitute. Qt
// would find the substitute too, but only after failing to match the face
// and asking fontconfig for its whole fallback list, once for each script
// the text is in; naming the installed face spares that on every font.
static QString InstalledFace(const QString& face) {
    const QStringList substitutes = QFont::substitutes(face);
    if (substitutes.isEmpty()) return face;
    const QString foundryFrom = face + QStringLiteral(" [");
    for (const QString& family : QFontDatabase::families())
        if (family.compare(face, Qt::CaseInsensitive) == 0 || family.startsWith(foundryFrom, Qt::CaseInsensitive))
            return face;
    return substitutes.front();
}

QFont PixelFont(const char* face, int pixels, bool bold) {
    QFont font(InstalledFace(QString::fromUtf8(face)));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QColor BtnFace() { return QApplication::palette().color(QPalette::Button); }

void SetTextColor(QWidget* widget, QColor color) {
    QPalette palette = widget->palette();
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, color);
    widget->setPalette(palette);
}

QString ErrorBoxText(const std::string& cp1251) {
    QString text = QStr(cp1251);
    if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
    return text;
}

void SetErrorBoxHook(TErrorBoxHook hook) { ErrorBoxHook() = std::move(hook); }

static void ShowErrorBox(const std::string& cp1251) {
    const QString title = QCoreApplication::applicationName();
    const QString text = ErrorBoxText(cp1251);
    if (ErrorBoxHook()) {
        ErrorBoxHook()(title, text);
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), title, text);
}

void RunGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowErrorBox(error.what());
    } catch (...) {
        ShowErrorBox("Unknown error");
    }
}

void SetTerminateHook(TTerminateHook hook) { TerminateHook() = std::move(hook); }

void Terminate() {
    if (TerminateHook()) {
        TerminateHook()();
        return;
    }
    // exit() only tells the loop to stop: the running handler finishes first.
    QCoreApplication::exit(0);
}

void SetTabOrder(std::initializer_list<QWidget*> widgets) {
    QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        if (previous) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

namespace {

// Measuring a caption loads its font, which costs more than anything else
// a hidden screen's creation does. So a label is sized when it is shown,
// and at once while it is visible.
class TAutoSizeLabel : public QLabel {
public:
    using QLabel::QLabel;

    void SetCaption(const QString& text) {
        setText(text);
        if (isVisible()) {
            adjustSize();
        } else {
            sizePending_ = true;
        }
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Show && sizePending_) {
            sizePending_ = false;
            adjustSize();
        }
        return QLabel::event(event);
    }

private:
    bool sizePending_ = false;
};

// Holds a control's font until the control is first shown.
class TFontOnShow : public QObject {
public:
    TFontOnShow(QWidget* control, const QFont& font) : QObject(control), font_(font) {
        control->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            static_cast<QWidget*>(watched)->setFont(font_);
            deleteLater();
        }
        return false;
    }

private:
    QFont font_;
};

}  // namespace

void SetFontWhenShown(QWidget* control, const QFont& font) {
    if (control->isVisible()) {
        control->setFont(font);
    } else {
        new TFontOnShow(control, font);
    }
}

QLabel* MakeLabel(QWidget* parent, const char* name, int left, int top, const QString& text,
                  const QFont& font, QColor color) {
    auto* label = new TAutoSizeLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    if (color.isValid()) SetTextColor(label, color);
    label->move(left, top);
    SetCaption(label, text);
    return label;
}

QFrame* MakePanel(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* panel = Place(new QFrame(parent), name, left, top, width, height);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    panel->setAutoFillBackground(true);
    return panel;
}

void SetCaption(QLabel* label, const QString& text) {
    if (auto* own = dynamic_cast<TAutoSizeLabel*>(label)) {
        own->SetCaption(text);
    } else {
        label->setText(text);
        label->adjustSize();
    }
}

// ---------------------------------------------------------------- TScreen

TScreen::TScreen(const QString& caption, int clientWidth, int clientHeight)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(caption);
    setFont(PixelFont("MS Sans Serif", 11));
    resize(clientWidth, clientHeight);
    // Centred for when the window manager un-maximises it.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(clientWidth / 2, clientHeight / 2));
    }
}

void TScreen::ShowScreen() {
    const bool wasHidden = isHidden();
    showMaximized();
    raise();
    activateWindow();
    if (wasHidden) FormShow();
}

void TScreen::HideScreen() {
    if (isHidden()) return;
    hide();
    FormHide();
}

void TScreen::closeEvent(QCloseEvent* event) {
    // The window stays as it is unless its handler moves it.
    event->ignore();
    RunGuarded([this] { FormClose(); });
}

// --------------------------------------------------------------- TPicture

TPicture::TPicture(QWidget* parent, const QString& resource) : QWidget(parent), resource_(resource) {}

void TPicture::paintEvent(QPaintEvent*) {
    if (!tried_) {
        tried_ = true;
        QFile file(resource_);
        if (file.open(QIODevice::ReadOnly)) {
            try {
                image_ = DecodeJpeg(file.readAll(), QImage::Format_RGB32);
            } catch (const std::exception&) {
                // A picture that cannot be decoded leaves the screen's face.
                image_ = QImage();
            }
        }
    }
    if (image_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), image_);
}

// ----------------------------------------------------------------- TShape

TShape::TShape(QWidget* parent) : QWidget(parent), brush_(BtnFace()) {}

void TShape::SetBrushColor(QColor color) {
    if (brush_ == color) return;
    brush_ = color;
    update();
}

void TShape::paintEvent(QPaintEvent*) {
    constexpr int PenWidth = 3;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, PenWidth));
    painter.setBrush(brush_);
    // The pen straddles the path, so the circle fills the height exactly.
    const qreal d = std::min(width(), height()) - PenWidth;
    painter.drawEllipse(QRectF((width() - d) / 2.0, (height() - d) / 2.0, d, d));
}

// ------------------------------------------------------------ TRadioGroup

TRadioGroup::TRadioGroup(QWidget* parent, const QString& caption) : QGroupBox(caption, parent) {
    group_.setExclusive(true);
    // Opaque on the button face, also over a picture.
    setAutoFillBackground(true);
}

void TRadioGroup::SetItems(const std::vector<QString>& items) {
    for (QRadioButton* button : buttons_) delete button;
    buttons_.clear();
    int id = 0;
    for (const QString& text : items) {
        auto* button = new QRadioButton(text, this);
        button->setObjectName(QStringLiteral("%1Item%2").arg(objectName()).arg(id));
        group_.addButton(button, id++);
        buttons_.push_back(button);
    }
    Arrange();
}

int TRadioGroup::ItemIndex() const { return group_.checkedId(); }

void TRadioGroup::SetItemIndex(int index) {
    if (index >= 0 && index < Count()) buttons_[static_cast<std::size_t>(index)]->setChecked(true);
}

QRadioButton* TRadioGroup::Item(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return buttons_[static_cast<std::size_t>(index)];
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    Arrange();
}

void TRadioGroup::Arrange() {
    // Items share the height below the caption evenly, one column.
    if (buttons_.empty()) return;
    const int textHeight = QFontMetrics(font()).height();
    const int count = Count();
    const int room = height() - textHeight - 5;
    const int itemHeight = room / count;
    const int topMargin = textHeight + 1 + (room % count) / 2;
    const int itemWidth = width() - 10;
    for (int i = 0; i < count; ++i)
        buttons_[static_cast<std::size_t>(i)]->setGeometry(8, i * itemHeight + topMargin, itemWidth,
                                                           itemHeight);
}

}  // namespace gmdss
