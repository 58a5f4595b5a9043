// SPDX-License-Identifier: MIT
// The ICO files that the Windows resource embeds, read back field by field as
// Windows reads them, and the PNG encoding shared with the installed icon.
#include <QImage>
#include <QList>
#include <QTest>
#include <QtEndian>

#include "ico_file.h"

Q_DECLARE_METATYPE(QList<int>)

namespace {

QImage drawing(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int i = 0; i < side; ++i)
        image.setPixel(i, i, qRgba(i % 256, 255 - i % 256, 40, 255));
    return image;
}

int le16(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 le32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

}  // namespace

class IcoFileTest : public QObject {
    Q_OBJECT

private slots:
    void directoryAndEntries_data()
    {
        QTest::addColumn<QList<int>>("sides");
        QTest::newRow("one small") << QList<int> {16};
        QTest::newRow("the three of the program") << QList<int> {16, 32, 64};
        QTest::newRow("256 is stored as 0") << QList<int> {256};
        QTest::newRow("large after small") << QList<int> {48, 256};
    }

    void directoryAndEntries()
    {
        QFETCH(QList<int>, sides);
        QList<QImage> images;
        for (int side : sides)
            images.append(drawing(side));

        const QByteArray ico = icon::icoFile(images);
        QVERIFY(ico.size() >= 6);
        QCOMPARE(le16(ico, 0), 0);
        QCOMPARE(le16(ico, 2), 1);
        QCOMPARE(le16(ico, 4), static_cast<int>(sides.size()));

        // The images follow the directory back to back, in the given order.
        quint32 expectedOffset = 6 + 16 * static_cast<quint32>(sides.size());
        for (qsizetype i = 0; i < sides.size(); ++i) {
            const qsizetype entry = 6 + 16 * i;
            const auto sideByte = static_cast<quint8>(sides[i] % 256);
            QCOMPARE(static_cast<quint8>(ico[entry]), sideByte);
            QCOMPARE(static_cast<quint8>(ico[entry + 1]), sideByte);
            QCOMPARE(le16(ico, entry + 4), 1);
            QCOMPARE(le16(ico, entry + 6), 32);

            const quint32 size = le32(ico, entry + 8);
            const quint32 offset = le32(ico, entry + 12);
            QCOMPARE(offset, expectedOffset);
            QVERIFY(offset + size <= static_cast<quint32>(ico.size()));
            expectedOffset += size;

            const QImage stored = QImage::fromData(ico.mid(offset, size), "PNG");
            QCOMPARE(stored.convertToFormat(QImage::Format_ARGB32), images[i]);
        }
        QCOMPARE(expectedOffset, static_cast<quint32>(ico.size()));
    }

    // The drawn icon is an indexed XPM whose background is a transparent
    // palette entry; the PNG must keep that background see-through.
    void pngKeepsTransparency()
    {
        QImage indexed(4, 4, QImage::Format_Indexed8);
        indexed.setColorTable({qRgba(0, 0, 0, 0), qRgb(226, 55, 43)});
        indexed.fill(0);
        indexed.setPixel(1, 2, 1);

        const QImage decoded = QImage::fromData(icon::pngBytes(indexed), "PNG");
        QVERIFY(decoded.hasAlphaChannel());
        QCOMPARE(decoded.convertToFormat(QImage::Format_ARGB32),
            indexed.convertToFormat(QImage::Format_ARGB32));
    }
};

QTEST_GUILESS_MAIN(IcoFileTest)
#include "ico_file_test.moc"
