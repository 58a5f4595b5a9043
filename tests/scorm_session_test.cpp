// SPDX-License-Identifier: MIT
// What the web edition tells a SCORM 1.2 player, checked against a player of
// the test's own that holds an attempt's status and score, records every
// call, and can answer "false" or throw from a given call on.
#include <QList>
#include <QStringList>
#include <QTest>

#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "scorm_session.h"

namespace {

class RecordingPlayer : public web::ScormApi {
public:
    // Calls from these numbers on (counted from 0) answer "false", or throw.
    int failingFrom = -1;
    int throwingFrom = -1;
    std::map<std::string, std::string> held;
    QStringList calls;

    std::optional<std::string> call(
        std::string_view function, std::initializer_list<std::string_view> arguments) override
    {
        QStringList quoted;
        for (const std::string_view argument : arguments) {
            quoted << QString::fromUtf8(argument.data(), static_cast<qsizetype>(argument.size()));
        }
        const auto number = static_cast<int>(calls.size());
        const QString name
            = QString::fromUtf8(function.data(), static_cast<qsizetype>(function.size()));
        calls << name + QLatin1Char('(') + quoted.join(QStringLiteral(", ")) + QLatin1Char(')');
        if (throwingFrom >= 0 && number >= throwingFrom) {
            return std::nullopt;
        }
        if (failingFrom >= 0 && number >= failingFrom) {
            return "false";
        }
        const std::vector<std::string> words(arguments.begin(), arguments.end());
        if (function == "LMSGetValue") {
            return held[words.at(0)];
        }
        if (function == "LMSSetValue") {
            held[words.at(0)] = words.at(1);
        }
        return "true";
    }
};

// The calls a row expects, in a shorthand that the table reads by:
//   open        LMSInitialize, then the status and the score read
//   status S    the status set to S
//   score N     the score set to N, of 0 to 100
//   commit      LMSCommit
//   close T     the session time set to T, then LMSFinish
// and anything else is the call itself, as the player records it.
QStringList expanded(const QStringList& shorthand)
{
    QStringList calls;
    for (const QString& entry : shorthand) {
        const QString word = entry.section(QLatin1Char(' '), 0, 0);
        const QString rest = entry.section(QLatin1Char(' '), 1);
        if (word == QStringLiteral("open")) {
            calls << QStringLiteral("LMSInitialize()")
                  << QStringLiteral("LMSGetValue(cmi.core.lesson_status)")
                  << QStringLiteral("LMSGetValue(cmi.core.score.raw)");
        } else if (word == QStringLiteral("status")) {
            calls << QStringLiteral("LMSSetValue(cmi.core.lesson_status, %1)").arg(rest);
        } else if (word == QStringLiteral("score")) {
            calls << QStringLiteral("LMSSetValue(cmi.core.score.raw, %1)").arg(rest)
                  << QStringLiteral("LMSSetValue(cmi.core.score.min, 0)")
                  << QStringLiteral("LMSSetValue(cmi.core.score.max, 100)");
        } else if (word == QStringLiteral("commit")) {
            calls << QStringLiteral("LMSCommit()");
        } else if (word == QStringLiteral("close")) {
            calls << QStringLiteral("LMSSetValue(cmi.core.session_time, %1)").arg(rest)
                  << QStringLiteral("LMSFinish()");
        } else {
            calls << entry;
        }
    }
    return calls;
}

}  // namespace

class ScormSessionTest : public QObject {
    Q_OBJECT

private slots:
    void session_data();
    void session();
    void timespan_data();
    void timespan();
};

void ScormSessionTest::session_data()
{
    QTest::addColumn<QString>("heldStatus");
    QTest::addColumn<QString>("heldScore");
    // "report N" the pupil's progress at N per cent, "report 100 complete"
    // all kinds known, "finish MS" the page hidden after MS milliseconds.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("failingFrom");
    QTest::addColumn<int>("throwingFrom");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("finalStatus");
    QTest::addColumn<QString>("finalScore");

    const QStringList toTheEnd {"report 33", "report 67", "report 100 complete", "finish 65237"};

    QTest::newRow("a new attempt, every kind known")
        << "not attempted"
        << "" << toTheEnd << -1 << -1
        << QStringList {"open", "status incomplete", "score 0", "commit", "score 33", "commit",
               "score 67", "commit", "score 100", "status completed", "commit",
               "close 0000:01:05.23"}
        << "completed"
        << "100";
    QTest::newRow("a new attempt, two kinds known")
        << "not attempted"
        << "" << QStringList {"report 33", "report 67", "finish 1000"} << -1 << -1
        << QStringList {"open", "status incomplete", "score 0", "commit", "score 33", "commit",
               "score 67", "commit", "close 0000:00:01.00"}
        << "incomplete"
        << "67";
    QTest::newRow("an attempt resumed keeps its higher score")
        << "incomplete"
        << "67" << toTheEnd << -1 << -1
        << QStringList {"open", "score 100", "status completed", "commit", "close 0000:01:05.23"}
        << "completed"
        << "100";
    QTest::newRow("an attempt completed before stays as it was")
        << "completed"
        << "100" << toTheEnd << -1 << -1 << QStringList {"open", "close 0000:01:05.23"}
        << "completed"
        << "100";
    QTest::newRow("an attempt passed stays passed, its score rising")
        << "passed"
        << "" << QStringList {"report 33", "report 100 complete", "finish 0"} << -1 << -1
        << QStringList {"open", "score 33", "commit", "score 100", "commit", "close 0000:00:00.00"}
        << "passed"
        << "100";
    QTest::newRow("a score with decimals, passed by a whole one")
        << "incomplete"
        << "66.5" << QStringList {"report 33", "report 67"} << -1 << -1
        << QStringList {"open", "score 67", "commit"} << "incomplete"
        << "67";
    QTest::newRow("a score that is no number is none")
        << "browsed"
        << "1e2" << QStringList {} << -1 << -1
        << QStringList {"open", "status incomplete", "score 0", "commit"} << "incomplete"
        << "0";
    QTest::newRow("the session closes once; nothing is sent after it")
        << "not attempted"
        << "" << QStringList {"finish 10", "finish 20", "report 33", "report 100 complete"} << -1
        << -1
        << QStringList {"open", "status incomplete", "score 0", "commit", "close 0000:00:00.01"}
        << "incomplete"
        << "0";
    QTest::newRow("LMSInitialize answers false")
        << ""
        << "" << toTheEnd << 0 << -1 << QStringList {"LMSInitialize()"} << ""
        << "";
    QTest::newRow("LMSInitialize throws")
        << ""
        << "" << toTheEnd << -1 << 0 << QStringList {"LMSInitialize()"} << ""
        << "";
    QTest::newRow("every call after LMSInitialize answers false, each made once")
        << ""
        << "" << QStringList {"report 33", "report 33", "finish 10"} << 1 << -1
        << QStringList {"open", "status incomplete", "score 0", "commit", "score 33", "commit",
               "close 0000:00:00.01"}
        << ""
        << "";
    QTest::newRow("reading the status throws")
        << ""
        << "" << toTheEnd << -1 << 1
        << QStringList {"LMSInitialize()", "LMSGetValue(cmi.core.lesson_status)"} << ""
        << "";
    QTest::newRow("the first setting throws")
        << "not attempted"
        << "" << toTheEnd << -1 << 3 << QStringList {"open", "status incomplete"} << "not attempted"
        << "";
    QTest::newRow("a commit throws")
        << "not attempted"
        << "" << toTheEnd << -1 << 7
        << QStringList {"open", "status incomplete", "score 0", "commit"} << "incomplete"
        << "0";
}

void ScormSessionTest::session()
{
    QFETCH(QString, heldStatus);
    QFETCH(QString, heldScore);
    QFETCH(QStringList, steps);
    QFETCH(int, failingFrom);
    QFETCH(int, throwingFrom);
    QFETCH(QStringList, calls);
    QFETCH(QString, finalStatus);
    QFETCH(QString, finalScore);

    RecordingPlayer player;
    player.failingFrom = failingFrom;
    player.throwingFrom = throwingFrom;
    player.held["cmi.core.lesson_status"] = heldStatus.toStdString();
    player.held["cmi.core.score.raw"] = heldScore.toStdString();
    web::ScormSession session(player);
    for (const QString& step : steps) {
        const QStringList words = step.split(QLatin1Char(' '));
        if (words[0] == QStringLiteral("report")) {
            session.report(words[1].toInt(), words.size() > 2);
        } else {
            session.finish(std::chrono::milliseconds(words[1].toLongLong()));
        }
    }
    QCOMPARE(player.calls, expanded(calls));
    QCOMPARE(QString::fromStdString(player.held["cmi.core.lesson_status"]), finalStatus);
    QCOMPARE(QString::fromStdString(player.held["cmi.core.score.raw"]), finalScore);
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

QTEST_APPLESS_MAIN(ScormSessionTest)
#include "scorm_session_test.moc"
