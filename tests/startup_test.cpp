// SPDX-License-Identifier: MIT
// The program itself, started as a teacher starts it. With no screen to open
// a window on, it says so in one line, gives Qt's own reason after it, and
// exits with status 1. On a screen,
// under any locale a lab machine may have and without Times New Roman, it
// paints its window and has nothing to say on stderr.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#ifndef RELATIONS_EXECUTABLE
#error "RELATIONS_EXECUTABLE is set by the build"
#endif
#ifndef RELATIONS_DEJAVU_ONLY_FONTS
#error "RELATIONS_DEJAVU_ONLY_FONTS is set by the build"
#endif
#ifndef RELATIONS_FAILING_PLATFORM_DIR
#error "RELATIONS_FAILING_PLATFORM_DIR is set by the build"
#endif

namespace {

constexpr int kPatienceMs = 60000;

// The test's own environment without any way to reach a screen.
QProcessEnvironment withoutAScreen()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"}) {
        environment.remove(QString::fromLatin1(name));
    }
    return environment;
}

void set(QProcessEnvironment& environment, const QStringList& assignments)
{
    for (const QString& assignment : assignments) {
        environment.insert(assignment.section(QChar('='), 0, 0), assignment.section(QChar('='), 1));
    }
}

// An X display number that no server listens on, by file or by abstract socket.
QString silentDisplay()
{
    QFile sockets(QStringLiteral("/proc/net/unix"));
    const QByteArray listening
        = sockets.open(QIODevice::ReadOnly) ? sockets.readAll() : QByteArray();
    for (int number = 700; number < 800; ++number) {
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        if (!QFile::exists(socket) && !listening.contains(socket.toLatin1() + '\n')) {
            return QStringLiteral(":%1").arg(number);
        }
    }
    return QString();
}

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void withoutAScreenSaysSoThenGivesQtsReason_data();
    void withoutAScreenSaysSoThenGivesQtsReason();
    void startsWithNothingOnStderr_data();
    void startsWithNothingOnStderr();
};

void StartupTest::initTestCase()
{
    QVERIFY(QFile::exists(QStringLiteral(RELATIONS_EXECUTABLE)));
    QVERIFY(QFile::exists(QStringLiteral(RELATIONS_DEJAVU_ONLY_FONTS)));
    QVERIFY(QDir(QStringLiteral(RELATIONS_FAILING_PLATFORM_DIR)).isReadable());
}

void StartupTest::withoutAScreenSaysSoThenGivesQtsReason_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("qtSays");
    QTest::newRow("no DISPLAY, no WAYLAND_DISPLAY")
        << QStringList() << "neither DISPLAY nor WAYLAND_DISPLAY is set"
        << "could not connect to display";
    QTest::newRow("X11 asked for, no DISPLAY")
        << QStringList {QStringLiteral("QT_QPA_PLATFORM=xcb")} << "DISPLAY is not set"
        << "could not connect to display";
    const QString display = silentDisplay();
    QTest::newRow("DISPLAY that does not answer")
        << QStringList {QStringLiteral("DISPLAY=") + display}
        << QStringLiteral("Qt's default platform cannot start; DISPLAY is \"%1\"").arg(display)
        << QStringLiteral("could not connect to display %1").arg(display);
    QTest::newRow("X11 asked for, DISPLAY that does not answer")
        << QStringList {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("DISPLAY=") + display}
        << "the Qt platform \"xcb\" cannot start"
        << QStringLiteral("could not connect to display %1").arg(display);
    QTest::newRow("Wayland asked for, no compositor")
        << QStringList {QStringLiteral("QT_QPA_PLATFORM=wayland"),
               QStringLiteral("WAYLAND_DISPLAY=relations-no-compositor")}
        << "the Qt platform \"wayland\" cannot start"
        << "the Qt platform plugin \"wayland\"";
    // The plugin is found and fails on its own; the display plays no part.
    QTest::newRow("a platform that cannot start, with DISPLAY set")
        << QStringList {QStringLiteral("QT_QPA_PLATFORM=relations-failing"),
               QStringLiteral("QT_QPA_PLATFORM_PLUGIN_PATH=" RELATIONS_FAILING_PLATFORM_DIR),
               QStringLiteral("DISPLAY=") + display}
        << "the Qt platform \"relations-failing\" cannot start"
        << "Could not load the Qt platform plugin \"relations-failing\"";
}

void StartupTest::withoutAScreenSaysSoThenGivesQtsReason()
{
    QFETCH(QStringList, settings);
    QFETCH(QString, reason);
    QFETCH(QString, qtSays);
    QProcessEnvironment environment = withoutAScreen();
    set(environment, settings);

    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(RELATIONS_EXECUTABLE), QStringList());
    QVERIFY(program.waitForFinished(kPatienceMs));
    const QString stderrText = QString::fromUtf8(program.readAllStandardError());

    // An exit of its own, not Qt's abort.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());

    // The one line of the program's own, stating only what it knows...
    const qsizetype lineEnd = stderrText.indexOf(QChar('\n'));
    QVERIFY2(lineEnd > 0, qPrintable(stderrText));
    QCOMPARE(stderrText.left(lineEnd),
        QStringLiteral("relations-exercise: няма екран, на който да се отвори прозорецът "
                       "(cannot open a window: %1)")
            .arg(reason));
    // ...then Qt's own words, its reason for giving up last.
    const QString qtWords = stderrText.mid(lineEnd + 1);
    const qsizetype said = qtWords.indexOf(qtSays);
    const qsizetype gaveUp
        = qtWords.indexOf(QStringLiteral("no Qt platform plugin could be initialized"));
    QVERIFY2(said >= 0 && gaveUp > said, qPrintable(stderrText));
    QVERIFY2(!qtWords.contains(QStringLiteral("relations-exercise:")), qPrintable(stderrText));
    // Qt's guess at a missing library of X11's cursors, which this machine
    // has, is not passed on.
    QVERIFY2(!qtWords.contains(QStringLiteral("libxcb-cursor0 is needed")), qPrintable(stderrText));
}

void StartupTest::startsWithNothingOnStderr_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::newRow("LANG=C") << QStringList {QStringLiteral("LANG=C"), QStringLiteral("LC_ALL=C")};
    QTest::newRow("LANG=C.UTF-8") << QStringList {
        QStringLiteral("LANG=C.UTF-8"), QStringLiteral("LC_ALL=C.UTF-8")};
    // Named, as on many machines, without being generated.
    QTest::newRow("LANG=bg_BG.UTF-8")
        << QStringList {QStringLiteral("LANG=bg_BG.UTF-8"), QStringLiteral("LC_ALL=bg_BG.UTF-8")};
    QTest::newRow("no Times New Roman")
        << QStringList {QStringLiteral("FONTCONFIG_FILE=" RELATIONS_DEJAVU_ONLY_FONTS)};
}

void StartupTest::startsWithNothingOnStderr()
{
    QFETCH(QStringList, settings);
    const QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANGUAGE"), QString());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // Qt's own record of painting tells when the first frame is out; every
    // message comes marked, so that anything else stands out.
    environment.insert(
        QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.widgets.painting=true"));
    environment.insert(
        QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{type}|%{category}|%{message}"));
    set(environment, settings);

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setReadChannel(QProcess::StandardError);
    program.start(QStringLiteral(RELATIONS_EXECUTABLE), QStringList());
    QVERIFY(program.waitForStarted(kPatienceMs));
    QByteArray stderrBytes;
    const QByteArray firstFrame = "|qt.widgets.painting|Flushing";
    QDeadlineTimer patience(kPatienceMs);
    while (!stderrBytes.contains(firstFrame) && program.state() == QProcess::Running
        && !patience.hasExpired()) {
        program.waitForReadyRead(100);
        stderrBytes += program.readAllStandardError();
    }
    const bool painted = stderrBytes.contains(firstFrame);
    const bool running = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished(kPatienceMs);
    stderrBytes += program.readAllStandardError();
    QVERIFY2(running, stderrBytes.constData());
    QVERIFY2(painted, "no first frame within the patience");
    QCOMPARE(program.readAllStandardOutput(), QByteArray());

    const QRegularExpression painting(QStringLiteral("^(debug|info)\\|qt\\.widgets\\.painting\\|"));
    QStringList alarming;
    for (const QString& line :
        QString::fromUtf8(stderrBytes).split(QChar('\n'), Qt::SkipEmptyParts)) {
        if (!painting.match(line).hasMatch()) {
            alarming << line;
        }
    }
    QVERIFY2(alarming.isEmpty(), qPrintable(alarming.join(QChar('\n'))));
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
