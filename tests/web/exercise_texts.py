# SPDX-License-Identifier: MIT
"""The exercise's fixed texts, read from the header that the program takes
them from (exercise/include/exercise/texts.h), so that the browser tests
expect exactly what the desktop tests expect."""

_ESCAPES = {"r": "\r", "n": "\n", "t": "\t", "\\": "\\", '"': '"'}


def _values(source, start):
    """The string values from start to the declaration's closing semicolon:
    adjacent literals join into one value, a comma outside the literals ends
    a value."""
    values, current, index = [], None, start
    while source[index] != ";":
        char = source[index]
        if char == '"':
            literal, index = [], index + 1
            while source[index] != '"':
                if source[index] == "\\":
                    index += 1
                    literal.append(_ESCAPES[source[index]])
                else:
                    literal.append(source[index])
                index += 1
            current = (current or "") + "".join(literal)
        elif char == "," and current is not None:
            values.append(current)
            current = None
        index += 1
    if current is not None:
        values.append(current)
    return values


def read_texts(header):
    """A dict from each text's name in texts.h (kTitle, kDefinitions, ...) to
    its value, a string or a list of strings for an array."""
    with open(header, encoding="utf-8") as file:
        source = file.read()
    texts = {}
    marker = "inline constexpr "
    position = source.find(marker)
    while position != -1:
        declaration = source[position : source.index(";", position)]
        head = declaration.split("=")[0].split("{")[0].split()
        name = head[-1] if head else ""
        if "string_view" in declaration.split("{")[0].split("=")[0]:
            values = _values(source, position + len(marker))
            texts[name] = values if "std::array" in declaration else values[0]
        position = source.find(marker, position + 1)
    return texts
