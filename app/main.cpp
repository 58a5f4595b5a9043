// SPDX-License-Identifier: MIT
#include "start.h"

int main(int argc, char* argv[])
{
    return startup::runExercise(argc, argv);
}
