# SPDX-License-Identifier: MIT
"""What most web tests stand on: the exercise's data, the page folder served
on 127.0.0.1, and one browser of this run's engine, for the whole class."""

import os
import unittest

from harness import browser, exercise_data
from harness.page_server import PageServer


class PageTestCase(unittest.TestCase):
    # What the class's browser is started with (see browser.Browser).
    browser_options = {}

    @classmethod
    def served(cls):
        """What the class serves while it runs, as a context manager: by
        default the page folder."""
        return PageServer(os.environ["RELATIONS_WEB_FOLDER"])

    @classmethod
    def before_browser(cls):
        """What must be ready once the page is served, before the browser starts."""

    @classmethod
    def setUpClass(cls):
        cls.data = exercise_data.load()
        cls.server = cls.served().__enter__()
        try:
            cls.before_browser()
            cls.browser = browser.start(**cls.browser_options)
        except BaseException:
            cls.server.__exit__(None, None, None)
            raise

    @classmethod
    def tearDownClass(cls):
        try:
            cls.browser.close()
        finally:
            cls.server.__exit__(None, None, None)
