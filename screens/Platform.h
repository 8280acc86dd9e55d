#pragma once
// The thin layer between the screens and Qt: screens as top-level windows
// whose show and hide events are the program's own moves, the error box of
// every handler, CP1251 at the controls, the face substitutions, and the
// few controls Qt has no ready match for.
#include <QButtonGroup>
#include <QGroupBox>
#include <QImage>
#include <QRadioButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class QCloseEvent;
class QLabel;
class QFrame;


namespace gmdss {

// CP1251 bytes as a QString, and back. A character with no CP1251 form
// becomes "?".
QString QStr(const std::string& cp1251);
std::string CpStr(const QString& text);

// Maps the faces the screens and the printout name to free faces of the
// same widths. Run once, before any screen is created.
void InstallFontSubstitutions();

// A font of `face` (UTF-8) whose size is a character height in pixels.
QFont PixelFont(const char* face, int pixels, bool bold = false);

// Colours the screens name.
namespace colors {
inline constexpr QRgb Yellow = 0xFFFF00;
inline constexpr QRgb Lime = 0x00FF00;
inline constexpr QRgb Blue = 0x0000FF;
inline constexpr QRgb Red = 0xFF0000;
inline constexpr QRgb Green = 0x008000;
inline constexpr QRgb Black = 0x000000;
}  // namespace colors
// The button-face colour of the running style.
QColor BtnFace();
void SetTextColor(QWidget* widget, QColor color);

// Runs a handler and shows whatever it throws in the error box, so that an
// error never reaches Qt's event loop. The handler stops where it failed.
void RunGuarded(const std::function<void()>& handler);

// The error box: the application's name over the error's text, with a
// full stop added when the text has none. Tests replace the box.
using TErrorBoxHook = std::function<void(const QString& title, const QString& text)>;
void SetErrorBoxHook(TErrorBoxHook hook);
QString ErrorBoxText(const std::string& cp1251);

// Ends the event loop once the running handler returns; no question asked.
void Terminate();
using TTerminateHook = std::function<void()>;
void SetTerminateHook(TTerminateHook hook);

// Chains the tab order of `widgets` in the given order.
void SetTabOrder(std::initializer_list<QWidget*> widgets);

// Names a control and puts it at left, top with the given size.
template <class T>
T* Place(T* control, const char* name, int left, int top, int width, int height) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(left, top, width, height);
    return control;
}

// A label that sizes itself to its caption, as every label here does: by
// the time it is first shown, and whenever SetCaption changes the caption.
QLabel* MakeLabel(QWidget* parent, const char* name, int left, int top, const QString& text,
                  const QFont& font, QColor color = QColor());
// Sets the font of an edit box or memo, whose text is laid out in its font
// at every change: while the control is not visible, only once it is first
// shown, so that a hidden screen's fonts load when the screen is shown.
void SetFontWhenShown(QWidget* control, const QFont& font);
// A panel with the platform's default look: a raised one-pixel bevel on
// the button face, no caption.
QFrame* MakePanel(QWidget* parent, const char* name, int left, int top, int width, int height);
// Sets the caption of a label made by MakeLabel, which sizes it to it.
void SetCaption(QLabel* label, const QString& text);

// A screen: one top-level window, created once and shown maximised, with no
// title-bar buttons and no system menu. FormShow and FormHide run on the
// program's own show and hide, never on a window manager's minimise or
// restore; a close request goes to FormClose and never closes by itself.
class TScreen : public QWidget {
public:
    // clientWidth x clientHeight is the stored, unmaximised client area.
    TScreen(const QString& caption, int clientWidth, int clientHeight);

    void ShowScreen();
    void HideScreen();

protected:
    virtual void FormShow() {}
    virtual void FormHide() {}
    virtual void FormClose() {}
    void closeEvent(QCloseEvent* event) override;
};

// A picture stored with the program, decoded from its JPEG when first
// drawn, stretched over the whole control.
class TPicture : public QWidget {
public:
    TPicture(QWidget* parent, const QString& resource);
    bool Decoded() const { return !image_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString resource_;
    QImage image_;
    bool tried_ = false;
};

// The indicator circle: the largest circle that fits the box less its
// outline, centred, with a 3-pixel black outline.
class TShape : public QWidget {
public:
    explicit TShape(QWidget* parent);
    void SetBrushColor(QColor color);
    QColor BrushColor() const { return brush_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor brush_;
};

// A captioned group of radio items in one column, laid out over the
// group's height as the trainee has always seen them.
class TRadioGroup : public QGroupBox {
public:
    TRadioGroup(QWidget* parent, const QString& caption);
    void SetItems(const std::vector<QString>& items);
    int ItemIndex() const;
    void SetItemIndex(int index);
    QRadioButton* Item(int index) const;
    int Count() const { return static_cast<int>(buttons_.size()); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Arrange();
    QButtonGroup group_;
    std::vector<QRadioButton*> buttons_;
};

}  // namespace gmdss
