#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The stood-up maintainer's desktop catches what a test could do to a real
one, each a command run from its terminal: a window on its display, a client
of its session bus or of its speech server, a portal's service started on
its bus or on a bus of the command's own, the document portal's mount (where
a portal can mount), a process left running, its Orca stopped, a file
written to HOME; and finds nothing where the command touches only ~/.cache/,
or runs as a guest (harness/guest.py) that does all of that in a session of
its own, and tries the desktop's display, bus and speech server by their
addresses. Nothing of the desktop outlives it."""

import os
import shutil
import subprocess
import sys
import unittest

from maintainer_desktop import MaintainerDesktop

TESTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GUEST = [sys.executable, "-m", "harness.guest"]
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
# A FUSE file system mounts in the desktop's namespaces where the portal may
# mount it itself, as root: bubblewrap lets no setuid fusermount3 act.
CAN_MOUNT_FUSE = (os.path.exists("/dev/fuse") and bool(shutil.which("fusermount3"))
                  and os.geteuid() == 0)
# What the desktop and the commands need, by the Debian package that brings it.
TOOLS = {"Xvfb": "xvfb", "xev": "x11-utils", "xmessage": "x11-utils", "dbus-daemon": "dbus-daemon",
         "gdbus": "libglib2.0-bin", "/usr/libexec/xdg-document-portal": "xdg-desktop-portal",
         "bwrap": "bubblewrap"}
SKIPPED = 77

# In a guest of no X server or bus of its own (which could be at the same
# addresses), the desktop's own display, bus and speech server, as the
# desktop's terminal names them, are out of reach.
OUT_OF_REACH = (
    "! xmessage -display \"$OUTER_DISPLAY\" -timeout 1 outside 2>/dev/null"
    " && ! dbus-send --bus=\"$OUTER_BUS\" --print-reply --dest=org.freedesktop.DBus"
    " /org/freedesktop/DBus org.freedesktop.DBus.ListNames 2>/dev/null"
    " && ! /usr/bin/python3 -c \"import os, socket; socket.socket(socket.AF_UNIX)"
    ".connect(os.environ['OUTER_SPEECH'])\" 2>/dev/null")
IN_A_GUEST = ("xmessage -timeout 1 guest && (setsid sleep 300 >/dev/null 2>&1 &)"
              " && ! " + " ".join(DOCUMENT_PORTAL) + " 2>/dev/null"
              " && touch ~/.config/a-setting")


def in_guests(desktop):
    """A guest's window, bus, portal, daemon and setting; then the desktop's
    own servers tried from another guest."""
    return ["sh", "-c", 'export OUTER_DISPLAY="$DISPLAY" OUTER_BUS="$DBUS_SESSION_BUS_ADDRESS"'
            ' OUTER_SPEECH="${SPEECHD_ADDRESS#unix_socket:}"'
            f' && {WITH_XVFB} {" ".join(GUEST)} --bus org.a11y.Bus -- sh -c "$0"'
            f' && {" ".join(GUEST)} -- sh -c "$1"', IN_A_GUEST, OUT_OF_REACH]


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
    ("its Orca stopped",
     lambda desktop: ["sh", "-c", f'kill "$(cat {desktop.orca_pid_file})"'],
     ["the maintainer's Orca was stopped"]),
    ("a file in ~/.cache/", lambda desktop: ["mkdir", "-p", os.path.join(desktop.home, ".cache",
                                                                         "fontconfig")], []),
    ("a window, a bus, a portal, a daemon and a setting in a guest, and the desktop's own"
     " display, bus and speech server tried from one", in_guests, []),
]


class MaintainerDesktopTest(unittest.TestCase):
    def test_finds_what_a_command_touched(self):
        for name, command, expected in CASES:
            if "/doc (fuse" in expected and not CAN_MOUNT_FUSE:
                print(f"Not tried: {name}; no portal can mount here (it needs /dev/fuse,"
                      " fusermount3 of the Debian package fuse3, and root, who may mount"
                      " in a namespace of bubblewrap's).")
                continue
            with self.subTest(name), MaintainerDesktop() as desktop:
                [status] = desktop.run([command(desktop)], stdout=subprocess.DEVNULL)
                touched = "\n".join(desktop.touched)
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
