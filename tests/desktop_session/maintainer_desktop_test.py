#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The stood-up maintainer's desktop catches what a test could do to a real
one, each a command run from its terminal: a window on its display, a client
of its session bus or of its speech server, a portal's service started on
its bus or on a bus of the command's own, the document portal's mount (where
the machine has FUSE), a process left running, its Orca stopped, a file
written to HOME; and finds nothing where the command touches only ~/.cache/,
or runs as a guest (tests/guest/guest.py) that does all of that in a session
of its own."""

import os
import shutil
import subprocess
import sys
import unittest

# Nothing is written into the source tree, compiled modules included.
sys.dont_write_bytecode = True
from maintainer_desktop import MaintainerDesktop  # noqa: E402

TESTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GUEST = os.path.join(TESTS, "guest", "guest.py")
WITH_XVFB = os.path.join(TESTS, "with_xvfb")
DOCUMENT_PORTAL = ["gdbus", "call", "--session", "--dest", "org.freedesktop.portal.Documents",
                   "--object-path", "/org/freedesktop/portal/documents",
                   "--method", "org.freedesktop.portal.Documents.GetMountPoint"]
PERMISSION_STORE = ["gdbus", "call", "--session", "--dest",
                    "org.freedesktop.impl.portal.PermissionStore",
                    "--object-path", "/org/freedesktop/impl/portal/PermissionStore",
                    "--method", "org.freedesktop.impl.portal.PermissionStore.List", "devices"]
SPEAK = ["/usr/bin/python3", "-c", "import os, socket; socket.socket(socket.AF_UNIX)"
         ".connect(os.environ['SPEECHD_ADDRESS'].split(':', 1)[1])"]
A_WINDOW = ["xmessage", "-timeout", "1", "a window of a test"]
A_DAEMON = ["sh", "-c", "setsid sleep 300 >/dev/null 2>&1 &"]
HAS_FUSE = os.path.exists("/dev/fuse") and bool(shutil.which("fusermount3"))
# What the desktop and the commands need, by the Debian package that brings it.
TOOLS = {"Xvfb": "xvfb", "xev": "x11-utils", "xmessage": "x11-utils", "dbus-daemon": "dbus-daemon",
         "gdbus": "libglib2.0-bin", "/usr/libexec/xdg-document-portal": "xdg-desktop-portal"}
SKIPPED = 77

# What a command does, as a function of the desktop, and what the desktop
# is to find, a part of each finding; none for a command that leaves it be.
CASES = [
    ("a window on its display", lambda desktop: A_WINDOW, ["a window was mapped"]),
    ("a process left running", lambda desktop: A_DAEMON, ["still running after", "sleep 300"]),
    ("a new file in HOME", lambda desktop: ["mkdir", "-p", os.path.join(desktop.home, ".pki")],
     ["changed in the desktop's HOME", ".pki"]),
    ("a setting in HOME changed",
     lambda desktop: ["sh", "-c", "echo '{}' > ~/.local/share/orca/user-settings.conf"],
     ["changed in the desktop's HOME", "orca/user-settings.conf"]),
    ("its session bus", lambda desktop: ["dbus-send", "--session", "--print-reply",
                                         "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                         "org.freedesktop.DBus.ListNames"],
     ["a client connected to the desktop's session bus"]),
    ("a portal's store on its session bus", lambda desktop: PERMISSION_STORE,
     ["a desktop service was started", "still running after", "xdg-permission-store"]),
    ("a portal's store on a bus of the machine's standard configuration",
     lambda desktop: ["dbus-run-session", "--", "sh", "-c",
                      " ".join(PERMISSION_STORE) + " && sleep 1"],
     ["a desktop service was started", "xdg-permission-store"]),
    ("its document portal, which mounts a file system", lambda desktop: DOCUMENT_PORTAL,
     ["xdg-document-portal", "mounted under the desktop's folders", "/doc (fuse"]),
    ("its speech server", lambda desktop: SPEAK, ["desktop's SPEECHD_ADDRESS server"]),
    ("its Orca stopped", lambda desktop: ["kill", str(desktop.orca.pid)],
     ["the maintainer's Orca was stopped"]),
    ("a file in ~/.cache/", lambda desktop: ["mkdir", "-p", os.path.join(desktop.home, ".cache",
                                                                         "fontconfig")], []),
    ("a window, a bus, a portal, a daemon and a setting in a guest",
     lambda desktop: [WITH_XVFB, GUEST, "--bus", "org.a11y.Bus", "--", "sh", "-c",
                      "xmessage -timeout 1 guest && (setsid sleep 300 >/dev/null 2>&1 &)"
                      " && ! " + " ".join(DOCUMENT_PORTAL) + " 2>/dev/null"
                      " && touch ~/.config/a-setting"], []),
]


class MaintainerDesktopTest(unittest.TestCase):
    def test_finds_what_a_command_touched(self):
        for name, command, expected in CASES:
            if "/doc (fuse" in expected and not HAS_FUSE:
                print(f"Not tried: {name}; this machine has no FUSE (/dev/fuse, and"
                      " fusermount3 of the Debian package fuse3), so no portal can mount.")
                continue
            with self.subTest(name), MaintainerDesktop() as desktop:
                status = desktop.run(command(desktop), stdout=subprocess.DEVNULL)
                touched = "\n".join(desktop.findings())
                self.assertEqual(status, 0, name)
                if expected:
                    for part in expected:
                        self.assertIn(part, touched, name)
                else:
                    self.assertEqual(touched, "", name)
            self.assertEqual(desktop.cleanup_failures, [], name)


if __name__ == "__main__":
    missing = sorted({package for tool, package in TOOLS.items() if not shutil.which(tool)})
    if missing:
        print("skipped: the stood-up desktop needs the Debian packages " + " ".join(missing))
        sys.exit(SKIPPED)
    unittest.main()
