// SPDX-License-Identifier: MIT
// The page for use without a network: its service worker (sw.js, beside the
// page) keeps the page's files after the first visit.
#pragma once

namespace web {

// Registers the worker where the browser allows one. Where it does not (a
// page opened from a file, a frame whose storage is blocked, a browser that
// forbids workers), the page works just the same, and nothing is reported.
void keepForOffline();

}  // namespace web
