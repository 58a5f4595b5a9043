// SPDX-License-Identifier: MIT
// Build-time tool: writes what makes the page an app that a browser
// installs and a phone opens from its home screen: the web app manifest,
// in the window's back colour, and its icons, made from the program's own
// icon drawing (the XPM that the desktop icons come from): 192 and 512 px,
// each pixel of the drawing a square of pixels, and a maskable 512 px one,
// the drawing smaller on the window's colour, within the circle that a
// phone's mask may keep.
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <string>

#include "exercise/layout.h"
#include "ico_file.h"
#include "layout_in_css.h"
#include "save_file.h"
#include "web_app.h"

namespace {

struct Icon {
    const char* file;
    int side;
    const char* purpose;
    // Pixels of the icon for one pixel of the drawing.
    int scale;
};

// The drawing is 32 px square; the maskable icon keeps it within the safe
// circle, four fifths of the side across.
constexpr Icon kIcons[] = {
    {"icon-192.png", 192, "any", 6},
    {"icon-512.png", 512, "any", 16},
    {"icon-maskable-512.png", 512, "maskable", 12},
};

QImage iconOf(const QImage& drawing, const Icon& icon, const QColor& background)
{
    QImage image(icon.side, icon.side, QImage::Format_ARGB32);
    image.fill(std::string_view(icon.purpose) == "maskable" ? background : Qt::transparent);
    const QImage scaled = drawing.scaled(
        drawing.size() * icon.scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QPainter painter(&image);
    painter.drawImage((icon.side - scaled.width()) / 2, (icon.side - scaled.height()) / 2, scaled);
    return image;
}

// JSON string: the name holds no quotation mark, backslash or control character.
std::string jsonString(std::string_view text)
{
    return '"' + std::string(text) + '"';
}

QByteArray manifest(std::string_view name)
{
    const std::string colour = jsonString(web::toCssColour(exercise::kWindowBackColour));
    std::string json = "{\n  \"name\": " + jsonString(name) + ",\n  \"lang\": \"bg\",\n"
        + "  \"start_url\": \"./\",\n  \"scope\": \"./\",\n  \"display\": \"standalone\",\n"
        + "  \"background_color\": " + colour + ",\n  \"theme_color\": " + colour
        + ",\n  \"icons\": [";
    const char* separator = "\n";
    for (const Icon& icon : kIcons) {
        const std::string side = std::to_string(icon.side);
        json += separator + std::string("    {\"src\": ") + jsonString(icon.file)
            + ", \"sizes\": \"" + side + 'x' + side
            + "\", \"type\": \"image/png\", \"purpose\": " + jsonString(icon.purpose) + '}';
        separator = ",\n";
    }
    json += "\n  ]\n}\n";
    return QByteArray::fromStdString(json);
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        err << "usage: " << args.value(0) << " ICON.xpm OUT-FOLDER NAME\n";
        return 2;
    }
    const QImage drawing(args[1], "XPM");
    if (drawing.isNull()) {
        err << "cannot read " << args[1] << '\n';
        return 1;
    }
    const QColor background(QString::fromStdString(web::toCssColour(exercise::kWindowBackColour)));
    bool written
        = icon::saveFile(args[2] + '/' + web::kManifestFile, manifest(args[3].toStdString()));
    for (const Icon& icon : kIcons) {
        written = written
            && icon::saveFile(
                args[2] + '/' + icon.file, icon::pngBytes(iconOf(drawing, icon, background)));
    }
    if (!written) {
        err << "cannot write into " << args[2] << '\n';
        return 1;
    }
    return 0;
}
