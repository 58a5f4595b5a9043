# SPDX-License-Identifier: MIT
"""What a blind pupil hears from the web edition with Orca: this run's engine
with its window on a private Xvfb, Orca on a session of its own (tests/screen_reader/
with_orca), real key presses from xdotool, and what Orca spoke read back
from its speech output. Tab reaches each control, which Orca names, and
Space on it brings the verdict, which Orca speaks, once, while the focus
stays there; a verdict equal to the one before is spoken again. Orca stays
in its browse mode throughout, as a pupil who has not turned focus mode on
has it.

Orca 43 speaks no live region of a page in WebKitGTK: its script for
WebKitGTK is its desktop one, which presents no change outside the control
with the focus. There the test holds that Orca names every control and says
nothing of the verdicts, so that it fails, and says so, once an Orca that
speaks them comes.

usage: with_xvfb with_orca web_screen_reader_test.py (RELATIONS_WEB_ENGINE
names the engine, RELATIONS_WEB_FOLDER the page folder and
RELATIONS_EXERCISE_DATA the exercise's data)"""

import os
import subprocess
import time
import unittest

from harness import browser
from harness.browser import poll
from harness import exercise_data
from harness.page_server import PageServer

SPEECH_TIMEOUT = 10
# How long Orca is silent before the pupil presses the next key, seconds.
QUIET = 0.6
# The engines whose live regions Orca does not speak.
LIVE_REGIONS_UNSPOKEN = ("webkit",)


def steps(kinds):
    """The keys, and the control that they reach and Space then presses, for
    each of the kinds in turn: every verdict, each right one among them, and
    "Грешка!" after "Грешка!". The first Tab reaches the text box."""
    found = []
    for kind in range(kinds):
        found += [(["Tab", "Tab"] if kind == 0 else ["Tab"], f"K{kind}"),  # a kind alone: wrong
                  (["Tab"], f"E{kind}"),  # its example: right
                  ([], f"E{kind}")]  # the example ticked off: wrong
    return found


def spoken():
    """Everything speech-dispatcher has been given to say so far, one
    complete utterance an item, white space folded. The file may end in the
    middle of a letter of the utterance being written, which is left out."""
    with open(os.environ["RELATIONS_SPEECH_RECORD"], encoding="utf-8", errors="replace") as file:
        utterances = file.read().split("\n\036\n")[:-1]
    return [" ".join(utterance.split()) for utterance in utterances]


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True, capture_output=True)


def quiet():
    """Waits until Orca has been silent a while; returns all it has said."""
    said, since = spoken(), time.monotonic()
    while time.monotonic() - since < QUIET:
        time.sleep(0.1)
        if len(spoken()) != len(said):
            said, since = spoken(), time.monotonic()
    return said


def press(key):
    """A key pressed as a pupil presses it: once Orca has been silent a while."""
    quiet()
    xdotool("key", key)


class WebScreenReaderTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.data = exercise_data.load()
        cls.server = PageServer(os.environ["RELATIONS_WEB_FOLDER"]).__enter__()
        # Orca greets the session once it is up.
        if not poll(spoken, bool, 30):
            raise AssertionError("Orca said nothing")
        try:
            cls.browser = browser.start(accessibility=True)
        except BaseException:
            cls.server.__exit__(None, None, None)
            raise

    @classmethod
    def tearDownClass(cls):
        try:
            cls.browser.close()
        finally:
            cls.server.__exit__(None, None, None)

    def hear(self, mark, heard):
        said = poll(lambda: spoken()[mark:], lambda said: any(map(heard, said)), SPEECH_TIMEOUT)
        return any(map(heard, said)), " | ".join(said)

    def verdict(self, kinds, examples):
        right = sum(kinds) == 1 and sum(examples) == 1 and kinds.index(True) == examples.index(True)
        if not right:
            return self.data.texts.verdict_wrong
        definition = self.data.kinds[kinds.index(True)].definition
        return " ".join(f"{self.data.texts.verdict_right} {definition}".split())

    def test_every_verdict_is_spoken_where_the_pupil_is(self):
        page = browser.ExercisePage(self.browser, self.server.url())
        # Orca reads the window's title, or names the page by its own.
        titles = (self.data.texts.title, page.script("return document.title"))
        # No window manager runs here to give the new window the focus, as a
        # desktop does. On a busy machine the window may take the focus
        # before its page is in the accessibility tree, and Orca then reads
        # the empty window; focused again, it reads the page, as after a
        # pupil's click.
        for _ in range(3):
            self.browser.focus_window()
            loaded, said = self.hear(0, lambda utterance: any(title in utterance for title in titles))
            if loaded:
                break
        self.assertTrue(loaded, f"Orca did not read the page: {said}")

        count = len(self.data.kinds)
        kinds, examples = [False] * count, [False] * count
        for keys, control in steps(count):
            index = int(control[1:])
            kind = self.data.kinds[index]
            caption = kind.name if control[0] == "K" else kind.example
            if keys:
                mark = len(spoken())
                for key in keys:
                    press(key)
                reached, said = self.hear(mark, lambda utterance: caption in utterance)
                focused = page.focused()
                self.assertTrue(reached, f"after {keys} to {caption} (the focus on {focused})"
                                f" Orca said: {said}")

            if control[0] == "K":
                kinds = [i == index for i in range(count)]
            else:
                examples[index] = not examples[index]
            verdict = self.verdict(kinds, examples)
            mark = len(spoken())
            press("space")
            if browser.engine() in LIVE_REGIONS_UNSPOKEN:
                said = quiet()[mark:]
                self.assertNotIn(verdict, said, f"Orca now speaks the verdicts in"
                                 f" {browser.engine()}: test it as the other engines")
                continue
            heard, said = self.hear(mark, lambda utterance: utterance == verdict)
            self.assertTrue(heard, f"after Space on {caption}, expected {verdict!r}; Orca said: {said}")
            # Once, whatever else Orca says of the change.
            said = quiet()[mark:]
            self.assertEqual(said.count(verdict), 1, f"after Space on {caption}: {said}")


if __name__ == "__main__":
    browser.exit_unless_tools_present()
    unittest.main()
