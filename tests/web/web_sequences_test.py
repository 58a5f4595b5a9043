# SPDX-License-Identifier: MIT
"""The pupil click sequences that every edition plays (tests/click_sequences.txt),
played on the page in this run's engine four ways: real mouse clicks at
the desktop's width, on the middle of each control and near its right end,
the keyboard (Tab or Shift+Tab to the control, then Space, as real X key
events), and finger taps on a phone 320 px wide. After every click the text
box holds exactly what the desktop's holds, and the live region holds the
verdict for a screen reader, or nothing after "Изчисти".

usage: with_xvfb web_sequences_test.py
(RELATIONS_WEB_ENGINE names the engine, RELATIONS_WEB_FOLDER the page folder
and RELATIONS_EXERCISE_DATA the exercise's data)"""

import unittest

from harness import browser, click_sequences
from harness.browser import ExercisePage, poll
from page_test_case import PageTestCase


# A browser's text box gives its lines back ended by LF alone; the desktop's
# box by CR LF.
def as_in_browser(text):
    return text.replace("\r\n", "\n")


class WebSequencesTest(PageTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.sequences = click_sequences.read_sequences(cls.data)

    def play(self, act, prepare=lambda page: None):
        """Plays every sequence on a newly opened page, each click through act(page, control)."""
        for sequence in self.sequences:
            with self.subTest(sequence.name):
                page = ExercisePage(self.browser, self.server.url())
                prepare(page)
                self.assertEqual(page.text(), as_in_browser(self.data.texts.task_statement))
                for step, (click, expected) in enumerate(zip(sequence.clicks, sequence.texts)):
                    act(page, click_sequences.control_of(click))
                    where = f"after click {step + 1} ({click}) of {sequence.clicks}"
                    shown = poll(page.text, lambda text: text == as_in_browser(expected), 5)
                    self.assertEqual(shown, as_in_browser(expected), where)
                    # The live region holds the verdict, a moment later;
                    # "Изчисти" empties it.
                    told = expected if click != "C" else ""
                    spoken = poll(lambda: page.announced().rstrip("\u00a0"),
                                  lambda spoken: spoken == told, 5)
                    self.assertEqual(spoken, told, where)

    def test_mouse_clicks(self):
        self.play(lambda page, control: page.click(control))

    def test_mouse_clicks_at_the_right_ends(self):
        self.play(lambda page, control: page.click_right_end(control))

    def test_keys(self):
        def tab_and_space(page, control):
            # The first Tab of a newly opened page goes to the text box.
            if page.focused() is None:
                page.press("Tab")
            order = self.data.tab_order
            steps = order.index(control) - order.index(page.focused())
            page.press(*(["Tab"] * steps + ["shift+Tab"] * -steps))
            self.assertEqual(page.focused(), control)
            page.press("space")

        self.play(tab_and_space, prepare=lambda page: self.browser.focus_window())

    def test_touch_taps_on_a_phone(self):
        with self.browser.narrow():
            self.play(lambda page, control: page.tap(control))

if __name__ == "__main__":
    browser.exit_unless_tools_present()
    unittest.main()
