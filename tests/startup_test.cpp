// SPDX-License-Identifier: MIT
// The program itself, started as a teacher starts it. With no screen to open
// a window on, it says so in one line and exits with status 1. On a screen,
// under any locale a lab machine may have and without Times New Roman, it
// paints its window and has nothing to say on stderr.
#include <QDeadlineTimer>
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
    void withoutAScreenSaysSoInOneLine_data();
    void withoutAScreenSaysSoInOneLine();
    void startsWithNothingOnStderr_data();
    void startsWithNothingOnStderr();
};

void StartupTest::initTestCase()
{
    QVERIFY(QFile::exists(QStringLiteral(RELATIONS_EXECUTABLE)));
    QVERIFY(QFile::exists(QStringLiteral(RELATIONS_DEJAVU_ONLY_FONTS)));
}

void StartupTest::withoutAScreenSaysSoInOneLine_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no DISPLAY, no WAYLAND_DISPLAY")
        << QStringList() << "neither DISPLAY nor WAYLAND_DISPLAY is set";
    QTest::newRow("X11 asked for, no DISPLAY")
        << QStringList {QStringLiteral("QT_QPA_PLATFORM=xcb")} << "DISPLAY is not set";
    const QString display = silentDisplay();
    QTest::newRow("DISPLAY that does not answer")
        << QStringList {QStringLiteral("DISPLAY=") + display}
        << QStringLiteral("the X display \"%1\" does not answer").arg(display);
    QTest::newRow("Wayland asked for, no compositor")
        << QStringList {QStringLiteral("QT_QPA_PLATFORM=wayland"),
               QStringLiteral("WAYLAND_DISPLAY=relations-no-compositor")}
        << "the Qt platform \"wayland\" cannot start";
}

void StartupTest::withoutAScreenSaysSoInOneLine()
{
    QFETCH(QStringList, settings);
    QFETCH(QString, reason);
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
    QVERIFY2(stderrText.endsWith(QChar('\n')) && stderrText.count(QChar('\n')) == 1,
        qPrintable(stderrText));
    QVERIFY2(stderrText.startsWith(QStringLiteral("relations-exercise: ")), qPrintable(stderrText));
    QVERIFY2(stderrText.contains(QStringLiteral("(cannot open a window: ") + reason + QChar(')')),
        qPrintable(stderrText));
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
