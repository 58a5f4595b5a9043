# SPDX-License-Identifier: MIT
"""scripts/screenshot-web, which makes the README's pictures of the web
edition: run on this build's page folder, it writes a picture of the
desktop window's size and one of a phone's, each showing the window's back
colours where the page has them.

usage: web_screenshot_test.py (RELATIONS_WEB_FOLDER names the page folder
and RELATIONS_SCREENSHOT_SCRIPT the script)"""

import os
import subprocess
import tempfile
import unittest

from harness import browser

WINDOW = (192, 192, 255)
TITLE = (255, 192, 128)
KIND = (255, 224, 192)
EXAMPLE = (192, 255, 192)
RED = (255, 0, 0)
WHITE = (255, 255, 255)

PICTURES = {
    "web-wide.png": ((467, 345), [
        ("window, top left", (2, 2), WINDOW),
        ("title", (67, 12), TITLE),
        ("first kind, right end", (172, 60), KIND),
        ("top example, right end", (444, 60), EXAMPLE),
        ("Изчисти", (150, 165), RED),
        ("text box, below the answer", (300, 308), WHITE),
    ]),
    "web-phone.png": ((320, 640), [
        ("window, top left", (2, 2), WINDOW),
        ("title", (20, 20), TITLE),
        ("first kind, right end", (150, 53), KIND),
        ("top example, right end", (308, 53), EXAMPLE),
        ("Изчисти", (20, 153), RED),
        ("text box, below the answer", (160, 500), WHITE),
        ("window, below the text box", (160, 620), WINDOW),
    ]),
}


class WebScreenshotTest(unittest.TestCase):
    def test_pictures(self):
        from PIL import Image

        with tempfile.TemporaryDirectory() as out:
            subprocess.run([os.environ["RELATIONS_SCREENSHOT_SCRIPT"],
                            os.environ["RELATIONS_WEB_FOLDER"], out], check=True)
            self.assertEqual(sorted(os.listdir(out)), sorted(PICTURES))
            for name, (size, samples) in PICTURES.items():
                with Image.open(os.path.join(out, name)) as picture:
                    picture = picture.convert("RGB")
                    self.assertEqual(picture.size, size, name)
                    for where, point, colour in samples:
                        with self.subTest(f"{name}: {where}"):
                            self.assertEqual(picture.getpixel(point), colour)


if __name__ == "__main__":
    browser.exit_unless_tools_present()
    unittest.main()
