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

import os
import shutil
import signal
import subprocess
import sys
import tempfile

# Nothing is written into the source tree, compiled modules included.
sys.dont_write_bytecode = True
import leftovers  # noqa: E402
import servers  # noqa: E402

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


def points_at_outer_session(name):
    return name in OUTER_SESSION or name.startswith(OUTER_SESSION_PREFIXES)


def noexec_problem(folder):
    """Why programs cannot run from FOLDER, or None."""
    if os.statvfs(folder).f_flag & os.ST_NOEXEC:
        return (f"{folder} is on a file system mounted noexec, and the tests run programs"
                " from their own folders there; set TMPDIR to a folder where programs may run,"
                " such as TMPDIR=/var/tmp")
    return None


def make_folders(base):
    """The guest's folder in BASE, with a home, XDG folders, a run-time folder
    and a temporary folder in it; returns it and the variables that name them."""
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
                _, environment["DISPLAY"] = servers.start_xvfb(folder, environment)
            environment["RELATIONS_GUEST_DISPLAY"] = environment["DISPLAY"]
        if services:
            _, environment["DBUS_SESSION_BUS_ADDRESS"] = servers.start_bus(folder, environment,
                                                                           services)
    except servers.Missing as missing:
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

    problem = noexec_problem(base)
    if problem:
        say(problem)
        return 1
    folder, places = make_folders(base)
    leftovers.become_subreaper()
    status = 1
    try:
        status = run_guest(display, services, command, folder,
                           guest_environment(outer, folder, places), say)
    finally:
        failures = leftovers.end_all_processes()
        failures += leftovers.end_mounts(folder, say)
        if not leftovers.mounts_under(folder):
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
