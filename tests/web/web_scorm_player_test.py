# SPDX-License-Identifier: MIT
"""The SCORM 1.2 package in a player, in Chromium: the tests' own player
(scorm_site.py) plays it below the SCORM API of scorm-again (npm, pinned by
web/node/package-lock.json), which holds the attempt's data model and its
rules, and keeps the record from one launch to the next as an LMS does.

Lessons as pupils have them, each a row of launches from the pupil's real
clicks, every launch starting from the record that the last one left: the
record after each (status, score, the kinds in cmi.suspend_data, the exit)
in two and three sittings, with "Изчисти" and wrong answers, an attempt
completed and reopened, foreign and odd stored values, a call that throws
or answers "false" once, in a frame of a frame and in a pop-up; in each,
one session (LMSFinish once, last), the session's time, nothing on the
console. APIs that answer "false" or throw, from their first call or a
later one, while the page plays the shared click sequences: each click
judged, nothing logged, no more calls than a round of them a change. A player
whose every call takes 1.5 s: the verdict painted in the frame after the
click, and a click made while the player starts answered before its next
call. With no API above it the page reads nothing of one in a frame beside
it.

usage: with_xvfb web_scorm_player_test.py (RELATIONS_EXERCISE_DATA names the
exercise's data; scorm_site.py the rest)"""

import collections
import json
import subprocess
import time
import unittest

from harness import browser, click_sequences, exercise_data
from harness.browser import ExercisePage, poll
from scorm_site import (ALL, COMPLETED, KIND_COUNT, PlayerTestCase, Record, incomplete,
                        kinds_text, right, score_of, seconds)

TIMESPAN = "HHHH:MM:SS.SS"
# Time for the calls of a page that is being left, and for any that would
# come after the last.
SETTLE = 0.5

# One launch of a lesson: the pupil's clicks (K<i>, E<i>, C as in
# tests/click_sequences.txt) and the record the player keeps after it.
Launch = collections.namedtuple("Launch", "clicks record")
# A lesson: the record the attempt starts with (scorm-again's JSON form of
# cmi), its launches, what else the player's address asks for (player.js),
# where the player shows the page, and the calls of its first launch in the
# shorthand of expanded(), where they are checked.
Story = collections.namedtuple("Story", "name held launches query place calls",
                               defaults=({}, "frame", None))

NEW = {}
OTHER_KINDS = tuple(range(2, KIND_COUNT))
TWO_KINDS = int(score_of(2))


def held(status, score, suspend_data=""):
    return {"core": {"lesson_status": status, "score": {"raw": score}},
            "suspend_data": suspend_data}


STORIES = [
    Story("every kind right in one sitting", NEW,
          [Launch(["K0", "E0", "E0", "K1", "E1", "E1"] + right(*OTHER_KINDS), COMPLETED)],
          calls=["open", "status incomplete", "score 0", "exit suspend", "commit"]
          + [entry for count in range(1, KIND_COUNT)
             for entry in (f"score {score_of(count)}", f"kinds {count}", "commit")]
          + ["score 100", "status completed", f"kinds {KIND_COUNT}", "exit ", "commit", "close"]),
    Story("two sittings", NEW,
          [Launch(right(0, 1), incomplete({0, 1})), Launch(right(*OTHER_KINDS), COMPLETED)]),
    Story("three sittings with Изчисти and wrong answers", NEW,
          [Launch(["K0", "E1", "C"] + right(1) + ["E2", "K0"], incomplete({1})),
           Launch(["E1", "K1", "C", "K2", "E1", "C", "C"], incomplete({1})),
           Launch(right(0) + ["K2", "E0", "C"] + right(*OTHER_KINDS), COMPLETED)]),
    Story("a completed attempt reopened", held("completed", "100", kinds_text(ALL)),
          [Launch(right(0) + ["K1", "E2"], COMPLETED), Launch(right(2), COMPLETED)],
          calls=["open", "close"]),
    Story("a completed attempt of an earlier version gains its kinds, its score kept",
          held("completed", "100"), [Launch(right(1), Record("completed", "100", kinds_text({1}), ""))]),
    Story("someone else's suspend data, kept until the pupil's progress",
          held("incomplete", score_of(1), '{"slide": 4}'),
          [Launch(["K0", "E1", "C"], Record("incomplete", score_of(1), '{"slide": 4}', "suspend")),
           Launch(right(2), incomplete({2}))]),
    Story("another version's suspend data", held("incomplete", score_of(1), "relations-exercise:2:111"),
          [Launch(right(0), incomplete({0}))]),
    Story("garbage suspend data, 4096 characters", held("incomplete", "", "ъ" * 4096),
          [Launch(right(0), incomplete({0}))]),
    Story("the status Completed", held("", "100"), [Launch(right(0), Record(
        "Completed", "100", kinds_text({0}), ""))],
          query={"answers": json.dumps({"cmi.core.lesson_status": "Completed"})}),
    Story("the status completed with a blank", held("", "100"), [Launch(right(0), Record(
        "completed ", "100", kinds_text({0}), ""))],
          query={"answers": json.dumps({"cmi.core.lesson_status": "completed "})}),
    Story("the score with a blank before it", held("incomplete", "", kinds_text({0})),
          [Launch(right(1), Record("incomplete", f" {TWO_KINDS}", kinds_text({0, 1}), "suspend"))],
          query={"answers": json.dumps({"cmi.core.score.raw": f" {TWO_KINDS}"})}),
    Story("the score with a decimal comma", held("incomplete", ""),
          [Launch(right(0, 1), incomplete({0, 1}))],
          query={"answers": json.dumps({"cmi.core.score.raw": f"{TWO_KINDS - 1},67"})}),
    Story("odd values of other types: null, a number, text in another language", NEW,
          [Launch(right(0), Record("incomplete", TWO_KINDS, kinds_text({0}), "suspend"))],
          query={"answers": json.dumps({"cmi.core.lesson_status": None,
                                        "cmi.core.score.raw": TWO_KINDS,
                                        "cmi.suspend_data": "Правилно! " * 400})}),
    Story("in a frame of a frame", NEW, [Launch(right(2), incomplete({2}))],
          place="frame-in-frame"),
    Story("in a pop-up, through the window that opened it", NEW,
          [Launch(right(2), incomplete({2}))], place="pop-up"),
] + [
    Story(f"{name} {how} once", NEW, [Launch(right(0), incomplete({0}))],
          query={"failOnce": f"{name}:{how}"})
    for name in ("LMSInitialize", "LMSGetValue", "LMSSetValue", "LMSCommit", "LMSFinish")
    for how in ("false", "throws")
]

# Whether the session's start is committed, read in the page itself, of the
# player's origin.
STARTED = ("return JSON.parse(localStorage.getItem('scormCalls') || '[]')"
           ".some((call) => call.name === 'LMSCommit')")

# APIs that fail: the player's query, the sequences of the shared table that
# the pupil plays (all of them where the API fails while the pupil clicks),
# and the calls the page makes of it in the shorthand of expanded(), where
# they are all known.
Failing = collections.namedtuple("Failing", "name query sequences calls")

FAILING = [
    Failing("every call answers false", {"api": "false"}, ["one-to-many pair"],
            ["LMSInitialize()"] * 3),
    Failing("every call throws", {"api": "throws"}, ["one-to-many pair"], ["LMSInitialize()"] * 3),
    Failing("every call after the start answers false", {"api": "false", "failingFrom": 10}, None,
            None),
    Failing("every call of a click on throws", {"api": "throws", "failingFrom": 10}, None, None),
]
# The calls a round of the session may make (scorm_session.h): LMSInitialize,
# three reads, the status twice, the score, its range, the kinds, the exit,
# the commit.
ROUND = 12


def expanded(shorthand):
    """The calls of a shorthand: "open" LMSInitialize and the status, the
    score and the kinds read; "status S", "score N", "kinds N" (the first N
    kinds), "exit E" those set; "commit" LMSCommit; "close" the session's
    time set and LMSFinish; anything else the call itself, as call_text()
    writes it."""
    calls = []
    for entry in shorthand:
        word, _, rest = entry.partition(" ")
        if word == "open":
            calls += ["LMSInitialize()", "LMSGetValue(cmi.core.lesson_status)",
                      "LMSGetValue(cmi.core.score.raw)", "LMSGetValue(cmi.suspend_data)"]
        elif word == "status":
            calls.append(f"LMSSetValue(cmi.core.lesson_status, {rest})")
        elif word == "score":
            calls += [f"LMSSetValue(cmi.core.score.raw, {rest})", "LMSSetValue(cmi.core.score.min, 0)",
                      "LMSSetValue(cmi.core.score.max, 100)"]
        elif word == "kinds":
            calls.append(f"LMSSetValue(cmi.suspend_data, {kinds_text(set(range(int(rest))))})")
        elif word == "exit":
            calls.append(f"LMSSetValue(cmi.core.exit, {rest})")
        elif word == "commit":
            calls.append("LMSCommit()")
        elif word == "close":
            calls += [f"LMSSetValue(cmi.core.session_time, {TIMESPAN})", "LMSFinish()"]
        else:
            calls.append(entry)
    return calls


def call_text(call):
    """A call as expanded() writes it, the session's time as its form."""
    args = [TIMESPAN if call["args"][:1] == ["cmi.core.session_time"] and index == 1 else arg
            for index, arg in enumerate(call["args"])]
    return f"{call['name']}({', '.join(args)})"


# A browser's text box gives its lines back ended by LF alone.
def as_in_browser(text):
    return text.replace("\r\n", "\n")


class WebScormPlayerTest(PlayerTestCase):
    @classmethod
    def setUpClass(cls):
        cls.data = exercise_data.load()
        cls.sequences = click_sequences.read_sequences(cls.data)
        super().setUpClass()
        # The player's pop-up is a window of the browser's own.
        cls.driver = cls.browser.driver
        cls.player_window = cls.driver.current_window_handle

    def open_page(self, place="frame", **query):
        """Opens the player, and gives the package's page in it once its
        window is there; the driver then works in the page."""
        driver = self.driver
        driver.switch_to.window(self.player_window)
        self.browser.open(self.site.url("player/player.html", place=place, **query))
        if place == "pop-up":
            handles = poll(lambda: driver.window_handles, lambda handles: len(handles) == 2, 10)
            driver.switch_to.window(next(h for h in handles if h != self.player_window))
        else:
            for _ in range(2 if place == "frame-in-frame" else 1):
                poll(lambda: self.browser.script("return !!document.getElementById('sco')"),
                     bool, 10)
                self.browser.enter_frame("sco")
        return ExercisePage(self.browser)

    def play(self, page, clicks, texts=None):
        """The clicks, each a real mouse click, and after each the text that
        texts holds for it, where it is given; gives the texts shown."""
        shown = []
        for click in clicks:
            page.click(click_sequences.control_of(click))
            expected = as_in_browser(texts[len(shown)]) if texts else None
            shown.append(poll(page.text, lambda text: text == expected or expected is None, 5))
        return shown

    def leave(self, place="frame"):
        """Leaves the page, as a pupil who goes on in the course does, and
        gives what the player's server keeps once LMSFinish has come, or
        five seconds have passed without it, and SETTLE after that."""
        driver = self.driver
        if place == "pop-up":
            driver.close()
            driver.switch_to.window(self.player_window)
        else:
            self.browser.leave_frame()
            driver.execute_script("document.getElementById('sco').src = 'about:blank'")
        poll(lambda: self.site.kept(self.browser).calls_of(),
             lambda calls: any(call["name"] == "LMSFinish" for call in calls), 5)
        time.sleep(SETTLE)
        return self.site.kept(self.browser)

    def assertOneSession(self, calls, started):
        """LMSFinish once and last, after the session's time, no longer than
        the page was open."""
        names = [call["name"] for call in calls]
        self.assertEqual(names.count("LMSFinish"), 1, names)
        self.assertEqual(names[-1], "LMSFinish", names)
        [sent] = [call["args"][1] for call in calls if call["args"][:1] == ["cmi.core.session_time"]]
        self.assertLess(0, seconds(sent))
        self.assertLess(seconds(sent), time.monotonic() - started)

    def test_lessons(self):
        self.browser.console()
        for story in STORIES:
            with self.subTest(story.name):
                self.site.forget(self.browser)
                for number, launch in enumerate(story.launches):
                    started = time.monotonic()
                    first = {"held": json.dumps(story.held)} if number == 0 else {}
                    page = self.open_page(story.place, **first, **story.query)
                    if number == 0 and story.calls:
                        # The start's calls before the first click, as
                        # the calls of the start are spelled out apart.
                        poll(lambda: page.script(STARTED), bool, 5)
                    self.play(page, launch.clicks)
                    server = self.leave(story.place)
                    calls = server.calls_of()
                    self.assertEqual(server.held(), launch.record, f"after launch {number + 1}")
                    self.assertOneSession(calls, started)
                    if number == 0 and story.calls:
                        self.assertEqual([call_text(call) for call in calls], expanded(story.calls))
                    # scorm-again takes every value, by the data model's
                    # rules; a call that fails once fails once.
                    refused = [call for call in calls if "result" not in call
                               or call["result"] == "false"
                               or (call["name"] != "LMSGetValue" and call["result"] != "true")]
                    failing = "failOnce" in story.query
                    self.assertEqual(len(refused), int(failing and number == 0), refused)
                    self.assertEqual(self.browser.console(), [])

    def test_an_api_that_fails(self):
        self.browser.console()
        for failing in FAILING:
            with self.subTest(failing.name):
                # The sequences one after another, "Изчисти" between them,
                # which leaves the window as a new page has it.
                clicks, texts = [], []
                for sequence in self.sequences:
                    if failing.sequences is None or sequence.name in failing.sequences:
                        clicks += sequence.clicks + ["C"]
                        texts += sequence.texts + [""]
                self.site.forget(self.browser)
                page = self.open_page(**failing.query)
                shown = self.play(page, clicks, texts)
                self.assertEqual(shown, [as_in_browser(text) for text in texts])
                calls = [call_text(call) for call in self.leave().calls_of()]
                if failing.calls:
                    self.assertEqual(calls, expanded(failing.calls))
                else:
                    # The start, a round for each kind answered right, one
                    # for leaving, and the session closed.
                    kinds = {text for text in texts if text.startswith(self.data.texts.verdict_right)}
                    self.assertLessEqual(len(calls), ROUND * (len(kinds) + 2) + 2, calls)
                    self.assertEqual(calls[-1], "LMSFinish()")
                self.assertEqual(self.browser.console(), [])

    def test_a_slow_player(self):
        """Every call takes 1.5 s. The page's clicks, as player.js watches
        them, against the player's calls on the same clock. The clicks are
        real X clicks (xdotool), which wait in the browser while the page
        waits for the player, as a pupil's do: a WebDriver click waits for
        the page before it is made."""
        slow = 1.5
        # Where the controls stand on the screen, from a launch of a player
        # that is quick, and where the page stands on it.
        page = self.open_page()
        points = {name: page.middle(name) for name in ("Option1(1)", "Check1(1)", "Command1")}
        self.browser.leave_frame()
        self.browser.script("addEventListener('mousemove', (event) => { window.screenOffset ="
                            " [event.screenX - event.clientX, event.screenY - event.clientY]; })")
        # Below the page's frame.
        for x in (600, 610):
            subprocess.run(["xdotool", "mousemove", str(x), "500"], check=True)
        left, top = poll(lambda: self.browser.script("return window.screenOffset"), bool, 5)

        def click(name):
            x, y = points[name]
            subprocess.run(["xdotool", "mousemove", str(round(left + x)), str(round(top + y)),
                            "click", "1"], check=True)

        # A click while LMSInitialize is made, which the page makes once its
        # window is painted, a moment after the player's page is asked for:
        # the test knows when only afterwards, from the calls' times, and
        # tries again where the moment was missed.
        for _ in range(5):
            self.site.forget(self.browser)
            # Asked for from a timer, as the driver would wait for the page.
            self.browser.script("setTimeout(() => { location.href = arguments[0]; }, 100)",
                                self.site.url("player/player.html", slow=int(slow * 1000),
                                              watch=1))
            time.sleep(slow / 3)
            click("Option1(1)")
            # The first round's nine calls, and the page's load before them,
            # which a busy machine makes long.
            started = poll(lambda: self.site.kept(self.browser), lambda kept: kept.record,
                           60 * slow)
            # A click made before the player watched the page's frame is not
            # seen, and the moment is tried again too.
            first = [made for made in started.clicks or [] if made["launch"] == started.launch]
            calls = started.calls_of()
            if first and calls and calls[0]["start"] <= first[0]["at"] < calls[0]["end"]:
                break
        # A right answer with the page idle, which calls for a round of
        # calls, and a click while the first of them is made.
        click("Check1(1)")
        time.sleep(slow / 5)
        click("Command1")
        server = poll(lambda: self.site.kept(self.browser),
                      lambda kept: kept.held() == incomplete({1}), 30 * slow)
        calls = server.calls_of()
        clicks = [made for made in server.clicks if made["launch"] == server.launch]
        self.assertEqual([made["text"] for made in clicks], [
            self.data.texts.verdict_wrong,
            as_in_browser(self.data.right_verdict(1)),
            ""])
        during = [[call for call in calls if call["start"] <= made["at"] < call["end"]]
                  for made in clicks]
        self.assertEqual([[call["name"] for call in calls] for calls in during],
                         [["LMSInitialize"], [], ["LMSSetValue"]])
        for number, made in enumerate(clicks):
            with self.subTest(click=number):
                # A click made while a call is made is answered when the call
                # returns, any other at once: shown in the frame after that,
                # before the player's next call.
                answered = during[number][0]["end"] if during[number] else made["at"]
                self.assertLess(made["shown"] - answered, 100)
                self.assertEqual([call["name"] for call in calls
                                  if answered <= call["start"] < made["shown"]], [])
        self.assertEqual(started.held(), Record("incomplete", "0", "", "suspend"))
        self.assertEqual(self.browser.console(), [])

    def test_no_api_nothing_called(self):
        self.site.forget(self.browser)
        page = self.open_page(api="none")
        shown = self.play(page, "K1 E1 C E0 K0".split())
        self.assertEqual(shown[1], as_in_browser(self.data.right_verdict(1)))
        self.assertEqual(self.leave().calls, None)


if __name__ == "__main__":
    browser.exit_unless_tools_present()
    unittest.main()
