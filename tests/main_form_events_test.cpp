// SPDX-License-Identifier: MIT
// The window's behaviour, driven through its real controls with the mouse and
// the keyboard: what the text box shows after every click, and what clearing
// leaves behind.
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include "click_sequences.h"
#include "window/layout_in_qt.h"
#include "window_driver.h"

using testing::ClickSpot;
using testing::rightVerdict;
using testing::WindowDriver;

namespace {

// Expected text box content in the tables: "wrong", "right0".."right2",
// "empty" or "task".
QString expectedText(const QString& name)
{
    if (name == QLatin1String("wrong")) {
        return testing::kWrongVerdict;
    }
    if (name == QLatin1String("empty")) {
        return QString();
    }
    if (name == QLatin1String("task")) {
        return testing::toQString(exercise::kTaskStatement);
    }
    return rightVerdict(name.back().digitValue());
}

struct Shown {
    int kind = -1;
    int kindsOn = 0;
    std::array<bool, exercise::kKindCount> ticked {};
};

Shown shownState(const WindowDriver& driver)
{
    Shown shown;
    for (int i = 0; i < static_cast<int>(exercise::kKindCount); ++i) {
        if (driver.option[i]->isChecked()) {
            shown.kind = i;
            ++shown.kindsOn;
        }
        shown.ticked[i] = driver.check[i]->isChecked();
    }
    return shown;
}

}  // namespace

class MainFormEventsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsWithTheTaskStatement();
    void clickSequences_data();
    void clickSequences();
    void indicatorAndCaptionBothClick_data();
    void indicatorAndCaptionBothClick();
    void everyPixelOfAStripClicks_data();
    void everyPixelOfAStripClicks();
    void keyboardDoesWhatTheMouseDoes();
    void arrowKeysMoveTheChosenKind();
    void rightVerdictWrapsWithoutHorizontalScrolling();
    void pupilCanSelectAndCopyTheText();
    void closingTheWindowEndsTheEventLoop();

private:
    std::unique_ptr<testing::OpenWindow> opened;
    window::MainForm* form = nullptr;
    WindowDriver* driver = nullptr;
};

void MainFormEventsTest::init()
{
    opened = std::make_unique<testing::OpenWindow>();
    QVERIFY(opened->waitUntilActive());
    form = &opened->form;
    driver = &opened->driver;
}

void MainFormEventsTest::cleanup()
{
    opened.reset();
}

void MainFormEventsTest::startsWithTheTaskStatement()
{
    QCOMPARE(driver->text->text(), expectedText(QStringLiteral("task")));
    const Shown shown = shownState(*driver);
    QCOMPARE(shown.kind, -1);
    QCOMPARE(shown.ticked, (std::array<bool, exercise::kKindCount> {}));
    QCOMPARE(QApplication::focusWidget(), driver->text);

    // Shown from its first line, with the rest one scroll away.
    QScrollBar* scroll = driver->text->verticalScrollBar();
    QVERIFY(scroll->isVisible());
    QCOMPARE(scroll->value(), 0);
    QVERIFY(scroll->maximum() > 0);
    QCOMPARE(driver->text->cursorForPosition(QPoint(0, 0)).blockNumber(), 0);
}

void MainFormEventsTest::clickSequences_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("texts");
    for (const testing::ClickSequence& sequence : testing::clickSequences()) {
        QTest::newRow(qPrintable(sequence.name)) << sequence.clicks << sequence.texts;
    }
}

void MainFormEventsTest::clickSequences()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, texts);
    QCOMPARE(steps.size(), texts.size());

    Shown expected;
    for (qsizetype s = 0; s < steps.size(); ++s) {
        const QString& step = steps[s];
        const int index = step.size() > 1 ? step[1].digitValue() : -1;
        if (step[0] == QChar('K')) {
            driver->click(driver->option[index]);
            expected.kind = index;
        } else if (step[0] == QChar('E')) {
            driver->click(driver->check[index]);
            expected.ticked[index] = !expected.ticked[index];
        } else {
            driver->clickClear();
            expected = Shown();
        }
        const QString where = QStringLiteral("after step %1 (%2)").arg(s + 1).arg(step);
        QVERIFY2(driver->text->text() == expectedText(texts[s]), qPrintable(where));
        // The window's own two writes agree with the core's verdict text.
        if (step[0] != QChar('C')) {
            const QString stored
                = testing::toQString(form->selection().VerdictText(form->answerCorrect()));
            QVERIFY2(driver->text->text() == stored, qPrintable(where));
        }
        const Shown shown = shownState(*driver);
        QVERIFY2(shown.kind == expected.kind, qPrintable(where));
        QVERIFY2(shown.kindsOn <= 1, qPrintable(where));
        QVERIFY2(shown.ticked == expected.ticked, qPrintable(where));
    }
}

void MainFormEventsTest::indicatorAndCaptionBothClick_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<ClickSpot>("spot");
    for (const QString& control : {QStringLiteral("Option1(%1)"), QStringLiteral("Check1(%1)")}) {
        for (std::size_t i = 0; i < exercise::kKindCount; ++i) {
            const QString name = control.arg(i);
            QTest::addRow("%s indicator", qPrintable(name)) << name << ClickSpot::Indicator;
            QTest::addRow("%s caption", qPrintable(name)) << name << ClickSpot::Caption;
        }
    }
}

void MainFormEventsTest::indicatorAndCaptionBothClick()
{
    QFETCH(QString, control);
    QFETCH(ClickSpot, spot);
    auto* button = driver->find<QAbstractButton>(control);
    driver->click(button, spot);
    QVERIFY(button->isChecked());
    QCOMPARE(driver->text->text(), testing::kWrongVerdict);
}

void MainFormEventsTest::everyPixelOfAStripClicks_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("point");
    // Each strip as the layout table sizes it; the right end lies past any caption.
    for (const exercise::ControlRow& row : exercise::kControls) {
        if (row.kind != exercise::ControlKind::OptionButton
            && row.kind != exercise::ControlKind::CheckBox) {
            continue;
        }
        const QString name = QString::fromStdString(exercise::objectNameOf(row));
        const QSize size = window::toPixels(row.rect).size();
        const int right = size.width() - 1;
        const int bottom = size.height() - 1;
        const std::pair<const char*, QPoint> spots[] = {
            {"top left corner", QPoint(0, 0)},
            {"top right corner", QPoint(right, 0)},
            {"bottom left corner", QPoint(0, bottom)},
            {"bottom right corner", QPoint(right, bottom)},
            {"right end", QPoint(right - 2, bottom / 2)},
        };
        for (const auto& [where, point] : spots) {
            QTest::addRow("%s %s", qPrintable(name), where) << name << size << point;
        }
    }
}

void MainFormEventsTest::everyPixelOfAStripClicks()
{
    QFETCH(QString, control);
    QFETCH(QSize, size);
    QFETCH(QPoint, point);
    auto* button = driver->find<QAbstractButton>(control);
    QCOMPARE(button->size(), size);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, point);
    QVERIFY(button->isChecked());
    QCOMPARE(driver->text->text(), testing::kWrongVerdict);
    // A check box toggles back, wherever on its strip it is clicked again.
    if (qobject_cast<QCheckBox*>(button) != nullptr) {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, point);
        QVERIFY(!button->isChecked());
    }
}

void MainFormEventsTest::keyboardDoesWhatTheMouseDoes()
{
    // Tab from the text box reaches kind 0, then example 0; Space chooses them.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), driver->option[0]);
    QTest::keyClick(driver->option[0], Qt::Key_Space);
    QVERIFY(driver->option[0]->isChecked());
    QCOMPARE(driver->text->text(), testing::kWrongVerdict);

    QTest::keyClick(driver->option[0], Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), driver->check[0]);
    QTest::keyClick(driver->check[0], Qt::Key_Space);
    QCOMPARE(driver->text->text(), rightVerdict(0));
    QTest::keyClick(driver->check[0], Qt::Key_Space);
    QVERIFY(!driver->check[0]->isChecked());
    QCOMPARE(driver->text->text(), testing::kWrongVerdict);

    // Shift+Tab back to kind 0, then on to "Изчисти" and Space.
    QTest::keyClick(driver->check[0], Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), driver->option[0]);
    const int toClear = testing::rowOf(QStringLiteral("Command1")).tabStop
        - testing::rowOf(QStringLiteral("Option1(0)")).tabStop;
    for (int i = 0; i < toClear; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), driver->clear);
    QTest::keyClick(driver->clear, Qt::Key_Space);
    QVERIFY(!driver->option[0]->isChecked());
    QCOMPARE(driver->text->text(), QString());
}

void MainFormEventsTest::arrowKeysMoveTheChosenKind()
{
    driver->click(driver->check[1]);
    driver->click(driver->option[0]);
    QCOMPARE(QApplication::focusWidget(), driver->option[0]);

    QTest::keyClick(driver->option[0], Qt::Key_Down);
    QVERIFY(driver->option[1]->isChecked());
    QCOMPARE(QApplication::focusWidget(), driver->option[1]);
    QCOMPARE(driver->text->text(), rightVerdict(1));

    QTest::keyClick(driver->option[1], Qt::Key_Down);
    QVERIFY(driver->option[2]->isChecked());
    QCOMPARE(driver->text->text(), testing::kWrongVerdict);

    QTest::keyClick(driver->option[2], Qt::Key_Up);
    QVERIFY(driver->option[1]->isChecked());
    QCOMPARE(driver->text->text(), rightVerdict(1));
}

void MainFormEventsTest::rightVerdictWrapsWithoutHorizontalScrolling()
{
    driver->click(driver->option[1]);
    driver->click(driver->check[1]);
    QCOMPARE(driver->text->text(), rightVerdict(1));

    // "Правилно!" on the first line, the definition from the next one on,
    // wrapped over several lines within the box's width.
    const QTextDocument* document = driver->text->document();
    QCOMPARE(document->blockCount(), 3);
    QCOMPARE(document->findBlockByNumber(0).text(), QStringLiteral("Правилно!"));
    const QTextBlock definition = document->findBlockByNumber(1);
    QVERIFY(definition.layout()->lineCount() > 1);
    QVERIFY(!driver->text->horizontalScrollBar()->isVisible());
    QCOMPARE(driver->text->horizontalScrollBar()->maximum(), 0);
}

void MainFormEventsTest::pupilCanSelectAndCopyTheText()
{
    driver->click(driver->option[2]);
    driver->click(driver->check[2]);
    QTest::mouseClick(driver->text->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    QCOMPARE(QApplication::focusWidget(), driver->text);

    QApplication::clipboard()->clear();
    QTest::keyClick(driver->text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(driver->text, Qt::Key_C, Qt::ControlModifier);
    QString copied = rightVerdict(2);
    copied.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QTRY_COMPARE(QApplication::clipboard()->text(), copied);

    // A double click selects a word with the mouse.
    QTest::mouseDClick(driver->text->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    QCOMPARE(driver->text->textCursor().selectedText(), QStringLiteral("Правилно"));

    // The box shows answers: typing into it changes nothing.
    QTest::keyClicks(driver->text, QStringLiteral("abc"));
    QCOMPARE(driver->text->text(), rightVerdict(2));
}

void MainFormEventsTest::closingTheWindowEndsTheEventLoop()
{
    driver->click(driver->option[0]);
    QTimer::singleShot(0, form, &QWidget::close);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!form->isVisible());
}

QTEST_MAIN(MainFormEventsTest)
#include "main_form_events_test.moc"
