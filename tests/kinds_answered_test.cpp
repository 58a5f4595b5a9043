// SPDX-License-Identifier: MIT
// The count of the kinds answered right, driven through the answer check as
// the window drives it: after each check of a sequence, whether the count
// grew and the share it makes.
#include <QList>
#include <QStringList>
#include <QTest>

#include "exercise/exercise.h"

using namespace exercise;

namespace {

// "1/12": the kinds chosen, a slash, the examples ticked, by their indexes;
// "reset" is ResetSelection, as "Изчисти" runs it.
template <typename Chosen> Chosen parse(const QString& indexes)
{
    Chosen chosen {};
    for (const QChar digit : indexes) {
        chosen.at(digit.digitValue()) = true;
    }
    return chosen;
}

}  // namespace

class KindsAnsweredTest : public QObject {
    Q_OBJECT

private slots:
    void sequence_data();
    void sequence();
};

void KindsAnsweredTest::sequence_data()
{
    QTest::addColumn<QStringList>("selections");
    QTest::addColumn<QList<bool>>("grown");
    QTest::addColumn<QList<int>>("percents");

    QTest::newRow("nothing right")
        << QStringList {"1/", "1/0", "0/2", "012/012"} << QList<bool> {false, false, false, false}
        << QList<int> {0, 0, 0, 0};
    QTest::newRow("one right pair")
        << QStringList {"1/", "1/1"} << QList<bool> {false, true} << QList<int> {0, 33};
    QTest::newRow("the same pair again counts once")
        << QStringList {"2/2", "2/", "2/2", "reset", "2/2"}
        << QList<bool> {true, false, false, false, false} << QList<int> {33, 33, 33, 33, 33};
    QTest::newRow("a wrong verdict after a right one takes nothing away")
        << QStringList {"0/0", "0/01", "1/01", "/"} << QList<bool> {true, false, false, false}
        << QList<int> {33, 33, 33, 33};
    QTest::newRow("two kinds") << QStringList {"0/0", "0/", "1/", "1/1"}
                               << QList<bool> {true, false, false, true}
                               << QList<int> {33, 33, 33, 67};
    QTest::newRow("all three, clearing between")
        << QStringList {"2/2", "reset", "0/0", "reset", "1/1"}
        << QList<bool> {true, false, true, false, true} << QList<int> {33, 33, 67, 67, 100};
    QTest::newRow("a second example spoils the pair")
        << QStringList {"1/1", "1/12", "2/12", "2/2"} << QList<bool> {true, false, false, true}
        << QList<int> {33, 33, 33, 67};
}

void KindsAnsweredTest::sequence()
{
    QFETCH(QStringList, selections);
    QFETCH(QList<bool>, grown);
    QFETCH(QList<int>, percents);

    SelectionState state;
    state.ResetSelection();
    KindsAnsweredRight answered;
    QCOMPARE(answered.percent(), 0);
    for (qsizetype step = 0; step < selections.size(); ++step) {
        const QString& selection = selections[step];
        bool hasGrown = false;
        if (selection == QStringLiteral("reset")) {
            state.ResetSelection();
        } else {
            const QStringList parts = selection.split(QLatin1Char('/'));
            const bool verdict
                = state.CheckAnswer(parse<KindsChosen>(parts[0]), parse<ExamplesTicked>(parts[1]));
            hasGrown = answered.record(verdict, state);
        }
        const QByteArray where = "step " + QByteArray::number(step + 1) + ", " + selection.toUtf8();
        QVERIFY2(hasGrown == grown[step], where);
        QVERIFY2(answered.percent() == percents[step], where);
        QVERIFY2(answered.all() == (percents[step] == 100), where);
    }
}

QTEST_APPLESS_MAIN(KindsAnsweredTest)
#include "kinds_answered_test.moc"
