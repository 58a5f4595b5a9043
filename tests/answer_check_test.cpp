// SPDX-License-Identifier: MIT
// The answer check driven without a window: verdicts, remembered indexes and
// the text that the window would show.
#include <QString>
#include <QTest>

#include "exercise/exercise.h"

using namespace exercise;

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

QString rightText(int kind)
{
    return QStringLiteral("Правилно!\r\n") + q(std::string(kDefinitions[kind]))
        + QStringLiteral("\r\n");
}

// "12" style shorthand: the indexes of the kinds chosen, or of the examples ticked.
template <typename Chosen> Chosen parse(const QString& indexes)
{
    Chosen chosen {};
    for (const QChar digit : indexes) {
        chosen.at(digit.digitValue()) = true;
    }
    return chosen;
}

KindsChosen chosenKinds(const QString& indexes)
{
    return parse<KindsChosen>(indexes);
}

ExamplesTicked tickedExamples(const QString& indexes)
{
    return parse<ExamplesTicked>(indexes);
}

}  // namespace

class AnswerCheckTest : public QObject {
    Q_OBJECT

private slots:
    void resetClearsBothIndexes();
    void singleCheck_data();
    void singleCheck();
    void sequenceOfChecks();
    void verdictDependsOnTheInputsAlone();
};

void AnswerCheckTest::resetClearsBothIndexes()
{
    SelectionState state;
    state.SelectedRelation = 2;
    state.SelectedExample = 1;
    state.ResetSelection();
    QCOMPARE(state.SelectedRelation, -1);
    QCOMPARE(state.SelectedExample, -1);
}

void AnswerCheckTest::singleCheck_data()
{
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<QString>("examples");
    QTest::addColumn<bool>("verdict");
    QTest::addColumn<int>("relation");
    QTest::addColumn<int>("example");

    // Each row starts right after a reset.
    QTest::newRow("nothing chosen") << ""
                                    << "" << false << -1 << -1;
    QTest::newRow("kind 1 alone") << "1"
                                  << "" << false << 1 << -1;
    QTest::newRow("example 2 alone") << ""
                                     << "2" << false << -1 << 2;
    QTest::newRow("one-to-one pair") << "0"
                                     << "0" << true << 0 << 0;
    QTest::newRow("one-to-many pair") << "1"
                                      << "1" << true << 1 << 1;
    QTest::newRow("many-to-many pair") << "2"
                                       << "2" << true << 2 << 2;
    QTest::newRow("kind 0, example 1") << "0"
                                       << "1" << false << 0 << 1;
    QTest::newRow("top kind with top example") << "0"
                                               << "2" << false << 0 << 2;
    QTest::newRow("kind 1, examples 1 and 2") << "1"
                                              << "12" << false << 1 << 2;
    QTest::newRow("kind 1, examples 0 and 1") << "1"
                                              << "01" << false << 1 << 1;
    QTest::newRow("kind 0, all examples") << "0"
                                          << "012" << false << 0 << 2;
    QTest::newRow("kind 2, all examples") << "2"
                                          << "012" << false << 2 << 2;
    QTest::newRow("kinds 0 and 1, example 1") << "01"
                                              << "1" << false << 1 << 1;
    QTest::newRow("kinds 0 and 2, example 0") << "02"
                                              << "0" << false << 2 << 0;
    QTest::newRow("all kinds, all examples") << "012"
                                             << "012" << false << 2 << 2;
}

void AnswerCheckTest::singleCheck()
{
    QFETCH(QString, kinds);
    QFETCH(QString, examples);
    QFETCH(bool, verdict);
    QFETCH(int, relation);
    QFETCH(int, example);

    SelectionState state;
    state.ResetSelection();
    QCOMPARE(state.CheckAnswer(chosenKinds(kinds), tickedExamples(examples)), verdict);
    QCOMPARE(state.SelectedRelation, relation);
    QCOMPARE(state.SelectedExample, example);
    QCOMPARE(
        q(state.VerdictText(verdict)), verdict ? rightText(relation) : QStringLiteral("Грешка!"));
}

void AnswerCheckTest::sequenceOfChecks()
{
    SelectionState state;
    state.ResetSelection();

    QVERIFY(state.CheckAnswer(chosenKinds("2"), tickedExamples("2")));
    // The example index is not cleared by a check that finds none ticked.
    QVERIFY(!state.CheckAnswer(chosenKinds("2"), tickedExamples("")));
    QCOMPARE(state.SelectedExample, 2);
    QCOMPARE(q(state.VerdictText(false)), QStringLiteral("Грешка!"));
    QVERIFY(state.CheckAnswer(chosenKinds("2"), tickedExamples("2")));
    QCOMPARE(q(state.VerdictText(true)), rightText(2));

    // A stale kind index from an earlier check does not make a pair.
    QVERIFY(!state.CheckAnswer(chosenKinds(""), tickedExamples("2")));
    QCOMPARE(state.SelectedRelation, 2);
}

void AnswerCheckTest::verdictDependsOnTheInputsAlone()
{
    // Every selection, each after every pair of earlier index values, also
    // the values a fresh state holds before its first reset.
    constexpr int count = static_cast<int>(kKindCount);
    for (int bits = 0; bits < 1 << (2 * count); ++bits) {
        KindsChosen kinds {};
        ExamplesTicked examples {};
        int kindCount = 0;
        int exampleCount = 0;
        int kind = -1;
        int ticked = -1;
        for (int i = 0; i < count; ++i) {
            kinds[i] = (bits >> i) & 1;
            examples[i] = (bits >> (i + count)) & 1;
            kindCount += kinds[i];
            exampleCount += examples[i];
            kind = kinds[i] ? i : kind;
            ticked = examples[i] ? i : ticked;
        }
        const bool expected = kindCount == 1 && exampleCount == 1 && kind == ticked;
        for (int staleRelation = -1; staleRelation < count; ++staleRelation) {
            for (int staleExample = -1; staleExample < count; ++staleExample) {
                SelectionState state;
                state.SelectedRelation = static_cast<std::int16_t>(staleRelation);
                state.SelectedExample = static_cast<std::int16_t>(staleExample);
                const bool verdict = state.CheckAnswer(kinds, examples);
                QCOMPARE(verdict, expected);
                QCOMPARE(state.SelectedRelation, kindCount ? kind : staleRelation);
                QCOMPARE(state.SelectedExample, exampleCount ? ticked : staleExample);
                if (verdict) {
                    QCOMPARE(q(state.VerdictText(verdict)), rightText(kind));
                }
            }
        }
    }
}

QTEST_APPLESS_MAIN(AnswerCheckTest)
#include "answer_check_test.moc"
