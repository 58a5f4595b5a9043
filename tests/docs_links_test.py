#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Every relative link of the README and of docs/ leads somewhere: to a file
of the repository and, where it names one, to a heading of that file, as the
project's web page renders the heading's anchor."""
import re
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^\s*(```|~~~)")


def prose_lines(text):
    """The lines of a Markdown file outside its fenced code blocks."""
    fenced = False
    for line in text.splitlines():
        if FENCE.match(line):
            fenced = not fenced
        elif not fenced:
            yield line


def anchor(heading):
    """A heading's anchor: lower case, punctuation dropped, blanks made hyphens."""
    text = re.sub(r"`|\*|_", "", heading).strip().lower()
    return re.sub(r"[^\w\- ]", "", text).replace(" ", "-")


def anchors(path):
    return {anchor(m.group(1)) for line in prose_lines(path.read_text(encoding="utf-8"))
            if (m := HEADING.match(line))}


def pages():
    return [ROOT / "README.md", *sorted((ROOT / "docs").glob("*.md"))]


class DocumentationLinksTest(unittest.TestCase):
    def test_anchor_follows_the_rendered_heading(self):
        for heading, expected in [("Installing in a lab", "installing-in-a-lab"),
                                  ("For teachers of blind pupils", "for-teachers-of-blind-pupils"),
                                  ("`bench/run-web`: the web edition", "benchrun-web-the-web-edition"),
                                  ("Windows 10 and later", "windows-10-and-later")]:
            self.assertEqual(anchor(heading), expected)

    def test_every_relative_link_resolves(self):
        self.assertTrue((ROOT / "docs").is_dir())
        checked = 0
        for page in pages():
            for number, line in enumerate(prose_lines(page.read_text(encoding="utf-8")), 1):
                for target in LINK.findall(line):
                    if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                        continue
                    place, _, fragment = target.partition("#")
                    where = f"{page.relative_to(ROOT)}: link {target}"
                    linked = (page.parent / place).resolve() if place else page
                    with self.subTest(link=where):
                        self.assertTrue(linked.is_relative_to(ROOT), f"{where} leaves the repository")
                        self.assertTrue(linked.exists(), f"{where}: no such file")
                        if fragment:
                            self.assertIn(fragment, anchors(linked), f"{where}: no such heading")
                    checked += 1
        # The README links every page of docs/, so there is always something to check.
        self.assertGreaterEqual(checked, len(pages()) - 1)

    def test_readme_links_every_page_of_docs(self):
        readme = (ROOT / "README.md").read_text(encoding="utf-8")
        for page in pages()[1:]:
            with self.subTest(page=page.name):
                self.assertIn(f"](docs/{page.name})", readme)


if __name__ == "__main__":
    unittest.main()
