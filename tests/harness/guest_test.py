#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A guest (guest.py) has nothing of the session it is started from: no
variable of it, none of its sockets in /tmp, abstract or on 127.0.0.1, nor
its /run/user, while a server of its own on 127.0.0.1 answers it; what it
writes to its folders goes with it, and so does what it mounts; it keeps
what an enclosing guest gave it, offers on its bus only the services named
and starts them, ends what its command left running, daemons and processes
deaf to SIGTERM included, gives back the command's status, keeps in sight
the folders of /tmp it is told to, runs programs from its temporary folder
where the outer one is noexec, and says in one line what is wrong where
bubblewrap is missing or the kernel refuses it namespaces."""

import os
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import unittest

GUEST = [sys.executable, "-m", "harness.guest"]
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
# Tries to connect to each address given, a path, an abstract name (@...) or
# a port of 127.0.0.1, and to a server of its own there; prints what answered.
CONNECT = """
import socket, sys
def answers(address):
    kind = socket.AF_INET if isinstance(address, tuple) else socket.AF_UNIX
    with socket.socket(kind) as client:
        client.settimeout(5)
        try:
            client.connect(address)
        except OSError:
            return False
        return True
own = socket.create_server(("127.0.0.1", 0))
addresses = [("own", own.getsockname())]
for argument in sys.argv[1:]:
    name, _, where = argument.partition("=")
    addresses.append((name, ("127.0.0.1", int(where)) if where.isdigit()
                      else "\\0" + where[1:] if where.startswith("@") else where))
print(" ".join(name for name, address in addresses if answers(address)))
"""
# Where the guest ends, what it left must be gone at once; a busy machine
# may take a moment to tell.
ENDED_TIMEOUT = 10
# A user namespace that may make none below it, whose user is no root: as a
# kernel that allows no unprivileged ones.
REFUSING = ["bwrap", "--unshare-user", "--disable-userns", "--uid", "65534", "--gid", "65534",
            "--dev-bind", "/", "/"]


def guest(*arguments, environment=None, prefix=(), **options):
    return subprocess.run([*prefix, *GUEST, *arguments], capture_output=True, text=True,
                          env=dict(os.environ, **(environment or {})), **options)


def allowed(prefix):
    return subprocess.run([*prefix, "true"], capture_output=True).returncode == 0


class GuestTest(unittest.TestCase):
    def setUp(self):
        # In /tmp, which a guest has a fresh one of.
        self.scratch = tempfile.mkdtemp(prefix="relations-guest-test-", dir="/tmp")
        self.addCleanup(shutil.rmtree, self.scratch)

    def test_nothing_of_the_outer_session(self):
        ran = guest("--", "env", "-0", environment=OUTER_SESSION)
        inside = dict(line.split("=", 1) for line in ran.stdout.split("\0") if line)
        for name, value in OUTER_SESSION.items():
            with self.subTest(name):
                self.assertNotIn(value, inside.get(name, ""))
        for name in OWN_FOLDERS:
            with self.subTest(name):
                self.assertIn(name, inside)

    def test_the_outer_sockets_are_out_of_reach(self):
        listening = []
        for name, kind, address in [("in-tmp", socket.AF_UNIX, os.path.join(self.scratch, "s")),
                                    ("abstract", socket.AF_UNIX, f"\0relations-{os.getpid()}"),
                                    ("port", socket.AF_INET, ("127.0.0.1", 0))]:
            server = socket.socket(kind)
            self.addCleanup(server.close)
            server.bind(address)
            server.listen()
            where = server.getsockname()
            listening.append(f"{name}=" + (str(where[1]) if kind == socket.AF_INET
                                           else "@" + where[1:].decode()
                                           if isinstance(where, bytes) else where))
        outside = subprocess.run([sys.executable, "-c", CONNECT, *listening],
                                 capture_output=True, text=True)
        self.assertEqual(outside.stdout.split(), ["own", "in-tmp", "abstract", "port"],
                         "what answered outside")
        ran = guest("--", sys.executable, "-c", CONNECT, *listening)
        self.assertEqual(ran.returncode, 0, ran.stderr)
        self.assertEqual(ran.stdout.split(), ["own"], "what answered in the guest")
        self.assertEqual(guest("--", "ls", "/run/user").stdout.split(),
                         [str(os.getuid())] if os.path.isdir("/run/user") else [])

    def test_what_it_writes_to_its_folders_goes_with_it(self):
        mark = f"relations-mark-{os.getpid()}"
        ran = guest("--", "sh", "-c", " && ".join(
            f'touch "${name}/{mark}" && echo "${name}/{mark}"' for name in OWN_FOLDERS))
        self.assertEqual(ran.returncode, 0, ran.stderr)
        written = ran.stdout.split()
        self.assertEqual(len(written), len(OWN_FOLDERS))
        for path in written:
            with self.subTest(path):
                self.assertFalse(os.path.exists(path))

    def test_a_mount_made_inside_stays_inside(self):
        if os.geteuid() != 0:
            self.skipTest("only root may mount in a guest")
        mount_point = os.path.join(self.scratch, "mounted")
        os.mkdir(mount_point)
        ran = guest("--keep", self.scratch, "--", "sh", "-c",
                    f"mount -t tmpfs tmpfs {mount_point} && touch {mount_point}/inside"
                    f" && grep -c ' {mount_point} ' /proc/self/mountinfo")
        self.assertEqual((ran.returncode, ran.stdout.strip()), (0, "1"), ran.stderr)
        self.assertEqual(os.listdir(mount_point), [])
        with open("/proc/self/mountinfo", encoding="utf-8") as mounts:
            self.assertNotIn(f" {mount_point} ", mounts.read())

    def test_keeps_in_sight_the_folders_it_is_told_to(self):
        for kept, made, status in [(["--keep", self.scratch], "kept", 0), ([], "hidden", 1)]:
            with self.subTest(made):
                path = os.path.join(self.scratch, made)
                ran = guest(*kept, "--", "touch", path)
                self.assertEqual(ran.returncode, status, ran.stderr)
                self.assertEqual(os.path.exists(path), status == 0)

    def test_a_guest_inside_keeps_the_display_and_bus_of_the_one_outside(self):
        show = "echo $DISPLAY $DBUS_SESSION_BUS_ADDRESS"
        inner = " ".join(GUEST)
        ran = guest("--display", "--bus", "org.a11y.Bus", "--", "sh", "-c",
                    f"{show}; {inner} --display -- sh -c '{show}'")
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
        for name, command in left.items():
            with self.subTest(name):
                # What the command leaves holds the pipe's end, open until it ends.
                readable, writable = os.pipe()
                ran = guest("--display", "--", "sh", "-c", f"{command} echo started",
                            pass_fds=[writable])
                os.close(writable)
                self.assertEqual((ran.returncode, ran.stdout), (0, "started\n"), ran.stderr)
                ended, _, _ = select.select([readable], [], [], ENDED_TIMEOUT)
                self.assertTrue(ended and os.read(readable, 1) == b"", name)
                os.close(readable)

    def test_gives_back_the_commands_status(self):
        cases = [("exit 3", 3), ("kill -TERM $$", 128 + signal.SIGTERM), ("true", 0)]
        for command, status in cases:
            with self.subTest(command):
                self.assertEqual(guest("--", "sh", "-c", command).returncode, status)
        missing = guest("--bus", "org.example.Missing", "--", "true")
        self.assertEqual(missing.returncode, 77)
        self.assertIn("skipped: the session bus service org.example.Missing is missing",
                      missing.stderr)

    def test_runs_programs_from_its_temporary_folder_where_the_outer_one_is_noexec(self):
        # A mount namespace of the test's own, with a user namespace where
        # it is no root's.
        unshare = ["unshare", "-m" if os.geteuid() == 0 else "-rm"]
        if not allowed(unshare):
            self.skipTest(f"the kernel allows no mount namespace ({' '.join(unshare)})")
        noexec = os.path.join(self.scratch, "noexec")
        os.mkdir(noexec)
        inner = " ".join(GUEST)
        ran = subprocess.run(
            [*unshare, "sh", "-c",
             f"mount -t tmpfs -o noexec tmpfs {noexec} && TMPDIR={noexec} {inner} -- sh -c"
             " 'printf \"#!/bin/sh\\necho ran\\n\" > $TMPDIR/program"
             " && chmod +x $TMPDIR/program && $TMPDIR/program'"],
            capture_output=True, text=True)
        self.assertEqual((ran.returncode, ran.stdout), (0, "ran\n"), ran.stderr)

    def test_says_in_one_line_why_it_cannot_be_made(self):
        no_bwrap = os.path.join(self.scratch, "bin")
        os.mkdir(no_bwrap)
        cases = [
            ("bubblewrap missing", {"PATH": no_bwrap}, [],
             "install the Debian package bubblewrap"),
            ("namespaces refused", {}, REFUSING, "allow unprivileged user namespaces"),
        ]
        for name, environment, prefix, remedy in cases:
            with self.subTest(name):
                if prefix and not allowed(prefix):
                    self.skipTest("bubblewrap cannot make a user namespace to refuse others in")
                ran = guest("--", "true", environment=environment, prefix=prefix)
                self.assertEqual(ran.returncode, 1)
                [line] = ran.stderr.splitlines()
                self.assertIn(remedy, line)


if __name__ == "__main__":
    unittest.main()
