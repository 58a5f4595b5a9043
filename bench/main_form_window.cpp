// SPDX-License-Identifier: MIT
// The main window started exactly as the program starts it, ending at its
// first frame.
#include "app/start.h"
#include "first_frame.h"

int main(int argc, char* argv[])
{
    return startup::runExercise(argc, argv, bench::quitAfterFirstFrame);
}
