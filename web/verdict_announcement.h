// SPDX-License-Identifier: MIT
// Says each verdict to a screen reader at once, while the pupil stays on the
// kind or the example: a polite live region that nobody sees, since the text
// box shows the same words.
#pragma once

#include <emscripten/val.h>

#include <string_view>

namespace web {

class VerdictAnnouncement {
public:
    VerdictAnnouncement();

    // The region, for the window to place in the page.
    [[nodiscard]] const emscripten::val& region() const { return region_; }

    // Spoken again when it is the same as the one before.
    void announce(std::string_view verdict);
    void withdraw();

private:
    emscripten::val region_;
    bool marked_ = false;
};

}  // namespace web
