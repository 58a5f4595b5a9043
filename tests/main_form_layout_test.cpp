// SPDX-License-Identifier: MIT
// What the pupil sees of the window: places, colours, fonts, captions that
// fit, the caption and icon, and the way Tab moves through the controls.
// The places, the colours and the Tab order are written out here once more,
// independently of the layout table, in its twips, so that an accidental
// edit of the table fails. Pixel checks work in logical pixels, so the same
// test holds on a scaled screen.
#include <QApplication>
#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QTest>

#include <set>

#include "window/layout_in_qt.h"
#include "window_driver.h"

using testing::WindowDriver;
using window::toPixels;

namespace {

// The client area, in twips.
constexpr exercise::Twips kClientTwips {0, 0, 7005, 5175};

const QColor kWindowColour(192, 192, 255);
const QColor kTitleColour(255, 192, 128);
const QColor kKindColour(255, 224, 192);
const QColor kExampleColour(192, 255, 192);
const QColor kRed(255, 0, 0);

QImage grabOf(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The device pixel in the middle of a logical pixel.
QColor colourAt(const QImage& image, QPoint logical)
{
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(int((logical.x() + 0.5) * ratio), int((logical.y() + 0.5) * ratio));
}

// Device pixels of a logical rectangle that differ from the colour.
int pixelsOtherThan(const QImage& image, const QRect& logical, const QColor& colour)
{
    const qreal ratio = image.devicePixelRatio();
    const QRect device(
        QPoint(int(std::ceil(logical.left() * ratio)), int(std::ceil(logical.top() * ratio))),
        QPoint(int((logical.right() + 1) * ratio) - 1, int((logical.bottom() + 1) * ratio) - 1));
    int count = 0;
    for (int y = device.top(); y <= device.bottom(); ++y) {
        for (int x = device.left(); x <= device.right(); ++x) {
            count += image.pixelColor(x, y) != colour;
        }
    }
    return count;
}

}  // namespace

class MainFormLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void twipsBecomePixelsAt96Dpi();
    void windowSizeAndCaption();
    void controlGeometry_data();
    void controlGeometry();
    void controlsStayPutWhenTheWindowIsResized();
    void backColours_data();
    void backColours();
    void clearButtonFaceIsPureRed();
    void titleIsCentred();
    void hiddenListHoldsTheDefinitions();
    void oneFontAndNoTextColoursOfTheirOwn();
    void captionsFit_data();
    void captionsFit();
    void tabVisitsEveryControlInPairOrder();
    void iconIsASmallPalettePicture();

private:
    std::unique_ptr<testing::OpenWindow> opened;
    window::MainForm* form = nullptr;
    WindowDriver* driver = nullptr;
};

void MainFormLayoutTest::init()
{
    opened = std::make_unique<testing::OpenWindow>();
    QVERIFY(opened->waitUntilActive());
    form = &opened->form;
    driver = &opened->driver;
}

void MainFormLayoutTest::cleanup()
{
    opened.reset();
}

void MainFormLayoutTest::twipsBecomePixelsAt96Dpi()
{
    QCOMPARE(toPixels({15, 30, 7005, 5175}), QRect(1, 2, 467, 345));
}

void MainFormLayoutTest::windowSizeAndCaption()
{
    QCOMPARE(form->size(), toPixels(kClientTwips).size());
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QCOMPARE(form->windowTitle(),
        QStringLiteral(RELATIONS_SITE_ADDRESS "  ИТ - видове релация в база данни"));
}

void MainFormLayoutTest::controlGeometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("pixels");
    const std::pair<const char*, exercise::Twips> places[] = {
        {"Label1(0)", {960, 0, 4575, 375}},
        {"Option1(0)", {360, 720, 2295, 375}},
        {"Option1(1)", {360, 1200, 2295, 375}},
        {"Option1(2)", {360, 1680, 2295, 375}},
        {"Check1(2)", {4440, 720, 2295, 375}},
        {"Check1(1)", {4440, 1200, 2295, 375}},
        {"Check1(0)", {4440, 1680, 2295, 375}},
        {"Command1", {2040, 2280, 2295, 405}},
        {"Text1(0)", {120, 2880, 6735, 1815}},
        {"List1", {2880, 720, 1455, 1200}},
    };
    for (const auto& [name, twips] : places) {
        QTest::newRow(name) << QString::fromLatin1(name) << toPixels(twips);
    }
}

void MainFormLayoutTest::controlGeometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, pixels);
    QCOMPARE(driver->find<QWidget>(name)->geometry(), pixels);
}

void MainFormLayoutTest::controlsStayPutWhenTheWindowIsResized()
{
    const QRect box = driver->text->geometry();
    form->resize(800, 600);
    QCoreApplication::processEvents();
    QCOMPARE(form->size(), toPixels(kClientTwips).size());
    QCOMPARE(driver->text->geometry(), box);
}

void MainFormLayoutTest::backColours_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QColor>("colour");
    // Points away from any text, where the table puts the controls: near
    // the right end of each control.
    const auto place = [](const char* name) { return toPixels(testing::rowOf(name).rect); };
    const QRect client = toPixels(kClientTwips);
    const QRect list = place("List1");
    const QRect title = place("Label1(0)");
    QTest::newRow("window, top left") << client.topLeft() + QPoint(4, 4) << kWindowColour;
    QTest::newRow("window, bottom right") << client.bottomRight() - QPoint(4, 4) << kWindowColour;
    QTest::newRow("window, between the columns")
        << QPoint((place("Option1(0)").right() + place("Check1(0)").left()) / 2,
               (list.bottom() + place("Command1").top()) / 2)
        << kWindowColour;
    QTest::newRow("where the hidden list stands") << list.center() << kWindowColour;
    QTest::newRow("hidden list, top left corner") << list.topLeft() + QPoint(1, 1) << kWindowColour;
    QTest::newRow("title, left end")
        << QPoint(title.left() + 2, title.center().y()) << kTitleColour;
    QTest::newRow("title, right end")
        << QPoint(title.right() - 2, title.center().y()) << kTitleColour;
    for (const exercise::ControlRow& row : exercise::kControls) {
        const bool kind = row.kind == exercise::ControlKind::OptionButton;
        if (!kind && row.kind != exercise::ControlKind::CheckBox) {
            continue;
        }
        const QRect strip = toPixels(row.rect);
        const QString name = QString::fromStdString(exercise::objectNameOf(row));
        const QColor colour = kind ? kKindColour : kExampleColour;
        QTest::addRow("%s", qPrintable(name))
            << QPoint(strip.right() - 4, strip.top() + 3) << colour;
        QTest::addRow("%s, bottom", qPrintable(name))
            << QPoint(strip.right() - 4, strip.bottom() - 2) << colour;
    }
}

void MainFormLayoutTest::backColours()
{
    QFETCH(QPoint, point);
    QFETCH(QColor, colour);
    QCOMPARE(colourAt(grabOf(form), point), colour);
}

void MainFormLayoutTest::clearButtonFaceIsPureRed()
{
    QPushButton* button = driver->clear;
    // The face, short of the 3D edge, the focus frame and the caption.
    const QRect face = button->rect().adjusted(5, 5, -5, -5);
    const QRect caption = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
        button->fontMetrics().boundingRect(button->text()).size(), button->rect())
                              .adjusted(-3, -3, 3, 3);
    const auto redFace = [&](const QImage& image) {
        return pixelsOtherThan(
                   image, QRect(face.topLeft(), QPoint(face.right(), caption.top())), kRed)
            + pixelsOtherThan(
                image, QRect(QPoint(face.left(), caption.bottom()), face.bottomRight()), kRed)
            + pixelsOtherThan(
                image, QRect(face.topLeft(), QPoint(caption.left(), face.bottom())), kRed)
            + pixelsOtherThan(
                image, QRect(QPoint(caption.right(), face.top()), face.bottomRight()), kRed);
    };

    const QImage plain = grabOf(button);
    QCOMPARE(redFace(plain), 0);
    QCOMPARE(colourAt(plain, QPoint(3, button->height() / 2)), kRed);

    button->setFocus(Qt::TabFocusReason);
    const QImage focused = grabOf(button);
    QCOMPARE(redFace(focused), 0);
    QVERIFY2(focused != plain, "the focus is not visible");

    QTest::mousePress(button, Qt::LeftButton);
    const QImage pressed = grabOf(button);
    QCOMPARE(redFace(pressed), 0);
    QVERIFY2(pressed != focused, "the press is not visible");
    QTest::mouseRelease(button, Qt::LeftButton);
}

void MainFormLayoutTest::titleIsCentred()
{
    QLabel* title = driver->title;
    const QImage image = grabOf(title);
    const qreal ratio = image.devicePixelRatio();
    int first = image.width();
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) != kTitleColour) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    QVERIFY2(last > first, "the title shows no text");
    const qreal textMiddle = (first + last + 1) / 2.0 / ratio;
    const QString spans = QStringLiteral("text spans %1..%2 of %3 device pixels");
    QVERIFY2(std::abs(textMiddle - title->width() / 2.0) <= 2.0,
        qPrintable(spans.arg(first).arg(last).arg(image.width())));
}

void MainFormLayoutTest::hiddenListHoldsTheDefinitions()
{
    QVERIFY(!driver->list->isVisible());
    QCOMPARE(driver->list->focusPolicy(), Qt::NoFocus);
    QCOMPARE(driver->list->count(), static_cast<int>(exercise::kKindCount));
    for (int i = 0; i < driver->list->count(); ++i) {
        QCOMPARE(driver->list->item(i)->text(), testing::toQString(exercise::kDefinitions[i]));
    }
}

void MainFormLayoutTest::oneFontAndNoTextColoursOfTheirOwn()
{
    const QFont font = form->font();
    QCOMPARE(font.family(), QStringLiteral("Times New Roman"));
    QCOMPARE(font.pointSize(), 12);
    QCOMPARE(font.weight(), QFont::Normal);
    QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());
    qInfo() << "resolved to" << QFontInfo(font).family();

    const quint64 textRoles = (quint64(1) << QPalette::WindowText) | (quint64(1) << QPalette::Text)
        | (quint64(1) << QPalette::ButtonText);
    for (QWidget* control : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QVERIFY2(!control->testAttribute(Qt::WA_SetFont), qPrintable(control->objectName()));
        QCOMPARE(control->font(), font);
        QVERIFY2(
            (control->palette().resolveMask() & textRoles) == 0, qPrintable(control->objectName()));
    }
}

void MainFormLayoutTest::captionsFit_data()
{
    QTest::addColumn<QString>("name");
    // Every control with a caption.
    for (const exercise::ControlRow& row : exercise::kControls) {
        if (row.shown && row.kind != exercise::ControlKind::TextBox) {
            const QString name = QString::fromStdString(exercise::objectNameOf(row));
            QTest::newRow(qPrintable(name)) << name;
        }
    }
}

void MainFormLayoutTest::captionsFit()
{
    QFETCH(QString, name);
    QWidget* control = driver->find<QWidget>(name);
    const QString needs = QStringLiteral("needs %1 of %2 pixels");
    QVERIFY2(control->sizeHint().width() <= control->width(),
        qPrintable(needs.arg(control->sizeHint().width()).arg(control->width())));
    QVERIFY(control->fontMetrics().height() <= control->height());
}

void MainFormLayoutTest::tabVisitsEveryControlInPairOrder()
{
    const QStringList order {QStringLiteral("Text1(0)"), QStringLiteral("Option1(0)"),
        QStringLiteral("Check1(0)"), QStringLiteral("Option1(1)"), QStringLiteral("Check1(1)"),
        QStringLiteral("Option1(2)"), QStringLiteral("Check1(2)"), QStringLiteral("Command1")};
    QCOMPARE(QApplication::focusWidget()->objectName(), order.first());

    // Once with nothing chosen, once with a kind on: Qt would otherwise keep
    // only the checked button of the group in the chain.
    for (const bool kindChosen : {false, true}) {
        if (kindChosen) {
            driver->click(driver->option[1]);
            driver->text->setFocus(Qt::OtherFocusReason);
        }
        QStringList forward;
        for (int i = 0; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            forward << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(forward, order.mid(1) << order.first());

        QStringList backward;
        for (int i = 0; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            backward << QApplication::focusWidget()->objectName();
        }
        QStringList reversed(order.rbegin(), order.rend());
        QCOMPARE(backward, reversed);
    }
}

void MainFormLayoutTest::iconIsASmallPalettePicture()
{
    const QIcon icon = form->windowIcon();
    QVERIFY(!icon.isNull());
    const QImage image
        = icon.pixmap(QSize(32, 32), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(32, 32));

    std::set<QRgb> colours;
    int transparent = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb pixel = image.pixel(x, y);
            colours.insert(pixel);
            transparent += qAlpha(pixel) == 0;
        }
    }
    QVERIFY(colours.size() <= 256);
    QVERIFY2(transparent > 0 && transparent < 32 * 32 / 2, "a picture with a clear surround");
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(31, 0)), 0);
}

QTEST_MAIN(MainFormLayoutTest)
#include "main_form_layout_test.moc"
