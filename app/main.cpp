// SPDX-License-Identifier: MIT
#include <QApplication>

#include "startup_messages.h"
#include "window/main_form.h"
#include "window/translations.h"

int main(int argc, char* argv[])
{
    startup::MessageGuard guard;
    QApplication app(argc, argv);
    guard.release();
    QApplication::setApplicationName(QStringLiteral("relations-exercise"));
    QApplication::setApplicationVersion(QStringLiteral(RELATIONS_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(RELATIONS_APP_ID));
    window::installBulgarianTranslations(app);

    window::MainForm form;
    form.show();
    return QApplication::exec();
}
