# SPDX-License-Identifier: MIT
"""A small client of WebDriver BiDi, the protocol that Firefox speaks over a
WebSocket of its own (no geckodriver): commands sent one at a time, each
answered before the next, and the events that arrive meanwhile kept for the
caller."""

import itertools
import json

TIMEOUT = 60


class BiDiError(RuntimeError):
    pass


class Connection:
    def __init__(self, url):
        import websocket

        # Firefox refuses a handshake that names an origin, as a page's would.
        self._socket = websocket.create_connection(url, timeout=TIMEOUT, suppress_origin=True)
        self._ids = itertools.count(1)
        self.events = []

    def command(self, method, **params):
        """Sends the command and returns its result; what the browser raises is raised."""
        number = next(self._ids)
        self._socket.send(json.dumps({"id": number, "method": method, "params": params}))
        while True:
            message = json.loads(self._socket.recv())
            if message.get("id") == number:
                if message.get("type") == "error":
                    raise BiDiError(f"{method}: {message.get('error')}: {message.get('message')}")
                return message["result"]
            if message.get("type") == "event":
                self.events.append(message)

    def close(self):
        self._socket.close()


def local_value(value):
    """A Python value as a script's argument."""
    if value is None:
        return {"type": "null"}
    if isinstance(value, bool):
        return {"type": "boolean", "value": value}
    if isinstance(value, (int, float)):
        return {"type": "number", "value": value}
    if isinstance(value, str):
        return {"type": "string", "value": value}
    if isinstance(value, (list, tuple)):
        return {"type": "array", "value": [local_value(item) for item in value]}
    raise TypeError(f"no script value for {value!r}")


def python_value(remote):
    """A script's result as a Python value: JSON's kinds, and a window as the
    id of its browsing context."""
    kind = remote["type"]
    if kind in ("undefined", "null"):
        return None
    if kind in ("string", "boolean"):
        return remote["value"]
    if kind == "number":
        value = remote["value"]
        return value if not isinstance(value, float) or not value.is_integer() else int(value)
    if kind in ("array", "set", "nodelist", "htmlcollection"):
        return [python_value(item) for item in remote.get("value", [])]
    if kind in ("object", "map"):
        return {key if isinstance(key, str) else python_value(key): python_value(value)
                for key, value in remote.get("value", [])}
    if kind == "window":
        return remote["value"]["context"]
    raise BiDiError(f"a result of the kind {kind} cannot be read back")
