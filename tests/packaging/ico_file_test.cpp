// SPDX-License-Identifier: MIT
// The ICO files that the Windows resource embeds: the directory read back
// field by field as Windows reads it, every entry decoded by Qt's own ICO
// reader, the 256-colour bitmap entry byte by byte, and the program's icon.
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QTest>
#include <QtEndian>

#include "ico_file.h"

#ifndef RELATIONS_ICON_ICO
#error "RELATIONS_ICON_ICO is set by the build"
#endif
#ifndef RELATIONS_ICON_XPM
#error "RELATIONS_ICON_XPM is set by the build"
#endif

Q_DECLARE_METATYPE(QList<int>)

namespace {

// A diagonal in many colours on a see-through ground.
QImage trueColour(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int i = 0; i < side; ++i)
        image.setPixel(i, i, qRgba(i % 256, 255 - i % 256, 40, 255));
    return image;
}

// A frame of colour 1 around a see-through middle, with a dot of colour 2;
// the see-through entry is white, which the bitmap must store as black.
QImage palettised(int width, int height)
{
    QImage image(width, height, QImage::Format_Indexed8);
    image.setColorTable({qRgba(255, 255, 255, 0), qRgb(226, 55, 43), qRgb(93, 184, 47)});
    image.fill(0);
    for (int x = 0; x < width; ++x) {
        image.setPixel(x, 0, 1);
        image.setPixel(x, height - 1, 1);
    }
    for (int y = 0; y < height; ++y) {
        image.setPixel(0, y, 1);
        image.setPixel(width - 1, y, 1);
    }
    image.setPixel(width / 2, height / 2, 2);
    return image;
}

// What a reader shows: every see-through pixel alike.
QImage shown(const QImage& image)
{
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(argb.pixel(x, y)) < 128)
                argb.setPixel(x, y, qRgba(0, 0, 0, 0));
        }
    }
    return argb;
}

int le16(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 le32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

QList<QImage> decoded(QByteArray ico)
{
    QBuffer buffer(&ico);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    QList<QImage> images;
    for (int i = 0; i < reader.imageCount() && reader.jumpToImage(i); ++i)
        images.append(shown(reader.read()));
    return images;
}

// The mean difference of two images of one size, over every channel of every
// pixel, with the colours weighted by how opaque they are.
double meanDifference(const QImage& a, const QImage& b)
{
    const QImage left = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    qint64 total = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            total += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q))
                + qAbs(qBlue(p) - qBlue(q)) + qAbs(qAlpha(p) - qAlpha(q));
        }
    }
    return double(total) / (4.0 * left.width() * left.height());
}

struct Entry {
    int width;
    int height;
    int bitsPerPixel;
    QByteArray payload;
};

// The directory, checked as Windows reads it: the header, then the entries,
// whose images follow it back to back in the given order.
QList<Entry> entriesOf(const QByteArray& ico)
{
    QList<Entry> entries;
    if (ico.size() < 6 || le16(ico, 0) != 0 || le16(ico, 2) != 1)
        return entries;
    const int count = le16(ico, 4);
    auto expectedOffset = static_cast<quint32>(6 + 16 * count);
    for (int i = 0; i < count; ++i) {
        const qsizetype at = 6 + 16 * i;
        const auto width = static_cast<quint8>(ico[at]);
        const auto height = static_cast<quint8>(ico[at + 1]);
        const quint32 size = le32(ico, at + 8);
        const quint32 offset = le32(ico, at + 12);
        if (ico[at + 2] != 0 || le16(ico, at + 4) != 1 || offset != expectedOffset
            || offset + size > static_cast<quint32>(ico.size()))
            return {};
        entries.append({width == 0 ? 256 : width, height == 0 ? 256 : height, le16(ico, at + 6),
            ico.mid(offset, size)});
        expectedOffset += size;
    }
    if (expectedOffset != static_cast<quint32>(ico.size()))
        return {};
    return entries;
}

}  // namespace

class IcoFileTest : public QObject {
    Q_OBJECT

private slots:
    void entriesInOrder_data()
    {
        QTest::addColumn<QList<int>>("sides");
        QTest::addColumn<QList<int>>("bitsPerPixel");
        QTest::newRow("one small true-colour") << QList<int> {16} << QList<int> {32};
        QTest::newRow("the program's: 256 colours first, then true colour")
            << QList<int> {32, 16, 48, 64, 256} << QList<int> {8, 32, 32, 32, 32};
        QTest::newRow("256 is stored as 0") << QList<int> {256} << QList<int> {32};
        QTest::newRow("256 colours after true colour") << QList<int> {48, 32} << QList<int> {32, 8};
    }

    void entriesInOrder()
    {
        QFETCH(QList<int>, sides);
        QFETCH(QList<int>, bitsPerPixel);
        QList<QImage> images;
        for (qsizetype i = 0; i < sides.size(); ++i)
            images.append(
                bitsPerPixel[i] == 8 ? palettised(sides[i], sides[i]) : trueColour(sides[i]));

        const QByteArray ico = icon::icoFile(images);
        const QList<Entry> entries = entriesOf(ico);
        QCOMPARE(entries.size(), sides.size());
        const QList<QImage> read = decoded(ico);
        QCOMPARE(read.size(), sides.size());
        for (qsizetype i = 0; i < sides.size(); ++i) {
            QCOMPARE(entries[i].width, sides[i]);
            QCOMPARE(entries[i].height, sides[i]);
            QCOMPARE(entries[i].bitsPerPixel, bitsPerPixel[i]);
            QCOMPARE(entries[i].payload.startsWith("\x89PNG"), bitsPerPixel[i] == 32);
            QCOMPARE(read[i], shown(images[i]));
        }
    }

    // Byte by byte, as a 256-colour display reads it: a width that fills no
    // whole word shows the row padding.
    void paletteBitmapLayout()
    {
        const int width = 5;
        const int height = 3;
        const QImage image = palettised(width, height);
        const QList<Entry> entries = entriesOf(icon::icoFile({image}));
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].width, width);
        QCOMPARE(entries[0].height, height);
        const QByteArray bitmap = entries[0].payload;
        const int colourRow = 8;
        const int maskRow = 4;
        const int palette = 40;
        const int pixels = palette + 256 * 4;
        const int mask = pixels + colourRow * height;
        QCOMPARE(bitmap.size(), mask + maskRow * height);

        QCOMPARE(le32(bitmap, 0), 40u);
        QCOMPARE(le32(bitmap, 4), quint32(width));
        QCOMPARE(le32(bitmap, 8), quint32(2 * height));  // colour rows and mask rows
        QCOMPARE(le16(bitmap, 12), 1);
        QCOMPARE(le16(bitmap, 14), 8);
        QCOMPARE(le32(bitmap, 16), 0u);  // not compressed
        QCOMPARE(le32(bitmap, 32), 256u);

        // Blue, green, red, zero; the see-through entry and the unused ones black.
        QCOMPARE(bitmap.mid(palette, 12), QByteArray("\0\0\0\0\x2b\x37\xe2\0\x2f\xb8\x5d\0", 12));
        QCOMPARE(bitmap.mid(palette + 12, 244 * 4), QByteArray(244 * 4, '\0'));

        // Bottom row first: the middle row is see-through between its edges,
        // but for the dot; its mask bits are set exactly where it is see-through.
        QCOMPARE(bitmap.mid(pixels + colourRow, colourRow), QByteArray("\1\0\2\0\1\0\0\0", 8));
        QCOMPARE(bitmap.mid(pixels, colourRow), QByteArray("\1\1\1\1\1\0\0\0", 8));
        QCOMPARE(bitmap.mid(mask + maskRow, maskRow), QByteArray("\x50\0\0\0", 4));
        QCOMPARE(bitmap.mid(mask, maskRow), QByteArray(4, '\0'));
    }

    // The icon that the program's resource embeds opens with its drawing as
    // a 32 x 32, 256-colour entry with its mask; true-colour sizes follow for
    // every view from a list to Explorer's large icons. Whole multiples of the
    // drawing show its pixels as sharp squares; the others keep its outline.
    void programIconOpensWithTheDrawing()
    {
        QFile file(QStringLiteral(RELATIONS_ICON_ICO));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray ico = file.readAll();
        const QList<Entry> entries = entriesOf(ico);
        const QList<int> sides {32, 16, 48, 64, 256};
        QCOMPARE(entries.size(), sides.size());
        for (qsizetype i = 0; i < entries.size(); ++i) {
            QCOMPARE(entries[i].width, sides[i]);
            QCOMPARE(entries[i].height, sides[i]);
            QCOMPARE(entries[i].bitsPerPixel, i == 0 ? 8 : 32);
        }

        const QImage drawing(QStringLiteral(RELATIONS_ICON_XPM), "XPM");
        QCOMPARE(drawing.format(), QImage::Format_Indexed8);
        QVERIFY(drawing.hasAlphaChannel());
        const QList<QImage> read = decoded(ico);
        QCOMPARE(read.size(), sides.size());
        for (qsizetype i = 0; i < read.size(); ++i) {
            const QImage expected = shown(drawing.scaled(sides[i], sides[i]));
            if (sides[i] % drawing.width() == 0) {
                QCOMPARE(read[i], expected);
                continue;
            }
            // Off the multiples, the drawing shaded: near what Qt's own
            // smooth scaling of the drawing shows, channel by channel.
            const QImage smooth = shown(drawing.scaled(
                sides[i], sides[i], Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            const QString differs = QStringLiteral("%1 x %1 differs by %2 on average");
            QVERIFY2(meanDifference(read[i], smooth) < 12,
                qPrintable(differs.arg(sides[i]).arg(meanDifference(read[i], smooth))));
        }
    }

    // The drawn icon is an indexed XPM whose background is a transparent
    // palette entry; the PNG must keep that background see-through.
    void pngKeepsTransparency()
    {
        QImage indexed(4, 4, QImage::Format_Indexed8);
        indexed.setColorTable({qRgba(0, 0, 0, 0), qRgb(226, 55, 43)});
        indexed.fill(0);
        indexed.setPixel(1, 2, 1);

        const QImage decodedPng = QImage::fromData(icon::pngBytes(indexed), "PNG");
        QVERIFY(decodedPng.hasAlphaChannel());
        QCOMPARE(decodedPng.convertToFormat(QImage::Format_ARGB32),
            indexed.convertToFormat(QImage::Format_ARGB32));
    }
};

QTEST_GUILESS_MAIN(IcoFileTest)
#include "ico_file_test.moc"
