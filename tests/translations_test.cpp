// SPDX-License-Identifier: MIT
// What the toolkit itself shows, such as the text box's context menu, comes
// out in Bulgarian whatever the system's locale. Run under LANG=C.
#include <QAction>
#include <QMenu>
#include <QTest>

#include "window/translations.h"
#include "window_driver.h"

class TranslationsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void textBoxMenuIsBulgarian_data();
    void textBoxMenuIsBulgarian();
};

void TranslationsTest::initTestCase()
{
    QVERIFY(qEnvironmentVariable("LANG") == QLatin1String("C"));
    window::installBulgarianTranslations(*QCoreApplication::instance());
}

void TranslationsTest::textBoxMenuIsBulgarian_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("copy") << "&Копиране";
    QTest::newRow("select all") << "Избиране на всичко";
}

void TranslationsTest::textBoxMenuIsBulgarian()
{
    QFETCH(QString, entry);
    window::MainForm form;
    testing::WindowDriver driver(form);
    std::unique_ptr<QMenu> menu(driver.text->createStandardContextMenu());
    QStringList entries;
    for (const QAction* action : menu->actions()) {
        entries << action->text().section(QChar('\t'), 0, 0);
    }
    QVERIFY2(entries.contains(entry), qPrintable(entries.join(QStringLiteral(" | "))));
}

QTEST_MAIN(TranslationsTest)
#include "translations_test.moc"
