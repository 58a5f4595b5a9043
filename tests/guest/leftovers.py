# SPDX-License-Identifier: MIT
"""What a guest's command may leave behind, found and ended: the processes
below the guest, daemons that left their parent included (the guest is
their subreaper), and the mounts under its folders."""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import time

# How long the processes left have to end on SIGTERM, then on SIGKILL: a
# process killed still takes its time to go on a machine busy with other
# tests' disks, as under a whole test run.
TERM_PATIENCE = 3
KILL_PATIENCE = 30


def become_subreaper():
    """Processes that leave their parent, as daemons do, stay below this one,
    so that they can be found and ended."""
    libc = ctypes.CDLL(None, use_errno=True)
    pr_set_child_subreaper = 36
    if libc.prctl(pr_set_child_subreaper, 1, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "prctl(PR_SET_CHILD_SUBREAPER)")


def _stat(pid):
    """The fields of the process's /proc stat after its command's name (its
    state first, then its parent), or None where it is gone."""
    try:
        with open(f"/proc/{pid}/stat", encoding="utf-8", errors="replace") as file:
            stat = file.read()
    except OSError:
        return None
    # The command's name, in parentheses, may hold spaces and parentheses.
    return stat[stat.rindex(")") + 2:].split()


def _children():
    """Every living process's children, by parent."""
    children = {}
    for entry in os.listdir("/proc"):
        fields = _stat(entry) if entry.isdigit() else None
        if fields and fields[0] not in "ZX":
            children.setdefault(int(fields[1]), []).append(int(entry))
    return children


def descendants(root=None):
    """The living processes below ROOT (this one), parents before children."""
    children = _children()
    found, pending = [], [root or os.getpid()]
    while pending:
        for child in children.get(pending.pop(0), []):
            found.append(child)
            pending.append(child)
    return found


def state(pid):
    """The process's state as the kernel gives it (R, S, D, T, ...), or "?"."""
    fields = _stat(pid)
    return fields[0] if fields else "?"


def command_line(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as file:
            words = file.read().split(b"\0")
    except OSError:
        return "?"
    return b" ".join(word for word in words if word).decode(errors="replace") or "?"


def _reap():
    """Collects the exit status of every child that has ended."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def end_processes(pids=None):
    """Ends PIDS (by default every process below this one, and whatever they
    start meanwhile): SIGTERM, then SIGKILL to those still there after
    TERM_PATIENCE seconds. Returns those that outlived SIGKILL too."""
    chosen = set(pids) if pids is not None else None
    started = time.monotonic()
    sent = set()
    while True:
        _reap()
        alive = [pid for pid in descendants() if chosen is None or pid in chosen]
        waited = time.monotonic() - started
        if not alive or waited > TERM_PATIENCE + KILL_PATIENCE:
            return alive
        kind = signal.SIGTERM if waited < TERM_PATIENCE else signal.SIGKILL
        for pid in alive:
            if (pid, kind) not in sent:
                sent.add((pid, kind))
                try:
                    os.kill(pid, kind)
                except ProcessLookupError:
                    pass
        time.sleep(0.02)


def end_all_processes():
    """Ends every process below this one (end_processes); returns a failure
    for each that did not end."""
    return [f"process {pid} ({command_line(pid)}, state {state(pid)}) did not end"
            for pid in end_processes()]


def mounts_under(folder):
    """The mounts at or under FOLDER, deepest first, as (path, file system type)."""
    folder = os.path.realpath(folder)
    found = []
    with open("/proc/self/mountinfo", encoding="utf-8") as file:
        for line in file:
            fields = line.split()
            path = re.sub(r"\\([0-7]{3})", lambda octal: chr(int(octal.group(1), 8)), fields[4])
            if path == folder or path.startswith(folder + "/"):
                found.append((path, fields[fields.index("-") + 1]))
    return sorted(found, key=lambda mount: -len(mount[0]))


def unmount(path, kind):
    """Undoes the mount at PATH, lazily; returns why it could not, or None."""
    tools = [["umount", "-l"]]
    if kind.startswith("fuse"):
        tools[:0] = [["fusermount3", "-u", "-z"], ["fusermount", "-u", "-z"]]
    reasons = []
    for tool in tools:
        if not shutil.which(tool[0]):
            continue
        done = subprocess.run([*tool, path], capture_output=True, text=True)
        if done.returncode == 0:
            return None
        reasons.append(done.stderr.strip() or f"{tool[0]} failed")
    if not reasons:
        return "neither fusermount3 (Debian package fuse3) nor umount is here"
    return "; ".join(reasons)


def end_mounts(folder, say):
    """Undoes every mount under FOLDER; returns the failures."""
    failures = []
    for path, kind in mounts_under(folder):
        reason = unmount(path, kind)
        if reason:
            failures.append(f"{path} ({kind}) is still mounted: {reason}")
        else:
            say(f"unmounted {path} ({kind}), which a program it started left behind")
    return failures
