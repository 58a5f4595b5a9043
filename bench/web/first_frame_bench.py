# SPDX-License-Identifier: MIT
"""The web edition's start-up: from navigation to the window's first frame in
headless Chromium, the main window against an empty window built the same
way, and the gzip size of their .wasm. Each page prints the moment of its
first frame (bench/first_frame.cpp) on the browser's console; in a browser
the monotonic clock counts from the navigation.

usage: first_frame_bench.py LOADS EMPTY_WINDOW_FOLDER MAIN_FORM_FOLDER"""

import gzip
import os
import re
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "web"))

import browser  # noqa: E402
from page_server import PageServer  # noqa: E402

# "<monotonic ns> <peak KiB>", as bench/first_frame.cpp prints it.
FIRST_FRAME_LINE = re.compile(r'"(\d+) -?\d+"$')
WARM_UP_LOADS = 2
FRAME_TIMEOUT = 60


def first_frame_ms(chromium, server):
    driver = chromium.driver
    driver.get("about:blank")
    driver.get_log("browser")
    driver.get(server.url())

    def printed():
        for entry in driver.get_log("browser"):
            # The console shows the printed line quoted, after where it came from.
            found = FIRST_FRAME_LINE.search(entry["message"])
            if found:
                return int(found.group(1)) / 1e6
        return None

    ms = browser.poll(printed, lambda value: value is not None, FRAME_TIMEOUT)
    if ms is None:
        raise RuntimeError(f"{server.url()} painted no frame within {FRAME_TIMEOUT} s")
    return ms


def gzip_size(folder, program):
    with open(os.path.join(folder, program + ".wasm"), "rb") as file:
        data = file.read()
    return len(data), len(gzip.compress(data, 9))


def main():
    if len(sys.argv) != 4:
        print(__doc__.rsplit("\n\n", 1)[1], file=sys.stderr)
        return 2
    loads = int(sys.argv[1])
    pages = [("empty window (baseline)", sys.argv[2], "bench-empty-window", []),
             ("MainForm", sys.argv[3], "bench-main-form", [])]
    browser.exit_unless_tools_present()

    servers = [PageServer(folder).__enter__() for _, folder, _, _ in pages]
    try:
        with browser.Chromium(logs=("browser",)) as chromium:
            # Every load fetches and compiles the .wasm anew, as a first visit does.
            chromium.driver.execute_cdp_cmd("Network.enable", {})
            chromium.driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
            for _ in range(WARM_UP_LOADS):
                for server in servers:
                    first_frame_ms(chromium, server)
            # Alternating spreads any drift of the machine over both.
            for _ in range(loads):
                for (_, _, _, sample), server in zip(pages, servers):
                    sample.append(first_frame_ms(chromium, server))
    finally:
        for server in servers:
            server.__exit__(None, None, None)

    print(f"\nWeb edition, headless Chromium, navigation to first frame, medians of {loads} loads")
    medians = [statistics.median(sample) for _, _, _, sample in pages]
    for (label, _, _, _), value in zip(pages, medians):
        print(f"  {label:<34} {value:10.3f} ms")
    print(f"  {'ratio MainForm / empty window':<34} {medians[1] / medians[0]:10.3f} x")

    print("\nWeb edition, size of the .wasm, raw and gzip -9")
    sizes = [gzip_size(folder, program) for _, folder, program, _ in pages]
    for (label, _, _, _), (raw, packed) in zip(pages, sizes):
        print(f"  {label:<34} {raw / 2**20:10.3f} MiB raw {packed / 2**20:8.3f} MiB gzip")
    print(f"  {'gzip ratio MainForm / empty window':<34} {sizes[1][1] / sizes[0][1]:10.3f} x")
    return 0


if __name__ == "__main__":
    sys.exit(main())
