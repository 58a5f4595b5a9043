# SPDX-License-Identifier: MIT
"""A maintainer's desktop session, stood up for a test of the tests: what a
terminal on a Debian desktop hands the test command, each part of it
watched. The display is an Xvfb with a client that records every window
mapped on it; the session bus is the machine's own standard one, on which
xdg-desktop-portal-gtk, the document portal, dconf and AT-SPI are installed
and can be started; the run-time folder holds the sockets that a desktop's
Wayland, sound, speech and accessibility servers listen on, each of which
records who connects; Orca runs (a stand-in by that name); HOME has a
desktop user's settings. After the commands run in it, findings() says what
they touched: a window mapped, a client of its bus or its servers, a process
left running, its Orca gone, a mount under its run-time folder, anything new
or changed in HOME outside ~/.cache/."""

import glob
import importlib.util
import os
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

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "guest"))
import guest  # noqa: E402
import leftovers  # noqa: E402
import servers  # noqa: E402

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
LISTED = 10
START_TIMEOUT = 20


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


def desktop_of(pid):
    """The folder of the stood-up desktop whose session PID runs in, if any."""
    try:
        with open(f"/proc/{pid}/environ", "rb") as file:
            variables = file.read().split(b"\0")
    except OSError:
        return None
    for variable in variables:
        if variable.startswith(b"RELATIONS_DESKTOP="):
            return variable.split(b"=", 1)[1].decode(errors="replace")
    return None


def peer(connection):
    """The process at the other end of a Unix socket, as "PID (command line)"."""
    credentials = connection.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED,
                                        struct.calcsize("3i"))
    pid = struct.unpack("3i", credentials)[0]
    return f"{pid} ({leftovers.command_line(pid)})"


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
    def __enter__(self):
        leftovers.become_subreaper()
        self.folder = tempfile.mkdtemp(prefix="relations-desktop-")
        self.touched = []
        self._started = []
        self._closing = threading.Event()
        self._lock = threading.Lock()
        try:
            self._stand_up()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _stand_up(self):
        self.home = os.path.join(self.folder, "home")
        self.runtime = os.path.join(self.folder, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        for name, text in HOME_FILES.items():
            path = os.path.join(self.home, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as file:
                file.write(text)
        outer = {name: value for name, value in os.environ.items()
                 if not guest.points_at_outer_session(name)
                 and not name.startswith(("RELATIONS_GUEST", "XDG_")) and name != "HOME"}
        self.environment = dict(outer, HOME=self.home, XDG_RUNTIME_DIR=self.runtime,
                                XAUTHORITY=os.path.join(self.home, ".Xauthority"),
                                RELATIONS_DESKTOP=self.folder, **SESSION)
        server, self.environment["DISPLAY"] = servers.start_xvfb(self.folder, self.environment)
        self._started.append(server)
        self._record_windows()
        self._start_bus()
        self._listen_as_servers()
        self.orca = self._start_orca()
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
                    who = f"{pid} ({leftovers.command_line(pid)})"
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
        """Notes every desktop service that starts below this process, on any
        bus, while it runs: a test's own private bus would hide it from the
        desktop's, and the service may be gone by the end. Those of another
        desktop stood up below this one (by its test) are that one's."""
        self._services = desktop_services(servers.SERVICE_PACKAGES)
        self._services_seen = set()

        def watch():
            while not self._closing.wait(0.25):
                self._note_services()

        threading.Thread(target=watch, daemon=True).start()

    def _note_services(self):
        for pid in leftovers.descendants():
            program = leftovers.command_line(pid).split(" ")[0]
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
        """What the commands touched; ends what they left running."""
        # The bus and the servers have a moment to tell of the last clients.
        time.sleep(0.2)
        self._note_services()
        with self._lock:
            for window, name in self._maps:
                if window != self._probe:
                    self.touched.append(f"a window was mapped on the desktop's display:"
                                        f" {window:#x} {name}")
        # Mounts first: a FUSE file system goes with the process that serves it.
        mounts = leftovers.mounts_under(self.folder)
        if mounts:
            self._note("mounted under the desktop's folders: "
                       + listed([f"{path} ({kind})" for path, kind in mounts]))
        ours = {process.pid for process in self._started}
        left = [pid for pid in leftovers.descendants() if pid not in ours]
        if left:
            self._note("still running after the commands: "
                       + listed([f"{pid} ({leftovers.command_line(pid)})" for pid in left]))
            leftovers.end_processes(left)
        if self.orca.poll() is not None:
            self._note("the maintainer's Orca was stopped")
        before, after = self._home_before, snapshot(self.home)
        changed = sorted(name for name in before.keys() | after.keys()
                         if before.get(name) != after.get(name))
        if changed:
            self._note(f"changed in the desktop's HOME outside ~/{ALLOWED_IN_HOME}/: "
                       + listed(changed))
        with self._lock:
            return list(self.touched)

    def __exit__(self, *exc):
        self._closing.set()
        failures = leftovers.end_all_processes()
        failures += leftovers.end_mounts(self.folder, lambda message: None)
        for process in self._started:
            process.poll()
            if process.stdout:
                process.stdout.close()
        shutil.rmtree(self.folder, onerror=lambda _, path, error: failures.append(
            f"cannot remove {path}: {error[1]}"))
        self.cleanup_failures = failures
