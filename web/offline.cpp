// SPDX-License-Identifier: MIT
#include "offline.h"

#include <emscripten/val.h>

#include <string>

#include "page_events.h"
#include "web_app.h"

namespace web {

using emscripten::val;

namespace {

bool isServedPage(const val& page)
{
    const std::string protocol = page["location"]["protocol"].as<std::string>();
    return (protocol == "http:" || protocol == "https:")
        && page["origin"].as<std::string>() != "null";
}

void linkManifest(const val& document)
{
    val link = document.call<val>("createElement", val("link"));
    link.set("rel", val("manifest"));
    link.set("href", val(kManifestFile));
    // A school's site may serve its files only to a pupil who is logged in.
    link.call<void>("setAttribute", val("crossorigin"), val("use-credentials"));
    document["head"].call<void>("append", link);
}

}  // namespace

void keepForOffline()
{
    const val page = val::global();
    if (!isServedPage(page)) {
        return;
    }
    linkManifest(page["document"]);
    // A page that is not secure (http other than on the machine itself) has
    // no workers; where the pupil's browser blocks the site's storage, and
    // with it its cookies, it refuses one and says so on the console.
    const val navigator = page["navigator"];
    const val workers = navigator["serviceWorker"];
    if (!page["isSecureContext"].as<bool>() || workers.isUndefined()
        || !navigator["cookieEnabled"].as<bool>()) {
        return;
    }
    // Once the page has everything it needs, so that the worker's downloads
    // do not hold the page's own up on a slow connection.
    listen(page, "load", [workers](const val&) {
        workers.call<val>("register", val("sw.js")).call<void>("catch", ignoreFailure());
    });
}

}  // namespace web
