// SPDX-License-Identifier: MIT
// A start-up reference between the empty window and the main window: one
// label in the main window's font, so that it pays what any text costs (the
// font database, one font, shaping) and nothing of the exercise's own.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "exercise/layout.h"
#include "first_frame.h"
#include "window/to_qstring.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(467, 345);
    QFont font(window::toQString(exercise::kFontFamily), exercise::kFontPointSize);
    font.setStyleHint(QFont::Serif);
    window.setFont(font);
    auto* label = new QLabel(window::toQString(exercise::kTitle), &window);
    label->setGeometry(0, 0, window.width(), 25);
    bench::quitAfterFirstFrame(window);
    window.show();
    return QApplication::exec();
}
