// For explanation only, beside the minimal program: the same window with
// one line of text, so that the cost of Qt's font system (fontconfig,
// FreeType, glyph rendering), which the minimal program never touches,
// shows apart from the rest of the trainer's start-up.
#include <QApplication>
#include <QLabel>

#include "FirstPaint.h"

int main(int argc, char* argv[]) {
    startup::ReportMainEntered();
    QApplication application(argc, argv);
    QLabel window(QString::fromUtf8("Тренажер ГМССБ"));
    startup::TFirstPaintQuit quit(&window);
    application.installEventFilter(&quit);
    window.showMaximized();
    return application.exec();
}
