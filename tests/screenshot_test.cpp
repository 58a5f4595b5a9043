// SPDX-License-Identifier: MIT
// The README's picture of the window is taken by scripts/screenshot from the
// real program on an X server. Run here into a folder of the test's own, the
// picture must be the whole client area, every control's back colour where
// the layout table puts it, and a right answer in the text box.
#include <QImage>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "exercise/layout.h"
#include "window/layout_in_qt.h"

#ifndef RELATIONS_EXECUTABLE
#error "RELATIONS_EXECUTABLE is set by the build"
#endif
#ifndef RELATIONS_SCREENSHOT_SCRIPT
#error "RELATIONS_SCREENSHOT_SCRIPT is set by the build"
#endif

namespace {

// The script's exit status where Xvfb or xdotool is missing.
constexpr int kSkipped = 77;

// A point of a control's strip that no caption reaches: near its top right
// corner, inside the frame a push button draws around its face.
QPoint besideTheCaption(const QRect& area)
{
    constexpr int inset = 4;
    return QPoint(area.right() - inset, area.top() + inset);
}

}  // namespace

class ScreenshotTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pictureIsTheWholeClientArea();
    void backColours_data();
    void backColours();
    void verdictIsShown();

private:
    [[nodiscard]] int darkPixels(const QRect& area) const;

    QTemporaryDir folder;
    QImage picture;
};

void ScreenshotTest::initTestCase()
{
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("window.png"));
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    script.start(QStringLiteral(RELATIONS_SCREENSHOT_SCRIPT),
        {QStringLiteral(RELATIONS_EXECUTABLE), QStringLiteral(RELATIONS_EXERCISE_DATA), file});
    QVERIFY(script.waitForFinished(120000));
    if (script.exitCode() == kSkipped) {
        QSKIP("the picture needs Xvfb and xdotool");
    }
    QCOMPARE(script.exitStatus(), QProcess::NormalExit);
    QCOMPARE(script.exitCode(), 0);
    QVERIFY(picture.load(file));
    picture = picture.convertToFormat(QImage::Format_RGB32);
}

void ScreenshotTest::pictureIsTheWholeClientArea()
{
    QCOMPARE(picture.size(), window::toPixels(exercise::kClientArea).size());
}

void ScreenshotTest::backColours_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QColor>("colour");

    // The bottom left corner lies below the text box and left of it.
    const QRect client = window::toPixels(exercise::kClientArea);
    const QPoint corner(client.left() + 1, client.bottom() - 1);
    for (const exercise::ControlRow& row : exercise::kControls) {
        QVERIFY(!row.shown || !window::toPixels(row.rect).contains(corner));
    }
    QTest::newRow("MainForm") << corner << window::fromBgr(exercise::kWindowBackColour);

    for (const exercise::ControlRow& row : exercise::kControls) {
        if (row.shown && row.backColour) {
            QTest::newRow(exercise::objectNameOf(row).c_str())
                << besideTheCaption(window::toPixels(row.rect)) << window::fromBgr(*row.backColour);
        }
    }
}

void ScreenshotTest::backColours()
{
    QFETCH(QPoint, point);
    QFETCH(QColor, colour);
    QCOMPARE(picture.pixelColor(point), colour);
}

int ScreenshotTest::darkPixels(const QRect& area) const
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            dark += qGray(picture.pixel(x, y)) < 96 ? 1 : 0;
        }
    }
    return dark;
}

void ScreenshotTest::verdictIsShown()
{
    // "Правилно!" alone on the first line, where the task statement's first
    // line runs across the box; the definition below it, down to the fourth
    // line, where the one-line "Грешка!" leaves the box blank.
    const auto textBox = std::find_if(exercise::kControls.begin(), exercise::kControls.end(),
        [](const exercise::ControlRow& row) { return row.kind == exercise::ControlKind::TextBox; });
    const QRect box = window::toPixels(textBox->rect);
    const int line = box.height() / 6;
    const QRect firstLineRightHalf(box.center().x(), box.top() + 4, box.width() / 2 - 24, line - 4);
    const QRect fourthLine(box.left() + 4, box.top() + 3 * line + 2, box.width() / 2, line);
    QCOMPARE(darkPixels(firstLineRightHalf), 0);
    QVERIFY2(darkPixels(fourthLine) > 50, qPrintable(QString::number(darkPixels(fourthLine))));
}

QTEST_APPLESS_MAIN(ScreenshotTest)
#include "screenshot_test.moc"
