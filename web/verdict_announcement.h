// SPDX-License-Identifier: MIT
// Says each verdict to a screen reader at once, while the pupil stays on the
// kind or the example: a polite live region that nobody sees, since the text
// box shows the same words.
#pragma once

#include <emscripten/val.h>

#include <string>
#include <string_view>

namespace web {

class VerdictAnnouncement {
public:
    // Lives as long as the page: the timer's function calls it.
    VerdictAnnouncement();
    VerdictAnnouncement(const VerdictAnnouncement&) = delete;
    VerdictAnnouncement& operator=(const VerdictAnnouncement&) = delete;

    // The region, for the window to place in the page.
    [[nodiscard]] const emscripten::val& region() const { return region_; }

    // Spoken again when it is the same as the one before. The words come
    // into the region a moment after the frame that shows the choice that
    // brought them, once the browser has told the screen reader of the
    // choice: Orca 48 drops the words of a region that come before the
    // change of the control that it then tells.
    void announce(std::string_view verdict);
    void withdraw();

private:
    void write();
    void cancel();

    emscripten::val region_;
    emscripten::val writer_;
    emscripten::val waiter_;
    emscripten::val frame_ = emscripten::val::null();
    emscripten::val timer_ = emscripten::val::null();
    std::string words_;
    bool marked_ = false;
};

}  // namespace web
