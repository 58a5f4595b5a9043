# SPDX-License-Identifier: MIT
"""The web edition without a network, installed, and opened from a disk, in
this run's engine: after one visit the page reloads and judges real clicks
with the server gone, from its own address and from its folder's, also where
the host has no index for the folder or one file cannot be fetched; a new
version's files take over once the old version's page is closed, and the
old version's cache is deleted; the manifest is the app's, its icons have
their stated sizes, the page served links it, and Chromium finds the page
installable, also behind a login; opened from a file, inside an iframe of another origin, or where the
browser blocks a site's storage (and so its service worker), the page shows
the window and judges clicks, with no error; where the host requires
Trusted Types the worker is registered through the page's own policy, or
not at all where the host allows the page none, with no error either. Each test has a browser of its
own, with a new profile.

usage: with_xvfb web_offline_test.py
(RELATIONS_WEB_ENGINE names the engine, RELATIONS_WEB_FOLDER the page folder of
version RELATIONS_WEB_VERSION, RELATIONS_WEB_NEXT_FOLDER that of version
RELATIONS_WEB_NEXT_VERSION, and RELATIONS_EXERCISE_DATA
the exercise's data)"""

import json
import os
import pathlib
import unittest

from harness import browser, exercise_data
from harness.browser import ExercisePage, poll
from harness.page_server import POLICY, PageServer

WORKER_TIMEOUT = 20
FOLDER = os.environ["RELATIONS_WEB_FOLDER"]
NEXT_FOLDER = os.environ["RELATIONS_WEB_NEXT_FOLDER"]
VERSION = os.environ["RELATIONS_WEB_VERSION"]
NEXT_VERSION = os.environ["RELATIONS_WEB_NEXT_VERSION"]

# The names of this page's caches, and whether a worker of this page is active.
CACHES = "return caches.keys().then((names) => names.filter((name) => name.startsWith('relations-exercise ')))"
# The address of every file in them.
KEPT = ("return caches.keys().then((names) => Promise.all(names.map((name) => caches.open(name)"
        ".then((cache) => cache.keys())))).then((lists) => lists.flat().map((request) => request.url))")
ACTIVE = ("return navigator.serviceWorker.getRegistration()"
          ".then((registration) => !!(registration && registration.active), () => false)")
WAITING = ("return navigator.serviceWorker.getRegistration()"
           ".then((registration) => !!(registration && registration.waiting))")
CONTROLLED = "return !!navigator.serviceWorker.controller"
MANIFEST_LINK = ("const link = document.querySelector('link[rel=manifest]');"
                 "return link && [link.href, link.crossOrigin]")
BLOCKING_TEST = "test_where_the_browser_blocks_the_site_storage"


def version_of(page):
    return page.script("return document.querySelector('meta[name=generator]').content").split()[-1]


class WebOfflineTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.data = exercise_data.load()

    def assertJudges(self, page):
        page.click("Option1(1)")
        page.click("Check1(1)")
        right = self.data.right_verdict(1, "\n")
        self.assertEqual(poll(page.text, lambda text: text == right, 5), right)

    def setUp(self):
        self.browser = browser.start(**self.options())

    def options(self):
        return {"block_storage": True} if self._testMethodName == BLOCKING_TEST else {}

    def tearDown(self):
        self.browser.close()

    def visit(self, server):
        """A visit that leaves the page's worker active and its files kept."""
        page = ExercisePage(self.browser, server.url())
        self.assertTrue(poll(lambda: page.script(ACTIVE), bool, WORKER_TIMEOUT), "no worker")
        return page

    def keep_and_reload_offline(self, missing=()):
        """Visits the page served with the paths of missing answered by 404,
        then, with the server gone, opens it from its own address and from
        its folder's. Gives the names of the files that the worker kept."""
        with PageServer(FOLDER, missing=missing) as server:
            page = self.visit(server)
            kept = poll(lambda: page.script(KEPT), lambda urls: len(urls) > 1, WORKER_TIMEOUT)
            self.assertEqual(len(page.script(CACHES)), 1)
            origin = server.origin
        if browser.engine() == "chromium":
            # No network at all, beside the server gone.
            self.browser.cdp("Network.enable")
            self.browser.cdp("Network.emulateNetworkConditions", offline=True, latency=0,
                             downloadThroughput=-1, uploadThroughput=-1)
        for path in ("index.html", ""):
            with self.subTest(f"offline at /{path}"):
                page = ExercisePage(self.browser, f"{origin}/{path}")
                self.assertTrue(page.script(CONTROLLED))
                self.assertJudges(page)
        return {url.removeprefix(origin + "/") for url in kept}

    def test_reloads_and_judges_with_the_server_gone(self):
        # One cache, of the page's own files alone, the page by its name.
        expected = set(os.listdir(FOLDER)) - {"sw.js", "LiberationSerif-LICENSE.txt"}
        self.assertEqual(self.keep_and_reload_offline(), expected)

    def test_offline_where_the_host_has_no_index_for_the_folder(self):
        self.assertIn("index.html", self.keep_and_reload_offline(missing=("/",)))

    def test_a_file_that_cannot_be_fetched_leaves_the_rest_kept(self):
        expected = set(os.listdir(FOLDER)) - {"sw.js", "LiberationSerif-LICENSE.txt"}
        kept = self.keep_and_reload_offline(missing=("/icon-512.png",))
        self.assertEqual(kept, expected - {"icon-512.png"})

    def test_new_version_takes_over_once_the_old_page_is_closed(self):
        with PageServer(FOLDER) as server:
            page = self.visit(server)
            self.assertEqual(version_of(page), VERSION)
            first_caches = page.script(CACHES)

            server.serve(NEXT_FOLDER)
            # This visit is still the old version's, which it is given whole
            # from its cache; meanwhile the new version's worker fills its own.
            page = ExercisePage(self.browser, server.url())
            self.assertEqual(version_of(page), VERSION)
            self.assertTrue(poll(lambda: page.script(WAITING), bool, WORKER_TIMEOUT))
            # The old version's page is closed; once the browser has let the
            # old worker go, which it does a moment later, a visit is the new
            # version's. A visit that comes before is the old worker's still,
            # and its page is closed in turn.
            def visit_in_a_new_tab():
                self.browser.new_tab()
                return ExercisePage(self.browser, server.url())

            page = poll(visit_in_a_new_tab, lambda page: version_of(page) == NEXT_VERSION,
                        WORKER_TIMEOUT)
            self.assertEqual(version_of(page), NEXT_VERSION)
            caches = poll(lambda: page.script(CACHES), lambda names: len(names) == 1, WORKER_TIMEOUT)
            self.assertEqual(len(caches), 1)
            self.assertNotEqual(caches, first_caches)
            self.assertTrue(caches[0].endswith(" " + NEXT_VERSION), caches)
            # The files the worker gives from its cache are the new version's.
            for name in ("index.html", "relations-exercise.js"):
                with self.subTest(name):
                    given = page.script(f"return fetch('{name}').then((response) => response.text())")
                    self.assertEqual(given, pathlib.Path(NEXT_FOLDER, name).read_text("utf-8"))
            self.assertJudges(page)

    def test_manifest_and_installability(self):
        from PIL import Image

        manifest = json.loads(pathlib.Path(FOLDER, "relations-exercise.webmanifest").read_text("utf-8"))
        self.assertEqual(manifest["name"], "Видове релации в база данни")
        self.assertEqual(manifest["lang"], "bg")
        self.assertEqual(manifest["display"], "standalone")
        self.assertEqual(manifest["background_color"], "#c0c0ff")  # the window's back colour
        self.assertEqual(manifest["theme_color"], "#c0c0ff")
        sides = set()
        for icon in manifest["icons"]:
            with self.subTest(icon["src"]):
                with Image.open(os.path.join(FOLDER, icon["src"])) as picture:
                    side = int(icon["sizes"].split("x")[0])
                    self.assertEqual(picture.size, (side, side))
                    self.assertEqual(icon["sizes"], f"{side}x{side}")
                    self.assertEqual(picture.format, "PNG")
                sides.add(side)
        self.assertLessEqual({192, 512}, sides)
        self.assertIn("maskable", [icon.get("purpose") for icon in manifest["icons"]])

        with PageServer(FOLDER) as server:
            page = self.visit(server)
            self.assertEqual(page.script(MANIFEST_LINK),
                             [server.url("relations-exercise.webmanifest"), "use-credentials"])
            if browser.engine() == "chromium":
                errors = self.browser.cdp("Page.getInstallabilityErrors")["installabilityErrors"]
                self.assertEqual(errors, [])

    def test_manifest_behind_a_login(self):
        # A learning management system sends its files only to a visitor
        # with its session cookie, the manifest too. Of the three engines,
        # Chromium alone fetches the manifest of a page it shows.
        if browser.engine() != "chromium":
            self.skipTest("only Chromium fetches a page's web app manifest")
        with PageServer(FOLDER, login="session=pupil") as server:
            self.browser.cdp("Network.setCookie", name="session", value="pupil", url=server.origin)
            self.visit(server)
            manifest = self.browser.cdp("Page.getAppManifest")
            self.assertEqual(manifest["errors"], [])
            self.assertEqual(json.loads(manifest["data"])["name"], "Видове релации в база данни")
            errors = self.browser.cdp("Page.getInstallabilityErrors")["installabilityErrors"]
            self.assertEqual(errors, [])

    def test_opened_from_a_file(self):
        page = ExercisePage(self.browser, pathlib.Path(FOLDER, "index.html").as_uri())
        self.assertJudges(page)
        self.assertFalse(page.script(
            "return 'serviceWorker' in navigator && !!navigator.serviceWorker.controller"))
        self.assertIsNone(page.script(MANIFEST_LINK))

    def test_inside_an_iframe_of_another_origin(self):
        _, _, width, height = self.data.css_pixels(self.data.window.client_area)
        with PageServer(FOLDER) as server, \
                PageServer(FOLDER, policy=None, extra_files={"/school.html": (
                    f'<!doctype html><title>School</title><link rel="icon" href="data:,">'
                    f'<iframe id="exercise" '
                    f'src="{server.url()}" width="{width}" height="{height}"></iframe>')}) as school:
            self.browser.console()
            for _ in range(2):  # the second visit may be the worker's
                self.browser.open(school.url("school.html"))
                self.browser.enter_frame("exercise")
                self.assertJudges(ExercisePage(self.browser))
                self.browser.leave_frame()
            self.assertEqual(self.browser.console(), [])

    def test_where_the_browser_blocks_the_site_storage(self):
        if browser.engine() == "webkit":
            self.skipTest("MiniBrowser has no setting that blocks a site's storage")
        with PageServer(FOLDER) as server:
            self.browser.console()
            page = ExercisePage(self.browser, server.url())
            self.assertJudges(page)
            # Time for a worker, which would have come by now.
            page.script("return new Promise((later) => setTimeout(later, 2000))")
            # Before the test's own question, which the browser refuses on the console.
            self.assertEqual(self.browser.console(), [])
            self.assertFalse(page.script(ACTIVE))

    def test_where_the_host_requires_trusted_types(self):
        required = POLICY + "; require-trusted-types-for 'script'"
        for policy, registered in ((required, True),
                                   (required + "; trusted-types relations-exercise", True),
                                   (required + "; trusted-types 'none'", False),
                                   (required + "; trusted-types dompurify", False)):
            with self.subTest(policy), PageServer(FOLDER, policy=policy) as server:
                self.browser.console()
                page = ExercisePage(self.browser, server.url())
                self.assertJudges(page)
                self.assertEqual(poll(lambda: page.script(ACTIVE), bool,
                                      WORKER_TIMEOUT if registered else 2), registered)
                self.assertEqual(self.browser.console(), [])


if __name__ == "__main__":
    browser.exit_unless_tools_present()
    unittest.main()
