// SPDX-License-Identifier: MIT
#include "translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace window {

void installBulgarianTranslations(QCoreApplication& app)
{
    QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral(":/i18n/qtbase_bg.qm"))) {
        QCoreApplication::installTranslator(translator);
    }
}

}  // namespace window
