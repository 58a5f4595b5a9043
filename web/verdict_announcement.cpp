// SPDX-License-Identifier: MIT
#include "verdict_announcement.h"

#include <string>

namespace web {

using emscripten::val;

VerdictAnnouncement::VerdictAnnouncement()
    : region_(val::global("document").call<val>("createElement", val("div")))
{
    region_.set("className", val("announcement"));
    region_.call<void>("setAttribute", val("role"), val("status"));
}

void VerdictAnnouncement::announce(std::string_view verdict)
{
    // A new paragraph each time is an addition to the region, which a screen
    // reader speaks whole (a change of the text in place would be told as
    // the few letters that differ). Orca drops an addition whose text is the
    // same as that of the addition before, so every other one ends in a
    // no-break space, which no screen reader speaks.
    std::string words(verdict);
    if (marked_) {
        words += "\u00a0";
    }
    marked_ = !marked_;
    val paragraph = val::global("document").call<val>("createElement", val("p"));
    paragraph.set("textContent", words);
    region_.call<void>("replaceChildren", paragraph);
}

void VerdictAnnouncement::withdraw()
{
    region_.call<void>("replaceChildren");
}

}  // namespace web
