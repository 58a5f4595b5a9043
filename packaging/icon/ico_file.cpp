// SPDX-License-Identifier: MIT
#include "ico_file.h"

#include <QBuffer>
#include <QtEndian>

namespace icon {

namespace {

constexpr qsizetype kDirectorySize = 6;
constexpr qsizetype kEntrySize = 16;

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
        payloads.append(pngBytes(image));

    QByteArray out;
    appendLe16(out, 0);  // reserved
    appendLe16(out, 1);  // type: icon
    appendLe16(out, static_cast<quint16>(images.size()));

    auto offset = static_cast<quint32>(kDirectorySize + kEntrySize * images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        out.append(sideByte(images[i].width()));
        out.append(sideByte(images[i].height()));
        out.append('\0');     // no palette
        out.append('\0');     // reserved
        appendLe16(out, 1);   // colour planes
        appendLe16(out, 32);  // bits per pixel
        appendLe32(out, static_cast<quint32>(payloads[i].size()));
        appendLe32(out, offset);
        offset += static_cast<quint32>(payloads[i].size());
    }
    for (const QByteArray& payload : payloads)
        out.append(payload);
    return out;
}

}  // namespace icon
