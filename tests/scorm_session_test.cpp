// SPDX-License-Identifier: MIT
// What the web edition tells a SCORM 1.2 player, checked against a player of
// the test's own that holds an attempt's record, records every call, and
// fails the calls a row names: once, or from a call on, answering "false"
// or throwing.
#include <QList>
#include <QMap>
#include <QStringList>
#include <QTest>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "exercise/kinds_answered.h"
#include "scorm_session.h"

namespace {

using exercise::kKindCount;

const QString kStatus = QStringLiteral("cmi.core.lesson_status");
const QString kScore = QStringLiteral("cmi.core.score.raw");
const QString kSuspendData = QStringLiteral("cmi.suspend_data");
const QString kExit = QStringLiteral("cmi.core.exit");

class RecordingPlayer : public web::ScormApi {
public:
    // By the number of a call (counted from 0): "false" or "throws" for that
    // call alone, "false from" or "throws from" for it and every later one.
    QMap<int, QString> failing;
    std::map<QString, QString> held;
    QStringList calls;
    // Runs during each call, with the call as calls has it.
    std::function<void(const QString&)> during;

    std::optional<std::string> call(
        std::string_view function, std::initializer_list<std::string_view> arguments) override
    {
        QStringList words;
        for (const std::string_view argument : arguments) {
            words << QString::fromUtf8(argument.data(), static_cast<qsizetype>(argument.size()));
        }
        const auto number = static_cast<int>(calls.size());
        const QString name
            = QString::fromUtf8(function.data(), static_cast<qsizetype>(function.size()));
        calls << name + QLatin1Char('(') + words.join(QStringLiteral(", ")) + QLatin1Char(')');
        if (during) {
            during(calls.last());
        }
        auto failure = failing.upperBound(number);
        if (failure != failing.begin()) {
            --failure;
            const bool fails
                = failure.key() == number || failure->endsWith(QStringLiteral(" from"));
            if (fails) {
                if (failure->startsWith(QStringLiteral("throws"))) {
                    return std::nullopt;
                }
                return "false";
            }
        }
        if (function == "LMSGetValue") {
            const auto value = held.find(words.at(0));
            return value == held.end() ? std::string() : value->second.toStdString();
        }
        if (function == "LMSSetValue") {
            held[words.at(0)] = words.at(1);
        }
        return "true";
    }
};

// Kinds by their indexes ("0 1"), "all", "last" or "all but last".
exercise::KindsAnsweredRight kindsOf(const QString& words)
{
    exercise::KindsAnsweredRight kinds;
    for (std::size_t kind = 0; kind < kKindCount; ++kind) {
        const bool last = kind + 1 == kKindCount;
        if (words == QStringLiteral("all") || (words == QStringLiteral("last") && last)
            || (words == QStringLiteral("all but last") && !last)) {
            kinds.include(kind);
        }
    }
    for (const QString& word : words.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool number = false;
        const int kind = word.toInt(&number);
        if (number) {
            kinds.include(static_cast<std::size_t>(kind));
        }
    }
    return kinds;
}

// The kinds as the page keeps them; the format stays the same from one
// version of the page to the next, as an attempt keeps it.
QString suspendData(const QString& kinds)
{
    const exercise::KindsAnsweredRight known = kindsOf(kinds);
    QString marks;
    for (std::size_t kind = 0; kind < kKindCount; ++kind) {
        marks += known.includes(kind) ? QLatin1Char('1') : QLatin1Char('0');
    }
    return QStringLiteral("relations-exercise:1:") + marks;
}

// A value as a row writes it: "kinds K" the suspend data of the kinds K,
// "score of N" the score of N kinds ("all" of them), anything else itself.
QString valueOf(const QString& shorthand)
{
    if (shorthand.startsWith(QStringLiteral("kinds "))) {
        return suspendData(shorthand.mid(6));
    }
    if (shorthand.startsWith(QStringLiteral("score of "))) {
        const QString count = shorthand.mid(9);
        const double kinds = count == QStringLiteral("all") ? kKindCount : count.toDouble();
        return QString::number(qRound(100 * kinds / kKindCount));
    }
    return shorthand;
}

// The calls a row expects, in a shorthand that the table reads by:
//   open        LMSInitialize, then the status, the score and the kinds read
//   status S    the status set to S
//   score of N  the score of N kinds set, with its range
//   kinds K     the suspend data of kinds K set
//   exit E      the exit set to E ("exit" alone: to the empty text)
//   commit      LMSCommit
//   close T     the session time set to T, then LMSFinish
// and anything else is the call itself, as the player records it.
QStringList expanded(const QStringList& shorthand)
{
    const auto set = [](const QString& element, const QString& value) {
        return QStringLiteral("LMSSetValue(%1, %2)").arg(element, value);
    };
    QStringList calls;
    for (const QString& entry : shorthand) {
        const QString word = entry.section(QLatin1Char(' '), 0, 0);
        const QString rest = entry.section(QLatin1Char(' '), 1);
        if (word == QStringLiteral("open")) {
            calls << QStringLiteral("LMSInitialize()");
            for (const QString& element : {kStatus, kScore, kSuspendData}) {
                calls << QStringLiteral("LMSGetValue(%1)").arg(element);
            }
        } else if (word == QStringLiteral("status")) {
            calls << set(kStatus, rest);
        } else if (word == QStringLiteral("score")) {
            calls << set(kScore, valueOf(entry)) << set(QStringLiteral("cmi.core.score.min"), "0")
                  << set(QStringLiteral("cmi.core.score.max"), "100");
        } else if (word == QStringLiteral("kinds")) {
            calls << set(kSuspendData, valueOf(entry));
        } else if (word == QStringLiteral("exit")) {
            calls << set(kExit, rest);
        } else if (word == QStringLiteral("commit")) {
            calls << QStringLiteral("LMSCommit()");
        } else if (word == QStringLiteral("close")) {
            calls << set(QStringLiteral("cmi.core.session_time"), rest)
                  << QStringLiteral("LMSFinish()");
        } else {
            calls << entry;
        }
    }
    return calls;
}

// Calls that fail, as RecordingPlayer::failing has them.
using Failing = QMap<int, QString>;

// A record as a row writes it: status, score, suspend data and exit, each
// as valueOf() reads it; "-" for an element the player never had.
using Record = QStringList;

}  // namespace

class ScormSessionTest : public QObject {
    Q_OBJECT

private slots:
    void session_data();
    void session();
    void kindsIn_data();
    void kindsIn();
    void timespan_data();
    void timespan();
    void pagehideDuringTheLastCalls();
};

void ScormSessionTest::session_data()
{
    QTest::addColumn<Record>("heldBefore");
    // What the page does, each followed by the calls that it lets the session
    // make: "report K" the kinds K answered right in this sitting, "hide MS"
    // the page kept for going back after MS milliseconds, "show MS" shown
    // again, "leave MS" left for good; "quick report K" a report whose calls
    // have not come before the next one. The session starts at 0 ms.
    QTest::addColumn<QStringList>("steps");
    // Calls that fail, as RecordingPlayer::failing has them.
    QTest::addColumn<Failing>("failing");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<Record>("heldAfter");

    const Record fresh {"not attempted", "", "-", "-"};
    const QStringList oneSitting {"report 0", "report 0 1", "report all", "leave 65237"};
    const QStringList starting {
        "open", "status incomplete", "score of 0", "exit suspend", "commit"};
    const QStringList completing {
        "score of all", "status completed", "kinds all", "exit ", "commit"};
    const Failing none;

    QTest::newRow("a new attempt, every kind known") << fresh << oneSitting << none
                                                     << starting
            + QStringList {"score of 1", "kinds 0", "commit", "score of 2", "kinds 0 1", "commit"}
            + completing
            + QStringList {"close 0000:01:05.23"} << Record {"completed", "100", "kinds all", ""};
    QTest::newRow("a new attempt, two kinds known")
        << fresh << QStringList {"report 1", "report 1 2", "leave 1000"} << none
        << starting
            + QStringList {"score of 1", "kinds 1", "commit", "score of 2", "kinds 1 2", "commit",
                "close 0000:00:01.00"}
        << Record {"incomplete", "score of 2", "kinds 1 2", "suspend"};
    QTest::newRow("a resumed attempt with no progress is suspended again")
        << Record {"incomplete", "score of 1", "kinds 0", "-"} << QStringList {"leave 2000"} << none
        << QStringList {"open", "exit suspend", "commit", "close 0000:00:02.00"}
        << Record {"incomplete", "score of 1", "kinds 0", "suspend"};
    QTest::newRow("a second sitting completes what the first began")
        << Record {"incomplete", "score of 2", "kinds all but last", "-"}
        << QStringList {"report last", "leave 10"} << none
        << QStringList {"open", "exit suspend", "commit"} + completing
            + QStringList {"close 0000:00:00.01"}
        << Record {"completed", "100", "kinds all", ""};
    QTest::newRow("kinds answered again in a second sitting change nothing")
        << Record {"incomplete", "score of 2", "kinds 0 1", "-"}
        << QStringList {"report 1", "report 0 1"} << none
        << QStringList {"open", "exit suspend", "commit"}
        << Record {"incomplete", "score of 2", "kinds 0 1", "suspend"};
    QTest::newRow("a completed attempt reopened stays as it was")
        << Record {"completed", "100", "kinds all", "-"} << oneSitting << none
        << QStringList {"open", "close 0000:01:05.23"}
        << Record {"completed", "100", "kinds all", "-"};
    QTest::newRow("an attempt completed without kinds kept gains them, not a lower score")
        << Record {"completed", "100", "-", "-"} << QStringList {"report 0"} << none
        << QStringList {"open", "kinds 0", "commit"} << Record {"completed", "100", "kinds 0", "-"};
    QTest::newRow("an attempt passed stays passed, its score rising")
        << Record {"passed", "", "-", "-"} << QStringList {"report 2", "report all"} << none
        << QStringList {"open", "score of 1", "kinds 2", "commit", "score of all", "kinds all",
               "commit"}
        << Record {"passed", "100", "kinds all", "-"};
    QTest::newRow("an attempt failed is completed, never made incomplete")
        << Record {"failed", "score of 1", "kinds 0", "-"} << QStringList {"report all"} << none
        << QStringList {"open", "exit suspend", "commit"} + completing
        << Record {"completed", "100", "kinds all", ""};
    QTest::newRow("a higher score held stays")
        << Record {"incomplete", "score of 2", "-", "-"} << QStringList {"report 0"} << none
        << QStringList {"open", "exit suspend", "commit", "kinds 0", "commit"}
        << Record {"incomplete", "score of 2", "kinds 0", "suspend"};

    // Stored values as forgiving players hold them.
    for (const char* status : {"Completed", "completed ", "\tPASSED"}) {
        QTest::addRow("the status %s is read as completed", status)
            << Record {status, "100", "-", "-"} << QStringList {"report 0"} << none
            << QStringList {"open", "kinds 0", "commit"} << Record {status, "100", "kinds 0", "-"};
    }
    QTest::newRow("the status Incomplete is read as incomplete")
        << Record {"Incomplete", "", "-", "-"} << QStringList {} << none
        << QStringList {"open", "score of 0", "exit suspend", "commit"}
        << Record {"Incomplete", "0", "-", "suspend"};
    // Read as the score the page would write, which it then does not write,
    // or as a lower one, which it replaces.
    const QString twoKinds = valueOf("score of 2");
    const QString belowTwoKinds = QString::number(twoKinds.toInt() - 1);
    for (const QString& score : {" " + twoKinds, twoKinds + " ", "+" + twoKinds, twoKinds + ".",
             twoKinds + ",0", belowTwoKinds + ",67", " " + belowTwoKinds + ".67 "}) {
        const bool lower = score.contains(belowTwoKinds);
        QTest::addRow("the score \"%s\" is read as its number", qPrintable(score))
            << Record {"incomplete", score, "kinds 0", "-"} << QStringList {"report 0 1"} << none
            << QStringList {"open", "exit suspend", "commit"}
                + (lower ? QStringList {"score of 2"} : QStringList {})
                + QStringList {"kinds 0 1", "commit"}
            << Record {"incomplete", lower ? "score of 2" : score, "kinds 0 1", "suspend"};
    }
    QTest::newRow("a score of 4096 digits is above any the page writes")
        << Record {"incomplete", QString(4096, QLatin1Char('7')), "-", "-"}
        << QStringList {"report all"} << none
        << QStringList {"open", "exit suspend", "commit", "status completed", "kinds all", "exit ",
               "commit"}
        << Record {"completed", QString(4096, QLatin1Char('7')), "kinds all", ""};
    // Anything else a player may return: no status, no score, no kinds.
    const QString long4096 = QString(4096, QLatin1Char('x'));
    const QString bulgarian = QStringLiteral("завършен");
    for (const QString& odd :
        {QString(), QStringLiteral("null"), QStringLiteral("undefined"), QStringLiteral("1e2"),
            QStringLiteral("-5"), QStringLiteral("6 7"), long4096, bulgarian}) {
        QTest::addRow("the odd value \"%s\" held everywhere", qPrintable(odd.left(12)))
            << Record {odd, odd, odd, "-"} << QStringList {"report 0"} << none
            << QStringList {"open", "status incomplete", "score of 0", "exit suspend", "commit",
                   "score of 1", "kinds 0", "commit"}
            << Record {"incomplete", "score of 1", "kinds 0", "suspend"};
    }
    for (const QString& foreign : {QStringLiteral("relations-exercise:2:111"),
             QStringLiteral("{\"bookmark\":\"page 4\"}"), long4096}) {
        QTest::addRow(
            "foreign suspend data \"%s\" stays until progress", qPrintable(foreign.left(12)))
            << Record {"incomplete", "score of 1", foreign, "-"} << QStringList {"leave 500"}
            << none << QStringList {"open", "exit suspend", "commit", "close 0000:00:00.50"}
            << Record {"incomplete", "score of 1", foreign, "suspend"};
        QTest::addRow(
            "foreign suspend data \"%s\" replaced by progress", qPrintable(foreign.left(12)))
            << Record {"incomplete", "score of 1", foreign, "-"} << QStringList {"report 2"} << none
            << QStringList {"open", "exit suspend", "commit", "kinds 2", "commit"}
            << Record {"incomplete", "score of 1", "kinds 2", "suspend"};
    }

    // Back and forward: the time is the time the page was shown.
    QTest::newRow("kept for going back, shown again, then left")
        << fresh << QStringList {"report 0", "hide 2000", "show 7000", "report 0 1", "leave 8500"}
        << none
        << starting
            + QStringList {"score of 1", "kinds 0", "commit", "score of 2", "kinds 0 1", "commit",
                "close 0000:00:03.50"}
        << Record {"incomplete", "score of 2", "kinds 0 1", "suspend"};
    QTest::newRow("the session closes once; nothing is sent after it")
        << fresh << QStringList {"leave 10", "leave 20", "show 30", "report 0", "report all"}
        << none << starting + QStringList {"close 0000:00:00.01"}
        << Record {"incomplete", "0", "-", "suspend"};
    QTest::newRow("a report before the last one's calls is sent with it")
        << fresh << QStringList {"quick report 0", "report 0 1"} << none
        << starting + QStringList {"score of 2", "kinds 0 1", "commit"}
        << Record {"incomplete", "score of 2", "kinds 0 1", "suspend"};

    // Calls that fail once are made again at the next change, each once.
    QTest::newRow("LMSInitialize answers false once")
        << fresh << QStringList {"report 0", "leave 10"} << Failing {{0, "false"}}
        << QStringList {"LMSInitialize()", "open", "status incomplete", "score of 1", "kinds 0",
               "exit suspend", "commit", "close 0000:00:00.01"}
        << Record {"incomplete", "score of 1", "kinds 0", "suspend"};
    QTest::newRow("LMSInitialize throws once, the page left at once")
        << fresh << QStringList {"leave 10"} << Failing {{0, "throws"}}
        << QStringList {"LMSInitialize()"} + starting + QStringList {"close 0000:00:00.01"}
        << Record {"incomplete", "0", "-", "suspend"};
    for (const char* failure : {"false", "throws"}) {
        QTest::addRow("reading the status: %s once", failure)
            << Record {"completed", "100", "-", "-"} << QStringList {"report 0"}
            << Failing {{1, failure}}
            << QStringList {"open", QStringLiteral("LMSGetValue(%1)").arg(kStatus), "kinds 0",
                   "commit"}
            << Record {"completed", "100", "kinds 0", "-"};
        QTest::addRow("reading the kinds: %s once", failure)
            << Record {"incomplete", "score of 2", "kinds 0 1", "-"} << QStringList {"report 0"}
            << Failing {{3, failure}}
            << QStringList {"open", QStringLiteral("LMSGetValue(%1)").arg(kSuspendData),
                   "exit suspend", "commit"}
            << Record {"incomplete", "score of 2", "kinds 0 1", "suspend"};
        QTest::addRow("setting the status: %s once", failure)
            << fresh << QStringList {"report 0"} << Failing {{4, failure}}
            << starting + QStringList {"status incomplete", "score of 1", "kinds 0", "commit"}
            << Record {"incomplete", "score of 1", "kinds 0", "suspend"};
        QTest::addRow("setting the score's range: %s once", failure)
            << fresh << QStringList {"hide 10"} << Failing {{6, failure}}
            << starting + QStringList {"LMSSetValue(cmi.core.score.min, 0)", "commit"}
            << Record {"incomplete", "0", "-", "suspend"};
        QTest::addRow("committing: %s once, then nothing changes until the page is left", failure)
            << fresh << QStringList {"hide 100", "show 200", "leave 300"} << Failing {{9, failure}}
            << starting + QStringList {"commit", "close 0000:00:00.20"}
            << Record {"incomplete", "0", "-", "suspend"};
        QTest::addRow("LMSFinish: %s, made once", failure)
            << fresh << QStringList {"leave 100", "leave 200"} << Failing {{11, failure}}
            << starting + QStringList {"close 0000:00:00.10"}
            << Record {"incomplete", "0", "-", "suspend"};
    }
    QTest::newRow("reads that answer false twice: the second is what the player holds")
        << Record {"false", "false", "false", "-"} << QStringList {"report 0"} << none
        << QStringList {"open"} + expanded({"open"}).mid(1)
            + QStringList {"status incomplete", "score of 1", "kinds 0", "exit suspend", "commit"}
        << Record {"incomplete", "score of 1", "kinds 0", "suspend"};
    QTest::newRow("every call after LMSInitialize fails: each tried once a change")
        << fresh << QStringList {"report 0", "leave 10"} << Failing {{1, "throws from"}}
        << QStringList {"LMSInitialize()"} + expanded({"open"}).mid(1) + expanded({"open"}).mid(1)
            + expanded({"open"}).mid(1) + QStringList {"close 0000:00:00.01"}
        << fresh;
    QTest::newRow("LMSInitialize always answers false: tried once a change, never closed")
        << fresh << QStringList {"report 0", "hide 10", "leave 20"} << Failing {{0, "false from"}}
        << QStringList {"LMSInitialize()", "LMSInitialize()", "LMSInitialize()", "LMSInitialize()"}
        << fresh;
}

void ScormSessionTest::session()
{
    QFETCH(Record, heldBefore);
    QFETCH(QStringList, steps);
    QFETCH(Failing, failing);
    QFETCH(QStringList, calls);
    QFETCH(Record, heldAfter);

    const QStringList elements {kStatus, kScore, kSuspendData, kExit};
    RecordingPlayer player;
    player.failing = failing;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (heldBefore[i] != QStringLiteral("-")) {
            player.held[elements[i]] = valueOf(heldBefore[i]);
        }
    }
    web::ScormSession session(player, std::chrono::milliseconds(0));
    const auto callsLetIn = [&session] {
        while (session.step()) { }
    };
    callsLetIn();
    for (const QString& step : steps) {
        QStringList words = step.split(QLatin1Char(' '));
        const bool quick = words[0] == QStringLiteral("quick");
        if (quick) {
            words.removeFirst();
        }
        const QString what = words.takeFirst();
        const std::chrono::milliseconds at(words.value(0).toLongLong());
        if (what == QStringLiteral("report")) {
            session.progress(kindsOf(words.join(QLatin1Char(' '))));
        } else if (what == QStringLiteral("show")) {
            session.shown(at);
        } else {
            session.hidden(at, what == QStringLiteral("hide"));
        }
        if (!quick) {
            callsLetIn();
        }
    }
    QCOMPARE(player.calls, expanded(calls));
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const auto held = player.held.find(elements[i]);
        QCOMPARE(held == player.held.end() ? QStringLiteral("-") : held->second,
            heldAfter[i] == QStringLiteral("-") ? heldAfter[i] : valueOf(heldAfter[i]));
    }
}

void ScormSessionTest::kindsIn_data()
{
    QTest::addColumn<QString>("suspendData");
    QTest::addColumn<QString>("kinds");

    QTest::newRow("none") << suspendData("") << "";
    QTest::newRow("one") << suspendData("1") << "1";
    QTest::newRow("all") << suspendData("all") << "all";
    QTest::newRow("with blanks around") << QChar(' ') + suspendData("0 2") + QChar('\n') << "0 2";
    QTest::newRow("a mark too few") << suspendData("all").chopped(1) << "";
    QTest::newRow("a mark too many") << suspendData("all") + QChar('1') << "";
    QTest::newRow("another version") << suspendData("all").replace(":1:", ":2:") << "";
    QTest::newRow("another program's") << suspendData("all").replace("relations", "relation") << "";
    QTest::newRow("another mark") << suspendData("all").replace(suspendData("all").size() - 1, 1,
        "2") << "";
    QTest::newRow("empty") << ""
                           << "";
}

void ScormSessionTest::kindsIn()
{
    QFETCH(QString, suspendData);
    QFETCH(QString, kinds);
    const exercise::KindsAnsweredRight read = web::kindsIn(suspendData.toStdString());
    const exercise::KindsAnsweredRight expected = kindsOf(kinds);
    for (std::size_t kind = 0; kind < kKindCount; ++kind) {
        QCOMPARE(read.includes(kind), expected.includes(kind));
    }
    // What is read is written back the same.
    QCOMPARE(QString::fromStdString(web::suspendDataOf(read)), ::suspendData(kinds));
}

void ScormSessionTest::timespan_data()
{
    QTest::addColumn<qint64>("milliseconds");
    QTest::addColumn<QString>("text");

    QTest::newRow("nothing") << qint64(0) << "0000:00:00.00";
    QTest::newRow("less than a hundredth") << qint64(9) << "0000:00:00.00";
    QTest::newRow("a minute and some") << qint64(65237) << "0000:01:05.23";
    QTest::newRow("a lesson") << qint64(2 * 3600000 + 59 * 60000 + 59990) << "0002:59:59.99";
    QTest::newRow("the longest") << qint64(9999LL * 3600000 + 3599990) << "9999:59:59.99";
    QTest::newRow("longer, held at the longest") << qint64(20000LL * 3600000) << "9999:59:59.99";
}

void ScormSessionTest::timespan()
{
    QFETCH(qint64, milliseconds);
    QFETCH(QString, text);
    QCOMPARE(
        QString::fromStdString(web::scormTimespan(std::chrono::milliseconds(milliseconds))), text);
}

// A browser may raise the next pagehide while the player is called about the
// last one: the session still ends once.
void ScormSessionTest::pagehideDuringTheLastCalls()
{
    RecordingPlayer player;
    web::ScormSession session(player, std::chrono::milliseconds(0));
    while (session.step()) { }
    // Once, during the first of the last calls.
    bool raised = false;
    player.during = [&session, &raised](const QString& call) {
        if (!raised && call.startsWith(QStringLiteral("LMSSetValue(cmi.core.session_time"))) {
            raised = true;
            session.hidden(std::chrono::milliseconds(2000), false);
        }
    };
    session.hidden(std::chrono::milliseconds(1000), false);
    QCOMPARE(player.calls.filter(QStringLiteral("cmi.core.session_time")),
        QStringList {QStringLiteral("LMSSetValue(cmi.core.session_time, 0000:00:01.00)")});
    QCOMPARE(player.calls.filter(QStringLiteral("LMSFinish")),
        QStringList {QStringLiteral("LMSFinish()")});
    QCOMPARE(player.calls.last(), QStringLiteral("LMSFinish()"));
}

QTEST_APPLESS_MAIN(ScormSessionTest)
#include "scorm_session_test.moc"
