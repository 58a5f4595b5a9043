#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Writes Liberation Serif, made to Times New Roman's metrics, as the font
that a Windows machine has: its four faces under Times New Roman's family
name and file names, into a Wine prefix's fonts folder, and prints the
registry names that Windows gives them. DirectWrite, Qt 6.8's font engine on
Windows, finds a font only by the family that its file names, where GDI
also took Wine's replacement of one name by another.

usage: times_new_roman.py SOURCE-FOLDER FONTS-FOLDER
Prints one line a face: REGISTRY-NAME|FILE."""

import os
import sys

from fontTools.ttLib import TTFont

# Liberation's face, Windows' file and the name of the face in the registry.
FACES = [
    ("Regular", "times.ttf", "Times New Roman (TrueType)"),
    ("Bold", "timesbd.ttf", "Times New Roman Bold (TrueType)"),
    ("Italic", "timesi.ttf", "Times New Roman Italic (TrueType)"),
    ("BoldItalic", "timesbi.ttf", "Times New Roman Bold Italic (TrueType)"),
]
# The family, unique, full, PostScript and typographic family names.
RENAMED = (1, 3, 4, 6, 16)


def main(source, fonts):
    for face, file_name, registry_name in FACES:
        font = TTFont(os.path.join(source, f"LiberationSerif-{face}.ttf"))
        for record in font["name"].names:
            if record.nameID in RENAMED:
                record.string = (record.toUnicode().replace("Liberation Serif", "Times New Roman")
                                 .replace("LiberationSerif", "TimesNewRomanPS"))
        font.save(os.path.join(fonts, file_name))
        print(f"{registry_name}|{file_name}")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.split("\n\n")[1])
    main(*sys.argv[1:])
