# SPDX-License-Identifier: MIT
"""The web edition's cold load, as a pupil at home meets it, in each engine
that pupils use (Chromium, Firefox ESR, WebKitGTK): the page served by a
local server that compresses with gzip and sends at 1.6 Mbit/s in all
after 150 ms of latency for each file, from an origin of its own at every load, so that nothing is
cached and no service worker answers, on a machine with no face of Times New
Roman's metrics, so that the font is downloaded too. Timed from the
navigation to the first frame after the window shows the task statement in
its own font, against a floor made of the same page in the same run: the
window as the program made it, saved as plain HTML and CSS with no
WebAssembly and no script of its own. Also the bytes sent for each, with
and without the font. Printed beside the figures of the canvas edition (Qt
for WebAssembly) that this edition replaced, measured the same way in
Chromium before it was retired.

Run as a guest of the machine on an X server of its own, as bench/run-web
runs it (scripts/python -m harness.guest --display), with the exercise's data
that RELATIONS_EXERCISE_DATA names.

usage: load_bench.py LOADS PAGE_FOLDER"""

import json
import os
import shutil
import statistics
import sys
import tempfile

from harness import browser, exercise_data
from harness.listened_page import ListenedPage
from harness.page_server import Link, PageServer

LATENCY = 0.150
BYTES_PER_SECOND = 1_600_000 // 8
FONT = "LiberationSerif-Regular.woff2"
# The canvas edition, measured the same way on the same kind of machine.
CANVAS = {"seconds": 18.2, "megabytes": 3.48}
TARGETS = {"seconds": 1.5, "kilobytes": 200, "kilobytes_without_font": 50, "ratio": 1.3}

# Records the moment of the first frame in which the text box holds the
# task statement and the window's font is loaded: the window as the pupil
# is meant to see it. Run before anything of the page's own.
WATCH_FOR_WINDOW = """
"use strict";
(() => {
  const check = (now) => {
    const box = document.getElementById("Text1(0)");
    const font = [...document.fonts].some((face) =>
      face.family.replace(/"/g, "") === "Times New Roman" && face.status === "loaded");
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
# any script.
SAVE_AS_PLAIN_PAGE = """
const page = document.documentElement.cloneNode(true);
page.querySelectorAll("script").forEach((script) => script.remove());
page.querySelector("textarea").textContent = document.querySelector("textarea").value;
return "<!doctype html>\\n" + page.outerHTML;
"""

# Every file that the page itself asked for; what its worker fetches to keep
# is no part of it.
ASKED = ("return performance.getEntriesByType('navigation')"
         ".concat(performance.getEntriesByType('resource')).map((entry) => entry.name)")


def make_floor(chosen, page_folder, floor_folder):
    with PageServer(page_folder) as server:
        page = browser.ExercisePage(chosen, server.url())
        html = page.script(SAVE_AS_PLAIN_PAGE)
    for name in os.listdir(page_folder):
        if name.endswith((".css", ".woff2")):
            shutil.copy(os.path.join(page_folder, name), floor_folder)
    with open(os.path.join(floor_folder, "index.html"), "w", encoding="utf-8") as file:
        file.write(html)


def cold_load(chosen, folder):
    """One load from a new origin: (milliseconds to the window, bytes sent,
    bytes sent for the font)."""
    with PageServer(folder, compress=True, link=Link(LATENCY, BYTES_PER_SECOND)) as server:
        chosen.open("about:blank")
        chosen.open(server.url())
        shown = browser.poll(lambda: chosen.script("return window.windowShownAt"),
                             lambda value: value is not None, 60)
        if shown is None:
            raise RuntimeError(f"{server.url()} never showed the window")
        asked = {url[len(server.origin):].split("?")[0] for url in chosen.script(ASKED)}
        sent = {path: size for path, size in server.sent.items()
                if path in asked and not path.startswith("/test-")}
    font = sum(size for path, size in sent.items() if path.endswith(FONT))
    if not font:
        raise RuntimeError("the font was not downloaded: the machine has a face of its own")
    return shown, sum(sent.values()), font


def measure(engine, loads, folders, fonts):
    os.environ["RELATIONS_WEB_ENGINE"] = engine
    browser.exit_unless_tools_present()
    samples = {kind: [] for kind in folders}
    chosen = browser.start(environment={"FONTCONFIG_FILE": fonts})
    try:
        # Alternating spreads any drift of the machine over both.
        for _ in range(loads):
            for kind, folder in folders.items():
                samples[kind].append(cold_load(chosen, folder))
    finally:
        chosen.close()
    return samples


def print_engine(engine, loads, samples):
    medians = {kind: statistics.median(ms for ms, _, _ in sample) / 1000
               for kind, sample in samples.items()}
    sent = {kind: (sample[0][1], sample[0][2]) for kind, sample in samples.items()}
    ratio = medians["page"] / medians["floor"]
    page_kb, page_font_kb = (size / 1000 for size in sent["page"])
    floor_kb, floor_font_kb = (size / 1000 for size in sent["floor"])
    print(f"\n{engine}, median of {loads} loads")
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


def main():
    if len(sys.argv) != 3:
        print(__doc__.rsplit("\n\n", 1)[1], file=sys.stderr)
        return 2
    loads, page_folder = int(sys.argv[1]), sys.argv[2]

    work = tempfile.mkdtemp(prefix="relations-load-bench-")
    try:
        # Only DejaVu, none of the system's rules: no Times New Roman, Liberation Serif or Tinos.
        fonts = os.path.join(work, "fonts.conf")
        with open(fonts, "w", encoding="utf-8") as file:
            file.write(f"<?xml version='1.0'?><fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir>"
                       f"<cachedir>{work}/fontconfig</cachedir></fontconfig>")
        floor_folder = os.path.join(work, "floor")
        os.mkdir(floor_folder)
        os.environ["RELATIONS_WEB_ENGINE"] = browser.ENGINES[0]
        browser.exit_unless_tools_present()
        maker = browser.start()
        try:
            make_floor(maker, page_folder, floor_folder)
        finally:
            maker.close()
        first_line = exercise_data.load().texts.task_statement.split("\r\n")[0]
        watch = WATCH_FOR_WINDOW % json.dumps(first_line)
        with ListenedPage(page_folder, watch) as page, ListenedPage(floor_folder, watch) as floor:
            print(f"Web edition, cold load, {BYTES_PER_SECOND * 8 / 1e6:.1f} Mbit/s and"
                  f" {LATENCY * 1000:.0f} ms, gzip, a new origin at every load")
            for engine in browser.ENGINES:
                samples = measure(engine, loads, {"page": page.folder, "floor": floor.folder},
                                  fonts)
                print_engine(engine, loads, samples)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
