// SPDX-License-Identifier: MIT
// The main window started exactly as app/main.cpp starts it, ending at its
// first frame.
#include <QApplication>

#include "first_frame.h"
#include "window/main_form.h"
#include "window/translations.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("relations-exercise"));
    QApplication::setApplicationVersion(QStringLiteral(RELATIONS_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(RELATIONS_APP_ID));
    window::installBulgarianTranslations(app);

    window::MainForm form;
    bench::quitAfterFirstFrame(form);
    form.show();
    return QApplication::exec();
}
