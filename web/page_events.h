// SPDX-License-Identifier: MIT
// Page events delivered to C++ handlers. The page has no script of its own:
// each listener, or other callback, is the program's one exported function,
// bound to the handler's number.
#pragma once

#include <emscripten/val.h>

#include <functional>

namespace web {

using Handler = std::function<void(const emscripten::val& event)>;

// A function for the page's own objects to call (a listener, a promise's
// then, requestAnimationFrame): each call runs handler with its first argument.
emscripten::val callback(Handler handler);

// Calls handler whenever target raises an event of the type ("click", "keydown").
void listen(const emscripten::val& target, const char* type, Handler handler);

// A function for a promise's catch: what failed is left as it was, unreported.
emscripten::val ignoreFailure();

}  // namespace web
