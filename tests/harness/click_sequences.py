# SPDX-License-Identifier: MIT
"""The shared table of pupil click sequences (tests/click_sequences.txt),
which the desktop window's tests play too, with each expected text spelled
out from the exercise's texts."""

import os
from collections import namedtuple

Sequence = namedtuple("Sequence", "name clicks texts")

TABLE = os.path.join(os.path.dirname(__file__), "..", "click_sequences.txt")

# A click's control, by the layout table's object names.
_CONTROLS = {"K": "Option1({})", "E": "Check1({})", "C": "Command1"}


def control_of(click):
    """The object name of the control that a click names: K1, E0, C."""
    return _CONTROLS[click[0]].format(click[1:])


def read_sequences(data):
    """The sequences of the table, their texts spelled out from the
    exercise's data (harness.exercise_data): the whole text the box holds
    after each click, as the desktop's box holds it."""
    def spelled(code):
        if code == "wrong":
            return data.texts.verdict_wrong
        if code.startswith("right"):
            return data.right_verdict(int(code[len("right"):]))
        return {"empty": "", "task": data.texts.task_statement}[code]

    sequences = []
    with open(TABLE, encoding="utf-8") as table:
        for line in table:
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            name, clicks, shown = line.split(" | ")
            sequences.append(Sequence(name, clicks.split(), [spelled(code) for code in shown.split()]))
    if not sequences:
        raise ValueError(f"{TABLE} holds no sequence")
    return sequences

