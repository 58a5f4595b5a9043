# SPDX-License-Identifier: MIT
"""Takes the README's pictures of the web edition in Chromium, on the X
server of the guest that scripts/screenshot-web runs it in, after a right
answer ("едно към много" and "оратор на митинг"): the page at the desktop
window's size, web-wide.png, and on a phone 320 px wide, web-phone.png
(320 x 640). The window's size is that of the exercise's data that
RELATIONS_EXERCISE_DATA names, by default exercise-data.json beside the page
folder, in the build folder that made it.

usage: web_pictures.py PAGE-FOLDER OUT-FOLDER"""

import os
import sys

from harness import browser, exercise_data
from harness.page_server import PageServer

PHONE = (320, 640)


def picture(chromium, server, size, phone, path):
    width, height = size
    chromium.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height,
                 deviceScaleFactor=1, mobile=phone)
    chromium.cdp("Emulation.setTouchEmulationEnabled", enabled=phone)
    page = browser.ExercisePage(chromium, server.url())
    click = page.tap if phone else page.click
    click("Option1(1)")
    click("Check1(1)")
    # The font in place, and no focus ring on the last control clicked.
    page.script("return document.fonts.ready.then(() => document.activeElement.blur())")
    chromium.cdp("Emulation.setTouchEmulationEnabled", enabled=False)
    page.screenshot().save(path)


def main(arguments):
    if len(arguments) != 2:
        print(__doc__.rsplit("\n\n", 1)[1], file=sys.stderr)
        return 2
    folder, out = arguments
    os.environ["RELATIONS_WEB_ENGINE"] = "chromium"
    browser.exit_unless_tools_present()
    data = exercise_data.load(os.environ.get("RELATIONS_EXERCISE_DATA")
                              or os.path.join(os.path.dirname(os.path.abspath(folder)),
                                              "exercise-data.json"))
    wide = data.css_pixels(data.window.client_area)[2:]
    with PageServer(folder) as server, browser.Chromium() as chromium:
        picture(chromium, server, wide, False, os.path.join(out, "web-wide.png"))
        picture(chromium, server, PHONE, True, os.path.join(out, "web-phone.png"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
