# SPDX-License-Identifier: MIT
"""What the web build delivers: the page folder holds the page, the program
(its .wasm inside the loader), the stylesheet, Liberation Serif as WOFF2 and
the font's licence, the service worker, the web app manifest and its icons,
and nothing else; the font is the whole of Debian's, not
a subset; the loader holds no eval and no new Function; the zip holds the
folder, byte for byte; the page names only files beside it.

usage: web_folder_test.py (RELATIONS_WEB_FOLDER names the page folder,
RELATIONS_WEB_ZIP its zip, and RELATIONS_FONT_SOURCE the TrueType font that
the WOFF2 was made from)"""

import json
import os
import re
import shutil
import struct
import subprocess
import tempfile
import unittest
import zipfile

FILES = ["LiberationSerif-LICENSE.txt", "LiberationSerif-Regular.woff2", "icon-192.png",
         "icon-512.png", "icon-maskable-512.png", "index.html", "relations-exercise.css",
         "relations-exercise.js", "relations-exercise.webmanifest", "sw.js"]


def font_tables(data):
    """The table tags of a TrueType font and its glyph count (from maxp)."""
    count = struct.unpack(">H", data[4:6])[0]
    tables = {}
    for entry in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * entry:28 + 16 * entry])
        tables[tag.decode("ascii")] = data[offset:offset + length]
    return sorted(tables), struct.unpack(">H", tables["maxp"][4:6])[0]


class WebFolderTest(unittest.TestCase):
    folder = os.environ["RELATIONS_WEB_FOLDER"]

    def contents(self, name):
        with open(os.path.join(self.folder, name), "rb") as file:
            return file.read()

    def test_folder_holds_the_program_and_the_font(self):
        self.assertEqual(sorted(os.listdir(self.folder)), FILES)
        loader = self.contents("relations-exercise.js").decode("utf-8")
        self.assertIn("data:application/octet-stream;base64,AGFzbQ", loader)  # "\0asm"
        for dynamic in ("new Function", "eval("):
            with self.subTest(dynamic):
                self.assertNotIn(dynamic, loader)
        licence = self.contents("LiberationSerif-LICENSE.txt").decode("utf-8")
        self.assertIn("SIL Open Font License", licence)
        self.assertIn("Version 1.1", licence)

    @unittest.skipUnless(shutil.which("woff2_decompress"), "needs woff2_decompress (woff2)")
    def test_font_is_whole(self):
        woff2 = self.contents("LiberationSerif-Regular.woff2")
        self.assertEqual(woff2[:4], b"wOF2")
        with tempfile.TemporaryDirectory() as work:
            packed = os.path.join(work, "font.woff2")
            with open(packed, "wb") as file:
                file.write(woff2)
            subprocess.run(["woff2_decompress", packed], check=True, capture_output=True)
            with open(os.path.join(work, "font.ttf"), "rb") as file:
                unpacked = file.read()
        with open(os.environ["RELATIONS_FONT_SOURCE"], "rb") as file:
            source = file.read()
        self.assertEqual(font_tables(unpacked), font_tables(source))

    def test_page_names_only_files_beside_it(self):
        page = self.contents("index.html").decode("utf-8")
        style = self.contents("relations-exercise.css").decode("utf-8")
        for text in (page, style):
            self.assertNotRegex(text, r"https?:|(src|href)=\"//")
            self.assertNotRegex(text, r"@\w+@")
        named = re.findall(r'(?:src|href)="([^"]+)"', page) + re.findall(r'url\("([^"]+)"\)', style)
        # The program links the manifest itself, only where the page is served.
        self.assertEqual(sorted(named), [
            "LiberationSerif-Regular.woff2", "icon-192.png", "icon-192.png",
            "relations-exercise.css", "relations-exercise.js"])

    def test_worker_keeps_every_file_the_page_uses(self):
        worker = self.contents("sw.js").decode("utf-8")
        kept = json.loads(re.search(r"const files = (\[.*\]);", worker).group(1))
        # The page by its name, which every host serves; the licence and
        # the worker are no part of the page.
        self.assertEqual(sorted(kept), [
            name for name in FILES if name not in ("LiberationSerif-LICENSE.txt", "sw.js")])

    def test_zip_holds_the_folder(self):
        top = os.path.basename(self.folder)
        with zipfile.ZipFile(os.environ["RELATIONS_WEB_ZIP"]) as archive:
            self.assertEqual(sorted(archive.namelist()), [f"{top}/{name}" for name in FILES])
            for name in FILES:
                with self.subTest(name):
                    self.assertEqual(archive.read(f"{top}/{name}"), self.contents(name))


if __name__ == "__main__":
    unittest.main()
