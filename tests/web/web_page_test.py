# SPDX-License-Identifier: MIT
"""The web edition's page in headless Chromium, served under a strict
Content-Security-Policy: it is Bulgarian, fits a phone's width, asks for
nothing outside its own origin and breaks no rule of the policy (no eval, no
new Function, nothing inline), works inside an iframe of another origin, as
a school site or Moodle embeds it, and shows one line where JavaScript or
WebAssembly is missing.

usage: web_page_test.py (RELATIONS_WEB_FOLDER names the page folder and
RELATIONS_TEXTS_HEADER exercise/include/exercise/texts.h)"""

import os
import unittest

import browser
from browser import ExercisePage, poll
from exercise_texts import read_texts
from page_server import PageServer

# Every breach of the policy, as the page reports it to itself.
RECORD_BREACHES = ("window.breaches = [];"
                   "addEventListener('securitypolicyviolation', (event) =>"
                   " window.breaches.push(event.violatedDirective + ' ' + event.blockedURI));")

EMBEDDING_PAGE = """<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>A school's page</title></head>
<body><h1>This week's exercise</h1>
<iframe id="exercise" src="{src}" width="467" height="345" title="{title}" style="border: 0"></iframe>
</body></html>"""


def is_bulgarian(text):
    letters = [char for char in text if char.isalpha()]
    return bool(letters) and all("\u0400" <= char <= "\u04ff" for char in letters)


class WebPageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.texts = read_texts(os.environ["RELATIONS_TEXTS_HEADER"])
        cls.server = PageServer(os.environ["RELATIONS_WEB_FOLDER"]).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)

    def test_bulgarian_page_for_a_phone(self):
        with browser.Chromium() as chromium:
            page = ExercisePage(chromium.driver, self.server.url())
            head = page.script(
                "return [document.documentElement.lang, document.title,"
                " document.querySelector('meta[name=viewport]').content,"
                " document.characterSet]")
            self.assertEqual(head[0], "bg")
            self.assertTrue(is_bulgarian(head[1]), head[1])
            self.assertIn("width=device-width", head[2])
            self.assertEqual(head[3], "UTF-8")

    def test_own_origin_only_and_within_the_policy(self):
        with browser.Chromium() as chromium:
            chromium.cdp("Page.addScriptToEvaluateOnNewDocument", source=RECORD_BREACHES)
            page = ExercisePage(chromium.driver, self.server.url())
            page.click("Option1(1)")
            page.click("Check1(1)")
            self.assertTrue(page.text().startswith(self.texts["kVerdictRight"]))
            # The font is asked for only where the machine has no face of its own.
            page.script("return document.fonts.ready.then(() => true)")
            self.assertEqual(page.script("return window.breaches"), [])
            requested = chromium.requests()
            self.assertTrue(requested)
            for url, _ in requested:
                with self.subTest(url):
                    self.assertTrue(url.startswith(self.server.origin + "/"), url)
            errors = [entry["message"] for entry in chromium.driver.get_log("browser")
                      if entry["level"] == "SEVERE" and "favicon.ico" not in entry["message"]]
            self.assertEqual(errors, [])

    def test_inside_an_iframe_of_another_origin(self):
        embedding = EMBEDDING_PAGE.format(src=self.server.url(), title="Видове релации")
        # The school's site, on another port and so another origin, under no policy of ours.
        with PageServer(os.environ["RELATIONS_WEB_FOLDER"], policy=None,
                        extra_files={"/school.html": embedding}) as school, \
                browser.Chromium() as chromium:
            self.assertNotEqual(school.origin, self.server.origin)
            driver = chromium.driver
            driver.get(school.url("school.html"))
            driver.switch_to.frame(driver.find_element("id", "exercise"))
            page = ExercisePage(driver)
            page.click("Option1(2)")
            page.click("Check1(2)")
            self.assertEqual(page.text(), self.texts["kVerdictRight"] + "\n"
                             + self.texts["kDefinitions"][2] + "\n")
            # The whole window shows in a frame of the window's size.
            self.assertEqual(page.script("return [innerWidth, document.documentElement.scrollWidth,"
                                         " document.documentElement.scrollHeight]"),
                             [467, 467, 345])

    def assertOnlyLine(self, driver):
        """The page shows just the line for a browser that cannot run the program."""
        line = poll(lambda: driver.execute_script(
            "const line = document.getElementById('needs');"
            "return line && line.checkVisibility({visibilityProperty: true}) ? line.textContent : ''"),
            bool, 10)
        self.assertIn("JavaScript", line)
        self.assertIn("WebAssembly", line)
        self.assertTrue(is_bulgarian(line.replace("JavaScript", "").replace("WebAssembly", "")))
        self.assertEqual(driver.find_element("tag name", "body").text.strip(), line)

    def test_line_without_javascript(self):
        prefs = {"profile.managed_default_content_settings.javascript": 2}
        with browser.Chromium(prefs=prefs) as chromium:
            chromium.driver.get(self.server.url())
            self.assertOnlyLine(chromium.driver)

    def test_line_without_webassembly(self):
        with browser.Chromium() as chromium:
            # The page meets a browser whose JavaScript has no WebAssembly.
            chromium.cdp("Page.addScriptToEvaluateOnNewDocument",
                         source="delete globalThis.WebAssembly;")
            chromium.driver.get(self.server.url())
            self.assertOnlyLine(chromium.driver)


if __name__ == "__main__":
    browser.exit_unless_tools_present()
    unittest.main()
