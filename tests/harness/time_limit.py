# SPDX-License-Identifier: MIT
"""Runs a command within the time limit that its test has,
$RELATIONS_TIME_LIMIT seconds (none where it is unset), inside a guest
(harness.guest). A command that meets it fails, saying what it was still
waiting on: the windows open on its display (a window left open, a message
box that nobody answers) and the processes still running in the guest. The
command is then stopped; the rest of the guest's processes end with its
namespaces, well before the test's own limit stops everything.

usage: python3 -m harness.time_limit COMMAND...
Exits with the command's status, or 1 when it met the limit."""

import os
import shutil
import signal
import subprocess
import sys

# How long the command has to end once told to, before it is killed.
GRACE_SECONDS = 10


def open_windows():
    """The names of the top-level windows mapped on the command's display."""
    if not os.environ.get("DISPLAY") or not shutil.which("xdotool"):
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


def still_running():
    """The processes of the guest, as (pid, command line), but this one and
    those that it starts to ask: the guest's PID namespace holds its own
    processes alone."""
    try:
        listed = subprocess.run(["ps", "-e", "-o", "pid=,ppid=,args="], capture_output=True,
                                text=True, timeout=10, check=False).stdout
    except (OSError, subprocess.TimeoutExpired):
        return []
    found = []
    for line in listed.splitlines():
        pid, ppid, command = (line.split(None, 2) + [""])[:3]
        if os.getpid() not in (int(pid), int(ppid)):
            found.append((int(pid), command))
    return found


def main(command):
    if not command:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    limit = os.environ.get("RELATIONS_TIME_LIMIT")
    child = subprocess.Popen(command)
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, lambda received, _: child.send_signal(received))
    try:
        status = child.wait(timeout=float(limit) if limit else None)
        return 128 - status if status < 0 else status
    except subprocess.TimeoutExpired:
        pass
    windows = open_windows()
    print(f"time limit: after {limit} s the test had not ended; it was still waiting on",
          file=sys.stderr)
    print("  windows open on its display: "
          + (", ".join(f'"{name}"' for name in windows) if windows else "none"), file=sys.stderr)
    for pid, line in still_running():
        print(f"  process {pid}: {line}", file=sys.stderr)
    child.terminate()
    try:
        child.wait(timeout=GRACE_SECONDS)
    except subprocess.TimeoutExpired:
        child.kill()
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
