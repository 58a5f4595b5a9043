# SPDX-License-Identifier: MIT
"""scripts/screenshot-web, which makes the README's pictures of the web
edition: run on this build's page folder, it writes a picture of the
desktop window's size and one of a phone's, each showing the window's back
colours where the page has them.

usage: web_screenshot_test.py (RELATIONS_WEB_FOLDER names the page folder,
RELATIONS_SCREENSHOT_SCRIPT the script and RELATIONS_EXERCISE_DATA the
exercise's data)"""

import os
import subprocess
import tempfile
import unittest

from harness import browser, exercise_data
from harness.exercise_data import rgb

DATA = exercise_data.load()
PHONE = (320, 640)
# Around and between the controls on a phone (web/window.css).
PHONE_SPACING = 8
# The text box's share of a phone's height (web/window.css).
PHONE_TEXT_BOX = 0.6


def wide_places():
    return {control.object_name: DATA.css_pixels(control.rect)
            for control in DATA.controls if control.shown}


def phone_places(width, height):
    """Where the controls stand on a phone: the rows of the desktop, top to
    bottom, each as high as its highest control there, the text box as high
    as its share of the screen; in a row the columns share the width, and a
    control alone in its row takes all of it."""
    rows = {}
    for name, place in wide_places().items():
        rows.setdefault(place[1], []).append((place[0], name, place[3]))
    places, top = {}, PHONE_SPACING
    columns = max(len(row) for row in rows.values())
    column_width = (width - 2 * PHONE_SPACING - (columns - 1) * PHONE_SPACING) / columns
    for _, row in sorted(rows.items()):
        row_height = max(round(PHONE_TEXT_BOX * height) if DATA.control(name).kind == "TextBox"
                         else high for _, name, high in row)
        for column, (_, name, _) in enumerate(sorted(row)):
            wide = width - 2 * PHONE_SPACING if len(row) == 1 else column_width
            left = PHONE_SPACING + column * (column_width + PHONE_SPACING)
            places[name] = (left, top, wide, row_height)
        top += row_height + PHONE_SPACING
    return places


def samples(places, window_height):
    """Points of a picture and the colour each shows: the window's corner,
    the title near its left end, the top kind and the top example near their
    right ends, "Изчисти" left of its caption, the text box near its foot,
    below the answer, and where there is room, the window below the box."""
    def middle(name):
        left, top, wide, high = places[name]
        return top + high // 2

    def right_end(name):
        left, _, wide, _ = places[name]
        return int(left + wide) - 5, middle(name)

    kinds = DATA.controls_of("OptionButton")
    examples = DATA.controls_of("CheckBox")
    top_example = min(examples, key=lambda control: control.rect.top).object_name
    text_left, text_top, text_wide, text_high = places["Text1(0)"]
    found = [
        ("window, top left", (2, 2), rgb(DATA.window.back_colour)),
        ("title", (int(places["Label1(0)"][0]) + 3, middle("Label1(0)")),
         rgb(DATA.control("Label1(0)").back_colour)),
        ("first kind, right end", right_end(kinds[0].object_name), rgb(kinds[0].back_colour)),
        ("top example, right end", right_end(top_example),
         rgb(DATA.control(top_example).back_colour)),
        ("Изчисти", (int(places["Command1"][0]) + 14, middle("Command1")),
         rgb(DATA.control("Command1").back_colour)),
        ("text box, below the answer",
         (int(text_left + text_wide * 2 / 3), text_top + text_high - 5), (255, 255, 255)),
    ]
    below = text_top + text_high + PHONE_SPACING
    if below < window_height - 4:
        found.append(("window, below the text box",
                      (int(text_left + text_wide / 2), (below + window_height) // 2),
                      rgb(DATA.window.back_colour)))
    return found


def pictures():
    """Each picture's size and its samples."""
    wide = DATA.css_pixels(DATA.window.client_area)[2:]
    return {
        "web-wide.png": (wide, samples(wide_places(), wide[1])),
        "web-phone.png": (PHONE, samples(phone_places(*PHONE), PHONE[1])),
    }


class WebScreenshotTest(unittest.TestCase):
    def test_pictures(self):
        from PIL import Image

        with tempfile.TemporaryDirectory() as out:
            subprocess.run([os.environ["RELATIONS_SCREENSHOT_SCRIPT"],
                            os.environ["RELATIONS_WEB_FOLDER"], out], check=True)
            expected = pictures()
            self.assertEqual(sorted(os.listdir(out)), sorted(expected))
            for name, (size, points) in expected.items():
                with Image.open(os.path.join(out, name)) as picture:
                    picture = picture.convert("RGB")
                    self.assertEqual(picture.size, size, name)
                    for where, point, colour in points:
                        with self.subTest(f"{name}: {where}"):
                            self.assertEqual(picture.getpixel(point), colour)


if __name__ == "__main__":
    browser.exit_unless_tools_present()
    unittest.main()
