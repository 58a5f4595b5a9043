# SPDX-License-Identifier: MIT
"""Headless Chromium, driven through chromedriver, and the exercise's page in
it as a pupil meets it: the window on its canvas, read from the screen and
used with real mouse clicks and key presses."""

import difflib
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIPPED = 77

# What each Debian package brings, tried in this order.
_TOOLS = [
    ("chromium", lambda: shutil.which("chromium")),
    ("chromium-driver", lambda: shutil.which("chromedriver")),
    ("tesseract-ocr", lambda: shutil.which("tesseract")),
    ("tesseract-ocr-bul", lambda: _has_bulgarian_ocr()),
    ("python3-selenium", lambda: _imports("selenium")),
    ("python3-pil", lambda: _imports("PIL")),
]


def _imports(module):
    try:
        __import__(module)
        return True
    except ImportError:
        return False


def _has_bulgarian_ocr():
    if shutil.which("tesseract") is None:
        return False
    listed = subprocess.run(["tesseract", "--list-langs"], capture_output=True, text=True)
    return "bul" in listed.stdout.split()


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
        time.sleep(0.1)


class Chromium:
    """Headless Chromium with a new empty profile and a home of its own,
    keeping the logs named (the network's, "performance", and the console's,
    "browser") for the driver's get_log."""

    WINDOW_SIZE = (800, 600)

    def __init__(self, *arguments, prefs=None, logs=("performance",)):
        self._arguments = arguments
        self._prefs = prefs
        self._logs = logs
        self.driver = None

    def __enter__(self):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service

        self._home = tempfile.mkdtemp(prefix="relations-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium")
        for argument in (
            "--headless",
            "--disable-gpu",
            "--disable-quic",
            "--no-first-run",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--user-data-dir=" + os.path.join(self._home, "profile"),
            "--window-size=%d,%d" % self.WINDOW_SIZE,
            "--force-device-scale-factor=1",
            # Qt draws through WebGL, which without a GPU is software WebGL.
            "--enable-unsafe-swiftshader",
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
                           XDG_CACHE_HOME=os.path.join(self._home, "cache"))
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

    def requested_urls(self, origin):
        """Every URL that pages of the origin asked for since the last call,
        from the browser's network log, failed requests included. The
        browser's own pages (a new tab's) are left out."""
        urls = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] != "Network.requestWillBeSent":
                continue
            params = message["params"]
            if params.get("documentURL", "").startswith(origin + "/"):
                urls.append(params["request"]["url"])
        return urls


class Rect:
    def __init__(self, left, top, width, height):
        self.left, self.top, self.width, self.height = left, top, width, height

    def box(self):
        return (self.left, self.top, self.left + self.width, self.top + self.height)


class ExercisePage:
    """The page once loaded: its canvas holds the window, in CSS pixels that
    are device pixels (the browser runs at scale 1)."""

    def __init__(self, driver, url):
        from selenium.webdriver.common.by import By

        self.driver = driver
        driver.get(url)
        self.canvas = driver.find_element(By.ID, "screen")

    def screenshot(self):
        from PIL import Image

        return Image.open(io.BytesIO(self.canvas.screenshot_as_png)).convert("RGB")

    def wait_for_window(self, shown, timeout):
        """Waits until shown(screenshot) holds; returns the last screenshot."""
        return poll(self.screenshot, shown, timeout)

    def click(self, point):
        """A real mouse click at a point of the window."""
        from selenium.webdriver.common.actions.action_builder import ActionBuilder

        where = self.canvas.rect
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(int(where["x"]) + point[0],
                                                int(where["y"]) + point[1])
        actions.pointer_action.click()
        actions.perform()

    def press(self, key):
        from selenium.webdriver.common.action_chains import ActionChains

        ActionChains(self.driver).send_keys(key).perform()

    def read(self, rect):
        """The text in a rectangle of the window as OCR reads it, at three
        times the size, where this font reads reliably."""
        from PIL import Image

        picture = self.screenshot().crop(rect.box())
        picture = picture.resize((picture.width * 3, picture.height * 3), Image.LANCZOS)
        png = io.BytesIO()
        picture.save(png, format="PNG")
        result = subprocess.run(["tesseract", "stdin", "stdout", "-l", "bul", "--psm", "6"],
                                input=png.getvalue(), capture_output=True, check=True)
        return result.stdout.decode("utf-8").strip()


def words(text):
    """The text with every run of white space, line breaks included, as one blank."""
    return " ".join(text.split())


def closest(text, candidates):
    """The index of the candidate that text is most like, and how alike they
    are (0 to 1), comparing only as much of each candidate as text holds: a
    box shows the start of a long text."""
    scores = [difflib.SequenceMatcher(None, text, words(candidate)[: len(text)]).ratio()
              for candidate in candidates]
    best = max(range(len(scores)), key=scores.__getitem__)
    return best, scores[best]
