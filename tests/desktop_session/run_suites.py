#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Runs the test suites of the test command, each a CTest build folder, on a
maintainer's desktop session stood up for them (maintainer_desktop.py), as
from that desktop's terminal; then checks that they left the desktop as
they found it, which counts as one more test, maintainer_desktop. Ends with
one line over all of them: "N passed, M failed", after the failed tests'
names. Exits 0 when all passed.

usage: run_suites.py NAME=BUILD-FOLDER..."""

import os
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

# Nothing is written into the source tree, compiled modules included.
sys.dont_write_bytecode = True
from maintainer_desktop import MaintainerDesktop, guest, servers  # noqa: E402

DESKTOP_TEST = "maintainer_desktop"


def results(junit):
    """The tests of a CTest JUnit report, as (name, outcome, output), the
    outcome one of "passed", "failed" and "skipped". A test that did not run
    because a test it needs failed has not passed: it counts as failed."""
    outcomes = {"run": "passed", "fail": "failed"}
    for case in ElementTree.parse(junit).getroot().iter("testcase"):
        output = case.findtext("system-out") or ""
        skipped = case.find("skipped")
        if skipped is not None and skipped.get("message") == "Fixture dependency failed":
            yield case.get("name") + " (not run: " + output.strip() + ")", "failed", output
            continue
        yield case.get("name"), outcomes.get(case.get("status"), "skipped"), output


def run(suites, reports):
    """Runs each suite on the desktop; returns what they touched of it and the
    failures of its own cleanup."""
    parallel = str(len(os.sched_getaffinity(0)))
    with MaintainerDesktop() as desktop:
        for name, folder in suites:
            print(f"== {name}: the tests in {folder}, on a maintainer's desktop stood up for them",
                  flush=True)
            desktop.run(["ctest", "--test-dir", folder, "--output-on-failure",
                         "--parallel", parallel, "-LE", "soak",
                         "--output-junit", os.path.join(reports, name + ".xml")])
        touched = desktop.findings()
    return touched, desktop.cleanup_failures


def main(arguments):
    suites = [argument.split("=", 1) for argument in arguments]
    if not suites or any(len(suite) != 2 for suite in suites):
        print(__doc__.rsplit("\n\n", 1)[1], file=sys.stderr)
        return 2
    problem = guest.noexec_problem(tempfile.gettempdir())
    if problem:
        print("The tests cannot run: " + problem, file=sys.stderr)
        return 1
    if not os.path.exists("/dev/fuse"):
        print("Note: this machine has no FUSE (/dev/fuse): a desktop's document portal"
              " cannot mount here, so no test can leave its mount behind.", flush=True)
    with tempfile.TemporaryDirectory() as reports:
        try:
            touched, cleanup_failures = run(suites, reports)
        except (RuntimeError, servers.Missing) as error:
            print(f"The desktop for the tests did not start: {error}", file=sys.stderr)
            return 1
        counted = {"passed": [], "failed": [], "skipped": []}
        for name, _ in suites:
            report = os.path.join(reports, name + ".xml")
            if not os.path.exists(report):
                counted["failed"].append(f"{name}: its tests did not run")
                continue
            for test, outcome, output in results(report):
                cleanup = " (its cleanup failed)" if guest.CLEANUP_MARK in output else ""
                counted[outcome].append(f"{name}: {test}{cleanup}")
    if touched:
        print("The tests did not leave the desktop as they found it:")
        for finding in touched:
            print("  " + finding)
    counted["failed" if touched else "passed"].append(DESKTOP_TEST)
    for failure in cleanup_failures:
        print(f"{DESKTOP_TEST}: {guest.CLEANUP_MARK} {failure}")
    if cleanup_failures:
        counted["failed"].append(f"{DESKTOP_TEST} (its cleanup failed)")
    for outcome in ("skipped", "failed"):
        for test in counted[outcome]:
            print(f"{outcome.upper()}: {test}")
    summary = f"{len(counted['passed'])} passed, {len(counted['failed'])} failed"
    if counted["skipped"]:
        summary += f", {len(counted['skipped'])} skipped"
    print(summary)
    return 1 if counted["failed"] else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
