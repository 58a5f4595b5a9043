// SPDX-License-Identifier: MIT
// What a blind pupil hears from the program with Orca, Debian's screen
// reader: the real program on a session of its own (with_orca), driven from
// the keyboard through real X events, and what Orca spoke read back from its
// speech output. Each verdict is spoken right after the key that brings it,
// while the focus stays on the kind or the example: "Грешка!", or
// "Правилно!" with the whole definition, and a verdict that repeats the one
// before is spoken again. With Qt 6.8 and later Orca speaks the window's
// announcement of it as it is; with older Qt, the notification that appears
// with it, as "notification" and its text.
#include <QFile>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <array>
#include <functional>

#include "exercise/exercise.h"
#include "exercise/layout.h"
#include "window/to_qstring.h"
#include "window/verdict_announcement.h"

namespace {

using window::toQString;

// Everything speech-dispatcher has been given to say so far, one complete
// utterance an item, blanks and line breaks folded into single blanks.
QStringList spoken()
{
    QFile file(qEnvironmentVariable("RELATIONS_SPEECH_RECORD"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList utterances = QString::fromUtf8(file.readAll()).split(QStringLiteral("\n\036\n"));
    utterances.removeLast();  // the part after the last separator is not complete yet
    for (QString& utterance : utterances) {
        utterance = utterance.simplified();
    }
    return utterances;
}

QString since(qsizetype mark)
{
    return spoken().mid(mark).join(QStringLiteral(" | "));
}

// xdotool with its arguments, given as one line.
int xdotool(const QString& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments.split(QChar(' ')));
}

struct Step {
    bool kind;  // a kind, or else an example
    int index;
};

// Tab, then Space, on each control in turn, in the window's Tab order.
constexpr std::array<Step, 4> kSteps {{
    {true, 0},   // a kind alone: wrong
    {false, 0},  // its example: right, with the definition of one-to-one
    {true, 1},   // another kind for that example: wrong
    {false, 1},  // a second example: wrong again
}};

// What Orca says of a verdict: the announcement itself, or the notification.
QString spokenVerdict(const QString& verdict)
{
    return window::kVerdictNotificationSpeaks ? QStringLiteral("notification ") + verdict : verdict;
}

// Orca speaks within a fraction of a second of what it presents.
constexpr int kSpeechTimeoutMs = 10000;

// Waits until one of the utterances from number mark on passes heard.
bool hear(qsizetype mark, const std::function<bool(const QString&)>& heard,
    int timeoutMs = kSpeechTimeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            const QStringList said = spoken().mid(mark);
            return std::any_of(said.begin(), said.end(), heard);
        },
        timeoutMs);
}

}  // namespace

class ScreenReaderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyVerdictIsSpokenWhereThePupilIs();

private:
    QProcess program;
};

void ScreenReaderTest::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("RELATIONS_SPEECH_RECORD"), "run under with_orca");
    // Orca greets the session once it is up.
    const auto anything = [](const QString&) { return true; };
    QVERIFY2(hear(0, anything, 30000), "Orca said nothing");

    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(RELATIONS_EXECUTABLE), {});
    QVERIFY(program.waitForStarted());
    // No window manager runs here to give the new window the focus, as a
    // desktop does; xdotool gives it.
    const QString focus
        = QStringLiteral("search --sync --onlyvisible --pid %1 . windowfocus --sync");
    QCOMPARE(xdotool(focus.arg(program.processId())), 0);
    // The window opens with the focus in the text box, which Orca names.
    const QString textBox = toQString(exercise::kTextBoxAccessibleName);
    QVERIFY2(hear(0, [&](const QString& said) { return said.contains(textBox); }),
        qPrintable(QStringLiteral("Orca said: ") + since(0)));
}

void ScreenReaderTest::cleanupTestCase()
{
    program.terminate();
    program.waitForFinished();
}

void ScreenReaderTest::everyVerdictIsSpokenWhereThePupilIs()
{
    exercise::SelectionState selection;
    selection.ResetSelection();
    exercise::KindsChosen kindChosen {};
    exercise::ExamplesTicked exampleTicked {};
    QStringList controls {
        toQString(exercise::kTextBoxAccessibleName), toQString(exercise::kClearCaption)};
    for (std::size_t i = 0; i < exercise::kKindCount; ++i) {
        controls << toQString(exercise::kRelationKinds.at(i))
                 << toQString(exercise::kExamples.at(i));
    }
    QStringList verdicts;

    // Keys go through the X server's test extension, as from a keyboard, to
    // the window that has the focus.
    for (const Step& step : kSteps) {
        const auto at = static_cast<std::size_t>(step.index);
        const QString caption
            = toQString(step.kind ? exercise::kRelationKinds.at(at) : exercise::kExamples.at(at));
        qsizetype mark = spoken().size();
        QCOMPARE(xdotool(QStringLiteral("key Tab")), 0);
        QVERIFY2(hear(mark, [&](const QString& said) { return said.contains(caption); }),
            qPrintable(QStringLiteral("after Tab to %1 Orca said: %2").arg(caption, since(mark))));

        if (step.kind) {
            kindChosen = {};
            kindChosen.at(at) = true;
        } else {
            exampleTicked.at(at) = !exampleTicked.at(at);
        }
        const bool right = selection.CheckAnswer(kindChosen, exampleTicked);
        const QString verdict = spokenVerdict(toQString(selection.VerdictText(right)).simplified());
        mark = spoken().size();
        QCOMPARE(xdotool(QStringLiteral("key space")), 0);
        const QString where = QStringLiteral("after Space on %1, expected \"%2\"; Orca said: %3");
        QVERIFY2(hear(mark, [&](const QString& said) { return said == verdict; }),
            qPrintable(where.arg(caption, verdict, since(mark))));
        verdicts << verdict;

        // The focus stayed where the pupil is: besides the verdict, Orca
        // named no control.
        QStringList besides = spoken().mid(mark);
        besides.removeAll(verdict);
        for (const QString& control : controls) {
            QVERIFY2(!besides.join(QChar(' ')).contains(control),
                qPrintable(where.arg(caption, verdict, since(mark))));
        }
    }

    // Each verdict once, none of them twice, and only in the way that this
    // Qt tells it.
    QTest::qWait(500);
    const QStringList all = spoken();
    const auto told = std::count_if(all.begin(), all.end(),
        [&](const QString& utterance) { return verdicts.contains(utterance); });
    QVERIFY2(told == verdicts.size(), qPrintable(QStringLiteral("Orca said: ") + since(0)));
    if (!window::kVerdictNotificationSpeaks) {
        QVERIFY2(!all.join(QChar(' ')).contains(QStringLiteral("notification")),
            qPrintable(
                QStringLiteral("a notification spoke beside the announcement: ") + since(0)));
    }
}

QTEST_GUILESS_MAIN(ScreenReaderTest)
#include "screen_reader_test.moc"
