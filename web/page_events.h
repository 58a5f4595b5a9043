// SPDX-License-Identifier: MIT
// Page events delivered to C++ handlers. The page has no script of its own:
// each listener is the program's one exported function, bound to the
// handler's number.
#pragma once

#include <emscripten/val.h>

#include <functional>

namespace web {

using Handler = std::function<void(const emscripten::val& event)>;

// Calls handler whenever target raises an event of the type ("click", "keydown").
void listen(const emscripten::val& target, const char* type, Handler handler);

// A function that calls handler, for the page to call with one argument when
// it will: an event listener's event, an animation frame's time, the argument
// given to a timer.
emscripten::val callback(Handler handler);

// A function for a promise's catch: what failed is left as it was, unreported.
emscripten::val ignoreFailure();

}  // namespace web
