// SPDX-License-Identifier: MIT
#include "start.h"

#include <QApplication>

#include "startup_messages.h"
#include "window/main_form.h"
#include "window/translations.h"

namespace startup {

int runExercise(int& argc, char** argv, void (*beforeShow)(QWidget& window))
{
    MessageGuard guard;
    QApplication app(argc, argv);
    guard.release();
    QApplication::setApplicationName(QStringLiteral("relations-exercise"));
    QApplication::setApplicationVersion(QStringLiteral(RELATIONS_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(RELATIONS_APP_ID));
    window::installBulgarianTranslations(app);

    window::MainForm form;
    if (beforeShow != nullptr) {
        beforeShow(form);
    }
    form.show();
    return QApplication::exec();
}

}  // namespace startup
