// SPDX-License-Identifier: MIT
// One start of a program that quits after its first frame (see first_frame.h).
#pragma once

#include <string>

namespace bench {

struct StartFigures {
    double startupMs;  // from just before the spawn to the first frame
    double peakKiB;    // the program's own VmHWM at that frame
};

// Throws std::runtime_error when the program cannot start, fails or prints
// no figures.
StartFigures startOnce(const std::string& program);

}  // namespace bench
