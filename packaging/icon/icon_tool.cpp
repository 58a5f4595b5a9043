// SPDX-License-Identifier: MIT
// Build-time tool: turns the drawn XPM icon into the PNG that desktops install
// and the ICO that the Windows resource embeds, so only the XPM is kept in git.
#include <QCoreApplication>
#include <QImage>
#include <QTextStream>

#include "ico_file.h"
#include "save_file.h"

namespace {

// The true-colour sizes of the ICO, after the drawing.
constexpr int kTrueColourSides[] = {16, 48, 64, 256};
constexpr int kLargestSide = 256;

// A whole multiple of the drawing keeps its pixels sharp, each one a square
// of screen pixels; any other side is averaged down from the sharp largest
// size, so that a pixel of the drawing that falls across two of the icon
// shades both instead of being dropped or doubled.
QImage trueColour(const QImage& drawn, int side)
{
    const auto sharp = [&drawn](int sharpSide) {
        return drawn.scaled(sharpSide, sharpSide, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .convertToFormat(QImage::Format_ARGB32);
    };
    if (side % drawn.width() == 0 && side % drawn.height() == 0)
        return sharp(side);
    return sharp(kLargestSide).scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
    // nearest to what they show, from a list's 16 to a large-icon view's 256.
    if (drawn.format() != QImage::Format_Indexed8) {
        err << args[1] << " has more than 256 colours\n";
        return 1;
    }
    QList<QImage> iconSizes {drawn};
    for (const int side : kTrueColourSides)
        iconSizes.append(trueColour(drawn, side));

    if (!icon::saveFile(args[2], icon::pngBytes(drawn))
        || !icon::saveFile(args[3], icon::icoFile(iconSizes))) {
        err << "cannot write the icon files\n";
        return 1;
    }
    return 0;
}
