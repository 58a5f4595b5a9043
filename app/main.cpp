// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QIcon>

#include "window/main_form.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("relations-exercise"));
    QApplication::setApplicationVersion(QStringLiteral(RELATIONS_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(RELATIONS_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/relations-exercise.xpm")));

    window::MainForm form;
    form.show();
    return QApplication::exec();
}
