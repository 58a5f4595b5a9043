// SPDX-License-Identifier: MIT
// Build-time tool: turns the drawn XPM icon into the PNG that desktops install
// and the ICO that the Windows resource embeds, so only the XPM is kept in git.
#include <QCoreApplication>
#include <QImage>
#include <QSaveFile>
#include <QTextStream>

#include "ico_file.h"

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        err << "usage: " << args.value(0) << " ICON.xpm OUT.png OUT.ico\n";
        return 2;
    }

    const QImage drawn(args[1], "XPM");
    if (drawn.isNull()) {
        err << "cannot read " << args[1] << '\n';
        return 1;
    }

    // The drawing itself comes first, as the 256-colour entry with its mask
    // that a 256-colour display shows. Modern views pick the true-colour size
    // nearest to what they show: a smooth 16 for lists and title bars, a
    // sharp double for large icons.
    if (drawn.format() != QImage::Format_Indexed8) {
        err << args[1] << " has more than 256 colours\n";
        return 1;
    }
    const QList<QImage> iconSizes {
        drawn,
        drawn.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
        drawn.scaled(drawn.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .convertToFormat(QImage::Format_ARGB32),
    };

    if (!writeFile(args[2], icon::pngBytes(drawn))
        || !writeFile(args[3], icon::icoFile(iconSizes))) {
        err << "cannot write the icon files\n";
        return 1;
    }
    return 0;
}
