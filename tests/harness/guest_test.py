#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A guest (guest.py) has nothing of the session it is started from, keeps
what an enclosing guest gave it, offers on its bus only the services named
and starts them, ends what its command left running, daemons and processes
deaf to SIGTERM included, undoes mounts under its folders, gives back the
command's status, and reports a cleanup that fails as its own failure, and a
noexec temporary folder by its name. The mounts are made in a mount
namespace of the test's own (unshare), skipped where the kernel allows none."""

import os
import shutil
import signal
import subprocess
import tempfile
import unittest

GUEST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "guest.py")
PYTHON = "/usr/bin/python3"
# What a desktop terminal hands a command, each pointing outside the guest.
OUTER_SESSION = {
    "DISPLAY": ":4711",
    "WAYLAND_DISPLAY": "wayland-outer",
    "XAUTHORITY": "/outer/.Xauthority",
    "DBUS_SESSION_BUS_ADDRESS": "unix:path=/outer/bus",
    "XDG_RUNTIME_DIR": "/outer/runtime",
    "XDG_SESSION_TYPE": "wayland-outer",
    "AT_SPI_BUS_ADDRESS": "unix:path=/outer/at-spi",
    "SPEECHD_ADDRESS": "unix_socket:/outer/speechd.sock",
    "PULSE_SERVER": "unix:/outer/pulse",
    "HOME": "/outer/home",
    "XDG_CONFIG_HOME": "/outer/config",
    "XDG_DATA_HOME": "/outer/data",
    "XDG_CACHE_HOME": "/outer/cache",
    "WINEPREFIX": "/outer/wine",
}
OWN_FOLDERS = ["HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME",
               "XDG_RUNTIME_DIR", "TMPDIR"]
LIST_NAMES = ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
              "/org/freedesktop/DBus", "org.freedesktop.DBus.{}"]


def namespaces_allowed():
    return subprocess.run(["unshare", "-rm", "true"], capture_output=True).returncode == 0


def guest(*arguments, environment=None, prefix=()):
    return subprocess.run([*prefix, PYTHON, GUEST, *arguments], capture_output=True, text=True,
                          env=dict(os.environ, **(environment or {})))


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat", encoding="utf-8") as file:
            return file.read().rsplit(")", 1)[1].split()[0] not in "ZX"
    except FileNotFoundError:
        return False


class GuestTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.scratch)

    def test_nothing_of_the_outer_session(self):
        ran = guest("--", "env", "-0", environment=OUTER_SESSION)
        inside = dict(line.split("=", 1) for line in ran.stdout.split("\0") if line)
        for name, value in OUTER_SESSION.items():
            with self.subTest(name):
                self.assertNotIn(value, inside.get(name, ""))
        for name in OWN_FOLDERS:
            with self.subTest(name):
                self.assertTrue(inside[name].startswith(inside["RELATIONS_GUEST"] + "/"))

    def test_a_guest_inside_keeps_the_display_and_bus_of_the_one_outside(self):
        show = "echo $DISPLAY $DBUS_SESSION_BUS_ADDRESS"
        ran = guest("--display", "--bus", "org.a11y.Bus", "--", "sh", "-c",
                    f"{show}; {PYTHON} {GUEST} --display -- sh -c '{show}'")
        outside, inside = ran.stdout.splitlines()
        self.assertEqual(outside, inside)
        self.assertNotIn(OUTER_SESSION["DISPLAY"], outside)

    def test_its_bus_offers_and_runs_only_the_services_named(self):
        names = " && ".join(" ".join(LIST_NAMES).format(method)
                            for method in ("ListActivatableNames", "ListNames"))
        ran = guest("--bus", "org.a11y.Bus", "--", "sh", "-c", names)
        offered, running = ran.stdout.split("method return")[1:]
        self.assertEqual(sorted(word for word in offered.split('"')[1::2]),
                         ["org.a11y.Bus", "org.freedesktop.DBus"])
        self.assertIn('"org.a11y.Bus"', running)
        self.assertNotEqual(guest("--", *LIST_NAMES[:-1],
                                  LIST_NAMES[-1].format("ListNames")).returncode, 0,
                            "a bus answered where none was asked for")

    def test_ends_what_its_command_left_running(self):
        left = {
            "a daemon": "setsid sleep 300 >/dev/null 2>&1 &",
            "a process deaf to SIGTERM": "trap '' TERM; sleep 300 >/dev/null 2>&1 &",
        }
        pids = os.path.join(self.scratch, "pids")
        for name, command in left.items():
            with self.subTest(name):
                ran = guest("--display", "--", "sh", "-c", f"{command} echo $! > {pids}")
                self.assertEqual(ran.returncode, 0, ran.stderr)
                with open(pids, encoding="utf-8") as file:
                    self.assertFalse(alive(int(file.read())), name)

    def test_gives_back_the_commands_status(self):
        cases = [("exit 3", 3), ("kill -TERM $$", 128 + signal.SIGTERM), ("true", 0)]
        for command, status in cases:
            with self.subTest(command):
                self.assertEqual(guest("--", "sh", "-c", command).returncode, status)
        missing = guest("--bus", "org.example.Missing", "--", "true")
        self.assertEqual(missing.returncode, 77)
        self.assertIn("skipped: the session bus service org.example.Missing is missing",
                      missing.stderr)

    def test_mounts_under_its_folders(self):
        if not namespaces_allowed():
            self.skipTest("the kernel allows no mount namespace (unshare -rm)")
        failing = os.path.join(self.scratch, "failing")
        os.mkdir(failing)
        for tool in ("umount", "fusermount", "fusermount3"):
            with open(os.path.join(failing, tool), "w", encoding="utf-8") as file:
                file.write("#!/bin/sh\necho 'device is busy' >&2\nexit 1\n")
            os.chmod(os.path.join(failing, tool), 0o755)
        folder = os.path.join(self.scratch, "folder")
        mount = (f"echo $RELATIONS_GUEST > {folder}; mkdir $XDG_RUNTIME_DIR/doc"
                 " && mount -t tmpfs tmpfs $XDG_RUNTIME_DIR/doc")
        cases = [
            ("undone", {}, 0, "guest: unmounted"),
            ("left", {"PATH": failing + ":" + os.environ["PATH"]}, 70,
             "guest: cleanup failed: the command itself passed"),
        ]
        for name, environment, status, said in cases:
            with self.subTest(name):
                ran = guest("--", "sh", "-c", mount, environment=environment,
                            prefix=["unshare", "-rm"])
                with open(folder, encoding="utf-8") as file:
                    made = file.read().strip()
                self.addCleanup(shutil.rmtree, made, True)
                self.assertEqual(ran.returncode, status, ran.stderr)
                self.assertIn(said, ran.stderr)
                self.assertEqual(os.path.exists(made), status != 0)

    def test_a_noexec_temporary_folder_is_named(self):
        if not namespaces_allowed():
            self.skipTest("the kernel allows no mount namespace (unshare -rm)")
        noexec = os.path.join(self.scratch, "noexec")
        os.mkdir(noexec)
        ran = subprocess.run(
            ["unshare", "-rm", "sh", "-c",
             f"mount -t tmpfs -o noexec tmpfs {noexec} && TMPDIR={noexec} {PYTHON} {GUEST} true"],
            capture_output=True, text=True)
        self.assertEqual(ran.returncode, 1)
        self.assertIn(f"guest: {noexec} is on a file system mounted noexec", ran.stderr)
        self.assertIn("set TMPDIR", ran.stderr)


if __name__ == "__main__":
    unittest.main()
