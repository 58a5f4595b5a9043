# SPDX-License-Identifier: MIT
"""A maintainer's desktop session, stood up for a test of the tests: what a
terminal on a Debian desktop hands the test command, each part of it
watched. It runs in PID and mount namespaces of its own (bubblewrap), so
that whatever its commands leave, processes and mounts, ends with it and is
seen before. The display is an Xvfb with a client that records every window
mapped on it; the session bus is the machine's own standard one, on which
xdg-desktop-portal-gtk, the document portal, dconf and AT-SPI are installed
and can be started; the run-time folder, in a fresh /run/user as a desktop
has it, holds the sockets that a desktop's Wayland, sound, speech and
accessibility servers listen on, each of which records who connects; Orca
runs (a stand-in by that name); HOME has a desktop user's settings. Once
the commands have run in it, it tells what they touched: a window mapped, a
client of its bus or its servers, a desktop service started, a process
left running, its Orca gone, a mount under its folders, anything new or
changed in HOME outside ~/.cache/.

usage (in its namespaces, as MaintainerDesktop runs it):
  maintainer_desktop.py FOLDER RUN-TIME-FOLDER"""

import glob
import importlib.util
import json
import os
import re
import selectors
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import warnings

from harness import guest, servers

# The servers of a desktop session, by the variable that names each and the
# socket in the run-time folder that it listens on, with how the variable
# gives the socket.
SERVERS = [
    ("WAYLAND_DISPLAY", "wayland-0", "{name}"),
    ("PULSE_SERVER", "pulse/native", "unix:{path}"),
    ("PIPEWIRE_REMOTE", "pipewire-0", "{path}"),
    ("SPEECHD_ADDRESS", "speech-dispatcher/speechd.sock", "unix_socket:{path}"),
    ("AT_SPI_BUS_ADDRESS", "at-spi/bus", "unix:path={path}"),
]
# What else a desktop session's terminal has.
SESSION = {
    "XDG_SESSION_TYPE": "x11",
    "XDG_CURRENT_DESKTOP": "GNOME",
    "DESKTOP_SESSION": "gnome",
}
# A desktop user's own files, which no test is to change.
HOME_FILES = {
    ".bashrc": "# the maintainer's shell\n",
    ".config/user-dirs.dirs": 'XDG_DESKTOP_DIR="$HOME/Desktop"\n',
    ".local/share/orca/user-settings.conf": '{"general": {"enableSpeech": true}}\n',
    ".Xauthority": "",
}
ALLOWED_IN_HOME = ".cache"
# Set in the session's environment: the desktop's folder.
DESKTOP = "RELATIONS_DESKTOP"
LISTED = 10
START_TIMEOUT = 20
STOP_TIMEOUT = 10
END_TIMEOUT = 10


def desktop_services(allowed):
    """The programs that a session bus of the machine's standard configuration
    starts for its services (portals, dconf, ...), but for those ALLOWED."""
    programs = set()
    for data_dir in ("/usr/local/share", "/usr/share"):
        for path in glob.glob(os.path.join(data_dir, "dbus-1", "services", "*.service")):
            if os.path.basename(path)[:-len(".service")] in allowed:
                continue
            with open(path, encoding="utf-8") as file:
                for line in file:
                    if line.startswith("Exec="):
                        programs.add(line[len("Exec="):].split()[0])
    return programs - {"/bin/false", "/usr/bin/false"}


def processes():
    """The living processes that /proc shows: in the desktop's namespace,
    its own and those of the namespaces below it; outside, the machine's."""
    found = []
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/stat", encoding="utf-8", errors="replace") as file:
                # The state follows the command's name, which may hold parentheses.
                state = file.read().rsplit(")", 1)[1].split()[0]
        except (OSError, IndexError):
            continue
        if state not in "ZX":
            found.append(int(entry))
    return found


def command_line(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as file:
            words = file.read().split(b"\0")
    except OSError:
        return "?"
    return b" ".join(word for word in words if word).decode(errors="replace") or "?"


def desktop_of(pid):
    """The folder of the stood-up desktop whose session PID runs in, if any."""
    try:
        with open(f"/proc/{pid}/environ", "rb") as file:
            variables = file.read().split(b"\0")
    except OSError:
        return None
    for variable in variables:
        if variable.startswith(DESKTOP.encode() + b"="):
            return variable.split(b"=", 1)[1].decode(errors="replace")
    return None


def mounts_under(folders):
    """The mounts at or under any of FOLDERS, as "path (file system type)"."""
    folders = [os.path.realpath(folder) for folder in folders]
    found = []
    with open("/proc/self/mountinfo", encoding="utf-8") as file:
        for line in file:
            fields = line.split()
            path = re.sub(r"\\([0-7]{3})", lambda octal: chr(int(octal.group(1), 8)), fields[4])
            if any(path == folder or path.startswith(folder + "/") for folder in folders):
                found.append(f"{path} ({fields[fields.index('-') + 1]})")
    return found


def peer(connection):
    """The process at the other end of a Unix socket, as "PID (command line)"."""
    credentials = connection.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED,
                                        struct.calcsize("3i"))
    pid = struct.unpack("3i", credentials)[0]
    return f"{pid} ({command_line(pid)})"


def snapshot(home):
    """Every file and folder of HOME but ~/.cache/, with its kind, size and time."""
    found = {}
    for folder, folders, files in os.walk(home):
        if folder == home and ALLOWED_IN_HOME in folders:
            folders.remove(ALLOWED_IN_HOME)
        for name in folders + files:
            path = os.path.join(folder, name)
            status = os.lstat(path)
            found[os.path.relpath(path, home)] = (status.st_mode, status.st_size,
                                                  status.st_mtime_ns)
    return found


def listed(items):
    """ITEMS on one line, the first LISTED of them."""
    more = len(items) - LISTED
    return ", ".join(items[:LISTED]) + (f" and {more} more" if more > 0 else "")


class MaintainerDesktop:
    """A with block's desktop: run() stands it up, runs commands in it and
    tells what they touched; the block's end removes its folder, and notes
    as cleanup_failures what did not go."""

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="relations-desktop-")
        self.home = os.path.join(self.folder, "home")
        # The stand-in Orca's process id, as the session's namespace numbers it.
        self.orca_pid_file = os.path.join(self.folder, "orca.pid")
        self._run_user, runtime = guest.fresh_run_user()
        self.runtime = runtime or os.path.join(self.folder, "runtime")
        self.touched = []
        self.cleanup_failures = []
        return self

    def run(self, commands, **options):
        """Runs each of COMMANDS in the session, as from its terminal, with
        subprocess's OPTIONS for the session; returns their statuses, and
        keeps in touched what they touched."""
        with open(os.path.join(self.folder, "commands.json"), "w", encoding="utf-8") as file:
            json.dump(commands, file)
        report_file = os.path.join(self.folder, "report.json")
        ran = subprocess.run([guest.bwrap(), *guest.NAMESPACES, *self._run_user, "--",
                              sys.executable, os.path.abspath(__file__), self.folder,
                              self.runtime], stdin=subprocess.DEVNULL, **options)
        try:
            with open(report_file, encoding="utf-8") as file:
                report = json.load(file)
        except (OSError, ValueError) as error:
            raise RuntimeError(f"the desktop ended, status {ran.returncode}, and told nothing:"
                               f" {error}") from error
        if "missing" in report:
            raise servers.Missing(report["missing"])
        if "error" in report:
            raise RuntimeError(report["error"])
        self.touched = report["touched"]
        return report["statuses"]

    def outlived(self):
        """The processes of the session still running, anywhere on the machine."""
        return [f"{pid} ({command_line(pid)})" for pid in processes()
                if desktop_of(pid) == self.folder]

    def __exit__(self, *exc):
        # bubblewrap returns once the session's first process has ended; the
        # kernel ends the others a moment later.
        deadline = time.monotonic() + END_TIMEOUT
        while self.outlived() and time.monotonic() < deadline:
            time.sleep(0.05)
        self.cleanup_failures = [f"still running after the desktop ended: {process}"
                                 for process in self.outlived()]
        shutil.rmtree(self.folder, onerror=lambda _, path, error: self.cleanup_failures.append(
            f"cannot remove {path}: {error[1]}"))


class Session:
    """The desktop itself, in its namespaces: stood up in FOLDER, with its
    run-time folder RUNTIME."""

    def __init__(self, folder, runtime):
        self.folder = folder
        self.runtime = runtime
        self.home = os.path.join(folder, "home")
        self.touched = []
        self._started = []
        self._closing = threading.Event()
        self._lock = threading.Lock()

    def stand_up(self):
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        for name, text in HOME_FILES.items():
            path = os.path.join(self.home, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as file:
                file.write(text)
        outer = {name: value for name, value in os.environ.items()
                 if not guest.points_at_outer_session(name)
                 and not name.startswith((guest.GUEST, "XDG_")) and name != "HOME"}
        self.environment = dict(outer, HOME=self.home, XDG_RUNTIME_DIR=self.runtime,
                                XAUTHORITY=os.path.join(self.home, ".Xauthority"),
                                **{DESKTOP: self.folder}, **SESSION)
        server, self.environment["DISPLAY"] = servers.start_xvfb(self.folder, self.environment)
        self._started.append(server)
        self._record_windows()
        self._start_bus()
        self._listen_as_servers()
        orca = self._start_orca()
        with open(os.path.join(self.folder, "orca.pid"), "w", encoding="utf-8") as file:
            file.write(str(orca.pid))
        self._orca = orca
        self._watch_for_services()
        self._home_before = snapshot(self.home)

    def _start(self, command, **options):
        process = subprocess.Popen(command, env=self.environment, cwd=self.folder,
                                   stdin=subprocess.DEVNULL, **options)
        self._started.append(process)
        return process

    def _note(self, finding):
        with self._lock:
            self.touched.append(finding)

    def _record_windows(self):
        """xev on the root window, told of every window mapped there. A probe
        window of its own, mapped until xev tells of it, shows that it
        listens; it stays, so that no later window takes its number."""
        recorder = self._start(["stdbuf", "-oL", "xev", "-root", "-event", "substructure"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self._maps = []

        def read():
            for line in recorder.stdout:
                if "MapNotify" in line:
                    window = next(recorder.stdout, "").split("window ")[-1].split(",")[0]
                    name = self._window_name(window)
                    with self._lock:
                        self._maps.append((int(window, 16), name))

        threading.Thread(target=read, daemon=True).start()
        self._start(["xev", "-name", "relations-probe", "-geometry", "1x1"],
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        found = subprocess.run(["xdotool", "search", "--sync", "--name", "^relations-probe$"],
                               env=self.environment, capture_output=True, text=True,
                               timeout=START_TIMEOUT)
        self._probe = int(found.stdout.split()[0])
        for _ in range(START_TIMEOUT * 4):
            with self._lock:
                if any(window == self._probe for window, _ in self._maps):
                    return
            for action in ("windowunmap", "windowmap"):
                subprocess.run(["xdotool", action, "--sync", str(self._probe)],
                               env=self.environment, check=True)
            time.sleep(0.25)
        raise RuntimeError("the window recorder (xev) saw no window mapped")

    def _window_name(self, window):
        """The class and the title of WINDOW, where it is still there."""
        named = self._start(["xprop", "-id", window, "WM_CLASS", "WM_NAME"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        text = named.communicate()[0]
        return " ".join(text.split()) if named.returncode == 0 else ""

    def _start_bus(self):
        """The machine's standard session bus, everything installed startable on it,
        with a client that records every other client."""
        readable, writable = os.pipe()
        with open(os.path.join(self.folder, "bus.log"), "wb") as log:
            bus = self._start(
                ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                 "--address=unix:path=" + os.path.join(self.runtime, "bus"),
                 "--print-address=" + str(writable)],
                pass_fds=[writable], stdout=log, stderr=log)
        os.close(writable)
        address = servers.wait_for_line(bus, readable, "the desktop's session bus", log.name)
        if importlib.util.find_spec("gi") is None:
            raise servers.Missing("watching the desktop's bus needs the Debian package python3-gi")
        self.environment["DBUS_SESSION_BUS_ADDRESS"] = address
        ready = threading.Event()
        threading.Thread(target=self._watch_bus, args=(address, ready), daemon=True).start()
        if not ready.wait(START_TIMEOUT):
            raise RuntimeError("the desktop's session bus cannot be watched")

    def _watch_bus(self, address, ready):
        with warnings.catch_warnings():
            # PyGObject's importer is of an older kind.
            warnings.simplefilter("ignore", ImportWarning)
            from gi.repository import Gio, GLib

        context = GLib.MainContext.new()
        context.push_thread_default()
        connection = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)

        def joined(_connection, _sender, _path, _interface, _signal, parameters):
            name, old_owner, new_owner = parameters.unpack()
            if name.startswith(":") and not old_owner and new_owner:
                try:
                    pid = connection.call_sync(
                        "org.freedesktop.DBus", "/org/freedesktop/DBus",
                        "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                        GLib.Variant("(s)", (name,)), None, Gio.DBusCallFlags.NONE, -1,
                        None).unpack()[0]
                    who = f"{pid} ({command_line(pid)})"
                except GLib.Error:
                    who = "a client gone at once"
                self._note(f"a client connected to the desktop's session bus: {who}")

        connection.signal_subscribe("org.freedesktop.DBus", "org.freedesktop.DBus",
                                    "NameOwnerChanged", "/org/freedesktop/DBus", None,
                                    Gio.DBusSignalFlags.NONE, joined)
        ready.set()
        while True:
            context.iteration(True)

    def _listen_as_servers(self):
        selector = selectors.DefaultSelector()
        for variable, name, form in SERVERS:
            path = os.path.join(self.runtime, name)
            os.makedirs(os.path.dirname(path), mode=0o700, exist_ok=True)
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            server.bind(path)
            server.listen()
            selector.register(server, selectors.EVENT_READ, variable)
            self.environment[variable] = form.format(name=name, path=path)

        def serve():
            while True:
                for key, _ in selector.select():
                    connection, _ = key.fileobj.accept()
                    self._note(f"a client connected to the desktop's {key.data} server: "
                               + peer(connection))
                    connection.close()

        threading.Thread(target=serve, daemon=True).start()

    def _watch_for_services(self):
        """Notes every desktop service that starts in the session, on any
        bus, while it runs: a test's own private bus would hide it from the
        desktop's, and the service may be gone by the end. Those of another
        desktop stood up in this one (by its test) are that one's."""
        self._services = desktop_services(servers.SERVICE_PACKAGES)
        self._services_seen = set()

        def watch():
            while not self._closing.wait(0.25):
                self._note_services()

        threading.Thread(target=watch, daemon=True).start()

    def _note_services(self):
        for pid in processes():
            program = command_line(pid).split(" ")[0]
            with self._lock:
                if program not in self._services or (pid, program) in self._services_seen:
                    continue
                self._services_seen.add((pid, program))
            if desktop_of(pid) in (self.folder, None):
                self._note(f"a desktop service was started: {pid} ({program})")

    def _start_orca(self):
        """A stand-in for the maintainer's Orca: a process by that name that
        waits, as Orca's own check for another Orca finds it."""
        stand_in = os.path.join(self.folder, "bin", "orca")
        os.makedirs(os.path.dirname(stand_in))
        os.symlink(shutil.which("sleep"), stand_in)
        return self._start([stand_in, "infinity"])

    def run(self, command, **options):
        """Runs COMMAND in the session, as from its terminal; returns its status."""
        return subprocess.run(command, env=self.environment, **options).returncode

    def findings(self):
        """What the commands touched."""
        # The bus and the servers have a moment to tell of the last clients.
        time.sleep(0.2)
        self._note_services()
        with self._lock:
            for window, name in self._maps:
                if window != self._probe:
                    self.touched.append(f"a window was mapped on the desktop's display:"
                                        f" {window:#x} {name}")
        mounts = mounts_under([self.folder, self.runtime])
        if mounts:
            self._note("mounted under the desktop's folders: " + listed(mounts))
        ours = {os.getpid(), 1} | {process.pid for process in self._started}
        left = [f"{pid} ({command_line(pid)})" for pid in processes() if pid not in ours]
        if left:
            self._note("still running after the commands: " + listed(left))
        if self._orca.poll() is not None:
            self._note("the maintainer's Orca was stopped")
        before, after = self._home_before, snapshot(self.home)
        changed = sorted(name for name in before.keys() | after.keys()
                         if before.get(name) != after.get(name))
        if changed:
            self._note(f"changed in the desktop's HOME outside ~/{ALLOWED_IN_HOME}/: "
                       + listed(changed))
        with self._lock:
            return list(self.touched)

    def stop(self):
        """Stops the desktop's own servers, the X server last, so that none
        leaves its files in /tmp; what the commands left ends with the
        namespace."""
        self._closing.set()
        for process in reversed(self._started):
            process.terminate()
        for process in reversed(self._started):
            try:
                process.wait(STOP_TIMEOUT)
            except subprocess.TimeoutExpired:
                process.kill()
            if process.stdout:
                process.stdout.close()


def main(folder, runtime):
    """Stands up the desktop, runs the commands of FOLDER/commands.json in it,
    and writes their statuses and what they touched to FOLDER/report.json."""
    with open(os.path.join(folder, "commands.json"), encoding="utf-8") as file:
        commands = json.load(file)
    session = Session(folder, runtime)
    try:
        session.stand_up()
        statuses = [session.run(command) for command in commands]
        report = {"statuses": statuses, "touched": session.findings()}
    except servers.Missing as missing:
        report = {"missing": str(missing)}
    except (RuntimeError, OSError, subprocess.SubprocessError) as error:
        report = {"error": str(error)}
    finally:
        session.stop()
    with open(os.path.join(folder, "report.json"), "w", encoding="utf-8") as file:
        json.dump(report, file)
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
