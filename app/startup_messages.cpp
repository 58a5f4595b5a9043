// SPDX-License-Identifier: MIT
#include "startup_messages.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_LINUX
#include <dlfcn.h>
#endif

namespace startup {

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

QMutex heldMutex;
QList<HeldMessage> held;
QtMessageHandler passOn = nullptr;
bool guarding = false;

// Why no window could open, saying only what the program knows: the settings
// that choose a screen. Qt's own words, printed after it, tell the rest.
QByteArray reason()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray display = qgetenv("DISPLAY");
    const bool x11 = platform.isEmpty() || platform == "xcb" || platform.startsWith("xcb:");
    if (x11 && display.isEmpty()) {
        return platform.isEmpty() && qgetenv("WAYLAND_DISPLAY").isEmpty()
            ? QByteArrayLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set")
            : QByteArrayLiteral("DISPLAY is not set");
    }
    if (!platform.isEmpty()) {
        return "the Qt platform \"" + platform + "\" cannot start";
    }
    return "Qt's default platform cannot start; DISPLAY is \"" + display + "\"";
}

void passOnHeld()
{
    QList<HeldMessage> messages;
    {
        const QMutexLocker lock(&heldMutex);
        messages.swap(held);
    }
    for (const HeldMessage& message : messages) {
        const QMessageLogContext context(message.file.constData(), message.line,
            message.function.constData(), message.category.constData());
        passOn(message.type, context, message.text);
    }
}

// One line in the pupil's language first; then Qt's own diagnosis, as Qt
// would have printed it: what it said while it tried, and last why it gave
// up. Qt's handler only prints, the fatal message too; the abort comes after
// it in qFatal itself, which this exit never returns to.
[[noreturn]] void giveUp()
{
    const QByteArray line = "relations-exercise: няма екран, на който да се отвори прозорецът "
                            "(cannot open a window: "
        + reason() + ")\n";
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
    passOnHeld();
    std::fflush(stderr);
    // Nothing is left to tidy up: the application never came to be.
    std::_Exit(1);
}

// Qt 6.5 and later switch a locale whose character type is not UTF-8 (LANG=C,
// or a locale named but not generated) to a UTF-8 one and warn that they
// did. The program reads and writes no text in the locale's encoding, and
// Qt before 6.5 took UTF-8 all the same, without a word: the switch changes
// nothing the pupil sees, so a teacher who starts the program from such a
// terminal is not told to reconfigure anything.
bool isLocaleSwitchNotice(QtMsgType type, const QString& text)
{
    return type == QtWarningMsg && text.startsWith(QLatin1String("Detected locale \""))
        && text.contains(QLatin1String("which is not UTF-8"));
}

// Qt 6.5 and later guess, whenever the X11 platform cannot start, that the
// library of X11's cursors may be missing. Where it is there, the guess
// would send a teacher who has no screen after a package already installed.
bool isWrongCursorLibraryGuess(const QString& text)
{
    if (!text.startsWith(QLatin1String("From 6.5.0, xcb-cursor0 or libxcb-cursor0 is needed"))) {
        return false;
    }
#ifdef Q_OS_LINUX
    void* library = dlopen("libxcb-cursor.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (library != nullptr) {
        dlclose(library);
        return true;
    }
#endif
    return false;
}

void hold(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (isLocaleSwitchNotice(type, text) || isWrongCursorLibraryGuess(text)) {
        return;
    }
    {
        const QMutexLocker lock(&heldMutex);
        held.append({type, context.file, context.line, context.function, context.category, text});
    }
    if (type == QtFatalMsg) {
        giveUp();
    }
}

}  // namespace

MessageGuard::MessageGuard()
{
    guarding = true;
    passOn = qInstallMessageHandler(hold);
}

MessageGuard::~MessageGuard()
{
    release();
}

void MessageGuard::release()
{
    if (!guarding) {
        return;
    }
    guarding = false;
    qInstallMessageHandler(passOn);
    passOnHeld();
}

}  // namespace startup
