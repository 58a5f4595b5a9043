// SPDX-License-Identifier: MIT
// What a screen reader gets from the window through Qt's accessibility
// interfaces: a Bulgarian name for every control, the checked states, the
// text of the box, word of every new verdict, and no definition before the
// pupil has earned it.
#include <QAccessible>
#include <QApplication>
#include <QTest>

#include "window/verdict_announcement.h"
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

// Every object in the accessible tree under root, root included.
QList<QAccessibleInterface*> treeUnder(QAccessibleInterface* root)
{
    QList<QAccessibleInterface*> tree {root};
    for (qsizetype i = 0; i < tree.size(); ++i) {
        for (int c = 0; c < tree[i]->childCount(); ++c) {
            if (QAccessibleInterface* child = tree[i]->child(c)) {
                tree << child;
            }
        }
    }
    return tree;
}

// Everything an object offers a screen reader as text.
QString textsOf(QAccessibleInterface* object)
{
    QStringList texts;
    for (const QAccessible::Text kind :
        {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help}) {
        texts << object->text(kind);
    }
    if (QAccessibleTextInterface* text = object->textInterface()) {
        texts << text->text(0, text->characterCount());
    }
    return texts.join(QChar('\n'));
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
    void theNotificationSpeaksEveryVerdict();
    void noDefinitionBeforeARightAnswer_data();
    void noDefinitionBeforeARightAnswer();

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
    // Every control shown, by its caption; the text box, which has none, by
    // the name of its own.
    for (const exercise::ControlRow& row : exercise::kControls) {
        if (!row.shown) {
            continue;
        }
        const QAccessible::Role role = [&] {
            switch (row.kind) {
            case exercise::ControlKind::Label:
                return QAccessible::StaticText;
            case exercise::ControlKind::OptionButton:
                return QAccessible::RadioButton;
            case exercise::ControlKind::CheckBox:
                return QAccessible::CheckBox;
            case exercise::ControlKind::PushButton:
                return QAccessible::Button;
            case exercise::ControlKind::TextBox:
            case exercise::ControlKind::List:
                break;
            }
            return QAccessible::EditableText;
        }();
        const bool captioned = row.kind != exercise::ControlKind::TextBox;
        const QString name = QString::fromStdString(exercise::objectNameOf(row));
        QTest::newRow(qPrintable(name))
            << name << role
            << testing::toQString(captioned ? row.text : exercise::kTextBoxAccessibleName);
    }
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
    for (std::size_t i = 0; i < exercise::kKindCount; ++i) {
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
    const QString atStart = text->text(0, text->characterCount());
    QVERIFY(atStart.startsWith(QStringLiteral("В дадена релационна база данни")));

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
    // the inserted verdict, which a screen reader reads out where the box
    // has the focus (elsewhere the notification speaks it).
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

void AccessibilityTest::theNotificationSpeaksEveryVerdict()
{
    if (!window::kVerdictNotificationSpeaks) {
        QSKIP("this Qt announces the verdicts itself");
    }
    const QList<QAccessibleInterface*> tree = treeUnder(accessibleOf(form));
    const auto found = std::find_if(tree.begin(), tree.end(),
        [](QAccessibleInterface* object) { return object->role() == QAccessible::Notification; });
    QVERIFY(found != tree.end());
    QAccessibleInterface* notification = *found;
    QCOMPARE(notification->parent(), accessibleOf(form));
    QVERIFY(notification->state().invisible);
    QVERIFY(!notification->state().focusable);
    QVERIFY(notification->text(QAccessible::Name).isEmpty());

    // Tab, then Space, on kind 0, example 0, kind 1 and example 1; the last
    // two verdicts are the same, and each is told anew.
    const std::array<std::pair<QAbstractButton*, QString>, 4> steps {{
        {driver->option[0], testing::kWrongVerdict},
        {driver->check[0], testing::rightVerdict(0)},
        {driver->option[1], testing::kWrongVerdict},
        {driver->check[1], testing::kWrongVerdict},
    }};
    for (const auto& [control, verdict] : steps) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control);
        reports.clear();
        QTest::keyClick(control, Qt::Key_Space);
        QCOMPARE(QApplication::focusWidget(), control);
        QCOMPARE(notification->text(QAccessible::Name), verdict);
        QVERIFY(!notification->state().invisible);
        // Qt passes events on only while a bridge is active, as on the
        // accessibility bus; the appearance is what Orca speaks.
        if (QAccessible::isActive()) {
            const auto shown = std::count_if(reports.begin(), reports.end(), [&](const Report& r) {
                return r.type == QAccessible::ObjectShow && r.source == notification->object();
            });
            QCOMPARE(shown, 1);
        }
    }

    driver->clickClear();
    QVERIFY(notification->state().invisible);
    QVERIFY(notification->text(QAccessible::Name).isEmpty());
}

void AccessibilityTest::noDefinitionBeforeARightAnswer_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("earned");

    // K<i> clicks kind i, E<i> clicks example i, C clicks "Изчисти"; earned
    // is the definition that the last step puts into the text box, or -1.
    QTest::newRow("window just opened") << "" << -1;
    QTest::newRow("a kind alone") << "K0" << -1;
    QTest::newRow("an example alone") << "E2" << -1;
    QTest::newRow("a pair that does not match") << "K1 E0" << -1;
    QTest::newRow("two examples with their kind") << "K0 E0 E1" << -1;
    QTest::newRow("right pair for one-to-many") << "K1 E1" << 1;
    QTest::newRow("right pair, then a wrong kind") << "K2 E2 K0" << -1;
    QTest::newRow("right pair, then cleared") << "K0 E0 C" << -1;
}

void AccessibilityTest::noDefinitionBeforeARightAnswer()
{
    QFETCH(QString, steps);
    QFETCH(int, earned);
    for (const QString& step : steps.split(QChar(' '), Qt::SkipEmptyParts)) {
        const int index = step.size() > 1 ? step[1].digitValue() : -1;
        if (step[0] == QChar('K')) {
            driver->click(driver->option[index]);
        } else if (step[0] == QChar('E')) {
            driver->click(driver->check[index]);
        } else {
            driver->clickClear();
        }
    }

    const QList<QAccessibleInterface*> tree = treeUnder(accessibleOf(form));
    for (int d = 0; d < static_cast<int>(exercise::kKindCount); ++d) {
        const QString definition = testing::toQString(exercise::kDefinitions[d]).left(40);
        QStringList holders;
        bool textBoxHolds = false;
        for (QAccessibleInterface* object : tree) {
            if (textsOf(object).contains(definition)) {
                QString holder;
                QDebug(&holder) << object->role() << object->text(QAccessible::Name).left(30);
                holders << holder;
                textBoxHolds = textBoxHolds || object->object() == driver->text;
            }
        }
        const QString where
            = QStringLiteral("definition %1 held by: %2").arg(d).arg(holders.join(QChar(' ')));
        if (d == earned) {
            QVERIFY2(textBoxHolds, qPrintable(where));
        } else {
            QVERIFY2(holders.isEmpty(), qPrintable(where));
        }
    }
    // Nor has the hidden list, which holds them all, any object there.
    QVERIFY2(std::none_of(tree.begin(), tree.end(),
                 [this](QAccessibleInterface* object) { return object->object() == driver->list; }),
        "the hidden list is in the accessible tree");
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
