# SPDX-License-Identifier: MIT
"""axe-core, the accessibility engine from npm (pinned by web/node/
package-lock.json), finds nothing to report on the page in this run's
engine: with every rule it runs by default, best practices included, on the
page as it opens, after a verdict, and on a phone's width.

usage: with_xvfb web_axe_test.py
(RELATIONS_WEB_ENGINE names the engine, RELATIONS_WEB_FOLDER the page folder
and RELATIONS_AXE the file axe.min.js)"""

import os
import unittest

from harness import browser
from harness.browser import ExercisePage
from page_test_case import PageTestCase


class WebAxeTest(PageTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        with open(os.environ["RELATIONS_AXE"], encoding="utf-8") as file:
            cls.axe = file.read()

    def violations(self, page):
        page.script(self.axe)
        found = page.script("return axe.run(document).then((result) => result.violations.map("
                            "(violation) => [violation.id, violation.help,"
                            " violation.nodes.map((node) => node.target.join(' '))]))")
        return found

    def test_as_it_opens_and_after_a_verdict(self):
        page = ExercisePage(self.browser, self.server.url())
        self.assertEqual(self.violations(page), [])
        page.click("Option1(0)")
        page.click("Check1(0)")
        self.assertEqual(self.violations(page), [])

    def test_on_a_phone(self):
        with self.browser.narrow():
            page = ExercisePage(self.browser, self.server.url())
            self.assertEqual(self.violations(page), [])


if __name__ == "__main__":
    browser.exit_unless_tools_present()
    unittest.main()
