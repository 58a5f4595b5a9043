#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The test command's summary reads each suite's CTest report as CTest writes
it: a suite of its own here, with a test that passes, one that fails, one
that reports itself skipped, and one that did not run because the test it
needs failed, which has not passed either."""

import os
import subprocess
import sys
import tempfile
import unittest

# Nothing is written into the source tree, compiled modules included.
sys.dont_write_bytecode = True
from run_suites import results  # noqa: E402

SUITE = """cmake_minimum_required(VERSION 3.25)
project(suite NONE)
enable_testing()
add_test(NAME passes COMMAND true)
add_test(NAME fails COMMAND false)
add_test(NAME skips COMMAND sh -c "exit 77")
set_tests_properties(skips PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME makes_the_fixture COMMAND false)
set_tests_properties(makes_the_fixture PROPERTIES FIXTURES_SETUP fixture)
add_test(NAME needs_the_fixture COMMAND true)
set_tests_properties(needs_the_fixture PROPERTIES FIXTURES_REQUIRED fixture)
"""

OUTCOMES = {
    "passes": "passed",
    "fails": "failed",
    "skips": "skipped",
    "makes_the_fixture": "failed",
    "needs_the_fixture (not run: Failed test dependencies: makes_the_fixture)": "failed",
}


class RunSuitesTest(unittest.TestCase):
    def test_each_outcome_is_counted_as_it_is(self):
        with tempfile.TemporaryDirectory() as work:
            with open(os.path.join(work, "CMakeLists.txt"), "w", encoding="utf-8") as file:
                file.write(SUITE)
            build = os.path.join(work, "build")
            subprocess.run(["cmake", "-S", work, "-B", build], check=True, capture_output=True)
            report = os.path.join(work, "report.xml")
            subprocess.run(["ctest", "--test-dir", build, "--output-junit", report],
                           capture_output=True)
            counted = {name: outcome for name, outcome, _ in results(report)}
        self.assertEqual(counted, OUTCOMES)


if __name__ == "__main__":
    unittest.main()
