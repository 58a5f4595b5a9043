#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The test command's summary reads each suite's CTest report as CTest writes
it: a suite of its own here, with a test that passes, one that fails, one
that reports itself skipped, and one that did not run because the test it
needs failed, which has not passed either. It finds what the tests changed
in a checkout, files that git ignores included; and where the kernel
refuses the namespaces that the tests run in, or the temporary folder is
noexec, it stops with one line that names the remedy."""

import os
import subprocess
import sys
import tempfile
import unittest

from run_suites import checkout_changes, checkout_state, results

RUN_SUITES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "run_suites.py")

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


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as file:
        file.write(text)


class RunSuitesTest(unittest.TestCase):
    def test_each_outcome_is_counted_as_it_is(self):
        with tempfile.TemporaryDirectory() as work:
            write(os.path.join(work, "CMakeLists.txt"), SUITE)
            build = os.path.join(work, "build")
            subprocess.run(["cmake", "-S", work, "-B", build], check=True, capture_output=True)
            report = os.path.join(work, "report.xml")
            subprocess.run(["ctest", "--test-dir", build, "--output-junit", report],
                           capture_output=True)
            counted = {name: outcome for name, outcome, _ in results(report)}
        self.assertEqual(counted, OUTCOMES)

    def test_what_the_tests_changed_in_the_checkout(self):
        with tempfile.TemporaryDirectory() as checkout:
            subprocess.run(["git", "init", "--quiet", checkout], check=True)
            write(os.path.join(checkout, ".gitignore"), "__pycache__/\n/build/\n")
            write(os.path.join(checkout, "tracked.txt"), "as committed\n")
            write(os.path.join(checkout, "build", "old"), "")
            subprocess.run(["git", "-C", checkout, "add", "."], check=True)
            before = checkout_state(checkout)
            write(os.path.join(checkout, "build", "new"), "a build folder's file\n")
            write(os.path.join(checkout, "tests", "__pycache__", "guest.cpython-311.pyc"), "")
            write(os.path.join(checkout, "tracked.txt"), "changed\n")
            write(os.path.join(checkout, "left.txt"), "")
            changes = checkout_changes(before, checkout_state(checkout))
        self.assertEqual(changes, ["+ !! tests/", "+ ?? left.txt", "+ AM tracked.txt",
                                   "- A  tracked.txt"])

    def test_a_machine_that_cannot_run_the_tests_stops_it_in_one_line(self):
        # A user namespace that may make none below it, whose user is no
        # root: as a kernel that allows no unprivileged ones.
        refusing = ["bwrap", "--unshare-user", "--disable-userns", "--uid", "65534",
                    "--gid", "65534", "--dev-bind", "/", "/"]
        # A mount namespace of the test's own, with a user namespace where it
        # is no root's, for a temporary folder mounted noexec.
        unshare = ["unshare", "-m" if os.geteuid() == 0 else "-rm"]
        with tempfile.TemporaryDirectory() as work:
            noexec = os.path.join(work, "noexec")
            os.mkdir(noexec)
            cases = [
                ("namespaces refused", refusing,
                 ["The tests cannot run: the kernel refuses bubblewrap the namespaces",
                  "unprivileged user namespaces"]),
                ("a noexec temporary folder",
                 [*unshare, "sh", "-c", f'mount -t tmpfs -o noexec tmpfs {noexec}'
                  f' && TMPDIR={noexec} exec "$@"', "noexec"],
                 [f"The tests cannot run: {noexec} is on a file system mounted noexec",
                  "set TMPDIR"]),
            ]
            for name, prefix, said in cases:
                with self.subTest(name):
                    if subprocess.run([*prefix, "true"], capture_output=True).returncode != 0:
                        self.skipTest(f"this machine cannot make what the case needs: {prefix}")
                    ran = subprocess.run([*prefix, sys.executable, RUN_SUITES, "Linux=/nowhere"],
                                         capture_output=True, text=True)
                    self.assertEqual((ran.returncode, ran.stdout), (1, ""))
                    [line] = ran.stderr.splitlines()
                    for part in said:
                        self.assertIn(part, line)

if __name__ == "__main__":
    unittest.main()
