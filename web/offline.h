// SPDX-License-Identifier: MIT
// The page as an app for use without a network: the web app manifest, by
// which a browser offers to install it, and its service worker (sw.js,
// beside the page), which keeps the page's files after the first visit.
#pragma once

namespace web {

// Links the manifest and registers the worker where both can work: a page of
// an origin of its own, served over http or https. Opened from a file or in a
// sandboxed frame the page asks for neither, which the browser would refuse
// with an error on the console, and works just the same; nor for a worker
// where the browser forbids workers or blocks the site's storage, or where
// the host requires Trusted Types and allows the page no policy of its own.
void keepForOffline();

}  // namespace web
