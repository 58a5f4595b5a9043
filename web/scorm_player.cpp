// SPDX-License-Identifier: MIT
#include "scorm_player.h"

#include <emscripten/emscripten.h>
#include <emscripten/val.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "page_events.h"
#include "scorm_session.h"

// Reflect.apply(callee, target, list), with whatever it throws caught: a
// player's API may throw, and a window of another origin throws when it is
// read. Neither may end a handler of the page or reach the console. Gives
// an array of the result, or an empty one when the call threw.
using Handle = emscripten::EM_VAL;
// clang-format off
EM_JS(Handle, relations_try_apply, (Handle callee, Handle target, Handle list), {
    try {
        return Emval.toHandle(
            [Reflect.apply(Emval.toValue(callee), Emval.toValue(target), Emval.toValue(list))]);
    } catch (error) {
        return Emval.toHandle([]);
    }
});
// clang-format on

namespace web {

namespace {

using emscripten::val;

template <typename... Arguments> val arrayOf(const Arguments&... arguments)
{
    val list = val::array();
    (list.call<void>("push", val(arguments)), ...);
    return list;
}

std::optional<val> tryApply(const val& callee, const val& target, const val& list)
{
    const val result = val::take_ownership(
        relations_try_apply(callee.as_handle(), target.as_handle(), list.as_handle()));
    if (result["length"].as<int>() == 0) {
        return std::nullopt;
    }
    return result[0];
}

std::optional<val> property(const val& object, const std::string& name)
{
    return tryApply(val::global("Reflect")["get"], val::undefined(), arrayOf(object, name));
}

bool isObject(const std::optional<val>& value)
{
    return value && !value->isNull() && value->typeOf().as<std::string>() == "object";
}

// The windows of a chain, however a page nests them, are few.
constexpr int kLongestChain = 10;

// The API on window or on one of its parents, nearest first.
std::optional<val> apiAbove(val window)
{
    for (int step = 0; step < kLongestChain; ++step) {
        const auto api = property(window, "API");
        if (isObject(api)) {
            return api;
        }
        const auto parent = property(window, "parent");
        if (!isObject(parent) || parent->strictlyEquals(window)) {
            break;
        }
        window = *parent;
    }
    return std::nullopt;
}

std::optional<val> findApi()
{
    const val page = val::global();
    if (auto api = apiAbove(page)) {
        return api;
    }
    const auto top = property(page, "top");
    const auto opener = isObject(top) ? property(*top, "opener") : std::nullopt;
    return isObject(opener) ? apiAbove(*opener) : std::nullopt;
}

// The player's API object, each call made through tryApply and each result
// read as a string, as players return "true" or true alike.
class PlayerApi : public ScormApi {
public:
    explicit PlayerApi(val api)
        : api_(std::move(api))
    {
    }

    std::optional<std::string> call(
        std::string_view function, std::initializer_list<std::string_view> arguments) override
    {
        const auto method = property(api_, std::string(function));
        if (!method) {
            return std::nullopt;
        }
        val list = val::array();
        for (const std::string_view argument : arguments) {
            list.call<void>("push", val(std::string(argument)));
        }
        const auto result = tryApply(*method, api_, list);
        const auto text = result
            ? tryApply(val::global("String"), val::undefined(), arrayOf(*result))
            : std::nullopt;
        if (!text) {
            return std::nullopt;
        }
        return text->as<std::string>();
    }

private:
    val api_;
};

// The page's clock, in milliseconds (std::chrono's clocks would bring in
// the C library's error texts).
std::chrono::milliseconds pageClock()
{
    return std::chrono::milliseconds(
        static_cast<std::chrono::milliseconds::rep>(emscripten_get_now()));
}

// The session's calls wait for the page. A player may make each call a
// request to its server, and wait for it, which holds the page up as long:
// each call is made in a task of its own, once the browser has painted what
// the page changed before it (a message posted from requestAnimationFrame
// arrives after the frame). So the verdict of a click is on the screen
// before the player is called about it, and a click between two calls is
// answered between them. A hidden page paints nothing, and its calls wait
// for nothing.
class CallsAfterPaint {
public:
    explicit CallsAfterPaint(ScormSession& session)
        : session_(session)
    {
        listen(ports_["port1"], "message", [this](const val&) {
            waiting_ = false;
            if (session_.step()) {
                next();
            }
        });
        ports_["port1"].call<void>("start");
    }

    // The session's calls from the next one on.
    void next()
    {
        if (waiting_) {
            return;
        }
        waiting_ = true;
        if (val::global("document")["visibilityState"].as<std::string>() == "hidden") {
            post_(val::undefined());
        } else {
            val::global().call<void>("requestAnimationFrame", painted_);
        }
    }

    // The rest of the round's calls, now: the page is going out of sight.
    void now()
    {
        while (session_.step()) { }
    }

private:
    ScormSession& session_;
    val ports_ = val::global("MessageChannel").new_();
    Handler post_ = [this](const val&) { ports_["port2"].call<void>("postMessage", val(0)); };
    val painted_ = callback(post_);
    bool waiting_ = false;
};

// Calls handler whenever the top page raises an event of the type, where the
// page may listen to it: a top page of another origin refuses, and the
// page's own events serve alone there.
void listenToTop(const char* type, Handler handler)
{
    const val page = val::global();
    const auto top = property(page, "top");
    if (!isObject(top) || top->strictlyEquals(page)) {
        return;
    }
    if (const auto add = property(*top, "addEventListener")) {
        tryApply(*add, *top, arrayOf(std::string(type), callback(std::move(handler))));
    }
}

}  // namespace

void reportToScormPlayer(PageWindow& window)
{
    auto api = findApi();
    if (!api) {
        return;
    }
    // All of it lasts as long as the page.
    static PlayerApi player(*api);
    static ScormSession session(player, pageClock());
    static CallsAfterPaint calls(session);
    calls.next();
    window.onProgress([](const exercise::KindsAnsweredRight& answered) {
        session.progress(answered);
        calls.next();
    });
    // A page that the browser keeps for going back (its back/forward cache)
    // is hidden with persisted set, and may be shown again with all it had:
    // its session goes on, and is closed on the pagehide that is not
    // persisted, when the pupil has really left, with the time the page was
    // shown. Closing at every pagehide, as a page that is unloaded does,
    // would leave a page restored from the cache with no session, and
    // opening a second session for it would make two attempts' worth of
    // calls of one visit. The calls of a persisted pagehide are made at
    // once: a page in the cache that is never shown again is discarded
    // without another event.
    //
    // A tab that is closed hides its top page first, then the frames in it,
    // and a browser may have cut the player's window off by the time a frame
    // hears of it (Firefox, on a busy machine): the page hears the top
    // page's pagehide too, and the second that it hears changes nothing.
    const Handler hidden
        = [](const val& event) { session.hidden(pageClock(), event["persisted"].as<bool>()); };
    listen(val::global(), "pagehide", hidden);
    listenToTop("pagehide", hidden);
    listen(val::global(), "pageshow", [](const val& event) {
        if (event["persisted"].as<bool>()) {
            session.shown(pageClock());
        }
    });
    // A tab out of sight paints nothing, so the calls waiting for a frame
    // are made now.
    listen(val::global("document"), "visibilitychange", [](const val&) {
        if (val::global("document")["visibilityState"].as<std::string>() == "hidden") {
            calls.now();
        }
    });
}

}  // namespace web
