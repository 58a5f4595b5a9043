#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A test run under its own X server (with_xvfb) within its time limit
(harness.time_limit) gives back its command's status; one that meets the
limit fails, naming the window it left open and what still ran, and nothing
of it is left running."""

import os
import shutil
import subprocess
import sys
import unittest
import uuid

WITH_XVFB = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "with_xvfb")


def with_xvfb(script, limit):
    environment = dict(os.environ, RELATIONS_TIME_LIMIT=str(limit))
    return subprocess.run([WITH_XVFB, "sh", "-c", script], capture_output=True, text=True,
                          env=environment, timeout=120, check=False)


def running(text):
    """The processes of the machine whose command line holds text."""
    listed = subprocess.run(["ps", "-e", "-o", "args="], capture_output=True, text=True,
                            check=False).stdout
    return [line for line in listed.splitlines() if text in line and "ps -e" not in line]


class TimeLimitTest(unittest.TestCase):
    def test_within_the_limit_the_status_is_the_commands(self):
        for status in (0, 3, 77):
            with self.subTest(status=status):
                self.assertEqual(with_xvfb(f"exit {status}", 60).returncode, status)

    def test_past_the_limit_it_names_what_the_test_waited_on(self):
        # A message box that nobody answers, and a program that waits on it.
        title = f"Nobody answers this {uuid.uuid4().hex}"
        result = with_xvfb(f"xmessage -title '{title}' 'a message box' 2>/dev/null & wait", 3)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("after 3 s the test had not ended", result.stderr)
        self.assertIn(f'windows open on its display: "{title}"', result.stderr)
        self.assertRegex(result.stderr, rf"process \d+: xmessage -title {title}")
        self.assertEqual(running(title), [], "the message box is still running")


if __name__ == "__main__":
    missing = [tool for tool in ("Xvfb", "xmessage", "xdotool") if not shutil.which(tool)]
    if missing:
        print("skipped: missing " + ", ".join(missing) + "; the Debian packages xvfb, x11-utils"
              " and xdotool have them")
        sys.exit(77)
    unittest.main()
