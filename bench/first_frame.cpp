// SPDX-License-Identifier: MIT
#include "first_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace bench {

namespace {

// Peak resident memory of this process image. getrusage is no use here: after
// an exec from a vfork-style spawn it also counts the launcher's peak.
long peakResidentKiB()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return -1;
    }
    long kib = -1;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kib = std::strtol(line + 6, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return kib;
}

class FirstFrameWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // The top-level widget is painted first; its children and the flush
            // to the screen follow in the same pass, so the stamp waits for
            // the event loop's next turn.
            QMetaObject::invokeMethod(this, &FirstFrameWatch::stamp, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void stamp()
    {
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long long ns = static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
        std::printf("%lld %ld\n", ns, peakResidentKiB());
        std::fflush(stdout);
        QCoreApplication::quit();
    }

    bool seen_ = false;
};

}  // namespace

void quitAfterFirstFrame(QWidget& window)
{
    window.installEventFilter(new FirstFrameWatch(&window));
    // A window that never paints fails the run instead of hanging it; under
    // callgrind on a busy machine a start takes some seconds.
    QTimer::singleShot(60'000, &window, [] {
        std::fprintf(stderr, "no frame was painted within 60 s\n");
        QCoreApplication::exit(1);
    });
}

}  // namespace bench
