// SPDX-License-Identifier: MIT
// The web edition's start: the window is made inside the page's form and
// lives as long as the page; the browser's event loop runs it from then on.
// A SCORM player that plays the page hears of the pupil's progress. Then the
// page's files are kept for use without a network.
#include <emscripten/val.h>

#include "offline.h"
#include "page_window.h"
#include "scorm_player.h"

int main()
{
    const emscripten::val document = emscripten::val::global("document");
    static web::PageWindow window(
        document.call<emscripten::val>("getElementById", emscripten::val("MainForm")));
    web::reportToScormPlayer(window);
    web::keepForOffline();
    return 0;
}
