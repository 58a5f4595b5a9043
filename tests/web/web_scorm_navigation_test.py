# SPDX-License-Identifier: MIT
"""The SCORM 1.2 package in a player, as a pupil really goes about a lesson,
in this run's engine: the tab's own Back and Forward, which keep the
player's page with the exercise in the browser's back/forward cache and
show it again, a reload, and the tab closed. Each time the page goes on
reporting after it is shown again, the player hears LMSFinish exactly once
for each time the page was opened, last, and the session's time is the time
the page was shown, within a second; a reload resumes the attempt.

usage: with_xvfb web_scorm_navigation_test.py (RELATIONS_WEB_ENGINE names
the engine; scorm_site.py the rest)"""

import time
import unittest

from harness import browser, click_sequences
from harness.browser import poll
from scorm_site import COMPLETED, KIND_COUNT, PlayerTestCase, incomplete, right, seconds

# Long enough in the back/forward cache that counting it in the session's
# time would show.
AWAY = 3
# Time for any call that would come after the last.
SETTLE = 0.5
# A page restored from the back/forward cache keeps what it had.
MARK = "window.relationsTestMark = true"
MARKED = "return window.relationsTestMark === true"


class NotKept(Exception):
    """The page that Back showed was not the one kept, but loaded anew."""


class WebScormNavigationTest(PlayerTestCase):
    def setUp(self):
        self.site.forget(self.browser)
        self.browser.console()
        # When the page was shown, the earliest and the latest moment it may
        # have been, and for how long, the shortest and the longest, as the
        # test sees it: each showing and hiding comes some time during what
        # the test does for it, which a busy machine makes long.
        self.shown_since = None
        self.shown_for = (0, 0)

    def tearDown(self):
        self.assertEqual(self.browser.console(), [])

    def shown(self, show, asked=None):
        """show() shows the page (asked for at asked, if earlier); gives
        what it gives."""
        asked = time.monotonic() if asked is None else asked
        page = show()
        self.shown_since = (asked, time.monotonic())
        return page

    def hidden(self, hide):
        asked = time.monotonic()
        hide()
        earliest, latest = self.shown_since
        shortest, longest = self.shown_for
        self.shown_for = (shortest + asked - latest, longest + time.monotonic() - earliest)

    def play(self, page, clicks):
        for click in clicks:
            page.click(click_sequences.control_of(click))

    def leave_for_good(self):
        """The player moves on from the page, as to its next lesson; gives
        what its server keeps once the frame has gone on, and any call that
        would come after the last has had the time to come."""
        def leave():
            self.browser.leave_frame()
            self.browser.script("document.getElementById('sco').src = 'about:blank'")
            poll(lambda: self.browser.script(
                "return document.getElementById('sco').contentWindow.location.href"),
                lambda address: address == "about:blank", 10)

        self.hidden(leave)
        time.sleep(SETTLE)
        return self.site.kept(self.browser)

    def assertOneSession(self, server, launch=None):
        """One LMSInitialize that answered true, one LMSFinish, the last
        call, and the session's time that of the page shown (to the
        hundredth of a second that it is written in)."""
        calls = server.calls_of(launch)
        names = [call["name"] for call in calls]
        self.assertEqual(names.count("LMSFinish"), 1, names)
        self.assertEqual(names[-1], "LMSFinish", names)
        [sent] = [call["args"][1] for call in calls if call["args"][:1] == ["cmi.core.session_time"]]
        shortest, longest = self.shown_for
        self.assertGreaterEqual(seconds(sent), shortest - 0.01, self.shown_for)
        self.assertLessEqual(seconds(sent), longest + 0.01, self.shown_for)

    def back_to_the_page(self):
        def back():
            self.browser.back()
            return self.site.page_in_player(self.browser)

        page = self.shown(back)
        if not page.script(MARKED):
            raise NotKept
        return page

    def test_back_and_forward(self):
        # A browser keeps a page in its back/forward cache as it sees fit,
        # and may let it go on a busy machine (Firefox): the story then
        # starts again.
        for attempt in range(3):
            if attempt:
                self.setUp()
            try:
                self.back_and_forward()
                return
            except NotKept:
                pass
        self.fail("the page was not kept in the back/forward cache")

    def back_and_forward(self):
        page = self.shown(lambda: self.site.player(self.browser))
        page.script(MARK)
        self.play(page, right(0))
        # Elsewhere on the player's site, then back.
        self.hidden(lambda: self.browser.open(self.site.url("player/server.html")))
        time.sleep(AWAY)
        page = self.back_to_the_page()
        self.play(page, right(1))
        self.assertEqual(poll(lambda: self.site.kept(self.browser).held(),
                              lambda held: held == incomplete({0, 1}), 5), incomplete({0, 1}))
        # Forward to the other page again, and back once more.
        def forward():
            self.browser.forward()
            poll(lambda: self.browser.script("return location.pathname"),
                 lambda path: path.endswith("/server.html"), 10)

        self.hidden(forward)
        time.sleep(AWAY)
        page = self.back_to_the_page()
        self.play(page, right(*range(2, KIND_COUNT)))
        server = self.leave_for_good()
        self.assertOneSession(server)
        self.assertEqual(server.held(), COMPLETED)

    def test_reload(self):
        page = self.shown(lambda: self.site.player(self.browser))
        self.play(page, right(0))
        first = self.site.kept(self.browser)
        reloaded = time.monotonic()
        self.hidden(self.browser.reload)
        self.assertOneSession(self.site.kept(self.browser), first.launch)
        # The attempt resumed in the player reloaded, with a session of its own.
        self.shown_for = (0, 0)
        page = self.shown(lambda: self.site.page_in_player(self.browser), reloaded)
        self.play(page, right(1))
        server = self.leave_for_good()
        self.assertEqual(server.launch, first.launch + 1)
        self.assertOneSession(server)
        self.assertEqual(server.held(), incomplete({0, 1}))

    def test_closing_the_tab(self):
        # Firefox, on a busy machine, at times ends a closed tab before its
        # player has heard the page's last calls, which the page makes at the
        # first pagehide it hears, of the top page or its own: closed again,
        # the tab tells. The page never finishes twice.
        for attempt in range(3):
            if attempt:
                self.setUp()
            page = self.shown(lambda: self.site.player(self.browser))
            self.play(page, right(2))
            self.hidden(self.browser.new_tab)
            self.browser.open(self.site.url("player/server.html"))
            # What the closed tab stored last may reach this one's storage a
            # moment later (Firefox).
            poll(lambda: self.site.kept(self.browser),
                 lambda kept: "LMSFinish" in [call["name"] for call in kept.calls_of()], 10)
            time.sleep(SETTLE)
            server = self.site.kept(self.browser)
            finishes = [call["name"] for call in server.calls_of()].count("LMSFinish")
            self.assertLessEqual(finishes, 1)
            if finishes or browser.engine() != "firefox":
                break
        self.assertOneSession(server)
        self.assertEqual(server.held(), incomplete({2}))

if __name__ == "__main__":
    browser.exit_unless_tools_present()
    unittest.main()
