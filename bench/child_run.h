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

// The instructions that the program runs up to its first frame, counted by
// callgrind, which counts the same whatever else the machine is doing. Uses
// workFolder for callgrind's files. Throws std::runtime_error when valgrind
// or the program fails.
double instructionsToFirstFrame(const std::string& program, const std::string& workFolder);

}  // namespace bench
