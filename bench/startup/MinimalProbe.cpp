// Context for the start-up benchmark: a Qt Widgets program that shows one
// empty window, maximised as the trainer's title screen is, and quits after
// its first paint; the bare cost of Qt, below the floor.
#include <QApplication>
#include <QWidget>

#include "FirstPaint.h"

int main(int argc, char* argv[]) {
    startup::ReportMainEntered();
    QApplication application(argc, argv);
    QWidget window;
    startup::TFirstPaintQuit quit(&window);
    application.installEventFilter(&quit);
    window.showMaximized();
    return application.exec();
}
