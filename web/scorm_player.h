// SPDX-License-Identifier: MIT
// The page as a SCORM 1.2 course: when a player (a learning management
// system such as Moodle) plays the page and offers it the SCORM API, the
// pupil's progress goes into the player's record of the attempt. Without
// one the page calls nothing and behaves exactly as it does alone.
#pragma once

#include "page_window.h"

namespace web {

// Looks for the player's API once, the standard way: the window itself and
// its parents, then the window that opened the page's topmost window and
// its parents. Where one is found, opens a session, reports the window's
// progress to it and closes it when the page is hidden or left.
void reportToScormPlayer(PageWindow& window);

}  // namespace web
