# SPDX-License-Identifier: MIT
"""The web edition's page in this run's engine, served under a strict
Content-Security-Policy: it is Bulgarian, fits a phone's width, asks for
nothing outside its own origin and breaks no rule of the policy (no eval, no
new Function, nothing inline), tells the console nothing as it loads, served
or opened from a file, works inside an iframe of another origin, as a
school site or Moodle embeds it, and shows one line where JavaScript or
WebAssembly is missing.

usage: with_xvfb web_page_test.py
(RELATIONS_WEB_ENGINE names the engine, RELATIONS_WEB_FOLDER the page folder
and RELATIONS_EXERCISE_DATA the exercise's data)"""

import os
import unittest

from harness import browser
from harness.browser import ExercisePage, poll
from harness.listened_page import ListenedPage
from harness.page_server import PageServer
from page_test_case import PageTestCase

FOLDER = os.environ["RELATIONS_WEB_FOLDER"]
# How long a page that has shown its window is watched for a late message.
SETTLE = 2
WORKER_TIMEOUT = 20

EMBEDDING_PAGE = """<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>A school's page</title></head>
<body><h1>This week's exercise</h1>
<iframe id="exercise" src="{src}" width="{width}" height="{height}" title="{title}" style="border: 0"></iframe>
</body></html>"""

ACTIVE_WORKER = ("return navigator.serviceWorker.getRegistration()"
                 ".then((registration) => !!(registration && registration.active), () => false)")


def is_bulgarian(text):
    letters = [char for char in text if char.isalpha()]
    return bool(letters) and all("\u0400" <= char <= "\u04ff" for char in letters)


class WebPageTest(PageTestCase):
    def test_bulgarian_page_for_a_phone(self):
        page = ExercisePage(self.browser, self.server.url())
        head = page.script(
            "return [document.documentElement.lang, document.title,"
            " document.querySelector('meta[name=viewport]').content,"
            " document.characterSet]")
        self.assertEqual(head[0], "bg")
        self.assertTrue(is_bulgarian(head[1]), head[1])
        self.assertIn("width=device-width", head[2])
        self.assertEqual(head[3], "UTF-8")

    def test_own_origin_only_and_within_the_policy(self):
        with ListenedPage(FOLDER) as listened, PageServer(listened.folder) as server:
            page = ExercisePage(self.browser, server.url())
            page.click("Option1(1)")
            page.click("Check1(1)")
            self.assertTrue(page.text().startswith(self.data.texts.verdict_right))
            # The font is asked for only where the machine has no face of its own.
            page.script("return document.fonts.ready.then(() => true)")
            self.assertEqual(page.script("return window.heard"), [])
            requested = page.script(
                "return performance.getEntriesByType('navigation')"
                ".concat(performance.getEntriesByType('resource')).map((entry) => entry.name)")
            self.assertTrue(requested)
            for url in requested:
                with self.subTest(url):
                    self.assertTrue(url.startswith(server.origin + "/"), url)
            self.assertTrue(all(path.startswith("/") for path in server.asked), server.asked)

    def test_nothing_on_the_console_as_it_loads(self):
        """Served, the page links its manifest and registers its worker;
        opened from a file, neither: in no case has the console a word."""
        with ListenedPage(FOLDER) as listened, PageServer(listened.folder) as server:
            for where, url in (("served", server.url()), ("from a file", listened.file_url())):
                with self.subTest(where):
                    self.browser.console()
                    page = ExercisePage(self.browser, url)
                    served = where == "served"
                    if served:
                        self.assertTrue(poll(lambda: page.script(ACTIVE_WORKER), bool,
                                             WORKER_TIMEOUT), "no worker")
                    self.assertEqual(page.script(
                        "return !!document.querySelector('link[rel=manifest]')"), served)
                    page.script("return new Promise((later) => setTimeout(later, arguments[0]))",
                                SETTLE * 1000)
                    self.assertEqual(page.script("return window.heard"), [])
                    self.assertEqual(self.browser.console(), [])

    def test_inside_an_iframe_of_another_origin(self):
        _, _, width, height = self.data.css_pixels(self.data.window.client_area)
        embedding = EMBEDDING_PAGE.format(src=self.server.url(), title="Видове релации",
                                          width=width, height=height)
        # The school's site, on another port and so another origin, under no policy of ours.
        with PageServer(FOLDER, policy=None, extra_files={"/school.html": embedding}) as school:
            self.assertNotEqual(school.origin, self.server.origin)
            self.browser.open(school.url("school.html"))
            self.browser.enter_frame("exercise")
            page = ExercisePage(self.browser)
            page.click("Option1(2)")
            page.click("Check1(2)")
            self.assertEqual(page.text(), self.data.right_verdict(2, "\n"))
            # The whole window shows in a frame of the window's size.
            self.assertEqual(page.script("return [innerWidth, document.documentElement.scrollWidth,"
                                         " document.documentElement.scrollHeight]"),
                             [width, width, height])

    def assertOnlyLine(self, chosen):
        """The page shows just the line for a browser that cannot run the program."""
        line = poll(lambda: chosen.script(
            "const line = document.getElementById('needs');"
            "return line && getComputedStyle(line).visibility === 'visible' ? line.textContent : ''"),
            bool, 10)
        self.assertIn("JavaScript", line)
        self.assertIn("WebAssembly", line)
        self.assertTrue(is_bulgarian(line.replace("JavaScript", "").replace("WebAssembly", "")))
        self.assertEqual(chosen.script("return document.body.innerText").strip(), line)

    def test_line_without_javascript(self):
        without = browser.start(javascript=False)
        try:
            without.open(self.server.url())
            self.assertOnlyLine(without)
        finally:
            without.close()

    def test_line_without_webassembly(self):
        # The page meets a browser whose JavaScript has no WebAssembly.
        with ListenedPage(FOLDER, "delete globalThis.WebAssembly;") as listened, \
                PageServer(listened.folder) as server:
            self.browser.open(server.url())
            self.assertOnlyLine(self.browser)


if __name__ == "__main__":
    browser.exit_unless_tools_present()
    unittest.main()
