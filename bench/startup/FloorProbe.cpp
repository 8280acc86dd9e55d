// The floor of the trainer's start-up: what the first sight of its title
// screen cannot do without, and nothing else. One maximised window with the
// title photograph, decoded and stretched by the trainer's own picture
// control, under the title screen's seven labels in their places, faces,
// sizes and colours. No engine, no other screens, no other controls; the
// faces are named as installed, with no substitution. Quits after its
// first paint.
#include <QApplication>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QWidget>

#include "FirstPaint.h"
#include "Picture.h"

namespace {

// A window the photograph covers, as on the title screen.
class TWindow : public QWidget {
public:
    TWindow() : picture_(this, QStringLiteral(":/title.jpg")) { resize(792, 573); }

protected:
    void resizeEvent(QResizeEvent*) override { picture_.setGeometry(rect()); }

private:
    gmdss::TPicture picture_;
};

struct TLabel {
    int Left;
    int Top;
    const char* Text;
    int Pixels;
    QRgb Color;
};

constexpr QRgb Yellow = 0xFFFF00;
constexpr QRgb Lime = 0x00FF00;

}  // namespace

int main(int argc, char* argv[]) {
    startup::ReportMainEntered();
    QApplication application(argc, argv);
    TWindow window;
    const TLabel labels[] = {
        {88, 408, "Фамилия", 19, Yellow},
        {88, 456, "Имя", 19, Yellow},
        {88, 504, "Отчество", 19, Yellow},
        {104, 8, "Сарвинский", 80, Lime},
        {232, 112, "Тренажерный", 80, Lime},
        {384, 200, "Центр", 80, Lime},
        {448, 392, "Введите номер группы", 13, Yellow},
    };
    for (const TLabel& l : labels) {
        auto* label = new QLabel(QString::fromUtf8(l.Text), &window);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(l.Pixels);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(l.Color));
        label->setPalette(palette);
        label->move(l.Left, l.Top);
        label->adjustSize();
    }
    startup::TFirstPaintQuit quit(&window);
    application.installEventFilter(&quit);
    window.showMaximized();
    return application.exec();
}
