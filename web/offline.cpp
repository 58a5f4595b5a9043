// SPDX-License-Identifier: MIT
#include "offline.h"

#include <emscripten/val.h>

#include <string>

#include "page_events.h"

namespace web {

using emscripten::val;

void keepForOffline()
{
    const val page = val::global();
    // A page of no origin of its own (a file, a sandboxed frame) would throw
    // on reaching for the workers; one that is not secure has none.
    if (!page["isSecureContext"].as<bool>() || page["origin"].as<std::string>() == "null") {
        return;
    }
    const val workers = page["navigator"]["serviceWorker"];
    if (workers.isUndefined()) {
        return;
    }
    // Once the page has everything it needs, so that the worker's downloads
    // do not hold the page's own up on a slow connection.
    listen(page, "load", [workers](const val&) {
        workers.call<val>("register", val("sw.js")).call<void>("catch", ignoreFailure());
    });
}

}  // namespace web
