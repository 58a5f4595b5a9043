# SPDX-License-Identifier: MIT
"""The web edition's page in a real browser: it loads from its own origin
alone, shows the window within a bound, is Bulgarian, shows a progress bar
while the program loads, and one line where JavaScript or WebAssembly is
missing.

usage: web_page_test.py (RELATIONS_WEB_FOLDER names the page folder)"""

import os
import time
import unittest
from urllib.parse import urlsplit

import browser
from browser import poll
from page_server import PageServer
from web_window_test import LOAD_TIMEOUT, window_shown

PROGRAM_FILES = ["/index.html", "/relations-exercise.js", "/relations-exercise.wasm"]
# Generous: it only tells a page that never shows the window from a slow one.
SHOWN_WITHIN = 30


def is_bulgarian(text):
    letters = [char for char in text if char.isalpha()]
    return bool(letters) and all("\u0400" <= char <= "\u04ff" for char in letters)


class WebPageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = PageServer(os.environ["RELATIONS_WEB_FOLDER"]).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)

    def open(self, chromium):
        started = time.monotonic()
        page = browser.ExercisePage(chromium.driver, self.server.url())
        shown = page.wait_for_window(window_shown, LOAD_TIMEOUT)
        return window_shown(shown), time.monotonic() - started

    def text_of(self, driver, element_id):
        return driver.execute_script(f"return document.getElementById('{element_id}').textContent")

    def test_loads_from_its_own_origin_only_and_shows_the_window(self):
        with browser.Chromium() as chromium:
            del self.server.asked[:]
            shown, seconds = self.open(chromium)
            self.assertTrue(shown, "the window did not appear")
            self.assertLess(seconds, SHOWN_WITHIN)
            urls = chromium.requested_urls(self.server.origin)
            self.assertTrue(urls)
            for url in urls:
                with self.subTest(url):
                    parts = urlsplit(url)
                    self.assertEqual(f"{parts.scheme}://{parts.netloc}", self.server.origin)
            # Each file once, and nothing that the folder lacks.
            self.assertEqual(sorted(self.server.asked), PROGRAM_FILES)

    def test_page_is_bulgarian(self):
        with browser.Chromium() as chromium:
            self.open(chromium)
            driver = chromium.driver
            self.assertEqual(driver.execute_script("return document.documentElement.lang"), "bg")
            self.assertTrue(is_bulgarian(driver.title), driver.title)
            # Loaded, the page shows the window and nothing else.
            shown = driver.execute_script("return document.body.innerText").strip()
            self.assertEqual(shown, "")

    def test_progress_bar_while_loading(self):
        with browser.Chromium() as chromium:
            driver = chromium.driver
            # Slow enough that the bar is seen to move: some seconds for the .wasm.
            driver.set_network_conditions(latency=0, download_throughput=3_000_000,
                                          upload_throughput=3_000_000)
            driver.get(self.server.url())

            def progress():
                return driver.execute_script(
                    "const bar = document.getElementById('progress');"
                    "return bar.checkVisibility() && bar.position;")

            first = poll(progress, lambda value: value and 0 < value < 0.5, LOAD_TIMEOUT)
            later = poll(progress, lambda value: value and value > first, LOAD_TIMEOUT)
            self.assertTrue(0 < first < later <= 1, (first, later))
            label = self.text_of(driver, "status").strip()
            self.assertTrue(is_bulgarian(label), label)

    def assertOnlyLine(self, driver, line_id):
        """The page shows just the line for a browser that cannot run the
        program, and asks for no part of the program."""
        line = self.text_of(driver, line_id).strip()
        self.assertIn("JavaScript", line)
        self.assertIn("WebAssembly", line)
        self.assertEqual(driver.find_element("tag name", "body").text.strip(), line)
        self.assertNotIn("/relations-exercise.wasm", self.server.asked)

    def test_line_without_javascript(self):
        prefs = {"profile.managed_default_content_settings.javascript": 2}
        with browser.Chromium(prefs=prefs) as chromium:
            del self.server.asked[:]
            chromium.driver.get(self.server.url())
            self.assertOnlyLine(chromium.driver, "unsupported")

    def test_line_without_webassembly(self):
        with browser.Chromium() as chromium:
            # The page meets a browser whose JavaScript has no WebAssembly.
            chromium.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                            {"source": "delete globalThis.WebAssembly;"})
            del self.server.asked[:]
            chromium.driver.get(self.server.url())
            self.assertOnlyLine(chromium.driver, "unsupported")


if __name__ == "__main__":
    browser.exit_unless_tools_present()
    unittest.main()
