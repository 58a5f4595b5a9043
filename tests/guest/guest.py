#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Runs a command as a guest on the machine. It gets folders of its own (HOME,
the XDG folders, a run-time folder, TMPDIR), nothing that points at the
desktop session it was started from (display, session bus, accessibility
bus, speech, sound), and, when asked, an X server and a session bus of its
own. When the command ends, whatever the outcome, everything it started is
ended by process id, daemons that left their parent included; any mount left
under its folders is undone; its folders are removed. A cleanup that fails
is reported as such, never as a failed check of the command.

usage: guest.py [--display] [--bus NAME]... [--] COMMAND...
  --display   an Xvfb on a free display (an enclosing guest's, if it has one)
  --bus NAME  a private session bus running the D-Bus service NAME of this
              machine (org.a11y.Bus: AT-SPI), and offering nothing else;
              repeatable

A guest inside another keeps what the enclosing guest set up, and adds its
own folders. Exits with the command's status; 77, which CTest reports as
skipped, where Xvfb, the bus or a service is missing; 70 where the command
passed and the cleanup failed."""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
CLEANUP_FAILED = 70
# Every report of a failed cleanup starts so; the test command's summary looks
# for it.
CLEANUP_MARK = "cleanup failed:"

# What points at the session a command was started from: its display, its
# buses, its speech, sound, keyring and input method servers, its Wine.
OUTER_SESSION = {
    "DISPLAY", "XAUTHORITY", "XAUTHLOCALHOSTNAME", "XDG_RUNTIME_DIR", "XDG_CURRENT_DESKTOP",
    "XDG_ACTIVATION_TOKEN", "XDG_VTNR", "DESKTOP_SESSION", "DESKTOP_STARTUP_ID",
    "SESSION_MANAGER", "AT_SPI_BUS_ADDRESS", "NO_AT_BRIDGE", "SSH_AUTH_SOCK", "GPG_AGENT_INFO",
    "XMODIFIERS", "GTK_IM_MODULE", "QT_IM_MODULE", "GTK_MODULES", "QT_QPA_PLATFORMTHEME",
    "QT_STYLE_OVERRIDE", "CHROME_CONFIG_HOME",
}
OUTER_SESSION_PREFIXES = (
    "WAYLAND_", "DBUS_SESSION_", "DBUS_STARTER_", "XDG_SESSION_", "XDG_SEAT", "SPEECHD_",
    "PULSE_", "PIPEWIRE_", "IBUS_", "GNOME_", "KDE_", "MATE_", "GIO_LAUNCHED_", "WINE",
)

# How toolkits are kept off portals, dconf and the file system daemons.
TOOLKIT_SETTINGS = {
    "GTK_USE_PORTAL": "0",
    "GDK_DEBUG": "no-portals",
    "GSETTINGS_BACKEND": "memory",
    "GIO_USE_VFS": "local",
}

# The Debian package that brings each service a guest may offer.
SERVICE_PACKAGES = {"org.a11y.Bus": "at-spi2-core"}

BUS_CONFIGURATION = os.path.join(os.path.dirname(os.path.abspath(__file__)), "session-bus.conf")
START_TIMEOUT = 20
# How long the processes left have to end on SIGTERM, then on SIGKILL.
TERM_PATIENCE = 3
KILL_PATIENCE = 5


class Missing(Exception):
    """A tool or service of the machine that the guest needs is not there."""


def become_subreaper():
    """Processes that leave their parent, as daemons do, stay below this one,
    so that they can be found and ended."""
    libc = ctypes.CDLL(None, use_errno=True)
    pr_set_child_subreaper = 36
    if libc.prctl(pr_set_child_subreaper, 1, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "prctl(PR_SET_CHILD_SUBREAPER)")


def points_at_outer_session(name):
    return name in OUTER_SESSION or name.startswith(OUTER_SESSION_PREFIXES)


def noexec_problem(folder):
    """Why programs cannot run from FOLDER, or None."""
    if os.statvfs(folder).f_flag & os.ST_NOEXEC:
        return (f"{folder} is on a file system mounted noexec, and the tests run programs"
                " from their own folders there; set TMPDIR to a folder where programs may run,"
                " such as TMPDIR=/var/tmp")
    return None


def _children():
    """Every living process's children, by parent."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", encoding="utf-8", errors="replace") as file:
                stat = file.read()
        except OSError:
            continue
        # The command's name, in parentheses, may hold spaces and parentheses.
        state, parent = stat[stat.rindex(")") + 2:].split()[:2]
        if state not in "ZX":
            children.setdefault(int(parent), []).append(int(entry))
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
    tools = [["fusermount3", "-u", "-z"], ["fusermount", "-u", "-z"]] if kind.startswith("fuse") else []
    tools.append(["umount", "-l"])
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


def wait_for_line(process, stream, what, log):
    """The first line that PROCESS writes to STREAM, its end of a pipe; WHAT
    is named, with its LOG, where it ends or falls silent first."""
    deadline = time.monotonic() + START_TIMEOUT
    line = b""
    os.set_blocking(stream, False)
    while not line.endswith(b"\n"):
        try:
            chunk = os.read(stream, 256)
        except BlockingIOError:
            chunk = None
        if chunk:
            line += chunk
        elif chunk == b"" or process.poll() is not None or time.monotonic() > deadline:
            with open(log, encoding="utf-8", errors="replace") as file:
                raise RuntimeError(f"{what} did not start:\n{file.read()}")
        else:
            time.sleep(0.02)
    os.close(stream)
    return line.decode().strip()


def start_xvfb(folder, environment):
    """An Xvfb on whichever display is free; returns it and its display."""
    if not shutil.which("Xvfb"):
        raise Missing("a real X server needs the Debian package xvfb")
    readable, writable = os.pipe()
    with open(os.path.join(folder, "xvfb.log"), "wb") as log:
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(writable), "-nolisten", "tcp", "-screen", "0",
             "1024x768x24"],
            stdout=log, stderr=log, pass_fds=[writable], env=environment, cwd=folder)
    os.close(writable)
    return server, ":" + wait_for_line(server, readable, "Xvfb", log.name)


def service_file(name, environment):
    """The machine's own D-Bus service file of NAME."""
    data_dirs = environment.get("XDG_DATA_DIRS") or "/usr/local/share:/usr/share"
    for data_dir in data_dirs.split(":"):
        path = os.path.join(data_dir, "dbus-1", "services", name + ".service")
        if os.path.isfile(path):
            return path
    package = SERVICE_PACKAGES.get(name)
    raise Missing(f"the session bus service {name} is missing"
                  + (f": install the Debian package {package}" if package else ""))


def start_bus(folder, environment, services):
    """A session bus of the project's own configuration offering only SERVICES,
    which it starts; returns it and its address."""
    if not shutil.which("dbus-daemon"):
        raise Missing("a session bus needs the Debian package dbus-daemon")
    bus_folder = os.path.join(folder, "bus")
    os.makedirs(os.path.join(bus_folder, "services"))
    for name in services:
        shutil.copy(service_file(name, environment), os.path.join(bus_folder, "services"))
    configuration = shutil.copy(BUS_CONFIGURATION, bus_folder)
    readable, writable = os.pipe()
    # Its messages (services it starts, limits it may not raise) go to a log
    # of its own, shown when it does not start.
    with open(os.path.join(bus_folder, "log"), "wb") as log:
        bus = subprocess.Popen(
            ["dbus-daemon", "--nofork", "--nopidfile", "--config-file=" + configuration,
             "--print-address=" + str(writable)],
            pass_fds=[writable], env=environment, cwd=folder, stdin=subprocess.DEVNULL,
            stdout=log, stderr=log)
    os.close(writable)
    address = wait_for_line(bus, readable, "the session bus", log.name)
    # Started at once, as a desktop session starts them: clients such as Qt's
    # AT-SPI bridge look for a service that runs, not one that could.
    for name in services:
        started = subprocess.run(
            ["dbus-send", "--bus=" + address, "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.StartServiceByName",
             "string:" + name, "uint32:0"], capture_output=True, text=True, env=environment)
        if started.returncode != 0:
            raise RuntimeError(f"{name} did not start on the session bus: {started.stderr}")
    return bus, address


def make_folders(base):
    """The guest's folder in BASE, with a home, XDG folders, a run-time folder
    and a temporary folder in it; returns it and the variables that name them."""
    problem = noexec_problem(base)
    if problem:
        raise Missing(problem)
    folder = tempfile.mkdtemp(prefix="relations-", dir=base)
    home = os.path.join(folder, "home")
    places = {
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
        "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_RUNTIME_DIR": os.path.join(folder, "runtime"),
        "TMPDIR": os.path.join(folder, "tmp"),
    }
    for path in places.values():
        os.makedirs(path, mode=0o700, exist_ok=True)
    return folder, places


def guest_environment(outer, folder, places):
    """OUTER without anything of the session it points at (unless an enclosing
    guest made it), with the guest's own folders and toolkit settings."""
    enclosed = "RELATIONS_GUEST" in outer
    environment = {name: value for name, value in outer.items()
                   if enclosed or not points_at_outer_session(name)}
    environment.update(places)
    environment.update(TOOLKIT_SETTINGS)
    environment["RELATIONS_GUEST"] = folder
    environment.setdefault("RELATIONS_GUEST_TMPDIR", tempfile.gettempdir())
    if not enclosed:
        # Nothing listens there unless a bus is asked for; a program that
        # found no address at all might start a bus of its own through X.
        environment["DBUS_SESSION_BUS_ADDRESS"] = (
            "unix:path=" + os.path.join(places["XDG_RUNTIME_DIR"], "bus"))
    return environment


def parse(arguments):
    display, services = False, []
    while arguments and arguments[0].startswith("--"):
        option = arguments.pop(0)
        if option == "--":
            break
        if option == "--display":
            display = True
        elif option == "--bus" and arguments:
            services.append(arguments.pop(0))
        else:
            raise SystemExit(__doc__.split("\n\n")[1])
    if not arguments:
        raise SystemExit(__doc__.split("\n\n")[1])
    return display, services, arguments


def run_command(command, environment):
    """Runs COMMAND, passing on the signals that would end the guest; returns
    its status, as the shell gives it."""
    try:
        child = subprocess.Popen(command, env=environment)
    except OSError as error:
        print(f"guest: cannot run {command[0]}: {error.strerror}", file=sys.stderr)
        return 127
    passed_on = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)
    for number in passed_on:
        signal.signal(number, lambda received, _: child.send_signal(received))
    status = child.wait()
    for number in passed_on:
        signal.signal(number, signal.SIG_DFL)
    return 128 - status if status < 0 else status


def run_guest(display, services, command, folder, environment, say):
    """Starts what the guest was asked for, then the command; returns its status."""
    outer = os.environ
    try:
        if display:
            if not (outer.get("RELATIONS_GUEST_DISPLAY")
                    and outer.get("RELATIONS_GUEST_DISPLAY") == outer.get("DISPLAY")):
                _, environment["DISPLAY"] = start_xvfb(folder, environment)
            environment["RELATIONS_GUEST_DISPLAY"] = environment["DISPLAY"]
        if services:
            _, environment["DBUS_SESSION_BUS_ADDRESS"] = start_bus(folder, environment, services)
    except Missing as missing:
        print("skipped: " + str(missing), file=sys.stderr)
        return SKIPPED
    except RuntimeError as error:
        say(str(error))
        return 1
    return run_command(command, environment)


def main(arguments):
    display, services, command = parse(arguments)
    outer = os.environ
    base = outer.get("RELATIONS_GUEST_TMPDIR") or tempfile.gettempdir()

    def say(message):
        print("guest: " + message, file=sys.stderr)

    try:
        folder, places = make_folders(base)
    except (Missing, OSError) as error:
        say(str(error))
        return 1
    become_subreaper()
    status = 1
    try:
        status = run_guest(display, services, command, folder,
                           guest_environment(outer, folder, places), say)
    finally:
        failures = [f"process {pid} ({command_line(pid)}) did not end"
                    for pid in end_processes()]
        failures += end_mounts(folder, say)
        if not mounts_under(folder):
            shutil.rmtree(folder, onerror=lambda _, path, error: failures.append(
                f"cannot remove {path}: {error[1]}"))
    for failure in failures:
        say(f"{CLEANUP_MARK} {failure}")
    if failures and status == 0:
        say(f"{CLEANUP_MARK} the command itself passed")
        return CLEANUP_FAILED
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
