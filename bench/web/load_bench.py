# SPDX-License-Identifier: MIT
"""The web edition's cold load, as a pupil at home meets it: headless
Chromium with its cache off and its link throttled to 1.6 Mbit/s with 150 ms
latency, the page served by a local server that compresses with gzip, on a
machine with no face of Times New Roman's metrics, so that the font is
downloaded too. Timed from the navigation to the first frame after the
window shows the task statement in its own font, against a floor made of
the same page in the same run: the window as the program made it, saved as
plain HTML and CSS with no WebAssembly and no script at all. Also the bytes
sent for each, with and without the font. Printed beside the figures of the
canvas edition (Qt for WebAssembly) that this edition replaced, measured the
same way before it was retired.

usage: load_bench.py LOADS PAGE_FOLDER"""

import json
import os
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "web"))

import browser  # noqa: E402
from page_server import PageServer  # noqa: E402

LATENCY_MS = 150
BYTES_PER_SECOND = 1_600_000 // 8
FONT = "LiberationSerif-Regular.woff2"
# The canvas edition, measured the same way on the same kind of machine.
CANVAS = {"seconds": 18.2, "megabytes": 3.48}
TARGETS = {"seconds": 1.5, "kilobytes": 200, "kilobytes_without_font": 50, "ratio": 1.3}

# Records the moment of the first frame in which the text box holds the
# task statement and the window's font is loaded: the window as the pupil
# is meant to see it.
WATCH_FOR_WINDOW = """
(() => {
  const check = (now) => {
    const box = document.getElementById("Text1(0)");
    const font = [...document.fonts].some(
      (face) => face.family === "Times New Roman" && face.status === "loaded");
    if (box && box.value.startsWith(%s) && font) {
      window.windowShownAt = now;
    } else {
      requestAnimationFrame(check);
    }
  };
  requestAnimationFrame(check);
})();
"""

# The window as the program made it, with the text box's content and without
# the script that made it.
SAVE_AS_PLAIN_PAGE = """
const page = document.documentElement.cloneNode(true);
page.querySelectorAll("script").forEach((script) => script.remove());
page.querySelector("textarea").textContent = document.querySelector("textarea").value;
return "<!doctype html>\\n" + page.outerHTML;
"""


def make_floor(chromium, server, page_folder, floor_folder):
    page = browser.ExercisePage(chromium.driver, server.url())
    html = page.script(SAVE_AS_PLAIN_PAGE)
    first_line = page.text().split("\n")[0]
    for name in os.listdir(page_folder):
        if name.endswith((".css", ".woff2")):
            shutil.copy(os.path.join(page_folder, name), floor_folder)
    with open(os.path.join(floor_folder, "index.html"), "w", encoding="utf-8") as file:
        file.write(html)
    return first_line


def cold_load(chromium, server):
    """One load: (milliseconds to the window, bytes sent, bytes sent for the font)."""
    driver = chromium.driver
    driver.get("about:blank")
    driver.get_log("performance")
    driver.get(server.url())
    shown = browser.poll(lambda: driver.execute_script("return window.windowShownAt"),
                         lambda value: value is not None, 60)
    if shown is None:
        raise RuntimeError(f"{server.url()} never showed the window")
    urls, sizes = {}, {}
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        params = message["params"]
        if (message["method"] == "Network.requestWillBeSent"
                and params.get("documentURL") == server.url()):
            urls[params["requestId"]] = params["request"]["url"]
        elif message["method"] == "Network.loadingFinished":
            sizes[params["requestId"]] = params["encodedDataLength"]
    # What the page itself asked for; what its service worker keeps after
    # the load is no part of it.
    sent = {urls[request]: size for request, size in sizes.items() if request in urls}
    font = sum(size for url, size in sent.items() if url.endswith(FONT))
    if not font:
        raise RuntimeError("the font was not downloaded: the machine has a face of its own")
    return shown, sum(sent.values()), font


def main():
    if len(sys.argv) != 3:
        print(__doc__.rsplit("\n\n", 1)[1], file=sys.stderr)
        return 2
    loads, page_folder = int(sys.argv[1]), sys.argv[2]
    browser.exit_unless_tools_present()

    work = tempfile.mkdtemp(prefix="relations-load-bench-")
    try:
        # Only DejaVu, none of the system's rules: no Times New Roman, Liberation Serif or Tinos.
        fonts = os.path.join(work, "fonts.conf")
        with open(fonts, "w", encoding="utf-8") as file:
            file.write(f"<?xml version='1.0'?><fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir>"
                       f"<cachedir>{work}/fontconfig</cachedir></fontconfig>")
        floor_folder = os.path.join(work, "floor")
        os.mkdir(floor_folder)
        with PageServer(page_folder, compress=True) as page_server, \
                PageServer(floor_folder, compress=True) as floor_server, \
                browser.Chromium(environment={"FONTCONFIG_FILE": fonts}) as chromium:
            first_line = make_floor(chromium, page_server, page_folder, floor_folder)
            chromium.cdp("Page.addScriptToEvaluateOnNewDocument",
                         source=WATCH_FOR_WINDOW % json.dumps(first_line))
            chromium.cdp("Network.enable")
            chromium.cdp("Network.setCacheDisabled", cacheDisabled=True)
            # Nor does the service worker that an earlier load left answer.
            chromium.cdp("Network.setBypassServiceWorker", bypass=True)
            chromium.cdp("Network.emulateNetworkConditions", offline=False, latency=LATENCY_MS,
                         downloadThroughput=BYTES_PER_SECOND, uploadThroughput=BYTES_PER_SECOND)
            samples = {"page": [], "floor": []}
            # Alternating spreads any drift of the machine over both.
            for _ in range(loads):
                for kind, server in (("page", page_server), ("floor", floor_server)):
                    samples[kind].append(cold_load(chromium, server))
    finally:
        shutil.rmtree(work, ignore_errors=True)

    medians = {kind: statistics.median(ms for ms, _, _ in sample) / 1000
               for kind, sample in samples.items()}
    sent = {kind: (sample[0][1], sample[0][2]) for kind, sample in samples.items()}
    ratio = medians["page"] / medians["floor"]
    page_kb, page_font_kb = (size / 1000 for size in sent["page"])
    floor_kb, floor_font_kb = (size / 1000 for size in sent["floor"])
    print(f"\nWeb edition, cold load in headless Chromium, {BYTES_PER_SECOND * 8 / 1e6:.1f} Mbit/s"
          f" and {LATENCY_MS} ms, gzip; median of {loads} loads")
    print(f"  {'':<38} {'this edition':>13} {'floor':>8} {'canvas edition':>15} {'target':>8}")
    print(f"  {'to the window with the task text, s':<38} {medians['page']:>13.3f}"
          f" {medians['floor']:>8.3f} {CANVAS['seconds']:>15.1f} {TARGETS['seconds']:>8.1f}")
    print(f"  {'ratio to the floor':<38} {ratio:>13.2f} {1:>8.2f} {'':>15} {TARGETS['ratio']:>8.1f}")
    print(f"  {'sent, font included, kB':<38} {page_kb:>13.1f} {floor_kb:>8.1f}"
          f" {CANVAS['megabytes'] * 1000:>15.0f} {TARGETS['kilobytes']:>8}")
    print(f"  {'sent without the font, kB':<38} {page_kb - page_font_kb:>13.1f}"
          f" {floor_kb - floor_font_kb:>8.1f} {'':>15} {TARGETS['kilobytes_without_font']:>8}")
    met = (medians["page"] <= TARGETS["seconds"] and ratio <= TARGETS["ratio"]
           and page_kb <= TARGETS["kilobytes"]
           and page_kb - page_font_kb <= TARGETS["kilobytes_without_font"])
    print(f"  targets {'met' if met else 'NOT met'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
