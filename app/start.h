// SPDX-License-Identifier: MIT
// How the program starts, in one place, so that the start-up benchmark runs
// exactly what a teacher's start runs.
#pragma once

class QWidget;

namespace startup {

// Creates the application under the start-up message guard, makes the
// toolkit's own texts Bulgarian, shows the main window and runs the event
// loop; returns its exit status. beforeShow, where given, sees the window
// just before it is shown.
int runExercise(int& argc, char** argv, void (*beforeShow)(QWidget& window) = nullptr);

}  // namespace startup
