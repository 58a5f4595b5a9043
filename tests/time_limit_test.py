#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A test run under its own X server (with_xvfb) within its time limit
(time_limit.py) gives back its command's status; one that meets the limit
fails, naming the window it left open and what still ran, and nothing of it
is left running."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TESTS = os.path.dirname(os.path.abspath(__file__))
WITH_XVFB = os.path.join(TESTS, "with_xvfb")


def alive(pid):
    """Whether PID runs: it is there and no zombie."""
    state = subprocess.run(["ps", "-o", "stat=", "-p", str(pid)], capture_output=True, text=True,
                           check=False).stdout.strip()
    return bool(state) and not state.startswith("Z")


def with_xvfb(script, limit):
    environment = dict(os.environ, RELATIONS_TIME_LIMIT=str(limit))
    return subprocess.run([WITH_XVFB, "sh", "-c", script], capture_output=True, text=True,
                          env=environment, timeout=120, check=False)


class TimeLimitTest(unittest.TestCase):
    def test_within_the_limit_the_status_is_the_commands(self):
        for status in (0, 3, 77):
            with self.subTest(status=status):
                self.assertEqual(with_xvfb(f"exit {status}", 60).returncode, status)

    def test_past_the_limit_it_names_what_the_test_waited_on(self):
        with tempfile.TemporaryDirectory() as folder:
            pid_file = os.path.join(folder, "pid")
            # A message box that nobody answers, and a program that waits on it.
            script = ("xmessage -title 'Nobody answers this' 'a message box' 2>/dev/null &"
                      f" echo $! >{pid_file}; wait")
            result = with_xvfb(script, 3)
            with open(pid_file, encoding="utf-8") as file:
                box = int(file.read())
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("after 3 s the test had not ended", result.stderr)
        self.assertIn('windows open on its display: "Nobody answers this"', result.stderr)
        self.assertRegex(result.stderr, rf"process {box}: xmessage -title")
        self.assertFalse(alive(box), "the message box is still running")


if __name__ == "__main__":
    missing = [tool for tool in ("Xvfb", "xmessage", "xdotool") if not shutil.which(tool)]
    if missing:
        print("skipped: missing " + ", ".join(missing) + "; the Debian packages xvfb, x11-utils"
              " and xdotool have them")
        sys.exit(77)
    unittest.main()
