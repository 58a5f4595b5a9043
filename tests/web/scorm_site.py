# SPDX-License-Identifier: MIT
"""The SCORM 1.2 package on a player's site, for the SCORM tests: the tests'
own player (scorm_player/, player.js says how it plays) with scorm-again's
API, and the package unpacked into content/, as a learning management
system keeps them, served on 127.0.0.1. What the player's server keeps
(calls, the attempt's record, clicks) is read from any page of the site.
Also what the page is expected to write: the kinds it keeps in
cmi.suspend_data and the score they make, from the exercise's count of
kinds.

(RELATIONS_SCORM_ZIP names the package, RELATIONS_SCORM_AGAIN scorm-again's
SCORM 1.2 script, RELATIONS_EXERCISE_DATA the exercise's data)"""

import collections
import math
import os
import re
import shutil
import tempfile
import urllib.parse
import zipfile

from harness import exercise_data
from harness.browser import ExercisePage, poll
from harness.page_server import PageServer
from page_test_case import PageTestCase

PLAYER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "scorm_player")
KIND_COUNT = len(exercise_data.load().kinds)
ALL = frozenset(range(KIND_COUNT))

# The attempt's record as the player holds it: status, score, suspend data,
# and the exit of the session that committed it last.
Record = collections.namedtuple("Record", "status score suspend_data exit")

_SERVER = ("return ['scormCalls', 'scormRecord', 'scormLaunch', 'scormClicks']"
           ".map((name) => JSON.parse(localStorage.getItem(name)))")
_TIMESPAN = re.compile(r"^\d{4,}:\d{2}:\d{2}(\.\d{1,2})?$")


def score_of(count):
    """The score of count kinds answered right, in whole per cent."""
    return str(math.floor(100 * count / KIND_COUNT + 0.5))


def kinds_text(kinds):
    """The suspend data of the kinds, as the page keeps them."""
    return "relations-exercise:1:" + "".join("1" if kind in kinds else "0"
                                              for kind in range(KIND_COUNT))


def incomplete(kinds):
    return Record("incomplete", score_of(len(kinds)), kinds_text(kinds), "suspend")


COMPLETED = Record("completed", "100", kinds_text(ALL), "")


def right(*kinds):
    """The clicks of a right answer for each kind, each cleared after."""
    return [click for kind in kinds for click in (f"K{kind}", f"E{kind}", "C")]


def seconds(timespan):
    """The seconds of a SCORM 1.2 time span, HHHH:MM:SS.SS."""
    if not _TIMESPAN.match(timespan):
        raise AssertionError(f"{timespan!r} is no SCORM 1.2 time span")
    hours, minutes, rest = timespan.split(":")
    return int(hours) * 3600 + int(minutes) * 60 + float(rest)


class Server(collections.namedtuple("Server", "calls record launch clicks")):
    """What the player's server keeps: each call of every launch, the
    record last committed, the number of the last launch and the clicks."""

    def calls_of(self, launch=None):
        """The calls of the launch, by default the last one."""
        launch = launch or self.launch
        return [call for call in self.calls or [] if call.get("launch") == launch]

    def held(self):
        """The record as the page reads it: an answer that the page has not
        replaced in place of scorm-again's value."""
        cmi, answers = self.record["cmi"], self.record["answers"]

        def value(element, held):
            return answers.get(element, held)

        return Record(value("cmi.core.lesson_status", cmi["core"]["lesson_status"]),
                      value("cmi.core.score.raw", cmi["core"]["score"]["raw"]),
                      value("cmi.suspend_data", cmi["suspend_data"]), self.record["exit"])


class PlayerSite:
    """The site, served while the with block lasts."""

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="relations-scorm-")
        with zipfile.ZipFile(os.environ["RELATIONS_SCORM_ZIP"]) as package:
            package.extractall(os.path.join(self.folder, "content"))
        shutil.copytree(PLAYER, os.path.join(self.folder, "player"))
        shutil.copy(os.environ["RELATIONS_SCORM_AGAIN"], os.path.join(self.folder, "player"))
        self.server = PageServer(self.folder).__enter__()
        return self

    def __exit__(self, *exc):
        self.server.__exit__(*exc)
        shutil.rmtree(self.folder, ignore_errors=True)

    def url(self, path, **query):
        query = {name: value for name, value in query.items() if value is not None}
        return self.server.url(path + ("?" + urllib.parse.urlencode(query) if query else ""))

    def player(self, browser, **query):
        """Opens the player in the browser's tab, with the page in a frame,
        and gives the page once its window is there; the browser then works
        in the page."""
        browser.open(self.url("player/player.html", **query))
        return self.page_in_player(browser)

    @staticmethod
    def page_in_player(browser):
        """The page in the frame of the player that the tab shows."""
        browser.leave_frame()
        poll(lambda: browser.script("return !!document.getElementById('sco')"), bool, 10)
        browser.enter_frame("sco")
        return ExercisePage(browser)

    @staticmethod
    def kept(browser):
        """What the server keeps, read in the page of the site that the tab
        shows, outside its frames."""
        browser.leave_frame()
        return Server(*browser.script(_SERVER))

    def forget(self, browser):
        """Nothing kept any more, as for a new pupil."""
        browser.open(self.url("player/server.html"))
        browser.script("localStorage.clear()")


class PlayerTestCase(PageTestCase):
    """The site and one browser of this run's engine, for the whole class."""

    @classmethod
    def served(cls):
        return PlayerSite()

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.site = cls.server
