# SPDX-License-Identifier: MIT
"""A small web server for one folder, on 127.0.0.1 and a free port, started
and stopped by the test. It serves .wasm as application/wasm, as a static
host must, and records every path it was asked for."""

import functools
import http.server
import sys
import threading


class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
    }

    def __init__(self, *args, asked, **kwargs):
        self._asked = asked
        super().__init__(*args, **kwargs)

    def send_head(self):
        self._asked.append(self.path)
        return super().send_head()

    def log_message(self, format, *args):
        pass


class _Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A browser that closes in the middle of a download is no fault.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


class PageServer:
    def __init__(self, folder):
        self.asked = []
        handler = functools.partial(_Handler, directory=folder, asked=self.asked)
        self._server = _Server(("127.0.0.1", 0), handler)
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)

    @property
    def origin(self):
        host, port = self._server.server_address[:2]
        return f"http://{host}:{port}"

    def url(self, path="index.html"):
        return f"{self.origin}/{path}"

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._server.shutdown()
        self._server.server_close()
        self._thread.join()
