# SPDX-License-Identifier: MIT
"""Where the time written into the release files comes from: SOURCE_DATE_EPOCH
when it is set, else the commit of the source's own git checkout; a source
outside git without it (a tarball, or one unpacked into someone else's git
repository) stops the configuration with one line saying how to set it,
instead of taking the clock.

usage: source_date_test.py SOURCE (each case configures a copy of SOURCE's
files, as they are in its checkout, with CMake)"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = sys.argv.pop(1) if len(sys.argv) > 1 else None
COMMIT_TIME = 1797000000
SET_TIME = 1798000000


def git(folder, *arguments, environment=None):
    return subprocess.run(["git", "-C", folder, *arguments], check=True, capture_output=True,
                          text=True, env=environment).stdout


def copy_source(target):
    """The checkout's files as they are, without its git repository."""
    listed = git(SOURCE, "ls-files", "-z", "--cached", "--others", "--exclude-standard")
    for name in filter(None, listed.split("\0")):
        if os.path.isfile(os.path.join(SOURCE, name)):
            os.makedirs(os.path.dirname(os.path.join(target, name)), exist_ok=True)
            shutil.copy2(os.path.join(SOURCE, name), os.path.join(target, name))


def commit_all(folder):
    """Makes FOLDER a git repository whose one commit, of all its files, has COMMIT_TIME."""
    stamp = f"@{COMMIT_TIME} +0000"
    environment = dict(os.environ, GIT_AUTHOR_DATE=stamp, GIT_COMMITTER_DATE=stamp,
                       GIT_AUTHOR_NAME="tester", GIT_AUTHOR_EMAIL="tester@example.org",
                       GIT_COMMITTER_NAME="tester", GIT_COMMITTER_EMAIL="tester@example.org")
    git(folder, "init", "--quiet")
    git(folder, "add", "--all")
    git(folder, "commit", "--quiet", "--message", "the source", environment=environment)


# Each case: name, how the source lies (alone, in its own git checkout, or
# inside another git repository), SOURCE_DATE_EPOCH or None, and the time
# that the configured build writes, or the pattern of the one line that stops it.
CASES = [
    ("tarball with SOURCE_DATE_EPOCH", "alone", str(SET_TIME), SET_TIME),
    ("git checkout", "checkout", None, COMMIT_TIME),
    ("git checkout with SOURCE_DATE_EPOCH", "checkout", str(SET_TIME), SET_TIME),
    ("tarball without SOURCE_DATE_EPOCH", "alone", None,
     r"no git checkout with a commit.*set SOURCE_DATE_EPOCH.*SOURCE_DATE_EPOCH=\$\(date"),
    ("tarball inside another repository", "inside", None,
     r"no git checkout with a commit.*set SOURCE_DATE_EPOCH"),
    ("SOURCE_DATE_EPOCH not a number", "checkout", "yesterday",
     r'SOURCE_DATE_EPOCH is "yesterday", not a count of seconds'),
]


class SourceDateTest(unittest.TestCase):
    def configure(self, placing, epoch):
        work = self.enterContext(tempfile.TemporaryDirectory())
        source = os.path.join(work, "outer", "relations-exercise")
        copy_source(source)
        if placing == "checkout":
            commit_all(source)
        elif placing == "inside":
            commit_all(os.path.join(work, "outer"))
        environment = {name: value for name, value in os.environ.items()
                       if name != "SOURCE_DATE_EPOCH"}
        if epoch is not None:
            environment["SOURCE_DATE_EPOCH"] = epoch
        build = os.path.join(work, "build")
        run = subprocess.run(["cmake", "-S", source, "-B", build, "-G", "Ninja",
                              "-DRELATIONS_BUILD_TESTS=OFF"],
                             capture_output=True, text=True, env=environment)
        config = os.path.join(build, "CPackConfig.cmake")
        written = None
        if run.returncode == 0:
            with open(config, encoding="utf-8") as file:
                written = int(re.search(r'CPACK_RELATIONS_SOURCE_DATE_EPOCH "(\d+)"',
                                        file.read()).group(1))
        return run, written

    def test_time_of_the_release_files(self):
        for name, placing, epoch, expected in CASES:
            with self.subTest(name):
                run, written = self.configure(placing, epoch)
                if isinstance(expected, int):
                    self.assertEqual(run.returncode, 0, run.stderr)
                    self.assertEqual(written, expected)
                else:
                    self.assertNotEqual(run.returncode, 0)
                    # CMake indents and may wrap the message: read it as one line.
                    message = " ".join(run.stderr.split())
                    self.assertRegex(message, expected)


if __name__ == "__main__":
    unittest.main()
