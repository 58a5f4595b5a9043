// SPDX-License-Identifier: MIT
#include "offline.h"

#include <emscripten/val.h>

#include <string>

#include "page_events.h"
#include "trusted_types.h"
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

constexpr const char* kWorkerFile = "sw.js";

void registerWorker(const val& workers, const val& address)
{
    workers.call<val>("register", address).call<void>("catch", ignoreFailure());
}

std::string headerOf(const val& headers, const char* name)
{
    const val value = headers.call<val>("get", val(name));
    return value.isNull() ? std::string() : value.as<std::string>();
}

void registerUnder(const val& page, const val& workers, const val& headers)
{
    const std::string policies = headerOf(headers, "Content-Security-Policy") + ','
        + headerOf(headers, "Content-Security-Policy-Report-Only");
    switch (workerRegistrationUnder(policies)) {
    case WorkerRegistration::Plain:
        registerWorker(workers, val(kWorkerFile));
        break;
    case WorkerRegistration::ThroughPolicy: {
        // The policy passes the one address it is given on as it is; it is
        // the page's alone, kept nowhere that another script could reach it.
        val rules = val::object();
        rules.set("createScriptURL", val::global("String"));
        const val policy = page["trustedTypes"].call<val>(
            "createPolicy", val(std::string(kTrustedTypesPolicy)), rules);
        registerWorker(workers, policy.call<val>("createScriptURL", val(kWorkerFile)));
        break;
    }
    case WorkerRegistration::None:
        break;
    }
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
    listen(page, "load", [page, workers](const val&) {
        if (page["trustedTypes"].isUndefined()) {
            registerWorker(workers, val(kWorkerFile));
            return;
        }
        // Whether the host requires Trusted Types, and lets the page make a
        // policy, its Content-Security-Policy tells, which the page reads
        // from its own response once more, as the browser keeps it (or the
        // worker does): no download, where the host lets the page be kept.
        val kept = val::object();
        kept.set("cache", val("force-cache"));
        page.call<val>("fetch", page["location"]["href"], kept)
            .call<val>("then", callback([page, workers](const val& response) {
                registerUnder(page, workers, response["headers"]);
            }))
            .call<void>("catch", ignoreFailure());
    });
}

}  // namespace web
