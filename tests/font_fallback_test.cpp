// SPDX-License-Identifier: MIT
// The window on a machine with neither Times New Roman nor a font made to
// stand in for it (FONTCONFIG_FILE names such a set-up): whatever font Qt
// takes instead still has a glyph for every letter that the pupil reads.
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QTest>
#include <QTextLayout>

#include "window_driver.h"

using testing::toQString;

class FontFallbackTest : public QObject {
    Q_OBJECT

private slots:
    void noTimesNewRomanNorAStandIn();
    void everyLetterHasAGlyph_data();
    void everyLetterHasAGlyph();
};

void FontFallbackTest::noTimesNewRomanNorAStandIn()
{
    // The fonts metrically equal to Times New Roman that Linux systems ship.
    const QStringList standIns {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"),
        QStringLiteral("Nimbus Roman"), QStringLiteral("TeX Gyre Termes")};
    const QStringList families = QFontDatabase::families();
    QVERIFY(!families.isEmpty());
    for (const QString& family : families) {
        QVERIFY2(!family.contains(QStringLiteral("Times"), Qt::CaseInsensitive)
                && !standIns.contains(family),
            qPrintable(family));
    }
    QVERIFY(QFontDatabase::writingSystems().contains(QFontDatabase::Cyrillic));

    const window::MainForm form;
    const QString used = QFontInfo(form.font()).family();
    QVERIFY2(families.contains(used), qPrintable(used));
}

void FontFallbackTest::everyLetterHasAGlyph_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("title") << toQString(exercise::kTitle);
    QTest::newRow("Изчисти") << toQString(exercise::kClearCaption);
    QTest::newRow("Правилно!") << toQString(exercise::kVerdictRight);
    QTest::newRow("Грешка!") << toQString(exercise::kVerdictWrong);
    for (std::size_t i = 0; i < exercise::kKindCount; ++i) {
        QTest::addRow("kind %zu", i) << toQString(exercise::kRelationKinds[i]);
        QTest::addRow("example %zu", i) << toQString(exercise::kExamples[i]);
        QTest::addRow("definition %zu", i) << toQString(exercise::kDefinitions[i]);
    }
    const QStringList lines
        = toQString(exercise::kTaskStatement).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QTest::addRow("task statement, line %lld", static_cast<long long>(i + 1)) << lines[i];
    }
}

void FontFallbackTest::everyLetterHasAGlyph()
{
    QFETCH(QString, text);
    const window::MainForm form;
    QTextLayout layout(text, form.font());
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(form.width());
    }
    layout.endLayout();

    // Glyph 0 is the empty box that a font draws for a letter it lacks.
    int glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (const quint32 glyph : run.glyphIndexes()) {
            QVERIFY2(glyph != 0, qPrintable(run.rawFont().familyName()));
            ++glyphs;
        }
    }
    QVERIFY(glyphs > 0);
}

QTEST_MAIN(FontFallbackTest)
#include "font_fallback_test.moc"
