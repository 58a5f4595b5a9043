// SPDX-License-Identifier: MIT
// Built into the web edition only. A browser gives Qt no system fonts, and
// Qt's own are sans-serif; the window asks for Times New Roman. Its metric
// twin, Liberation Serif, is compiled in and stands in for it, so captions
// take the same room as on the desktop.
#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include "exercise/layout.h"
#include "to_qstring.h"

namespace {

void addEmbeddedSerif()
{
    const int id
        = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/LiberationSerif-Regular.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty()) {
        QFont::insertSubstitution(window::toQString(exercise::kFontFamily), families.first());
    }
}

}  // namespace

// Runs as soon as the application exists, before any window is made.
Q_COREAPP_STARTUP_FUNCTION(addEmbeddedSerif)
