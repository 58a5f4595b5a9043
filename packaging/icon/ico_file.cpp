// SPDX-License-Identifier: MIT
#include "ico_file.h"

#include <QBuffer>
#include <QtEndian>

namespace icon {

namespace {

constexpr qsizetype kDirectorySize = 6;
constexpr qsizetype kEntrySize = 16;
constexpr quint32 kBitmapHeaderSize = 40;
constexpr int kPaletteSize = 256;

void appendLe16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void appendLe32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// The directory stores each side in one byte, where 0 stands for 256.
char sideByte(int side)
{
    return static_cast<char>(side >= 256 ? 0 : side);
}

bool palettised(const QImage& image)
{
    return image.format() == QImage::Format_Indexed8;
}

// Bitmap rows are padded to whole 32-bit words.
int rowBytes(int width, int bitsPerPixel)
{
    return (width * bitsPerPixel + 31) / 32 * 4;
}

// A device-independent bitmap as icons store it: the header, with twice the
// height for the colour rows and the mask rows; a full 256-entry palette; the
// colour rows and then the AND mask, both bottom row first. Windows draws an
// icon as (screen AND mask) XOR colour, so a see-through pixel has its mask
// bit set and black as its colour.
QByteArray paletteBitmap(const QImage& image)
{
    const int width = image.width();
    const int height = image.height();
    const int colourRow = rowBytes(width, 8);
    const int maskRow = rowBytes(width, 1);
    const QList<QRgb> table = image.colorTable();
    const auto seeThrough = [&table](int index) { return qAlpha(table.value(index)) < 128; };

    QByteArray out;
    appendLe32(out, kBitmapHeaderSize);
    appendLe32(out, static_cast<quint32>(width));
    appendLe32(out, static_cast<quint32>(2 * height));
    appendLe16(out, 1);  // colour planes
    appendLe16(out, 8);  // bits per pixel
    appendLe32(out, 0);  // no compression
    appendLe32(out, static_cast<quint32>((colourRow + maskRow) * height));
    appendLe32(out, 0);  // no preferred resolution
    appendLe32(out, 0);
    appendLe32(out, kPaletteSize);  // colours used
    appendLe32(out, 0);             // all of them important

    for (int index = 0; index < kPaletteSize; ++index) {
        const QRgb colour = seeThrough(index) ? qRgb(0, 0, 0) : table.value(index);
        const char quad[4] = {static_cast<char>(qBlue(colour)), static_cast<char>(qGreen(colour)),
            static_cast<char>(qRed(colour)), 0};
        out.append(quad, 4);
    }
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(colourRow, '\0');
        for (int x = 0; x < width; ++x)
            row[x] = static_cast<char>(image.pixelIndex(x, y));
        out.append(row);
    }
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(maskRow, '\0');
        for (int x = 0; x < width; ++x) {
            if (seeThrough(image.pixelIndex(x, y)))
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    return out;
}

}  // namespace

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG");
    return bytes;
}

QByteArray icoFile(const QList<QImage>& images)
{
    QList<QByteArray> payloads;
    for (const QImage& image : images)
        payloads.append(palettised(image) ? paletteBitmap(image) : pngBytes(image));

    QByteArray out;
    appendLe16(out, 0);  // reserved
    appendLe16(out, 1);  // type: icon
    appendLe16(out, static_cast<quint16>(images.size()));

    auto offset = static_cast<quint32>(kDirectorySize + kEntrySize * images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        out.append(sideByte(images[i].width()));
        out.append(sideByte(images[i].height()));
        out.append('\0');                                 // colour count: 0 for 256 colours or more
        out.append('\0');                                 // reserved
        appendLe16(out, 1);                               // colour planes
        appendLe16(out, palettised(images[i]) ? 8 : 32);  // bits per pixel
        appendLe32(out, static_cast<quint32>(payloads[i].size()));
        appendLe32(out, offset);
        offset += static_cast<quint32>(payloads[i].size());
    }
    for (const QByteArray& payload : payloads)
        out.append(payload);
    return out;
}

}  // namespace icon
