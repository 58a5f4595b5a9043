// SPDX-License-Identifier: MIT
#include "startup_messages.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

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

// Why no window could open, in the words of the settings the user can change.
QByteArray reason()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "xcb" && !platform.startsWith("xcb:")) {
        return "the Qt platform \"" + platform + "\" cannot start";
    }
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        return platform.isEmpty() && qgetenv("WAYLAND_DISPLAY").isEmpty()
            ? QByteArrayLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set")
            : QByteArrayLiteral("DISPLAY is not set");
    }
    return "the X display \"" + display + "\" does not answer";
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

[[noreturn]] void giveUp()
{
    // Whoever asked for Qt's own diagnostics gets them first.
    if (qEnvironmentVariableIsSet("QT_DEBUG_PLUGINS")
        || qEnvironmentVariableIsSet("QT_LOGGING_RULES")) {
        passOnHeld();
    }
    const QByteArray line = "relations-exercise: няма екран, на който да се отвори прозорецът "
                            "(cannot open a window: "
        + reason() + ")\n";
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
    // Nothing is left to tidy up: the application never came to be.
    std::_Exit(1);
}

void hold(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        giveUp();
    }
    const QMutexLocker lock(&heldMutex);
    held.append({type, context.file, context.line, context.function, context.category, text});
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
