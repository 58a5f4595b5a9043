# SPDX-License-Identifier: MIT
"""What most web tests stand on: the exercise's texts, the page folder served
on 127.0.0.1, and one headless Chromium, for the whole class."""

import os
import unittest

import browser
from exercise_texts import read_texts
from page_server import PageServer


class PageTestCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.texts = read_texts(os.environ["RELATIONS_TEXTS_HEADER"])
        cls.server = PageServer(os.environ["RELATIONS_WEB_FOLDER"]).__enter__()
        cls.chromium = browser.Chromium().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.chromium.__exit__(None, None, None)
        cls.server.__exit__(None, None, None)
