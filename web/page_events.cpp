// SPDX-License-Identifier: MIT
#include "page_events.h"

#include <emscripten/bind.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace web {

namespace {

using emscripten::val;

// Listeners stay for the page's whole life, so their handlers are never removed.
std::vector<Handler>& handlers()
{
    static std::vector<Handler> all;
    return all;
}

void deliver(std::size_t handler, const val& event)
{
    handlers().at(handler)(event);
}

void ignore(const val&)
{
}

}  // namespace

EMSCRIPTEN_BINDINGS(page_events)
{
    emscripten::function("deliverPageEvent", &deliver);
    emscripten::function("ignoreFailure", &ignore);
}

void listen(const val& target, const char* type, Handler handler)
{
    target.call<void>("addEventListener", val(type), callback(std::move(handler)));
}

val callback(Handler handler)
{
    handlers().push_back(std::move(handler));
    return val::module_property("deliverPageEvent")
        .call<val>("bind", val::null(), handlers().size() - 1);
}

val ignoreFailure()
{
    return val::module_property("ignoreFailure");
}

}  // namespace web
