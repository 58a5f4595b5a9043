#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Runs the test suites of the test command, each a CTest build folder, on a
maintainer's desktop session stood up for them (maintainer_desktop.py), as
from that desktop's terminal; then checks that they left the desktop as
they found it, which counts as one more test, maintainer_desktop, and the
checkout too (git status, its ignored files included), one more,
checkout_unchanged. Ends with one line over all of them: "N passed, M
failed", after the failed tests' names. Exits 0 when all passed. Stops at
once, with one line, where the machine cannot run them.

usage: run_suites.py NAME=BUILD-FOLDER..."""

import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

from harness import guest, servers
from maintainer_desktop import MaintainerDesktop

DESKTOP_TEST = "maintainer_desktop"
CHECKOUT_TEST = "checkout_unchanged"


def noexec_problem(folder):
    """Why programs cannot run from FOLDER, or None."""
    if os.statvfs(folder).f_flag & os.ST_NOEXEC:
        return (f"{folder} is on a file system mounted noexec, and the tests run programs"
                " from their own folders there; set TMPDIR to a folder where programs may run,"
                " such as TMPDIR=/var/tmp")
    return None


def checkout_state(checkout):
    """What git status tells of CHECKOUT, ignored files included (compiled
    Python modules, say), as a set of lines; None where it is no git checkout."""
    told = subprocess.run(["git", "-C", checkout, "status", "--porcelain", "--ignored"],
                          capture_output=True, text=True)
    return set(told.stdout.splitlines()) if told.returncode == 0 else None


def checkout_changes(before, after):
    """The lines of git status that the tests changed, each marked + or -."""
    return sorted([f"+ {line}" for line in after - before]
                  + [f"- {line}" for line in before - after])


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
    commands = []
    for name, folder in suites:
        commands.append(["sh", "-c", 'echo "$1"; shift; exec "$@"', "announce",
                         f"== {name}: the tests in {folder}, on a maintainer's desktop stood up"
                         " for them",
                         "ctest", "--test-dir", folder, "--output-on-failure",
                         "--parallel", parallel, "-LE", "soak",
                         "--output-junit", os.path.join(reports, name + ".xml")])
    with MaintainerDesktop() as desktop:
        desktop.run(commands)
    return desktop.touched, desktop.cleanup_failures


def main(arguments):
    suites = [argument.split("=", 1) for argument in arguments]
    if not suites or any(len(suite) != 2 for suite in suites):
        print(__doc__.rsplit("\n\n", 1)[1], file=sys.stderr)
        return 2
    problem = guest.namespaces_problem() or noexec_problem(tempfile.gettempdir())
    if problem:
        print("The tests cannot run: " + problem, file=sys.stderr)
        return 1
    if not os.path.exists("/dev/fuse"):
        print("Note: this machine has no FUSE (/dev/fuse): a desktop's document portal"
              " cannot mount here, so no test can leave its mount behind.", flush=True)
    before = checkout_state(guest.CHECKOUT)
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
            for test, outcome, _ in results(report):
                counted[outcome].append(f"{name}: {test}")
    if touched:
        print("The tests did not leave the desktop as they found it:")
        for finding in touched:
            print("  " + finding)
    counted["failed" if touched else "passed"].append(DESKTOP_TEST)
    for failure in cleanup_failures:
        print(f"{DESKTOP_TEST}: cleanup failed: {failure}")
    if cleanup_failures:
        counted["failed"].append(f"{DESKTOP_TEST} (its cleanup failed)")
    after = checkout_state(guest.CHECKOUT)
    if before is None or after is None:
        counted["skipped"].append(f"{CHECKOUT_TEST} ({guest.CHECKOUT} is no git checkout)")
    else:
        changes = checkout_changes(before, after)
        if changes:
            print("The tests changed the checkout (git status --porcelain --ignored):")
            for line in changes:
                print("  " + line)
        counted["failed" if changes else "passed"].append(CHECKOUT_TEST)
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
