# SPDX-License-Identifier: MIT
"""What the web build delivers: the page folder holds the page, the program's
.js and .wasm and the licences of the font and of Qt, and nothing else; the zip holds that
folder, byte for byte; the page names only files beside it.

usage: web_folder_test.py (RELATIONS_WEB_FOLDER names the page folder and
RELATIONS_WEB_ZIP its zip)"""

import os
import re
import unittest
import zipfile

FILES = ["LiberationSerif-LICENSE.txt", "Qt-LICENSE.txt", "index.html",
         "relations-exercise.js", "relations-exercise.wasm"]


class WebFolderTest(unittest.TestCase):
    folder = os.environ["RELATIONS_WEB_FOLDER"]

    def contents(self, name):
        with open(os.path.join(self.folder, name), "rb") as file:
            return file.read()

    def test_folder_holds_the_program_and_the_licences(self):
        self.assertEqual(sorted(os.listdir(self.folder)), FILES)
        self.assertEqual(self.contents("relations-exercise.wasm")[:4], b"\0asm")
        licence = self.contents("LiberationSerif-LICENSE.txt").decode("utf-8")
        self.assertIn("SIL Open Font License", licence)
        self.assertIn("Version 1.1", licence)
        qt_licence = self.contents("Qt-LICENSE.txt").decode("utf-8")
        for words in ("GNU LESSER GENERAL PUBLIC LICENSE", "GNU GENERAL PUBLIC LICENSE",
                      "License: FTL", "License: Zlib"):
            with self.subTest(words):
                self.assertIn(words, qt_licence)

    def test_page_names_only_files_beside_it(self):
        page = self.contents("index.html").decode("utf-8")
        self.assertNotRegex(page, r"https?:|(src|href)=\"//")
        self.assertNotRegex(page, r"@\w+@")
        program = re.findall(r'const program = "([^"]+)"', page)
        self.assertEqual(program, ["relations-exercise"])

    def test_zip_holds_the_folder(self):
        top = os.path.basename(self.folder)
        with zipfile.ZipFile(os.environ["RELATIONS_WEB_ZIP"]) as archive:
            self.assertEqual(sorted(archive.namelist()), [f"{top}/{name}" for name in FILES])
            for name in FILES:
                with self.subTest(name):
                    self.assertEqual(archive.read(f"{top}/{name}"), self.contents(name))


if __name__ == "__main__":
    unittest.main()
