# SPDX-License-Identifier: MIT
"""The one place where the web tests start browsers and their drivers: each
in a process group of its own, with a home, profile and config folders of
its own in a temporary folder, on the caller's X server (tests/with_xvfb
gives every test its own), and ended by its group's id with whatever it
started. No browser reaches a session bus, which would start desktop
services for it; one that a screen reader is to read reaches the
accessibility bus of the caller's session alone (tests/with_orca or
tests/with_accessibility_bus start one)."""

import os
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import time

START_TIMEOUT = 60
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"

# Firefox's settings for a test: nothing of its own fetched or shown at the
# first start; the remote agent adds its own recommended ones.
FIREFOX_PREFS = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.page": 0,
    "browser.aboutwelcome.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "layout.css.devPixelsPerPx": "1.0",
    "ui.caretBlinkTime": -1,
}


class StartError(RuntimeError):
    """The browser or its driver did not start; the message names the package."""


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def accessibility_bus():
    """The address of the accessibility bus of the caller's session."""
    try:
        reply = subprocess.run(
            ["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
             "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
            capture_output=True, text=True, check=True, timeout=START_TIMEOUT)
    except (OSError, subprocess.SubprocessError) as error:
        raise StartError("no accessibility bus (Debian packages at-spi2-core and dbus-bin):"
                         f" {error}") from error
    return reply.stdout.strip()


class Launched:
    """A process started in a group of its own, with a home folder of its own."""

    def __init__(self, prefix, command, environment=None):
        self.home = tempfile.mkdtemp(prefix=f"relations-{prefix}-")
        for folder in ("config", "cache", "data", "state"):
            os.mkdir(os.path.join(self.home, folder))
        self.log = os.path.join(self.home, "log")
        env = dict(os.environ, HOME=self.home,
                   XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                   XDG_DATA_HOME=os.path.join(self.home, "data"),
                   XDG_STATE_HOME=os.path.join(self.home, "state"),
                   # A bus that is not there.
                   DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(self.home, "no-bus"),
                   **(environment or {}))
        self._command = command(self.home) if callable(command) else command
        with open(self.log, "wb") as log:
            try:
                self.process = subprocess.Popen(self._command, env=env, stdin=subprocess.DEVNULL,
                                                stdout=log, stderr=log,
                                                start_new_session=True)
            except OSError:
                shutil.rmtree(self.home, ignore_errors=True)
                raise

    def log_text(self):
        with open(self.log, encoding="utf-8", errors="replace") as log:
            return log.read()

    def wait_for_log(self, pattern, package):
        """The first match of pattern in the process's log, waited for."""
        deadline = time.monotonic() + START_TIMEOUT
        while time.monotonic() < deadline:
            found = re.search(pattern, self.log_text())
            if found:
                return found
            if self.process.poll() is not None:
                break
            time.sleep(0.05)
        raise StartError(self.failure(package))

    def wait_for_port(self, port, package):
        deadline = time.monotonic() + START_TIMEOUT
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                break
            try:
                socket.create_connection(("127.0.0.1", port), timeout=1).close()
                return
            except OSError:
                time.sleep(0.05)
        raise StartError(self.failure(package))

    def failure(self, package, error=None):
        """One line: what did not start, its package, and the last it said."""
        said = str(error).strip().splitlines()[:1] if error else []
        said = said or self.log_text().strip().splitlines()[-1:] or ["nothing"]
        return (f"{os.path.basename(self._command[0])} (Debian package {package}) did not start:"
                f" {said[0]}")

    def end(self):
        """Ends the whole group, politely first; removes the home folder."""
        for sent in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(self.process.pid, sent)
            except ProcessLookupError:
                break
            if self._group_gone():
                break
        shutil.rmtree(self.home, ignore_errors=True)

    def _group_gone(self, timeout=5):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.process.poll()  # a leader that has exited is no member any more
            try:
                os.killpg(self.process.pid, 0)
            except ProcessLookupError:
                return True
            time.sleep(0.05)
        return False


def chromium_arguments(home, extra):
    """Chromium's switches: a profile of its own, none of its own traffic."""
    arguments = [
        "--disable-gpu",
        "--disable-quic",
        "--no-first-run",
        "--no-default-browser-check",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        # Nothing of a desktop session's services: no keyring, and no portal
        # where a switch keeps Chromium from looking for one.
        "--password-store=basic",
        "--disable-features=XdgFileTransferPortal,DbusSecretPortal,UsePortalAccentColor,"
        "WebNotificationPortalFallback,LinuxXdgPrintPortal,GlobalShortcutsPortal",
        # A guest has no network but its own 127.0.0.1, which Chromium would
        # take for a slow link, loading web fonts, the page's among them, in
        # a fallback font and saying so on the console.
        "--force-effective-connection-type=4G",
        "--user-data-dir=" + os.path.join(home, "profile"),
        "--window-position=0,0",
        "--window-size=800,600",
        "--force-device-scale-factor=1",
        *extra,
    ]
    # Chromium refuses to start as root with its sandbox on.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        arguments.append("--no-sandbox")
    return arguments


# The WebDriver server of each engine driven through one, and its Debian package.
WEBDRIVERS = {
    "chromium": ("chromedriver", "chromium-driver"),
    # It starts MiniBrowser itself.
    "webkit": ("WebKitWebDriver", "webkit2gtk-driver"),
}


def start_webdriver(engine, environment=None):
    """ENGINE's WebDriver server on a free port; returns (the process, its
    address)."""
    program, package = WEBDRIVERS[engine]
    port = free_port()
    driver = Launched(engine, [shutil.which(program) or program, f"--port={port}"], environment)
    try:
        driver.wait_for_port(port, package)
    except BaseException:
        driver.end()
        raise
    return driver, f"http://127.0.0.1:{port}"


def minibrowser_arguments(extra):
    # --automation: driven by WebKitWebDriver, in an ephemeral session.
    return ["--automation", *extra]


def start_firefox(prefs, environment=None):
    """Firefox ESR with a new profile and its WebDriver BiDi agent on a free
    port; returns (the process, the agent's WebSocket address)."""
    def command(home):
        profile = os.path.join(home, "profile")
        os.mkdir(profile)
        with open(os.path.join(profile, "user.js"), "w", encoding="utf-8") as user:
            for name, value in {**FIREFOX_PREFS, **prefs}.items():
                user.write(f'user_pref("{name}", {_js(value)});\n')
        return [shutil.which("firefox-esr") or "firefox-esr", "--no-remote", "--profile", profile,
                "--remote-debugging-port=0", "--width", "800", "--height", "600", "about:blank"]

    firefox = Launched("firefox", command, environment)
    try:
        found = firefox.wait_for_log(r"WebDriver BiDi listening on (ws://\S+)", "firefox-esr")
    except BaseException:
        firefox.end()
        raise
    return firefox, found.group(1) + "/session"


def _js(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, str):
        return '"' + value + '"'
    return str(value)
