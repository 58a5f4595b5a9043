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
    void percentIsTheShareRoundedHalfUp();
};

void KindsAnsweredTest::sequence_data()
{
    QTest::addColumn<QStringList>("selections");
    QTest::addColumn<QList<bool>>("grown");
    QTest::addColumn<QList<int>>("counts");

    QTest::newRow("nothing right")
        << QStringList {"1/", "1/0", "0/2", "012/012"} << QList<bool> {false, false, false, false}
        << QList<int> {0, 0, 0, 0};
    QTest::newRow("one right pair")
        << QStringList {"1/", "1/1"} << QList<bool> {false, true} << QList<int> {0, 1};
    QTest::newRow("the same pair again counts once")
        << QStringList {"2/2", "2/", "2/2", "reset", "2/2"}
        << QList<bool> {true, false, false, false, false} << QList<int> {1, 1, 1, 1, 1};
    QTest::newRow("a wrong verdict after a right one takes nothing away") << QStringList {"0/0",
        "0/01", "1/01", "/"} << QList<bool> {true, false, false, false} << QList<int> {1, 1, 1, 1};
    QTest::newRow("two kinds") << QStringList {"0/0", "0/", "1/", "1/1"}
                               << QList<bool> {true, false, false, true} << QList<int> {1, 1, 1, 2};
    QTest::newRow("three kinds, clearing between")
        << QStringList {"2/2", "reset", "0/0", "reset", "1/1"}
        << QList<bool> {true, false, true, false, true} << QList<int> {1, 1, 2, 2, 3};
    QTest::newRow("a second example spoils the pair")
        << QStringList {"1/1", "1/12", "2/12", "2/2"} << QList<bool> {true, false, false, true}
        << QList<int> {1, 1, 1, 2};
    // Every kind in turn, the last first.
    QStringList everyKind;
    QList<bool> everyGrown;
    QList<int> everyCount;
    for (std::size_t kind = kKindCount; kind-- > 0;) {
        everyKind << QStringLiteral("%1/%1").arg(kind);
        everyGrown << true;
        everyCount << static_cast<int>(kKindCount - kind);
    }
    QTest::newRow("every kind") << everyKind << everyGrown << everyCount;
}

void KindsAnsweredTest::sequence()
{
    QFETCH(QStringList, selections);
    QFETCH(QList<bool>, grown);
    QFETCH(QList<int>, counts);

    SelectionState state;
    state.ResetSelection();
    KindsAnsweredRight answered;
    QCOMPARE(answered.count(), 0u);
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
        QVERIFY2(answered.count() == static_cast<std::size_t>(counts[step]), where);
        QVERIFY2(answered.all() == (answered.count() == kKindCount), where);
    }
}

void KindsAnsweredTest::percentIsTheShareRoundedHalfUp()
{
    // For each count of kinds: the whole per cent nearest to the share, a
    // half rounded up, so that all the kinds and none of them give 100 and 0.
    SelectionState state;
    KindsAnsweredRight answered;
    const auto kinds = static_cast<int>(kKindCount);
    for (int count = 0; count <= kinds; ++count) {
        if (count > 0) {
            KindsChosen kind {};
            ExamplesTicked example {};
            kind.at(count - 1) = example.at(count - 1) = true;
            answered.record(state.CheckAnswer(kind, example), state);
        }
        // 100 count / kinds - 1/2 < percent <= 100 count / kinds + 1/2, in whole numbers.
        const int twiceShare = 200 * count;
        const int twicePercent = 2 * kinds * answered.percent();
        const QByteArray where = QByteArray::number(count) + " of " + QByteArray::number(kinds)
            + " kinds give " + QByteArray::number(answered.percent());
        QVERIFY2(twiceShare - kinds < twicePercent && twicePercent <= twiceShare + kinds, where);
    }
    QCOMPARE(answered.percent(), 100);
}

QTEST_APPLESS_MAIN(KindsAnsweredTest)
#include "kinds_answered_test.moc"
