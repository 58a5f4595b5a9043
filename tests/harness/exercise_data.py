# SPDX-License-Identifier: MIT
"""The exercise's data as the build writes it from the tables of exercise/
(exercise-data.json, which RELATIONS_EXERCISE_DATA names): the texts, the
kinds with their examples and definitions (index i ties them together), the
layout table and the Tab order, so that no test spells out a text, a place
or a count of its own. Places are in twips, as the table has them;
css_pixels() gives them in the page's pixels, rgb() a colour as the screen
shows it."""

import functools
import json
import os
from dataclasses import dataclass


@dataclass(frozen=True)
class Rect:
    left: int
    top: int
    width: int
    height: int


@dataclass(frozen=True)
class Kind:
    name: str
    example: str
    definition: str


@dataclass(frozen=True)
class Texts:
    task_statement: str
    title: str
    clear_caption: str
    caption_suffix: str
    verdict_right: str
    verdict_wrong: str
    text_box_name: str


@dataclass(frozen=True)
class Window:
    client_area: Rect
    back_colour: int
    font_family: str
    font_point_size: int


@dataclass(frozen=True)
class Control:
    name: str
    index: int
    object_name: str
    kind: str
    rect: Rect
    back_colour: int
    text: str
    shown: bool
    tab_stop: int


@dataclass(frozen=True)
class ExerciseData:
    twips_per_pixel: int
    kinds: tuple
    texts: Texts
    window: Window
    controls: tuple
    tab_order: tuple

    def control(self, object_name):
        return next(control for control in self.controls if control.object_name == object_name)

    def controls_of(self, kind):
        """The controls of a kind of the table (OptionButton, CheckBox, ...),
        in index order."""
        return sorted((control for control in self.controls if control.kind == kind),
                      key=lambda control: control.index)

    def right_verdict(self, kind, line_break="\r\n"):
        """What the text box holds after a right answer for kind."""
        return self.texts.verdict_right + line_break + self.kinds[kind].definition + line_break

    def css_pixels(self, rect):
        """(left, top, width, height) of a place in twips, in CSS pixels: a
        CSS pixel is a pixel at 96 dpi, as twips_per_pixel twips are."""
        return tuple(value // self.twips_per_pixel
                     for value in (rect.left, rect.top, rect.width, rect.height))


def rgb(bbggrr):
    """(red, green, blue) of a colour written 0x00BBGGRR, red the low byte."""
    return bbggrr & 0xFF, (bbggrr >> 8) & 0xFF, (bbggrr >> 16) & 0xFF


def _control(fields):
    return Control(**dict(fields, rect=Rect(**fields["rect"])))


@functools.lru_cache(maxsize=None)
def load(path=None):
    """The data of the file at path, by default the one that
    RELATIONS_EXERCISE_DATA names."""
    path = path or os.environ.get("RELATIONS_EXERCISE_DATA")
    if not path:
        raise SystemExit("RELATIONS_EXERCISE_DATA names no exercise-data.json"
                         " (the build writes one at the top of its folder)")
    with open(path, encoding="utf-8") as file:
        data = json.load(file)
    window = data["window"]
    return ExerciseData(
        twips_per_pixel=data["twips_per_pixel"],
        kinds=tuple(Kind(**kind) for kind in data["kinds"]),
        texts=Texts(**data["texts"]),
        window=Window(**dict(window, client_area=Rect(**window["client_area"]))),
        controls=tuple(_control(fields) for fields in data["controls"]),
        tab_order=tuple(data["tab_order"]))
