# SPDX-License-Identifier: MIT
"""What a screen reader finds of the web edition in this run's engine, read
over AT-SPI as Orca reads it: in the page's document, the window's title as
a heading, the text box by its name, and the kinds, the examples and
"Изчисти" as radio buttons, check boxes and a button, each by its caption,
in the window's Tab order; after clicks, the checked states, the text box's
text, and the verdict in a polite live region; after "Изчисти", nothing
checked and the region empty.

usage: with_xvfb with_accessibility_bus web_accessible_tree_test.py
(RELATIONS_WEB_ENGINE names the engine, RELATIONS_WEB_FOLDER the page folder
and RELATIONS_EXERCISE_DATA the exercise's data)"""

import unittest

try:
    import pyatspi
except ImportError:
    pyatspi = None

from harness import browser
from harness.browser import ExercisePage, poll
from page_test_case import PageTestCase

TREE_TIMEOUT = 30
# The object that stands for U+FFFC in a text: a child of its own.
EMBEDDED = "\ufffc"


def folded(text):
    """Text as a screen reader speaks it: white space (no-break spaces and
    line ends included) folded, embedded children left out."""
    return " ".join(text.replace(EMBEDDED, " ").split())


def descendants(root):
    """Every object under root, in the order a screen reader reads them."""
    found = []
    for index in range(root.childCount):
        child = root.getChildAtIndex(index)
        if child is not None:
            found.append(child)
            found.extend(descendants(child))
    return found


def text_of(accessible):
    """All the text of the object: its own, and where that stands for
    children of its own, theirs."""
    try:
        text = accessible.queryText()
        own = text.getText(0, text.characterCount)
    except NotImplementedError:
        own = None
    if own is not None and EMBEDDED not in own:
        return folded(own)
    children = (accessible.getChildAtIndex(index) for index in range(accessible.childCount))
    return folded(" ".join(text_of(child) for child in children if child is not None))


class WebAccessibleTreeTest(PageTestCase):
    browser_options = {"accessibility": True}

    def document(self, title):
        """The page's document, as the accessibility bus has it."""
        def find():
            for application in pyatspi.Registry.getDesktop(0):
                if application is None:
                    continue
                for document in pyatspi.findAllDescendants(
                        application, lambda o: o.getRole() == pyatspi.ROLE_DOCUMENT_WEB):
                    if document.name == title:
                        return document
            return None

        document = poll(find, lambda found: found is not None, TREE_TIMEOUT)
        self.assertIsNotNone(document, f"no document named {title!r} on the accessibility bus")
        return document

    def controls(self, document):
        """The objects a screen reader stops at, with their roles and names."""
        roles = {pyatspi.ROLE_HEADING, pyatspi.ROLE_ENTRY, pyatspi.ROLE_RADIO_BUTTON,
                 pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_PUSH_BUTTON}
        return [part for part in descendants(document) if part.getRole() in roles]

    def live_region(self, document):
        regions = [part for part in descendants(document)
                   if "live:polite" in part.getAttributes()]
        self.assertEqual(len(regions), 1, "one polite live region")
        return regions[0]

    def states(self, controls, state):
        return [control.getState().contains(state) for control in controls]

    def test_controls_states_text_and_live_region(self):
        page = ExercisePage(self.browser, self.server.url())
        document = self.document(page.script("return document.title"))
        data = self.data
        expected = [
            (pyatspi.ROLE_HEADING, data.texts.title),
            (pyatspi.ROLE_ENTRY, data.texts.text_box_name),
            *[(role, caption) for i in range(len(data.kinds))
              for role, caption in ((pyatspi.ROLE_RADIO_BUTTON, data.kinds[i].name),
                                    (pyatspi.ROLE_CHECK_BOX, data.kinds[i].example))],
            (pyatspi.ROLE_PUSH_BUTTON, data.texts.clear_caption),
        ]
        found = poll(lambda: self.controls(document), lambda parts: len(parts) >= len(expected),
                     TREE_TIMEOUT)
        self.assertEqual([(part.getRole(), part.name) for part in found], expected)
        heading, box, *marks, clear = found
        self.assertIn("level:1", heading.getAttributes())
        self.assertFalse(box.getState().contains(pyatspi.STATE_EDITABLE))
        for control in [box, *marks, clear]:
            with self.subTest(control.name):
                self.assertTrue(control.getState().contains(pyatspi.STATE_FOCUSABLE))

        page.click("Option1(1)")
        page.click("Check1(1)")
        right = folded(data.texts.verdict_right + " " + data.kinds[1].definition)
        # The marks stand in pairs, each kind followed by its example.
        checked = [i == 1 for i in range(len(data.kinds)) for _ in ("kind", "example")]
        self.assertEqual(poll(lambda: self.states(marks, pyatspi.STATE_CHECKED),
                              lambda states: states == checked, TREE_TIMEOUT), checked)
        self.assertEqual(poll(lambda: text_of(box), lambda text: text == right, TREE_TIMEOUT),
                         right)
        region = self.live_region(document)
        self.assertEqual(poll(lambda: text_of(region), lambda text: text == right, TREE_TIMEOUT),
                         right)

        page.click("Command1")
        self.assertEqual(poll(lambda: self.states(marks, pyatspi.STATE_CHECKED),
                              lambda states: not any(states), TREE_TIMEOUT), [False] * len(marks))
        self.assertEqual(poll(lambda: text_of(self.live_region(document)), lambda text: not text,
                              TREE_TIMEOUT), "")


if __name__ == "__main__":
    browser.exit_unless_tools_present()
    if pyatspi is None:
        raise SystemExit("the accessible tree's test needs the Debian package python3-pyatspi")
    unittest.main()
