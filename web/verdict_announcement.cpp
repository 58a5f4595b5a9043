// SPDX-License-Identifier: MIT
#include "verdict_announcement.h"

#include "page_events.h"

namespace web {

namespace {

using emscripten::val;

// After the frame that shows the choice: long enough for the browser to
// have told the choice, short enough that the pupil hears the verdict right
// after it.
constexpr int kDelayMs = 200;

// What the region holds between verdicts: a no-break space, which no screen
// reader speaks, and which Chromium does not leave out as it leaves out an
// empty paragraph.
constexpr const char* kBlank = "\u00a0";

val paragraphOf(const std::string& words)
{
    val paragraph = val::global("document").call<val>("createElement", val("p"));
    paragraph.set("textContent", words);
    return paragraph;
}

}  // namespace

VerdictAnnouncement::VerdictAnnouncement()
    : region_(val::global("document").call<val>("createElement", val("div")))
    , writer_(callback([this](const val&) { write(); }))
    , waiter_(callback([this](const val&) {
        frame_ = val::null();
        timer_ = val::global("setTimeout")(writer_, kDelayMs, val::null());
    }))
{
    region_.set("className", val("announcement"));
    region_.call<void>("setAttribute", val("role"), val("status"));
    // Never empty, not even before the first verdict: Orca 48 (Debian 13)
    // judges once whether a region holds text, and finds no words later in
    // one that it found empty.
    region_.call<void>("append", paragraphOf(kBlank));
}

void VerdictAnnouncement::announce(std::string_view verdict)
{
    // A new paragraph each time is an addition to the region, which a screen
    // reader speaks whole (a change of the text in place would be told as
    // the few letters that differ). Orca drops an addition whose text is the
    // same as that of the addition before, so every other one ends in a
    // no-break space, which no screen reader speaks.
    cancel();
    words_ = verdict;
    if (marked_) {
        words_ += "\u00a0";
    }
    marked_ = !marked_;
    frame_ = val::global("requestAnimationFrame")(waiter_);
}

void VerdictAnnouncement::write()
{
    timer_ = val::null();
    region_.call<void>("replaceChildren", paragraphOf(words_));
}

void VerdictAnnouncement::withdraw()
{
    cancel();
    region_.call<void>("replaceChildren", paragraphOf(kBlank));
}

void VerdictAnnouncement::cancel()
{
    if (!frame_.isNull()) {
        val::global("cancelAnimationFrame")(frame_);
        frame_ = val::null();
    }
    if (!timer_.isNull()) {
        val::global("clearTimeout")(timer_);
        timer_ = val::null();
    }
}

}  // namespace web
