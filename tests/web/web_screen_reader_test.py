# SPDX-License-Identifier: MIT
"""What a blind pupil hears from the web edition with Orca: Chromium with its
window on a private Xvfb, Orca on a session of its own (tests/screen_reader/
with_orca), real key presses from xdotool, and what Orca spoke read back
from its speech output. Tab reaches each control, which Orca names, and
Space on it brings the verdict, which Orca speaks while the focus stays
there; a verdict equal to the one before is spoken again. Orca stays in its
browse mode throughout, as a pupil who has not turned focus mode on has it.

usage: with_xvfb with_orca web_screen_reader_test.py (RELATIONS_WEB_FOLDER
names the page folder and RELATIONS_TEXTS_HEADER exercise/include/exercise/texts.h)"""

import os
import subprocess
import time
import unittest

import browser
from browser import poll
from exercise_texts import read_texts
from page_server import PageServer

SPEECH_TIMEOUT = 10
# How long Orca is silent before the pupil presses the next key, seconds.
QUIET = 0.6

# The keys, and the control that they reach and Space then presses: every
# verdict, each right one among them, and "Грешка!" after "Грешка!".
STEPS = [
    (["Tab", "Tab"], "K0"),   # a kind alone: wrong
    (["Tab"], "E0"),          # its example: right
    ([], "E0"),               # the example ticked off: wrong
    (["Tab"], "K1"),          # another kind alone: wrong again
    (["Tab"], "E1"),          # its example: right
    ([], "E1"),               # ticked off: wrong
    (["Tab"], "K2"),          # a third kind alone: wrong again
    (["Tab"], "E2"),          # its example: right
    ([], "E2"),               # ticked off: wrong
]


def spoken():
    """Everything speech-dispatcher has been given to say so far, one
    complete utterance an item, white space folded."""
    with open(os.environ["RELATIONS_SPEECH_RECORD"], encoding="utf-8") as file:
        utterances = file.read().split("\n\036\n")[:-1]
    return [" ".join(utterance.split()) for utterance in utterances]


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True, capture_output=True)


def press(key):
    """A key pressed as a pupil presses it: once Orca has been silent a while."""
    count, since = len(spoken()), time.monotonic()
    while time.monotonic() - since < QUIET:
        time.sleep(0.1)
        if len(spoken()) != count:
            count, since = len(spoken()), time.monotonic()
    xdotool("key", key)


class WebScreenReaderTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.texts = read_texts(os.environ["RELATIONS_TEXTS_HEADER"])
        cls.server = PageServer(os.environ["RELATIONS_WEB_FOLDER"]).__enter__()
        # Orca greets the session once it is up.
        if not poll(spoken, bool, 30):
            raise AssertionError("Orca said nothing")
        cls.chromium = browser.Chromium("--force-renderer-accessibility", headless=False,
                                        logs=()).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.chromium.__exit__(None, None, None)
        cls.server.__exit__(None, None, None)

    def hear(self, mark, heard):
        said = poll(lambda: spoken()[mark:], lambda said: any(map(heard, said)), SPEECH_TIMEOUT)
        return any(map(heard, said)), " | ".join(said)

    def verdict(self, kinds, examples):
        right = sum(kinds) == 1 and sum(examples) == 1 and kinds.index(True) == examples.index(True)
        if not right:
            return self.texts["kVerdictWrong"]
        definition = self.texts["kDefinitions"][kinds.index(True)]
        return " ".join(f"{self.texts['kVerdictRight']} {definition}".split())

    def test_every_verdict_is_spoken_where_the_pupil_is(self):
        self.chromium.driver.get(self.server.url())
        browser.ExercisePage(self.chromium.driver)
        # No window manager runs here to give the new window the focus, as a
        # desktop does; xdotool gives it.
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--class",
                                 "chromium"], capture_output=True, text=True, check=True)
        xdotool("windowfocus", "--sync", window.stdout.split()[-1])
        title = self.texts["kTitle"]
        loaded, said = self.hear(0, lambda utterance: title in utterance)
        self.assertTrue(loaded, f"Orca did not read the page: {said}")

        kinds, examples = [False] * 3, [False] * 3
        for keys, control in STEPS:
            index = int(control[1])
            caption = self.texts["kRelationKinds" if control[0] == "K" else "kExamples"][index]
            if keys:
                mark = len(spoken())
                for key in keys:
                    press(key)
                reached, said = self.hear(mark, lambda utterance: caption in utterance)
                focused = browser.ExercisePage(self.chromium.driver).focused()
                self.assertTrue(reached, f"after {keys} to {caption} (the focus on {focused})"
                                f" Orca said: {said}")

            if control[0] == "K":
                kinds = [i == index for i in range(3)]
            else:
                examples[index] = not examples[index]
            verdict = self.verdict(kinds, examples)
            mark = len(spoken())
            press("space")
            heard, said = self.hear(mark, lambda utterance: utterance == verdict)
            self.assertTrue(heard, f"after Space on {caption}, expected {verdict!r}; Orca said: {said}")


if __name__ == "__main__":
    browser.exit_unless_tools_present()
    unittest.main()
