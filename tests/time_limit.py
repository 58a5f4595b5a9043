#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Runs a command within the time limit that its test has,
$RELATIONS_TIME_LIMIT seconds (none where it is unset). A command that meets
it fails, saying what it was still waiting on: the windows open on its
display (a window left open, a message box that nobody answers) and the
processes still running. Then its processes, daemons that left it included,
are ended, so that the guest it runs in has the time to clean up before the
test's own limit stops everything.

usage: time_limit.py COMMAND...
Exits with the command's status, or 1 when it met the limit."""

import ctypes
import os
import shutil
import signal
import subprocess
import sys
import time

# Nothing is written into the source tree, compiled modules included.
sys.dont_write_bytecode = True

PR_SET_CHILD_SUBREAPER = 36
# How long the processes have to end once told to, before they are killed.
GRACE_SECONDS = 10


def become_subreaper():
    """Daemons that the command starts stay below this process, to be found."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


def descendants():
    """The processes below this one, as (pid, command line)."""
    parents = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", encoding="utf-8", errors="replace") as stat:
                # The command name, in parentheses, may hold blanks.
                fields = stat.read().rsplit(")", 1)[1].split()
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                words = cmdline.read().split(b"\0")
        except OSError:
            continue
        command = b" ".join(word for word in words if word).decode(errors="replace")
        parents[int(entry)] = (int(fields[1]), command)
    found, frontier = [], [os.getpid()]
    while frontier:
        parent = frontier.pop()
        for pid, (ppid, command) in sorted(parents.items()):
            if ppid == parent:
                found.append((pid, command))
                frontier.append(pid)
    return found


def open_windows():
    """The names of the top-level windows mapped on the command's display."""
    display = os.environ.get("DISPLAY")
    if not display or not shutil.which("xdotool"):
        return []

    def xdotool(*arguments):
        return subprocess.run(["xdotool", *arguments], capture_output=True, text=True,
                              timeout=10, check=False).stdout.split("\n")

    try:
        names = [xdotool("getwindowname", window)[0]
                 for window in xdotool("search", "--maxdepth", "1", "--onlyvisible", "--name", "")
                 if window]
    except (OSError, subprocess.TimeoutExpired):
        return []
    return [name for name in names if name]


def end(processes):
    for pid, _ in processes:
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    deadline = time.monotonic() + GRACE_SECONDS
    while descendants() and time.monotonic() < deadline:
        try:
            os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            break
        time.sleep(0.1)
    for pid, _ in descendants():
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


def main(command):
    if not command:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    limit = os.environ.get("RELATIONS_TIME_LIMIT")
    become_subreaper()
    child = subprocess.Popen(command)
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, lambda received, _: child.send_signal(received))
    try:
        status = child.wait(timeout=float(limit) if limit else None)
        return 128 - status if status < 0 else status
    except subprocess.TimeoutExpired:
        pass
    windows = open_windows()
    processes = descendants()
    print(f"time limit: after {limit} s the test had not ended; it was still waiting on",
          file=sys.stderr)
    print("  windows open on its display: "
          + (", ".join(f'"{name}"' for name in windows) if windows else "none"), file=sys.stderr)
    for pid, line in processes:
        print(f"  process {pid}: {line}", file=sys.stderr)
    end(processes)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
