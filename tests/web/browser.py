# SPDX-License-Identifier: MIT
"""Chromium, driven through chromedriver, and the exercise's page in it as a
pupil meets it: real page controls, used with real mouse clicks, key presses
and touch taps, read back from the page and from the screen."""

import contextlib
import io
import json
import os
import shutil
import sys
import tempfile
import time

SKIPPED = 77
LOAD_TIMEOUT = 30

# What each Debian package brings, tried in this order.
_TOOLS = [
    ("chromium", lambda: shutil.which("chromium")),
    ("chromium-driver", lambda: shutil.which("chromedriver")),
    ("python3-selenium", lambda: _imports("selenium")),
    ("python3-pil", lambda: _imports("PIL")),
]

# The window's controls in Tab order, by the layout table's object names,
# which the page's elements take as their ids.
TAB_ORDER = ["Text1(0)", "Option1(0)", "Check1(0)", "Option1(1)", "Check1(1)",
             "Option1(2)", "Check1(2)", "Command1"]


def _imports(module):
    try:
        __import__(module)
        return True
    except ImportError:
        return False


def exit_unless_tools_present():
    """Ends the test with the skip status, and says why, when a package that
    the browser tests need is missing."""
    missing = [package for package, present in _TOOLS if not present()]
    if missing:
        print("skipped: the browser tests need the Debian packages " + " ".join(missing))
        sys.exit(SKIPPED)


def poll(probe, accept, timeout):
    """Calls probe until accept(its value) holds or timeout seconds pass;
    returns the last value either way."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if accept(value) or time.monotonic() > deadline:
            return value
        time.sleep(0.05)


class Chromium:
    """Chromium with a new empty profile and a home of its own, headless
    unless a screen reader is to hear it, keeping the logs named (the
    network's, "performance", and the console's, "browser") for the driver's
    get_log. environment adds to what Chromium runs with."""

    WINDOW_SIZE = (800, 600)

    def __init__(self, *arguments, headless=True, prefs=None, logs=("performance",),
                 environment=None):
        self._arguments = arguments
        self._headless = headless
        self._prefs = prefs
        self._logs = logs
        self._environment = environment or {}
        self.driver = None

    def __enter__(self):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service

        self._home = tempfile.mkdtemp(prefix="relations-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium")
        for argument in (
            *(["--headless"] if self._headless else []),
            "--disable-gpu",
            "--disable-quic",
            "--no-first-run",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--user-data-dir=" + os.path.join(self._home, "profile"),
            "--window-size=%d,%d" % self.WINDOW_SIZE,
            "--window-position=0,0",
            "--force-device-scale-factor=1",
            # Nothing of a desktop session's services: no keyring, and no
            # portal where a switch keeps Chromium from looking for one.
            "--password-store=basic",
            "--disable-features=XdgFileTransferPortal,DbusSecretPortal,UsePortalAccentColor,"
            "WebNotificationPortalFallback,LinuxXdgPrintPortal,GlobalShortcutsPortal",
            *self._arguments,
        ):
            options.add_argument(argument)
        # Chromium refuses to start as root with its sandbox on.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        if self._prefs:
            options.add_experimental_option("prefs", self._prefs)
        options.set_capability("goog:loggingPrefs", {log: "ALL" for log in self._logs})
        environment = dict(os.environ, HOME=self._home,
                           XDG_CONFIG_HOME=os.path.join(self._home, "config"),
                           XDG_CACHE_HOME=os.path.join(self._home, "cache"),
                           **self._environment)
        service = Service(shutil.which("chromedriver"), env=environment)
        try:
            self.driver = webdriver.Chrome(service=service, options=options)
        except BaseException:
            shutil.rmtree(self._home, ignore_errors=True)
            raise
        return self

    def __exit__(self, *exc):
        self.driver.quit()
        shutil.rmtree(self._home, ignore_errors=True)

    def cdp(self, command, **params):
        return self.driver.execute_cdp_cmd(command, params)

    def as_phone(self, width=320, height=640):
        """The viewport of a phone held upright, which takes touches."""
        self.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height,
                 deviceScaleFactor=2, mobile=True)
        self.cdp("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)

    def as_desktop(self):
        """The browser's own window again, which takes the mouse."""
        self.cdp("Emulation.setTouchEmulationEnabled", enabled=False)
        self.cdp("Emulation.clearDeviceMetricsOverride")

    @contextlib.contextmanager
    def phone(self):
        """As a phone for the time of a with block."""
        self.as_phone()
        try:
            yield
        finally:
            self.as_desktop()

    def requests(self):
        """Every request that pages made since the last call, from the
        browser's network log, failed ones included, as (URL, the URL of the
        document that made it); the browser's own pages are left out."""
        made = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                params = message["params"]
                if params.get("documentURL", "").startswith(("http", "file")):
                    made.append((params["request"]["url"], params["documentURL"]))
        return made


class ExercisePage:
    """The page once the window is made: its controls, found by their ids."""

    def __init__(self, driver, url=None):
        self.driver = driver
        if url:
            driver.get(url)
        shown = poll(lambda: self.script("return !!document.getElementById('Command1')"),
                     bool, LOAD_TIMEOUT)
        if not shown:
            raise AssertionError(f"the window did not appear at {driver.current_url}")

    def script(self, source, *arguments):
        return self.driver.execute_script(source, *arguments)

    def element(self, name):
        from selenium.webdriver.common.by import By

        return self.driver.find_element(By.ID, name)

    def control(self, name):
        """What takes the focus and the click: a kind's or an example's input
        inside its strip, or the element itself."""
        from selenium.webdriver.common.by import By

        element = self.element(name)
        inputs = element.find_elements(By.TAG_NAME, "input")
        return inputs[0] if inputs else element

    def text(self):
        """What the text box holds."""
        return self.element("Text1(0)").get_property("value")

    def announced(self):
        """What the live region holds for a screen reader to say."""
        return self.script("return document.querySelector('[role=status]').textContent")

    def focused(self):
        """The id of the control that has the focus: a strip's input counts
        as its strip; None outside the window."""
        return self.script(
            "const focused = document.activeElement;"
            "const control = focused && focused.closest('#MainForm > *');"
            "return control ? control.id : null;")

    def checked(self, name):
        return self.control(name).is_selected()

    def rect(self, name):
        """Where the control's element stands, in CSS pixels of the page."""
        return self.script("const r = arguments[0].getBoundingClientRect();"
                           "return [r.left, r.top, r.width, r.height];", self.element(name))

    def click(self, name):
        """A real mouse click on the middle of the control's element (the
        caption of a strip), as a pupil clicks."""
        from selenium.webdriver.common.action_chains import ActionChains

        ActionChains(self.driver).move_to_element(self.element(name)).click().perform()

    def tap(self, name):
        """A finger's tap on the middle of the control's element."""
        left, top, width, height = self.rect(name)
        point = [{"x": left + width / 2, "y": top + height / 2}]
        for kind, points in (("touchStart", point), ("touchEnd", [])):
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                        {"type": kind, "touchPoints": points})

    def press(self, *keys):
        """Real key presses, each pressed and released in turn; a tuple is a
        chord, such as (Keys.SHIFT, Keys.TAB)."""
        from selenium.webdriver.common.action_chains import ActionChains

        for key in keys:
            chain = ActionChains(self.driver)
            if isinstance(key, tuple):
                *held, last = key
                for modifier in held:
                    chain.key_down(modifier)
                chain.send_keys(last)
                for modifier in reversed(held):
                    chain.key_up(modifier)
            else:
                chain.send_keys(key)
            chain.perform()

    def screenshot(self):
        from PIL import Image

        png = self.driver.get_screenshot_as_png()
        return Image.open(io.BytesIO(png)).convert("RGB")
