// SPDX-License-Identifier: MIT
// What a screen reader gets from the window through Qt's accessibility
// interfaces: a Bulgarian name for every control, the checked states, the
// text of the box, and word of every new verdict.
#include <QAccessible>
#include <QTest>

#include "window_driver.h"

using testing::WindowDriver;

namespace {

struct Report {
    QAccessible::Event type;
    QObject* source;
    QString text;
};
std::vector<Report> reports;

void recordEvent(QAccessibleEvent* event)
{
    QString text;
    if (event->type() == QAccessible::TextInserted) {
        text = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement) {
        text = static_cast<QAccessibleAnnouncementEvent*>(event)->message();
    }
#endif
    reports.push_back({event->type(), event->object(), text});
}

QAccessibleInterface* accessibleOf(QWidget* widget)
{
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(widget);
    if (!interface) {
        qFatal("no accessible interface for %s", qPrintable(widget->objectName()));
    }
    return interface;
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyControlHasItsBulgarianName_data();
    void everyControlHasItsBulgarianName();
    void checkedStatesAreExposed();
    void textBoxExposesItsText();
    void aNewVerdictIsReported();

private:
    std::unique_ptr<testing::OpenWindow> opened;
    window::MainForm* form = nullptr;
    WindowDriver* driver = nullptr;
};

void AccessibilityTest::initTestCase()
{
    QAccessible::installUpdateHandler(recordEvent);
    QAccessible::setActive(true);
}

void AccessibilityTest::init()
{
    opened = std::make_unique<testing::OpenWindow>();
    QVERIFY(opened->waitUntilActive());
    form = &opened->form;
    driver = &opened->driver;
    reports.clear();
}

void AccessibilityTest::cleanup()
{
    opened.reset();
}

void AccessibilityTest::everyControlHasItsBulgarianName_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::newRow("title") << "Label1(0)" << QAccessible::StaticText
                           << "Релационна база данни - вид връзка";
    QTest::newRow("kind 0") << "Option1(0)" << QAccessible::RadioButton << "едно към едно";
    QTest::newRow("kind 1") << "Option1(1)" << QAccessible::RadioButton << "едно към много";
    QTest::newRow("kind 2") << "Option1(2)" << QAccessible::RadioButton << "много към много";
    QTest::newRow("example 0") << "Check1(0)" << QAccessible::CheckBox << "среща на 4 очи";
    QTest::newRow("example 1") << "Check1(1)" << QAccessible::CheckBox << "оратор на митинг";
    QTest::newRow("example 2") << "Check1(2)" << QAccessible::CheckBox << "атака във футбол";
    QTest::newRow("clear button") << "Command1" << QAccessible::Button << "Изчисти";
    QTest::newRow("text box") << "Text1(0)" << QAccessible::EditableText << "Условие и отговор";
}

void AccessibilityTest::everyControlHasItsBulgarianName()
{
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QAccessibleInterface* interface = accessibleOf(driver->find<QWidget>(control));
    QCOMPARE(interface->role(), role);
    QCOMPARE(interface->text(QAccessible::Name), name);
    QVERIFY(!interface->state().invisible);
}

void AccessibilityTest::checkedStatesAreExposed()
{
    driver->click(driver->option[2]);
    driver->click(driver->check[0]);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(bool(accessibleOf(driver->option[i])->state().checked), i == 2);
        QCOMPARE(bool(accessibleOf(driver->check[i])->state().checked), i == 0);
        QVERIFY(accessibleOf(driver->option[i])->state().checkable);
        QVERIFY(accessibleOf(driver->check[i])->state().checkable);
    }
}

void AccessibilityTest::textBoxExposesItsText()
{
    QAccessibleTextInterface* text = accessibleOf(driver->text)->textInterface();
    QVERIFY(text);
    QVERIFY(text->text(0, text->characterCount())
                .startsWith(QStringLiteral("В дадена релационна база данни")));

    driver->click(driver->option[1]);
    driver->click(driver->check[1]);
    const QString shown = text->text(0, text->characterCount());
    QVERIFY(shown.startsWith(QStringLiteral("Правилно!")));
    QVERIFY(shown.contains(testing::toQString(exercise::kDefinitions[1])));
    QVERIFY(accessibleOf(driver->text)->state().readOnly);
}

void AccessibilityTest::aNewVerdictIsReported()
{
    // Events reach a screen reader only through the platform's bridge, which
    // needs an accessibility bus; the offscreen platform has no bridge at all.
    if (qEnvironmentVariableIsEmpty("RELATIONS_ACCESSIBILITY_BUS")) {
        QSKIP("no accessibility bus");
    }
    QTRY_VERIFY(QAccessible::isActive());
    driver->click(driver->option[0]);
    driver->click(driver->check[0]);

    // An announcement where Qt has them; before that, the text box reports
    // the inserted verdict, which a screen reader reads out.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    const QAccessible::Event expected = QAccessible::Announcement;
#else
    const QAccessible::Event expected = QAccessible::TextInserted;
#endif
    QStringList reported;
    for (const Report& report : reports) {
        if (report.type == expected && report.source == driver->text) {
            reported << report.text;
        }
    }
    QVERIFY(reported.contains(testing::kWrongVerdict));
    QVERIFY(std::any_of(reported.begin(), reported.end(), [](const QString& text) {
        return text.contains(testing::toQString(exercise::kDefinitions[0]).left(40));
    }));
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
