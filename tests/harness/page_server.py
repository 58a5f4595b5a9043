# SPDX-License-Identifier: MIT
"""A small web server for one folder, on 127.0.0.1 and a free port, started
and stopped by the test. It sends what a strict school server sends: the
page's files with their types, under a Content-Security-Policy that allows
scripts and everything else from the page's own origin alone, and
WebAssembly; it can also compress them with gzip, as most servers do, and
send them as slowly as a pupil's link at home. It can also answer 404 for
some paths, as a host with no index for a folder does, and keep every file
behind a login, as a learning management system does. It records every path
it was asked for, and the bytes it sent of each."""

import functools
import gzip
import http.server
import sys
import threading
import time

POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'"
TEST_FILES = "/test-"

# Types worth compressing; a WOFF2 font is compressed already.
_COMPRESSIBLE = ("text/", "application/javascript", "application/json",
                 "application/manifest+json", "image/svg+xml")


class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".js": "text/javascript",
        ".css": "text/css",
        ".woff2": "font/woff2",
        ".webmanifest": "application/manifest+json",
    }

    def __init__(self, *args, asked, compress, extra_files, policy, served, sent, link, missing,
                 login, **kwargs):
        self._asked = asked
        self._missing = missing
        self._login = login
        self._policy = policy
        self._compress = compress
        self._extra_files = extra_files
        self._sent = sent
        self._link = link
        super().__init__(*args, directory=served[0], **kwargs)

    def end_headers(self):
        if self._policy:
            self.send_header("Content-Security-Policy", self._policy)
        super().end_headers()

    def do_GET(self):
        self._asked.append(self.path)
        # Python's server tells a file unchanged by its time to the second,
        # which two builds made within one second share; a school's server
        # tells by the file's contents too.
        del self.headers["If-Modified-Since"]
        path = self.path.split("?")[0]
        if self._login and self._login not in self.headers.get("Cookie", ""):
            # Where a learning management system sends a visitor without its
            # session cookie: to its login page.
            self.send_response(303)
            self.send_header("Location", "/login")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if path in self._missing:
            self.send_error(404)
            return
        if path in self._extra_files:
            self._send(self._extra_files[path].encode("utf-8"), "text/html; charset=utf-8")
            return
        if not self._compress:
            super().do_GET()
            return
        local = self.translate_path(path)
        try:
            with open(local, "rb") as file:
                body = file.read()
        except OSError:
            super().do_GET()
            return
        self._send(body, self.guess_type(local))

    def _send(self, body, content_type):
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        accepts_gzip = "gzip" in self.headers.get("Accept-Encoding", "")
        if self._compress and accepts_gzip and content_type.startswith(_COMPRESSIBLE):
            body = gzip.compress(body, 9)
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        path = self.path.split("?")[0]
        self._sent.setdefault(path, len(body))
        # A test's own scripts beside the page (listened_page.py) are no part of it.
        if not self._link or path.startswith(TEST_FILES):
            self.wfile.write(body)
            return
        time.sleep(self._link.latency)
        piece = max(1, self._link.bytes_per_second // 100)
        for start in range(0, len(body), piece):
            time.sleep(self._link.wait_for_turn(piece))
            self.wfile.write(body[start:start + piece])

    def log_message(self, format, *args):
        pass


class Link:
    """A pupil's link at home, one for all the files sent at once: each
    waits its latency, then its turn among the bytes a second."""

    def __init__(self, latency, bytes_per_second):
        self.latency = latency
        self.bytes_per_second = bytes_per_second
        self._lock = threading.Lock()
        self._free_at = 0.0

    def wait_for_turn(self, size):
        """Seconds to wait before sending size bytes."""
        with self._lock:
            now = time.monotonic()
            self._free_at = max(now, self._free_at) + size / self.bytes_per_second
            return self._free_at - now


class _Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A browser that closes in the middle of a download is no fault.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


class PageServer:
    """Serves folder; extra_files maps a path to HTML of the test's own, such
    as a page of another origin that embeds the exercise, which a school's
    site sends under a policy of its own (policy None: none). link, a Link,
    slows every file sent with compress on. Paths in missing are answered
    with 404; with login (a cookie, "name=value"), only a request that
    carries it is answered."""

    def __init__(self, folder, compress=False, extra_files=None, policy=POLICY, link=None,
                 missing=(), login=None):
        self.asked = []
        # The bytes of the body first sent for each path (of the files sent
        # whole, compressed or not, or slowly).
        self.sent = {}
        self._served = [folder]
        handler = functools.partial(_Handler, asked=self.asked, compress=compress,
                                    extra_files=extra_files or {}, policy=policy,
                                    served=self._served, sent=self.sent, link=link,
                                    missing=set(missing), login=login)
        self._server = _Server(("127.0.0.1", 0), handler)
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)

    @property
    def origin(self):
        host, port = self._server.server_address[:2]
        return f"http://{host}:{port}"

    def serve(self, folder):
        """From now on, serves folder instead, as a server does once a new
        version is put in place."""
        self._served[0] = folder

    def url(self, path="index.html"):
        return f"{self.origin}/{path}"

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._server.shutdown()
        self._server.server_close()
        self._thread.join()
