# SPDX-License-Identifier: MIT
"""The web edition's window as the pupil sees it and works it, in this run's
engine: at the desktop's width every control has the desktop's place and
size, the back colours are the desktop's on the screen, every mark's edge
stands out from its strip, checked or not, and the font is 12 pt Times New
Roman or its metric twin; on phones 320 and 360 px wide the controls reflow
with nothing to scroll sideways and nothing overlapping, all at full text
size; and the keyboard, as real X key events: the Tab order, Space, Up and
Down on the kinds, and Tab out of the page after "Изчисти".

usage: with_xvfb web_window_test.py
(RELATIONS_WEB_ENGINE names the engine, RELATIONS_WEB_FOLDER the page folder
and RELATIONS_EXERCISE_DATA the exercise's data)"""

import itertools
import unittest

from harness import browser, exercise_data
from harness.browser import ExercisePage, poll
from harness.exercise_data import rgb
from page_test_case import PageTestCase

DATA = exercise_data.load()
TAB_ORDER = list(DATA.tab_order)
# Places in CSS pixels from the window's top left corner, as the desktop has them.
PLACES = {control.object_name: DATA.css_pixels(control.rect)
          for control in DATA.controls if control.shown}
KINDS = [control.object_name for control in DATA.controls_of("OptionButton")]
EXAMPLES = [control.object_name for control in DATA.controls_of("CheckBox")]
MARKS = KINDS + EXAMPLES
TITLE = "Label1(0)"
CLEAR = "Command1"


def back_colour(name):
    return rgb(DATA.control(name).back_colour)


def back_colours():
    """Points clear of any caption, mark or frame, and the colour each shows."""
    window = rgb(DATA.window.back_colour)
    _, _, width, height = DATA.css_pixels(DATA.window.client_area)
    title_left, title_top, title_width, title_height = PLACES[TITLE]
    clear_left, clear_top, clear_width, clear_height = PLACES[CLEAR]
    clear_middle = clear_top + clear_height // 2
    return [
        ("window, top left", (2, 2), window),
        ("window, between title and kinds",
         (width // 2, (title_top + title_height + PLACES[KINDS[0]][1]) // 2), window),
        ("window, bottom right", (width - 3, height - 3), window),
        ("title, left end", (title_left + 3, title_top + title_height // 2), back_colour(TITLE)),
        ("title, right end", (title_left + title_width - 4, title_top + title_height // 2),
         back_colour(TITLE)),
        *((f"{name}, right end", (left + wide - 5, top + high // 2), back_colour(name))
          for name in MARKS for left, top, wide, high in [PLACES[name]]),
        ("Изчисти, left of its caption", (clear_left + 14, clear_middle), back_colour(CLEAR)),
        ("Изчисти, right of its caption", (clear_left + clear_width - 15, clear_middle),
         back_colour(CLEAR)),
        ("Изчисти, near the top", (clear_left + clear_width // 2, clear_top + 5),
         back_colour(CLEAR)),
        ("Изчисти, near the bottom",
         (clear_left + clear_width // 2, clear_top + clear_height - 5), back_colour(CLEAR)),
    ]


# The least contrast of a mark's edge with its strip (WCAG 2's 1.4.11).
MARK_CONTRAST = 3.0
# The widths of the phones, held upright.
PHONES = [(320, 640), (360, 740)]
# The window's point size at 96 dpi; the face itself, or one made to its metrics.
FONT_SIZE = f"{DATA.window.font_point_size * 96 // 72}px"


def luminance(colour):
    """The relative luminance of an sRGB colour (WCAG 2)."""
    def linear(channel):
        channel /= 255
        return channel / 12.92 if channel <= 0.04045 else ((channel + 0.055) / 1.055) ** 2.4
    red, green, blue = (linear(channel) for channel in colour)
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue


def contrast(first, second):
    lighter, darker = sorted((luminance(first), luminance(second)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def edge_contrast(picture, box, strip):
    """How well a mark's edge stands out from its strip on the screen: on
    each side of the mark's box, the pixel of the edge that stands out most
    on the line through the middle, from just outside the box to a few
    pixels inside it; the weakest of the four sides."""
    left, top, width, height = box
    middle = (left + width / 2, top + height / 2)
    sides = []
    for axis, sign in ((0, -1), (0, 1), (1, -1), (1, 1)):
        half = (width, height)[axis] / 2
        strongest = 0
        for depth in range(-2, 4):
            point = list(middle)
            point[axis] += sign * (half - depth)
            strongest = max(strongest, contrast(picture.getpixel(tuple(map(int, point))), strip))
        sides.append(strongest)
    return min(sides)


class WindowTestCase(PageTestCase):
    def open(self):
        return ExercisePage(self.browser, self.server.url())


class DesktopWidthTest(WindowTestCase):
    def setUp(self):
        self.page = self.open()

    def test_places_and_sizes(self):
        for name, place in PLACES.items():
            with self.subTest(name):
                self.assertEqual(tuple(self.page.rect(name)), place)

    def test_back_colours(self):
        picture = self.page.screenshot()
        for where, point, colour in back_colours():
            with self.subTest(where):
                self.assertEqual(picture.getpixel(point), colour)

    def test_marks_stand_out_from_their_strips(self):
        for state in ("unchecked", "checked"):
            if state == "checked":
                self.page.click("Option1(1)")
                for name in EXAMPLES:
                    self.page.click(name)
            picture = self.page.screenshot()
            for name in MARKS:
                with self.subTest(f"{name}, {state}"):
                    if state == "checked" and name in KINDS:
                        self.assertEqual(self.page.checked(name), name == "Option1(1)")
                    left, top, width, height = self.page.rect(name)
                    strip = picture.getpixel((int(left + width - 5), int(top + height / 2)))
                    self.assertEqual(strip, back_colour(name))
                    ratio = edge_contrast(picture, self.page.rect(name, "input"), strip)
                    self.assertGreaterEqual(ratio, MARK_CONTRAST)

    def test_font(self):
        faces = self.page.script(
            "return document.fonts.ready.then(() => [...document.fonts]"
            ".filter((face) => face.status === 'loaded')"
            ".map((face) => face.family.replace(/^\"(.*)\"$/, '$1')))")
        for name in PLACES:
            with self.subTest(name):
                style = self.page.script(
                    "const s = getComputedStyle(document.getElementById(arguments[0]));"
                    "return [s.fontSize, s.fontFamily, s.fontWeight];", name)
                self.assertEqual(style[0], FONT_SIZE)
                # The first family, as the engine writes it: quoted or, as
                # WebKitGTK 2.54 (Debian 13) writes a name of several words, not.
                self.assertEqual(style[1].split(",")[0].strip().strip('"'),
                                 DATA.window.font_family, style[1])
                self.assertEqual(style[2], "400")
        # The face declared for it was found, on the machine or in the folder.
        self.assertIn(DATA.window.font_family, faces)

    def test_page_controls(self):
        """Real controls, as a screen reader and the keyboard know them."""
        roles = self.page.script(
            "return [...document.querySelectorAll('#MainForm > *')].map((element) => {"
            "  const control = element.querySelector('input') || element;"
            "  return [element.id, control.tagName, control.type || '', control.name || '',"
            "          control.getAttribute('aria-label') || control.labels?.[0]?.textContent"
            "          || control.textContent]; })")
        data = self.data
        expected = [
            ["Label1(0)", "H1", "", "", data.texts.title],
            ["Text1(0)", "TEXTAREA", "textarea", "", data.texts.text_box_name],
            *[[f"{box}({i})", "INPUT", kind, box, caption]
              for i in range(len(data.kinds))
              for box, kind, caption in (("Option1", "radio", data.kinds[i].name),
                                         ("Check1", "checkbox", data.kinds[i].example))],
            ["Command1", "BUTTON", "button", "", data.texts.clear_caption],
            # The live region, which holds a no-break space until a verdict.
            ["", "DIV", "", "", "\u00a0"],
        ]
        self.assertEqual(roles, expected)
        self.assertTrue(self.page.script("return document.getElementById('Text1(0)').readOnly"))
        self.assertEqual(self.page.script(
            "return document.querySelector('[role=status]').closest('#MainForm').id"), "MainForm")


class PhoneTest(WindowTestCase):
    def on_each_phone(self, check):
        """check(page, width) on a newly opened page on each phone."""
        for width, height in PHONES:
            with self.subTest(f"{width} px wide"), self.browser.narrow(width, height):
                check(self.open(), width)

    def test_nothing_scrolls_sideways(self):
        def check(page, width):
            widths = page.script("return [innerWidth, document.documentElement.scrollWidth,"
                                 " document.body.scrollWidth]")
            self.assertEqual(widths, [width] * 3)

        self.on_each_phone(check)

    def test_controls_fit_without_overlap_at_full_size(self):
        def check(page, width):
            rects = {name: page.rect(name) for name in PLACES}
            for name, (left, top, wide, high) in rects.items():
                with self.subTest(name):
                    self.assertGreaterEqual(left, 0)
                    self.assertLessEqual(left + wide, width)
                    self.assertGreaterEqual(high, 24)
                    self.assertEqual(page.script(
                        "return getComputedStyle(document.getElementById(arguments[0])).fontSize",
                        name), FONT_SIZE)
                    # The caption is not cut off: nothing of it runs past the control.
                    self.assertLessEqual(page.script(
                        "const element = document.getElementById(arguments[0]);"
                        "return element.scrollWidth - element.clientWidth", name), 0)
            for (first, a), (second, b) in itertools.combinations(rects.items(), 2):
                with self.subTest(f"{first} and {second}"):
                    apart = (a[0] + a[2] <= b[0] or b[0] + b[2] <= a[0]
                             or a[1] + a[3] <= b[1] or b[1] + b[3] <= a[1])
                    self.assertTrue(apart, (a, b))

        self.on_each_phone(check)

    def test_kinds_and_examples_keep_their_columns(self):
        # Kinds on the left, examples on the right in reverse index order,
        # as on the desktop, so the right pairs still cross.
        def check(page, width):
            rects = {name: page.rect(name) for name in PLACES}
            for kind, example in zip(KINDS, EXAMPLES):
                with self.subTest(kind):
                    # The example that stands beside the kind on the desktop.
                    beside = next(other for other in EXAMPLES
                                  if PLACES[other][1] == PLACES[kind][1])
                    self.assertLess(rects[kind][0], rects[example][0])
                    self.assertEqual(rects[kind][1], rects[beside][1])

        self.on_each_phone(check)


class KeyboardTest(WindowTestCase):
    """Keys as the X server delivers them, to a window that has the keyboard."""

    def setUp(self):
        self.page = self.open()
        self.browser.focus_window()

    def test_tab_order_every_kind_included_and_out_of_the_page(self):
        # Whether the page left the latest key to the browser.
        self.page.script("addEventListener('keydown', (event) => {"
                         " window.keyLeftToBrowser = !event.defaultPrevented; })")
        # Once a kind is chosen, a browser's own Tab would skip the others.
        # A click on the title, which takes no focus, puts the start of
        # the page's Tab order there.
        self.page.click("Option1(1)")
        self.page.click("Label1(0)")
        visited = []
        for _ in TAB_ORDER:
            self.page.press("Tab")
            visited.append(self.page.focused())
        self.assertEqual(visited, TAB_ORDER)
        # Tab after "Изчисти" is the browser's, which takes the focus out of
        # the window, or round to its start where the browser has nothing of
        # its own to take it (WebKitGTK's MiniBrowser).
        self.page.press("Tab")
        self.assertTrue(self.page.script("return window.keyLeftToBrowser"))
        self.assertIn(self.page.focused(), (None, TAB_ORDER[0]))

        # The pupil clicks back into the page.
        self.browser.focus_window()
        self.page.focus("Command1")
        visited = [self.page.focused()]
        for _ in TAB_ORDER[1:]:
            self.page.press("shift+Tab")
            visited.append(self.page.focused())
        self.assertEqual(visited, TAB_ORDER[::-1])
        self.page.press("shift+Tab")
        self.assertTrue(self.page.script("return window.keyLeftToBrowser"))

    def test_shift_tab_reaches_every_kind(self):
        # With a kind chosen, the browser's own Shift+Tab would skip the
        # kinds that are not, from an example to the chosen kind and from
        # the first example past the first kind.
        self.page.click("Option1(1)")
        for start, reached in (("Check1(1)", "Option1(1)"), ("Option1(2)", "Check1(1)"),
                               ("Check1(2)", "Option1(2)"), ("Check1(0)", "Option1(0)")):
            with self.subTest(f"from {start}"):
                self.page.focus(start)
                self.page.press("shift+Tab")
                self.assertEqual(self.page.focused(), reached)

    def test_space_toggles_an_example_and_chooses_a_kind(self):
        self.page.press("Tab", "Tab", "space")
        self.assertTrue(self.page.checked("Option1(0)"))
        self.assertEqual(self.page.text(), self.data.texts.verdict_wrong)
        self.page.press("Tab", "space")
        self.assertTrue(self.page.checked("Check1(0)"))
        self.assertTrue(self.page.text().startswith(self.data.texts.verdict_right))
        self.page.press("space")
        self.assertFalse(self.page.checked("Check1(0)"))
        self.assertEqual(self.page.text(), self.data.texts.verdict_wrong)

    def states(self):
        return [self.page.checked(name) for name in KINDS]

    def test_up_and_down_on_the_kinds(self):
        # The kinds stand in one column in index order; with example 1
        # ticked, kind 1 alone is right.
        self.page.click(EXAMPLES[1])
        self.page.click(KINDS[0])
        bottom = len(KINDS) - 1

        def step(key, kind):
            """The key, the kind that has the focus after it and is chosen,
            and the text."""
            text = self.data.right_verdict(1, "\n") if kind == 1 else self.data.texts.verdict_wrong
            return key, kind, text

        steps = [step("Up", 0)]  # the top has no kind above
        steps += [step("Down", kind) for kind in range(1, bottom + 1)]
        steps += [step("Down", bottom),  # nor the bottom one below
                  step("Left", bottom), step("Right", bottom),  # nothing beside a kind
                  step("Up", bottom - 1)]
        for key, kind, text in steps:
            self.page.press(key)
            with self.subTest(f"{key} to {KINDS[kind]}"):
                self.assertEqual(self.page.focused(), KINDS[kind])
                self.assertEqual(self.states(), [i == kind for i in range(len(KINDS))])
                self.assertEqual(poll(self.page.text, lambda shown: shown == text, 5), text)
        # From a kind that is not chosen, the arrows only move the focus.
        self.page.click(CLEAR)
        self.page.focus(KINDS[0])
        self.page.press("Down")
        self.assertEqual(self.page.focused(), KINDS[1])
        self.assertEqual(self.states(), [False] * len(KINDS))
        self.assertEqual(self.page.text(), "")


if __name__ == "__main__":
    browser.exit_unless_tools_present()
    unittest.main()
