// SPDX-License-Identifier: MIT
// The end of a start-up measurement, shared by the window under test and its
// baseline so that both stop at the same point.
#pragma once

class QWidget;

namespace bench {

// Once the window's first frame is painted and flushed, prints one line to
// standard output, "<CLOCK_MONOTONIC in ns> <VmHWM in KiB>", and quits the
// application.
void quitAfterFirstFrame(QWidget& window);

}  // namespace bench
