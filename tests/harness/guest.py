# SPDX-License-Identifier: MIT
"""Runs a command as a guest on the machine, in PID, mount, IPC and network
namespaces of its own that bubblewrap makes (Debian's package bubblewrap).
It sees the machine's files, but for a fresh /tmp (and with it
/tmp/.X11-unix), /run/user and /dev/shm, and its own HOME and XDG folders
there; it reaches no socket of the session it was started from, by path or
abstract, and nothing outside it over the network, while its own servers on
127.0.0.1 answer it. Whatever it started, daemons included, ends with it,
and whatever it mounted or wrote to those folders goes with it. When asked,
it gets an X server and a session bus of its own.

usage: python3 -m harness.guest [--display] [--bus NAME]... [--keep FOLDER]... [--] COMMAND...
  --display      an Xvfb (the enclosing guest's, if it has one)
  --bus NAME     a private session bus running the D-Bus service NAME of this
                 machine (org.a11y.Bus: AT-SPI), and offering nothing else;
                 repeatable
  --keep FOLDER  a folder of the outer /tmp that the command reads or writes,
                 kept in sight; repeatable. The checkout and the working
                 folder are kept anyway.

A guest inside another runs in that one's namespaces and folders, and adds
only the X server or bus it asks for. Exits with the command's status; 77,
which CTest reports as skipped, where Xvfb, the bus or a service is missing;
1, with one line naming the cause and the remedy, where bubblewrap is
missing or the kernel refuses it namespaces."""

import os
import pathlib
import shutil
import subprocess
import sys

from harness import servers

SKIPPED = 77
# Set in a guest's environment: its folder.
GUEST = "RELATIONS_GUEST"
FOLDER = "/tmp/relations-guest"
CHECKOUT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Every namespace, of the guest and of the maintainer's desktop that the
# test command stands up: the processes' (whatever is left ends with its
# first process) and the mounts' (whatever is mounted inside stays there).
NAMESPACES = ["--unshare-pid", "--die-with-parent", "--dev-bind", "/", "/", "--proc", "/proc"]
# A guest's own besides: its network, which keeps it from the outer
# session's abstract sockets (X's among them) and from the network, its
# System V IPC, and fresh folders. Among them the folder where an X server
# run by root compiles its keymap into a file named by its display: every
# guest's Xvfb has the same display, and two at once would read each other's.
GUEST_NAMESPACES = [*NAMESPACES, "--unshare-net", "--unshare-ipc", "--tmpfs", "/tmp",
                    "--tmpfs", "/dev/shm",
                    *(["--tmpfs", "/var/lib/xkb"] if os.path.isdir("/var/lib/xkb") else [])]

# What points at the session a command was started from: its display, its
# buses, its speech, sound, keyring and input method servers, its Wine. The
# namespaces hide their sockets; the variables go too, so that no program
# writes to the folders that some of them name, or waits on a server that
# is not there.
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

# Where the kernel refuses bubblewrap its namespaces, what allows them.
NAMESPACES_REMEDY = (
    "allow unprivileged user namespaces: sysctl kernel.unprivileged_userns_clone=1 where the"
    " kernel has it, user.max_user_namespaces above 0, and on Ubuntu 24.04"
    " kernel.apparmor_restrict_unprivileged_userns=0 or an AppArmor profile that lets"
    " /usr/bin/bwrap use them; in a container, one that may make namespaces")


def points_at_outer_session(name):
    return name in OUTER_SESSION or name.startswith(OUTER_SESSION_PREFIXES)


def bwrap():
    """bubblewrap's program, or None."""
    return shutil.which("bwrap")


def namespaces_problem():
    """Why no guest can be made on this machine, with the remedy, in one
    line; or None."""
    program = bwrap()
    if not program:
        return "bubblewrap is missing: install the Debian package bubblewrap"
    tried = subprocess.run([program, *GUEST_NAMESPACES, "true"], capture_output=True, text=True)
    if tried.returncode == 0:
        return None
    said = tried.stderr.strip().splitlines()
    return (f"the kernel refuses bubblewrap the namespaces that the tests run in"
            f" ({said[-1] if said else 'bwrap: status ' + str(tried.returncode)}); "
            + NAMESPACES_REMEDY)


def fresh_run_user():
    """bubblewrap's arguments for a fresh /run/user, which hides every
    session's sockets there, with this user's run-time folder in it; and
    that folder. None where the machine has no /run/user, which bubblewrap
    would make on the machine itself."""
    if not os.path.isdir("/run/user"):
        return [], None
    runtime = f"/run/user/{os.getuid()}"
    return ["--tmpfs", "/run/user", "--perms", "0700", "--dir", runtime], runtime


def kept_in_sight(folders):
    """bubblewrap's arguments that keep in sight the folders of the outer
    /tmp (each as a whole entry of /tmp) that hold FOLDERS."""
    kept = set()
    for folder in folders:
        parts = pathlib.Path(os.path.realpath(folder)).parts
        if len(parts) > 2 and parts[:2] == ("/", "tmp"):
            kept.add(os.path.join("/tmp", parts[2]))
    return [word for folder in sorted(kept) for word in ("--bind", folder, folder)]


def folders(runtime):
    """The guest's folders, by the variables that name them."""
    home = os.path.join(FOLDER, "home")
    return {
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
        "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_RUNTIME_DIR": runtime or os.path.join(FOLDER, "runtime"),
        "TMPDIR": "/tmp",
    }


def guest_environment(outer, places):
    """OUTER without anything of the session it points at, with the guest's
    own folders and toolkit settings."""
    environment = {name: value for name, value in outer.items()
                   if not points_at_outer_session(name)}
    environment.update(places)
    environment.update(TOOLKIT_SETTINGS)
    environment[GUEST] = FOLDER
    # Nothing listens there unless a bus is asked for; a program that found
    # no address at all might start a bus of its own through X.
    environment["DBUS_SESSION_BUS_ADDRESS"] = (
        "unix:path=" + os.path.join(places["XDG_RUNTIME_DIR"], "bus"))
    return environment


def parse(arguments):
    display, services, kept = False, [], []
    arguments = list(arguments)
    while arguments and arguments[0].startswith("--"):
        option = arguments.pop(0)
        if option == "--":
            break
        if option == "--display":
            display = True
        elif option in ("--bus", "--keep") and arguments:
            (services if option == "--bus" else kept).append(arguments.pop(0))
        else:
            raise SystemExit(__doc__.split("\n\n")[1])
    if not arguments:
        raise SystemExit(__doc__.split("\n\n")[1])
    return display, services, kept, arguments


def enter(arguments, kept):
    """Runs this program again, with ARGUMENTS, in the guest's namespaces."""
    run_user, runtime = fresh_run_user()
    environment = guest_environment(os.environ, folders(runtime))
    command = [bwrap(), *GUEST_NAMESPACES, *run_user,
               *kept_in_sight([CHECKOUT, os.getcwd(), *kept]), "--",
               sys.executable, "-m", "harness.guest", *arguments]
    os.execve(command[0], command, environment)


def serve_and_run(display, services, command):
    """In the guest: its folders, the X server and bus asked for, then the
    command in place of this process. Returns a status where it cannot run."""
    environment = dict(os.environ)
    for name in folders(None):
        os.makedirs(environment[name], mode=0o700, exist_ok=True)
    try:
        if display and not environment.get("DISPLAY"):
            _, environment["DISPLAY"] = servers.start_xvfb(FOLDER, environment)
        if services:
            _, environment["DBUS_SESSION_BUS_ADDRESS"] = servers.start_bus(
                FOLDER, environment, services)
    except servers.Missing as missing:
        print("skipped: " + str(missing), file=sys.stderr)
        return SKIPPED
    except RuntimeError as error:
        print("guest: " + str(error), file=sys.stderr)
        return 1
    try:
        os.execvpe(command[0], command, environment)
    except OSError as error:
        print(f"guest: cannot run {command[0]}: {error.strerror}", file=sys.stderr)
        return 127


def main(arguments):
    display, services, kept, command = parse(arguments)
    if GUEST in os.environ:
        return serve_and_run(display, services, command)
    problem = namespaces_problem()
    if problem:
        print("guest: " + problem, file=sys.stderr)
        return 1
    try:
        enter(arguments, kept)
    except OSError as error:
        print(f"guest: cannot run bubblewrap: {error.strerror}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
