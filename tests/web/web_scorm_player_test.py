# SPDX-License-Identifier: MIT
"""The SCORM 1.2 package in a player, in Chromium: a player of the
tests' own (scorm_player/) unpacks the package as a learning management
system does and plays it in a frame below the SCORM API of scorm-again (npm,
pinned by web/node/package-lock.json), which holds the attempt's data model
and its rules. From the pupil's real clicks it hears: the session opened, the
status "incomplete" and then "completed", the score as the share of the
kinds answered right, a commit after each change alone, and the session's
time and LMSFinish once, when the page is left; "Изчисти" changes nothing of
the record, and an attempt completed before stays completed. The same in a
frame of a frame and in a pop-up that the player opens. An API that answers
"false" or throws, from its first call or a later one, is not called again
and again: the page still judges every click of the shared click sequences
and logs nothing. With no API above it the page reads nothing of one in a
frame beside it.

usage: with_xvfb web_scorm_player_test.py (RELATIONS_SCORM_ZIP names the package,
RELATIONS_SCORM_AGAIN scorm-again's SCORM 1.2 script, RELATIONS_EXERCISE_DATA
the exercise's data)"""

import collections
import json
import math
import os
import re
import shutil
import tempfile
import time
import unittest
import urllib.parse
import zipfile

from harness import browser
from harness import click_sequences
from harness.browser import ExercisePage, poll
from harness import exercise_data
from harness.page_server import PageServer

PLAYER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "scorm_player")
TIMESPAN = "HHHH:MM:SS.SS"
# Time for the calls of a page that is being left, and for any that would
# come after the last.
SETTLE = 0.5

KINDS = len(exercise_data.load().kinds)


def score(count):
    """The score for count kinds answered right: their share of the kinds,
    in whole per cent, a half rounded up."""
    return str(math.floor(100 * count / KINDS + 0.5))


# The clicks that answer every kind right in turn, each example ticked off
# again before the next kind, and the calls they bring: the score after each.
EVERY_KIND = " ".join(f"K{kind} E{kind} E{kind}" for kind in range(KINDS)).rsplit(" ", 1)[0]
EVERY_SCORE = [entry for count in range(1, KINDS) for entry in (f"score {score(count)}", "commit")]

# A case: the attempt's data as the player holds it when the page starts
# (scorm-again's JSON form of cmi), the pupil's clicks (K<i>, E<i>, C as in
# tests/click_sequences.txt; "hide", the page hidden as a browser hides a
# page it keeps for going back), where the player shows the page, the calls
# it hears in the shorthand of expanded(), and its data model at the end.
Case = collections.namedtuple("Case", "name held clicks place calls status score")

CASES = [
    Case("every right pair gives completed, score 100", {}, EVERY_KIND, "frame",
         ["open", "status incomplete", "score 0", "commit", *EVERY_SCORE, "score 100",
          "status completed", "commit", "close"], "completed", "100"),
    Case("two right pairs and several wrong clicks give incomplete", {},
         "E1 K0 K1 E2 K2 E1 K0 E0", "frame",
         ["open", "status incomplete", "score 0", "commit", f"score {score(1)}", "commit",
          f"score {score(2)}", "commit", "close"], "incomplete", score(2)),
    Case("Изчисти between answers changes nothing", {}, "K1 E1 C K1 E1 C C E0 K0 C", "frame",
         ["open", "status incomplete", "score 0", "commit", f"score {score(1)}", "commit",
          f"score {score(2)}", "commit", "close"], "incomplete", score(2)),
    Case("a second attempt that starts completed stays completed",
         {"core": {"lesson_status": "completed", "score": {"raw": "100"}}}, "K0 E0 E0 K1 E1", "frame",
         ["open", "close"], "completed", "100"),
    Case("a second attempt that starts completed keeps its status as its score rises",
         {"core": {"lesson_status": "completed", "score": {"raw": score(1)}}}, "K0 E0 E0 K1 E1",
         "frame", ["open", f"score {score(2)}", "commit", "close"], "completed", score(2)),
    Case("leaving the page calls LMSFinish once", {}, "K0 E0 hide hide E0 K1 E1", "frame",
         ["open", "status incomplete", "score 0", "commit", f"score {score(1)}", "commit", "close"],
         "incomplete", score(1)),
    Case("in a frame of a frame", {}, "K2 E2", "frame-in-frame",
         ["open", "status incomplete", "score 0", "commit", f"score {score(1)}", "commit", "close"],
         "incomplete", score(1)),
    Case("in a pop-up, through the window that opened it", {}, "K2 E2", "pop-up",
         ["open", "status incomplete", "score 0", "commit", f"score {score(1)}", "commit", "close"],
         "incomplete", score(1)),
]

# APIs that fail: the player's query, the sequences of the shared table that
# the pupil plays (all of them where the API fails while the pupil clicks),
# and the calls the page makes of it in the shorthand of expanded(), where
# "progress" stands for those that the kinds answered right call for.
Failing = collections.namedtuple("Failing", "name query sequences calls")

FAILING = [
    Failing("every call answers false", {"api": "false"}, ["one-to-many pair"], ["LMSInitialize()"]),
    Failing("every call throws", {"api": "throws"}, ["one-to-many pair"], ["LMSInitialize()"]),
    Failing("every call after the start answers false", {"api": "false", "failingFrom": 8}, None,
            ["open", "status incomplete", "score 0", "commit", "progress", "close"]),
    Failing("the first call of a click throws", {"api": "throws", "failingFrom": 8}, None,
            ["open", "status incomplete", "score 0", "commit",
             f"LMSSetValue(cmi.core.score.raw, {score(1)})"]),
]


def expanded(shorthand, texts=()):
    """The calls of a shorthand: "open" LMSInitialize and the status and the
    score read; "status S", "score N" those set; "commit" LMSCommit; "close"
    the session's time set and LMSFinish; "progress" the scores and the
    status that the right verdicts among texts call for, each committed;
    anything else the call itself, as call_text() writes it."""
    calls = []
    for entry in shorthand:
        word, _, rest = entry.partition(" ")
        if word == "open":
            calls += ["LMSInitialize()", "LMSGetValue(cmi.core.lesson_status)",
                      "LMSGetValue(cmi.core.score.raw)"]
        elif word == "status":
            calls.append(f"LMSSetValue(cmi.core.lesson_status, {rest})")
        elif word == "score":
            calls += [f"LMSSetValue(cmi.core.score.raw, {rest})", "LMSSetValue(cmi.core.score.min, 0)",
                      "LMSSetValue(cmi.core.score.max, 100)"]
        elif word == "commit":
            calls.append("LMSCommit()")
        elif word == "close":
            calls += [f"LMSSetValue(cmi.core.session_time, {TIMESPAN})", "LMSFinish()"]
        elif word == "progress":
            kinds = [text for text in dict.fromkeys(texts) if text.startswith("Правилно!")]
            for count in range(1, len(kinds) + 1):
                calls += expanded([f"score {score(count)}"]
                                  + (["status completed"] if count == KINDS else []) + ["commit"])
        else:
            calls.append(entry)
    return calls


def call_text(call):
    """A call as expanded() writes it, the session's time as its form."""
    args = [re.sub(r"^\d{4}:\d{2}:\d{2}\.\d{2}$", TIMESPAN, str(arg)) for arg in call["args"]]
    return f"{call['name']}({', '.join(args)})"


def seconds(timespan):
    """The seconds of a time span, HH:MM:SS.SS with two or more digits of hours."""
    hours, minutes, rest = timespan.split(":")
    return int(hours) * 3600 + int(minutes) * 60 + float(rest)


# A browser's text box gives its lines back ended by LF alone.
def as_in_browser(text):
    return text.replace("\r\n", "\n")


class WebScormPlayerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.data = exercise_data.load()
        cls.sequences = click_sequences.read_sequences(cls.data)
        # The player's site: its own files in player/, the package unpacked
        # into content/, as a learning management system keeps them.
        cls.site = tempfile.mkdtemp(prefix="relations-scorm-")
        with zipfile.ZipFile(os.environ["RELATIONS_SCORM_ZIP"]) as package:
            package.extractall(os.path.join(cls.site, "content"))
        shutil.copytree(PLAYER, os.path.join(cls.site, "player"))
        shutil.copy(os.environ["RELATIONS_SCORM_AGAIN"], os.path.join(cls.site, "player"))
        cls.server = PageServer(cls.site).__enter__()
        cls.browser = browser.start()
        # The player's pop-up is a window of the browser's own.
        cls.driver = cls.browser.driver
        cls.player_window = cls.driver.current_window_handle

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.__exit__(None, None, None)
        shutil.rmtree(cls.site, ignore_errors=True)

    def open_page(self, place="frame", **query):
        """Opens the player, and gives the package's page in it once its
        window is there; the driver then works in the page."""
        driver = self.driver
        driver.switch_to.window(self.player_window)
        self.browser.open(self.server.url("player/player.html?" + urllib.parse.urlencode(
            dict(query, place=place))))
        if place == "pop-up":
            handles = poll(lambda: driver.window_handles, lambda handles: len(handles) == 2, 10)
            driver.switch_to.window(next(h for h in handles if h != self.player_window))
        else:
            poll(lambda: driver.execute_script("return !!document.getElementById('sco')"), bool, 10)
            self.browser.enter_frame("sco")
            if place == "frame-in-frame":
                poll(lambda: self.browser.script("return !!document.getElementById('sco')"),
                     bool, 10)
                self.browser.enter_frame("sco")
        return ExercisePage(self.browser)

    def play(self, page, clicks, texts=None):
        """The clicks, each a real mouse click, and after each the text that
        texts holds for it, where it is given; gives the texts shown."""
        shown = []
        for click in clicks:
            if click == "hide":
                page.script("window.dispatchEvent("
                            "new PageTransitionEvent('pagehide', {persisted: true}))")
                continue
            page.click(click_sequences.control_of(click))
            expected = as_in_browser(texts[len(shown)]) if texts else None
            shown.append(poll(page.text, lambda text: text == expected or expected is None, 5))
        return shown

    def leave(self, place="frame"):
        """Leaves the page, as a pupil who goes on in the course does, and
        gives what the player heard."""
        driver = self.driver
        if place == "pop-up":
            driver.close()
            driver.switch_to.window(self.player_window)
        else:
            self.browser.leave_frame()
            driver.execute_script("document.getElementById('sco').src = 'about:blank'")
        return self.heard()

    def heard(self):
        """Every call so far, once SETTLE has passed with no new one, or
        what there is after ten times SETTLE of a page that keeps calling."""
        calls = []
        for _ in range(10):
            time.sleep(SETTLE)
            now = self.driver.execute_script("return window.scormCalls")
            if now == calls:
                break
            calls = now
        return calls

    def console(self):
        return self.browser.console()

    def test_cases_in_a_player(self):
        self.console()
        for case in CASES:
            with self.subTest(case.name):
                started = time.monotonic()
                page = self.open_page(case.place, held=json.dumps(case.held))
                self.play(page, case.clicks.split())
                calls = self.leave(case.place)
                self.assertEqual([call_text(call) for call in calls], expanded(case.calls))
                # scorm-again takes every value, by the data model's rules.
                self.assertEqual([call for call in calls if call["name"] != "LMSGetValue"
                                  and call["result"] != "true"], [])
                core = self.driver.execute_script(
                    "return JSON.parse(JSON.stringify(window.scormAgain.cmi)).core")
                self.assertEqual(core["lesson_status"], case.status)
                self.assertEqual(core["score"]["raw"], case.score)
                if any(call.startswith("score") for call in case.calls):
                    self.assertEqual((core["score"]["min"], core["score"]["max"]), ("0", "100"))
                # The time sent, in scorm-again's own form, and no longer
                # than the page was open.
                [sent] = [call["args"][1] for call in calls
                          if call["args"][:1] == ["cmi.core.session_time"]]
                self.assertEqual(seconds(core["session_time"]), seconds(sent))
                self.assertLess(0, seconds(sent))
                self.assertLess(seconds(sent), time.monotonic() - started)
                self.assertEqual(self.console(), [])

    def test_an_api_that_fails(self):
        self.console()
        for failing in FAILING:
            with self.subTest(failing.name):
                # The sequences one after another, "Изчисти" between them,
                # which leaves the window as a new page has it.
                clicks, texts = [], []
                for sequence in self.sequences:
                    if failing.sequences is None or sequence.name in failing.sequences:
                        clicks += sequence.clicks + ["C"]
                        texts += sequence.texts + [""]
                page = self.open_page(**failing.query)
                shown = self.play(page, clicks, texts)
                self.assertEqual(shown, [as_in_browser(text) for text in texts])
                calls = self.leave()
                self.assertEqual([call_text(call) for call in calls],
                                 expanded(failing.calls, texts))
                self.assertEqual(self.console(), [])

    def test_no_api_nothing_called(self):
        page = self.open_page(api="none")
        shown = self.play(page, "K1 E1 C E0 K0".split())
        self.assertEqual(shown[1], as_in_browser(self.data.right_verdict(1)))
        self.assertEqual(self.leave(), [])


if __name__ == "__main__":
    browser.exit_unless_tools_present()
    unittest.main()
