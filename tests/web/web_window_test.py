# SPDX-License-Identifier: MIT
"""The window of the web edition in a real browser, checked as the pupil
sees it: back colours on the screen, captions read back in full, the text
box's answer after real mouse clicks, and Tab and Space on the keyboard.
What the box shows is read from its pixels by OCR.

usage: web_window_test.py (RELATIONS_WEB_FOLDER names the page folder and
RELATIONS_TEXTS_HEADER exercise/include/exercise/texts.h)"""

import os
import unittest

import browser
from browser import Rect, closest, poll, words
from exercise_texts import read_texts
from page_server import PageServer

# Places in pixels from the window's top left corner, as the desktop has them.
CONTROLS = {
    "Label1": Rect(64, 0, 305, 25),
    "Option1(0)": Rect(24, 48, 153, 25),
    "Option1(1)": Rect(24, 80, 153, 25),
    "Option1(2)": Rect(24, 112, 153, 25),
    "Check1(2)": Rect(296, 48, 153, 25),
    "Check1(1)": Rect(296, 80, 153, 25),
    "Check1(0)": Rect(296, 112, 153, 25),
    "Command1": Rect(136, 152, 153, 27),
    "Text1": Rect(8, 192, 449, 121),
}
INDICATOR_WIDTH = 18
# Inside the box's frame, left of its scroll bar.
TEXT_AREA = Rect(10, 194, 428, 117)
TAB_ORDER = ["Text1", "Option1(0)", "Check1(0)", "Option1(1)", "Check1(1)",
             "Option1(2)", "Check1(2)", "Command1"]
BUTTONS = [name for name in TAB_ORDER if name != "Text1"]

WINDOW = (192, 192, 255)
TITLE = (255, 192, 128)
KIND = (255, 224, 192)
EXAMPLE = (192, 255, 192)
RED = (255, 0, 0)

# Points clear of any caption, indicator or frame, and the colour each shows.
BACK_COLOURS = [
    ("window, top left", (2, 2), WINDOW),
    ("window, between title and kinds", (230, 40), WINDOW),
    ("window, bottom right", (464, 342), WINDOW),
    ("title, left end", (67, 12), TITLE),
    ("title, right end", (365, 12), TITLE),
    *((f"{name}, right end", (CONTROLS[name].left + 148, CONTROLS[name].top + 12), KIND)
      for name in ("Option1(0)", "Option1(1)", "Option1(2)")),
    *((f"{name}, right end", (CONTROLS[name].left + 148, CONTROLS[name].top + 12), EXAMPLE)
      for name in ("Check1(0)", "Check1(1)", "Check1(2)")),
    ("Изчисти, left of its caption", (150, 165), RED),
    ("Изчисти, right of its caption", (274, 165), RED),
    ("Изчисти, near the top", (212, 157), RED),
    ("Изчисти, near the bottom", (212, 174), RED),
]

LOAD_TIMEOUT = 60
ANSWER_TIMEOUT = 10


def window_shown(picture):
    """The window's own back colour is on the canvas; the controls come in
    the same frame."""
    return all(picture.getpixel(point) == colour for where, point, colour in BACK_COLOURS
               if where.startswith("window"))


def differs(first, second, rect):
    return first.crop(rect.box()).tobytes() != second.crop(rect.box()).tobytes()


class WebWindowTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.texts = read_texts(os.environ["RELATIONS_TEXTS_HEADER"])
        cls.server = PageServer(os.environ["RELATIONS_WEB_FOLDER"]).__enter__()
        cls.browser = browser.Chromium().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.browser.__exit__(None, None, None)
        cls.server.__exit__(None, None, None)

    def setUp(self):
        self.page = browser.ExercisePage(self.browser.driver, self.server.url())
        self.opened = self.page.wait_for_window(window_shown, LOAD_TIMEOUT)
        self.assertTrue(window_shown(self.opened), "the window did not appear")

    # What the box shows, waited for until it is as expected or the time is up.
    def answer(self, expected):
        return poll(lambda: self.page.read(TEXT_AREA), expected, ANSWER_TIMEOUT)

    def assertRight(self, kind):
        definitions = self.texts["kDefinitions"]

        def right(text):
            verdict, _, rest = text.partition("\n")
            seen, likeness = closest(words(rest), definitions)
            return verdict == self.texts["kVerdictRight"] and seen == kind and likeness >= 0.9

        shown = self.answer(right)
        self.assertTrue(right(shown), f"expected the verdict for kind {kind}, the box shows:\n{shown}")

    def assertShows(self, expected):
        shown = self.answer(lambda text: words(text) == expected)
        self.assertEqual(words(shown), expected)

    def click(self, name):
        rect = CONTROLS[name]
        # On a caption, as a pupil clicks; the button's face for Изчисти.
        self.page.click((rect.left + 50, rect.top + rect.height // 2))

    def test_back_colours(self):
        for where, point, colour in BACK_COLOURS:
            with self.subTest(where):
                self.assertEqual(self.opened.getpixel(point), colour)

    def test_window_is_not_stretched(self):
        self.assertEqual(self.opened.size, (467, 345))

    def test_captions_read_in_full(self):
        captions = {
            "Label1": self.texts["kTitle"],
            **{f"Option1({i})": kind for i, kind in enumerate(self.texts["kRelationKinds"])},
            **{f"Check1({i})": example for i, example in enumerate(self.texts["kExamples"])},
            "Command1": self.texts["kClearCaption"],
        }
        for name, caption in captions.items():
            rect = CONTROLS[name]
            # Right of the indicator, which OCR would read as a letter.
            if name.startswith(("Option1", "Check1")):
                rect = Rect(rect.left + INDICATOR_WIDTH, rect.top, rect.width - INDICATOR_WIDTH,
                            rect.height)
            with self.subTest(name):
                self.assertEqual(self.page.read(rect), caption)

    def test_task_statement_opens_the_box(self):
        first_line = self.texts["kTaskStatement"].split("\r\n")[0]
        shown = words(self.page.read(TEXT_AREA))
        self.assertTrue(shown.startswith(words(first_line)), shown)

    def test_clicks(self):
        wrong = self.texts["kVerdictWrong"]
        self.click("Option1(0)")
        self.assertShows(wrong)
        self.click("Check1(0)")
        self.assertRight(0)
        for kind in (1, 2):
            self.click("Command1")
            self.assertShows("")
            self.click(f"Option1({kind})")
            self.click(f"Check1({kind})")
            self.assertRight(kind)
        # Another example ticked beside the right one, then a wrong pair.
        self.click("Check1(0)")
        self.assertShows(wrong)
        self.click("Command1")
        self.assertShows("")
        self.click("Option1(0)")
        self.click("Check1(1)")
        self.assertShows(wrong)
        self.click("Command1")
        self.assertShows("")
        cleared = self.page.screenshot()
        for name in BUTTONS:
            if name != "Command1":
                with self.subTest(f"{name} cleared"):
                    self.assertFalse(differs(cleared, self.opened, CONTROLS[name]))

    def test_copy_gives_the_whole_answer(self):
        # What the pupil copies with Ctrl+A, Ctrl+C, the lines the box hides included.
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.keys import Keys

        driver = self.browser.driver
        driver.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": self.server.origin,
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        self.click("Option1(1)")
        self.click("Check1(1)")
        self.assertRight(1)
        self.click("Text1")
        for key in ("a", "c"):
            ActionChains(driver).key_down(Keys.CONTROL).send_keys(key).key_up(Keys.CONTROL).perform()
        expected = (self.texts["kVerdictRight"] + "\n" + self.texts["kDefinitions"][1] + "\n")
        copied = poll(lambda: driver.execute_async_script(
            "navigator.clipboard.readText().then(arguments[0], () => arguments[0](''));"),
            lambda text: text == expected, ANSWER_TIMEOUT)
        self.assertEqual(copied, expected)

    def test_tab_order_and_space(self):
        from selenium.webdriver.common.keys import Keys

        # Each Tab moves the focus frame to the next control; the ninth stop
        # is the text box again, where no button shows a frame.
        for stop in TAB_ORDER[1:] + ["Text1"]:
            self.page.press(Keys.TAB)
            others = [name for name in BUTTONS if name != stop]
            seen = poll(self.page.screenshot,
                        lambda picture: stop == "Text1" or differs(picture, self.opened, CONTROLS[stop]),
                        ANSWER_TIMEOUT)
            with self.subTest(f"Tab to {stop}"):
                if stop != "Text1":
                    self.assertTrue(differs(seen, self.opened, CONTROLS[stop]))
                for name in others:
                    self.assertFalse(differs(seen, self.opened, CONTROLS[name]), name)

        # Space chooses the kind, and after a Tab ticks its example.
        self.page.press(Keys.TAB)
        self.page.press(Keys.SPACE)
        self.assertShows(self.texts["kVerdictWrong"])
        self.page.press(Keys.TAB)
        self.page.press(Keys.SPACE)
        self.assertRight(0)


if __name__ == "__main__":
    browser.exit_unless_tools_present()
    unittest.main()
