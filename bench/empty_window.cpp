// SPDX-License-Identifier: MIT
// The start-up baseline: an empty window of the main window's size, shown the
// way app/main.cpp shows the real one.
#include <QApplication>
#include <QWidget>

#include "first_frame.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(467, 345);
    bench::quitAfterFirstFrame(window);
    window.show();
    return QApplication::exec();
}
