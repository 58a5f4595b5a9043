// SPDX-License-Identifier: MIT
// What the page tells a SCORM 1.2 player of an attempt, and when: its status
// ("incomplete" until every kind is known, then "completed"), its score (the
// share of the kinds answered right, in per cent of 100) and the time the
// page was open. Standard library only: the player's API object is reached
// through ScormApi, which the page's adaptor implements.
#pragma once

#include <chrono>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace web {

// The runtime functions of a SCORM 1.2 player (LMSInitialize, LMSGetValue,
// ...), called with string arguments.
class ScormApi {
public:
    virtual ~ScormApi() = default;

    // The function's result as a string ("true", "false", a value), or
    // nothing when the call threw.
    virtual std::optional<std::string> call(
        std::string_view function, std::initializer_list<std::string_view> arguments)
        = 0;
};

class ScormSession {
public:
    // Opens the session and brings the attempt's record up to the start:
    // "incomplete" and a score of 0, where the player holds no more.
    explicit ScormSession(ScormApi& api);

    // The pupil's progress after a change: the share of the kinds answered
    // right in per cent, and whether that is all of them. Sent only where it
    // changes what the player holds, and committed once.
    void report(int percent, bool complete);

    // Closes the session with the time it lasted. Only the first call counts.
    void finish(std::chrono::milliseconds sessionTime);

private:
    // Nothing once the session is over: not opened, finished, or ended by a
    // call that threw, after which the API is never called again. A call
    // that answers "false" is not made again: the player keeps its record
    // as it can, and the exercise goes on either way.
    std::optional<std::string> call(
        std::string_view function, std::initializer_list<std::string_view> arguments);
    void set(std::string_view element, std::string_view value);
    void setScore(int percent);
    void commit();

    ScormApi& api_;
    bool open_ = false;
    // What the player holds: the attempt completed (or passed), and the
    // whole part of its score, or none (below 0).
    bool completed_ = false;
    int score_ = -1;
};

// A time span as SCORM 1.2 writes it, HHHH:MM:SS.SS, up to 9999:59:59.99.
std::string scormTimespan(std::chrono::milliseconds span);

}  // namespace web
