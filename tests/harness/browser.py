# SPDX-License-Identifier: MIT
"""The browsers that pupils use, each driven the way it can be, behind one
set of calls, and the exercise's page in them as a pupil meets it: real page
controls, used with real mouse clicks, finger taps and key presses (real X
key events, from xdotool), read back from the page and from the screen.

Chromium and WebKitGTK (its MiniBrowser) through WebDriver, by Python's
Selenium; Firefox ESR through WebDriver BiDi, which it has built in.
RELATIONS_WEB_ENGINE names the engine of a test run: chromium, firefox or
webkit. Every browser shows its window on the caller's X server
(tests/with_xvfb gives each test one of its own); launch.py starts them."""

import base64
import contextlib
import io
import os
import shutil
import subprocess
import sys
import time

from harness import launch

LOAD_TIMEOUT = 30
KEY_TIMEOUT = 5

ENGINES = ("chromium", "firefox", "webkit")

def _imports(module):
    try:
        __import__(module)
        return True
    except ImportError:
        return False


# What each Debian package brings, tried in this order: what every engine's
# tests need, then each engine's own.
_COMMON_TOOLS = [
    ("python3-selenium", lambda: _imports("selenium")),
    ("python3-pil", lambda: _imports("PIL")),
    ("xdotool", lambda: shutil.which("xdotool")),
]
_ENGINE_TOOLS = {
    "chromium": [("chromium", lambda: shutil.which("chromium")),
                 ("chromium-driver", lambda: shutil.which("chromedriver"))],
    "firefox": [("firefox-esr", lambda: shutil.which("firefox-esr")),
                ("python3-websocket", lambda: _imports("websocket"))],
    "webkit": [("webkit2gtk-driver", lambda: shutil.which("WebKitWebDriver")),
               ("libwebkit2gtk-4.1-0", lambda: os.access(launch.MINIBROWSER, os.X_OK))],
}


def engine():
    """The engine of this test run."""
    name = os.environ.get("RELATIONS_WEB_ENGINE", "chromium")
    if name not in ENGINES:
        raise SystemExit(f"RELATIONS_WEB_ENGINE is {name!r}, not one of {', '.join(ENGINES)}")
    return name


def exit_unless_tools_present():
    """Ends the test as failed, with one line naming the Debian packages,
    when something that the engine's tests need is missing: a test of an
    engine that cannot run is no pass."""
    missing = [package for package, present in _COMMON_TOOLS + _ENGINE_TOOLS[engine()]
               if not present()]
    if missing:
        print(f"the web tests in {engine()} need the Debian packages {' '.join(missing)}",
              file=sys.stderr)
        sys.exit(1)


def poll(probe, accept, timeout):
    """Calls probe until accept(its value) holds or timeout seconds pass;
    returns the last value either way."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if accept(value) or time.monotonic() > deadline:
            return value
        time.sleep(0.05)


def start(**options):
    """This run's engine, started with options (see Browser); a browser that
    will not start ends the test as failed, with one line naming its
    package."""
    kind = {"chromium": Chromium, "firefox": Firefox, "webkit": WebKit}[engine()]
    try:
        return kind(**options).__enter__()
    except launch.StartError as error:
        print(error, file=sys.stderr)
        raise SystemExit(1) from None


def _picture(png):
    from PIL import Image

    return Image.open(io.BytesIO(png)).convert("RGB")


# Counts the page's keydowns, so that a test knows when the keys it sent
# have arrived.
_COUNT_KEYS = ("if (window.keysSeen === undefined) { window.keysSeen = 0;"
               " addEventListener('keydown', () => { window.keysSeen += 1; }, true); }"
               "return window.keysSeen;")


class Browser:
    """One browser with a new profile. Options: accessibility (exposed to a
    screen reader), javascript (False: turned off), block_storage (the
    site's storage, and so its worker, refused), environment (added to what
    the browser runs with). Its calls:

    open(url), script(body, *arguments) (a function's body, whose promise is
    awaited), click_at(x, y) and tap_at(x, y) at a point of the window's
    page, press(*keys) (xdotool's names: "Tab", "shift+Tab", "space"),
    screenshot(), narrow(width, height) (a phone's width for the pages
    opened within it), enter_frame(id) and leave_frame(), new_tab() (the
    page closed, and a new tab in its place), back(), forward() and
    reload() (the tab's own, as its buttons do), console() (what the engine
    logged, where it tells)."""

    # The X window class of the browser's window, for xdotool.
    window_class = ""

    def __init__(self, accessibility=False, javascript=True, block_storage=False,
                 environment=None):
        self.accessibility = accessibility
        self.javascript = javascript
        self.block_storage = block_storage
        self.environment = dict(environment or {})
        if accessibility:
            self.environment["AT_SPI_BUS_ADDRESS"] = launch.accessibility_bus()
        # Where the frame that scripts run in stands in the window's page.
        self.frame_offset = (0, 0)

    def __exit__(self, *exc):
        raise NotImplementedError

    def close(self):
        self.__exit__(None, None, None)

    def focus_window(self):
        """Gives the browser's window the keyboard, as a window manager does
        when the pupil clicks into it: raised, focused and clicked at its
        bottom right corner, where the page shows only its back colour."""
        found = poll(lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--class", self.window_class],
            capture_output=True, text=True).stdout.split(), bool, LOAD_TIMEOUT)
        if not found:
            raise AssertionError(f"no window of class {self.window_class} on the screen")
        window = found[-1]
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                                  capture_output=True, text=True, check=True).stdout
        size = dict(line.split("=") for line in geometry.split())
        for command in (["windowraise", window], ["windowfocus", "--sync", window],
                        ["mousemove", "--window", window, str(int(size["WIDTH"]) - 4),
                         str(int(size["HEIGHT"]) - 4), "click", "1"]):
            subprocess.run(["xdotool", *command], check=True, capture_output=True)
        if not poll(lambda: self.script("return document.hasFocus()"), bool, KEY_TIMEOUT):
            raise AssertionError("the browser's window did not take the keyboard")

    def press(self, *keys):
        """Real key presses through the X server, each pressed and released
        in turn ("shift+Tab" a chord), to the control with the focus; returns
        once the page has had them."""
        seen = self.script(_COUNT_KEYS)
        expected = seen + sum(len(key.split("+")) for key in keys)
        for key in keys:
            subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True,
                           capture_output=True)
        arrived = poll(lambda: self.script(_COUNT_KEYS), lambda count: count >= expected,
                       KEY_TIMEOUT)
        if arrived < expected:
            raise AssertionError(f"the page had {arrived - seen} of the key presses {keys}")

    def _frame_offset_of(self, frame_id):
        """Where the content of the frame frame_id, in the frame that scripts
        run in now, stands in the window's page."""
        left, top = self.script(
            "const frame = document.getElementById(arguments[0]);"
            "const r = frame.getBoundingClientRect();"
            "return [r.left + frame.clientLeft, r.top + frame.clientTop];", frame_id)
        return self.frame_offset[0] + left, self.frame_offset[1] + top

    @contextlib.contextmanager
    def narrow(self, width=320, height=640):
        """A phone's width for the pages opened within the with block."""
        self._narrow(width, height)
        try:
            yield
        finally:
            self._wide()


class _WebDriverBrowser(Browser):
    """A browser driven through its WebDriver server."""

    def _connect(self, launched, address, options):
        from selenium import webdriver

        self._launched = launched
        try:
            self.driver = webdriver.Remote(command_executor=self._executor(address),
                                           options=options)
        except Exception as error:
            launched.end()
            raise launch.StartError(launched.failure(self.package, error)) from error

    def _executor(self, address):
        return address

    def __exit__(self, *exc):
        try:
            self.driver.quit()
        finally:
            self._launched.end()

    def open(self, url):
        self.driver.switch_to.default_content()
        self.frame_offset = (0, 0)
        self.driver.get(url)

    def script(self, source, *arguments):
        return self.driver.execute_script(source, *arguments)

    def click_at(self, x, y):
        from selenium.webdriver.common.actions.action_builder import ActionBuilder

        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(round(x), round(y)).click()
        actions.perform()

    def screenshot(self):
        return _picture(self.driver.get_screenshot_as_png())

    def enter_frame(self, frame_id):
        from selenium.webdriver.common.by import By

        offset = self._frame_offset_of(frame_id)
        self.driver.switch_to.frame(self.driver.find_element(By.ID, frame_id))
        self.frame_offset = offset

    def leave_frame(self):
        self.driver.switch_to.default_content()
        self.frame_offset = (0, 0)

    def back(self):
        self.leave_frame()
        self.driver.back()

    def forward(self):
        self.leave_frame()
        self.driver.forward()

    def reload(self):
        self.leave_frame()
        self.driver.refresh()

    def new_tab(self):
        old = self.driver.current_window_handle
        self.driver.switch_to.new_window("tab")
        new = self.driver.current_window_handle
        self.driver.switch_to.window(old)
        self.driver.close()
        self.driver.switch_to.window(new)
        self.frame_offset = (0, 0)


class Chromium(_WebDriverBrowser):
    window_class = "chromium"
    # What the driver starts, and its package.
    package = "chromium"

    def __enter__(self):
        from selenium import webdriver

        environment = self.environment
        if self.accessibility:
            # On the accessibility bus even without a screen reader.
            environment = dict(environment, ACCESSIBILITY_ENABLED="1")
        launched, address = launch.start_webdriver("chromium", environment)
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium")
        extra = ["--force-renderer-accessibility"] if self.accessibility else []
        for argument in launch.chromium_arguments(launched.home, extra):
            options.add_argument(argument)
        prefs = {}
        if not self.javascript:
            prefs["profile.managed_default_content_settings.javascript"] = 2
        if self.block_storage:
            prefs["profile.default_content_setting_values.cookies"] = 2
        if prefs:
            options.add_experimental_option("prefs", prefs)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self._connect(launched, address, options)
        return self

    def _executor(self, address):
        from selenium.webdriver.chromium.remote_connection import ChromiumRemoteConnection

        return ChromiumRemoteConnection(address, "goog", "chrome")

    def cdp(self, command, **params):
        """A command of Chromium's DevTools protocol."""
        return self.driver.execute("executeCdpCommand", {"cmd": command, "params": params})["value"]

    def tap_at(self, x, y):
        for kind, points in (("touchStart", [{"x": x, "y": y}]), ("touchEnd", [])):
            self.cdp("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def _narrow(self, width, height):
        """A phone held upright, which takes touches."""
        self.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height,
                 deviceScaleFactor=2, mobile=True)
        self.cdp("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)

    def _wide(self):
        self.cdp("Emulation.setTouchEmulationEnabled", enabled=False)
        self.cdp("Emulation.clearDeviceMetricsOverride")

    def console(self):
        return [f"{entry['level']}: {entry['message']}" for entry in self.driver.get_log("browser")]


class WebKit(_WebDriverBrowser):
    """MiniBrowser, WebKitGTK's own browser, whose window is never narrower
    than 447 px: a phone's width is an iframe of that width at the page's top
    left corner. It has no console to read."""

    window_class = "MiniBrowser"
    package = "libwebkit2gtk-4.1-0"

    def __enter__(self):
        from selenium.webdriver.webkitgtk.options import Options

        launched, address = launch.start_webdriver("webkit", self.environment)
        options = Options()
        options.binary_location = launch.MINIBROWSER
        extra = []
        if not self.javascript:
            extra.append("--enable-javascript=false")
        if self.block_storage:
            extra.append("--cookies-policy=never")
        for argument in launch.minibrowser_arguments(extra):
            options.add_argument(argument)
        self._connect(launched, address, options)
        self._phone = None
        self.driver.set_window_rect(0, 0, 800, 600)
        return self

    def open(self, url):
        super().open(url)
        if self._phone:
            width, height = self._phone
            self.driver.get("about:blank")
            self.script(
                "document.body.style.margin = '0';"
                "const frame = document.createElement('iframe');"
                "frame.id = 'phone';"
                "frame.style = `border: 0; display: block; width: ${arguments[1]}px;"
                " height: ${arguments[2]}px`;"
                "frame.src = arguments[0];"
                "document.body.append(frame);"
                "return new Promise((loaded) => frame.addEventListener('load', loaded));",
                url, width, height)
            self.enter_frame("phone")

    def tap_at(self, x, y):
        from selenium.webdriver.common.actions import interaction
        from selenium.webdriver.common.actions.action_builder import ActionBuilder
        from selenium.webdriver.common.actions.pointer_input import PointerInput

        finger = PointerInput(interaction.POINTER_TOUCH, "finger")
        actions = ActionBuilder(self.driver, mouse=finger)
        actions.pointer_action.move_to_location(round(x), round(y)).pointer_down().pointer_up()
        actions.perform()

    def _narrow(self, width, height):
        self._phone = (width, height)

    def _wide(self):
        self._phone = None

    def console(self):
        return []


class Firefox(Browser):
    """Firefox ESR, through its WebDriver BiDi agent."""

    window_class = "firefox-esr"

    def __enter__(self):
        from harness import bidi

        prefs = {}
        environment = dict(self.environment)
        if not self.javascript:
            prefs["javascript.enabled"] = False
        if self.block_storage:
            prefs["network.cookie.cookieBehavior"] = 2
        if self.accessibility:
            environment["GNOME_ACCESSIBILITY"] = "1"
        self._launched, address = launch.start_firefox(prefs, environment)
        try:
            self._bidi = bidi.Connection(address)
            self._bidi.command("session.new", capabilities={})
            self._top = self._bidi.command("browsingContext.getTree")["contexts"][0]["context"]
            self._bidi.command("session.subscribe", events=["log.entryAdded"])
        except Exception as error:
            self._launched.end()
            raise launch.StartError(self._launched.failure("firefox-esr", error)) from error
        self._context = self._top
        return self

    def __exit__(self, *exc):
        try:
            self._bidi.close()
        finally:
            self._launched.end()

    def open(self, url):
        self._context, self.frame_offset = self._top, (0, 0)
        self._bidi.command("browsingContext.navigate", context=self._top, url=url,
                           wait="complete")

    def script(self, source, *arguments):
        from harness import bidi

        done = self._bidi.command(
            "script.callFunction", functionDeclaration="function() {\n" + source + "\n}",
            arguments=[bidi.local_value(argument) for argument in arguments],
            target={"context": self._context}, awaitPromise=True, resultOwnership="none")
        if done["type"] == "exception":
            raise bidi.BiDiError(done["exceptionDetails"]["text"])
        return bidi.python_value(done["result"])

    def _pointer(self, kind, x, y):
        self._bidi.command("input.performActions", context=self._top, actions=[{
            "type": "pointer", "id": kind, "parameters": {"pointerType": kind},
            "actions": [{"type": "pointerMove", "x": round(x), "y": round(y)},
                        {"type": "pointerDown", "button": 0},
                        {"type": "pointerUp", "button": 0}]}])
        self._bidi.command("input.releaseActions", context=self._top)

    def click_at(self, x, y):
        self._pointer("mouse", x, y)

    def tap_at(self, x, y):
        self._pointer("touch", x, y)

    def screenshot(self):
        shot = self._bidi.command("browsingContext.captureScreenshot", context=self._top)
        return _picture(base64.b64decode(shot["data"]))

    def _narrow(self, width, height):
        self._bidi.command("browsingContext.setViewport", context=self._top,
                           viewport={"width": width, "height": height})

    def _wide(self):
        self._bidi.command("browsingContext.setViewport", context=self._top, viewport=None)

    def enter_frame(self, frame_id):
        offset = self._frame_offset_of(frame_id)
        self._context = self.script(
            "return document.getElementById(arguments[0]).contentWindow", frame_id)
        self.frame_offset = offset

    def leave_frame(self):
        self._context, self.frame_offset = self._top, (0, 0)

    def _traverse(self, delta):
        self.leave_frame()
        self._bidi.command("browsingContext.traverseHistory", context=self._top, delta=delta)

    def back(self):
        self._traverse(-1)

    def forward(self):
        self._traverse(1)

    def reload(self):
        self.leave_frame()
        self._bidi.command("browsingContext.reload", context=self._top, wait="complete")

    def new_tab(self):
        new = self._bidi.command("browsingContext.create", type="tab")["context"]
        self._bidi.command("browsingContext.close", context=self._top)
        self._top = self._context = new
        self.frame_offset = (0, 0)

    def console(self):
        # What was logged before this round trip has arrived with it.
        self.script("return 0")
        entries = [event["params"] for event in self._bidi.events
                   if event["method"] == "log.entryAdded"]
        self._bidi.events.clear()
        return [f"{entry['level']}: {entry['text']}" for entry in entries]


class ExercisePage:
    """The page once the window is made: its controls, found by their ids,
    in whichever frame the browser's scripts run."""

    def __init__(self, browser, url=None):
        self.browser = browser
        if url:
            browser.open(url)
        shown = poll(lambda: self.script("return !!document.getElementById('Command1')"),
                     bool, LOAD_TIMEOUT)
        if not shown:
            raise AssertionError(f"the window did not appear at {url or 'the frame'}")

    def script(self, source, *arguments):
        return self.browser.script(source, *arguments)

    def text(self):
        """What the text box holds."""
        return self.script("return document.getElementById('Text1(0)').value")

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
        return self.script("return document.getElementById(arguments[0])"
                           ".querySelector('input').checked", name)

    def focus(self, name):
        """The focus on the control, as the pupil's Tab would put it."""
        self.script("const element = document.getElementById(arguments[0]);"
                    "(element.querySelector('input') || element).focus()", name)

    def rect(self, name, part=""):
        """Where the control's element stands (or the part of it that the
        selector part names, such as "input"), in CSS pixels of its frame."""
        return self.script(
            "let element = document.getElementById(arguments[0]);"
            "if (arguments[1]) element = element.querySelector(arguments[1]);"
            "const r = element.getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height];", name, part)

    def middle(self, name):
        """The middle of the control's element (the caption of a strip), in
        the window's page."""
        left, top, width, height = self.rect(name)
        x, y = self.browser.frame_offset
        return x + left + width / 2, y + top + height / 2

    def click(self, name):
        """A real mouse click on the middle of the control's element, as a pupil clicks."""
        self.browser.click_at(*self.middle(name))

    def click_right_end(self, name):
        """A real mouse click near the right end of the control's element,
        past the caption of a strip, where a strip takes the click too."""
        left, top, width, height = self.rect(name)
        x, y = self.browser.frame_offset
        self.browser.click_at(x + left + width - 4, y + top + height / 2)

    def tap(self, name):
        """A finger's tap on the middle of the control's element."""
        self.browser.tap_at(*self.middle(name))

    def press(self, *keys):
        self.browser.press(*keys)

    def screenshot(self):
        """The screen of the page's frame, in its own CSS pixels, once the
        page has drawn itself in its font."""
        self.script("return document.fonts.ready.then(() => new Promise((drawn) =>"
                    " requestAnimationFrame(() => requestAnimationFrame(drawn))))")
        picture = self.browser.screenshot()
        x, y = self.browser.frame_offset
        return picture.crop((x, y, picture.width, picture.height)) if (x, y) != (0, 0) else picture
