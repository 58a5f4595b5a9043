# SPDX-License-Identifier: MIT
"""A copy of the page folder whose page runs a test's scripts before
anything of its own, each from a file of its own beside the page, as the
page's policy allows: page_listener.js, which keeps what the page tells its
console in window.heard, and any other the test gives. Every engine runs
them, served or opened from the file, where a driver has no way of its own
to run a script first (WebKitWebDriver)."""

import os
import shutil
import tempfile

LISTENER = os.path.join(os.path.dirname(__file__), "page_listener.js")


class ListenedPage:
    """A with block's copy of folder; sources are further scripts' texts."""

    def __init__(self, folder, *sources):
        self._folder = folder
        self._sources = sources

    def __enter__(self):
        self._work = tempfile.mkdtemp(prefix="relations-listened-")
        self.folder = os.path.join(self._work, os.path.basename(self._folder))
        shutil.copytree(self._folder, self.folder)
        names = ["test-listener.js"]
        shutil.copy(LISTENER, os.path.join(self.folder, names[0]))
        for number, source in enumerate(self._sources):
            names.append(f"test-script-{number}.js")
            with open(os.path.join(self.folder, names[-1]), "w", encoding="utf-8") as file:
                file.write(source)
        page = os.path.join(self.folder, "index.html")
        with open(page, encoding="utf-8") as file:
            html = file.read()
        tags = "".join(f'<script src="{name}"></script>\n' for name in names)
        with open(page, "w", encoding="utf-8") as file:
            file.write(html.replace("<head>\n", "<head>\n" + tags, 1))
        return self

    def file_url(self):
        import pathlib

        return pathlib.Path(self.folder, "index.html").as_uri()

    def __exit__(self, *exc):
        shutil.rmtree(self._work, ignore_errors=True)
