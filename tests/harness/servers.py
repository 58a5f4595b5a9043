# SPDX-License-Identifier: MIT
"""The servers a guest may have of its own: an Xvfb on a free display, and a
session bus of the project's configuration (session-bus.conf) that offers
only the services named."""

import os
import shutil
import subprocess
import tempfile
import time

# The Debian package that brings each service a guest may offer.
SERVICE_PACKAGES = {"org.a11y.Bus": "at-spi2-core"}

BUS_CONFIGURATION = os.path.join(os.path.dirname(os.path.abspath(__file__)), "session-bus.conf")
START_TIMEOUT = 20


class Missing(Exception):
    """A tool or service of the machine that the guest needs is not there."""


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
    # No key repeats (-r): a key that a test presses and releases is pressed
    # once, however long a busy machine keeps the release from the server. No
    # reset when the last client leaves (-noreset), which would add some 25 ms
    # to the start of every program, as the start-up benchmark measures it.
    with open(os.path.join(folder, "xvfb.log"), "wb") as log:
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(writable), "-nolisten", "tcp", "-noreset", "-r",
             "-screen", "0", "1024x768x24"],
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
    # A folder of its own: a guest inside another may add a bus to that one's.
    bus_folder = tempfile.mkdtemp(prefix="bus-", dir=folder)
    os.mkdir(os.path.join(bus_folder, "services"))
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
