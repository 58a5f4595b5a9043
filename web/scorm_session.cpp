// SPDX-License-Identifier: MIT
#include "scorm_session.h"

#include <algorithm>
#include <array>

namespace web {

namespace {

constexpr std::string_view kStatus = "cmi.core.lesson_status";
constexpr std::string_view kScore = "cmi.core.score.raw";
constexpr std::string_view kScoreMin = "cmi.core.score.min";
constexpr std::string_view kScoreMax = "cmi.core.score.max";
constexpr std::string_view kSessionTime = "cmi.core.session_time";

// The whole part of a score as the player holds it (a decimal number, such
// as "67" or "66.5"), which is all that a comparison with a whole score
// needs; anything else, the empty text included, is none.
int scoreOf(std::string_view value)
{
    constexpr std::string_view kDigits = "0123456789";
    const std::size_t point = value.find('.');
    const std::string_view whole = value.substr(0, point);
    const bool decimal = !whole.empty() && whole.find_first_not_of(kDigits) == whole.npos
        && (point == value.npos || value.find_first_not_of(kDigits, point + 1) == value.npos);
    if (!decimal) {
        return -1;
    }
    int score = 0;
    for (const char digit : whole) {
        // No score is above 100; a longer number stays above it.
        score = std::min(score * 10 + (digit - '0'), 1000);
    }
    return score;
}

// The decimal digits of number, at least least of them, with leading zeros.
// (std::to_string would bring in the C library's formatting, which would
// more than double what the program grows by for a SCORM player.)
std::string digits(long long number, std::size_t least)
{
    std::array<char, 20> written {};
    auto first = written.end();
    do {
        *--first = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0 || static_cast<std::size_t>(written.end() - first) < least);
    return {first, written.end()};
}

bool isCompleted(std::string_view status)
{
    return status == "completed" || status == "passed";
}

}  // namespace

ScormSession::ScormSession(ScormApi& api)
    : api_(api)
    , open_(true)
{
    if (call("LMSInitialize", {""}) != "true") {
        open_ = false;
        return;
    }
    const auto status = call("LMSGetValue", {kStatus});
    const auto score = call("LMSGetValue", {kScore});
    if (!status || !score) {
        return;
    }
    // An attempt completed before, resumed now, keeps its record, which
    // only a higher score changes.
    completed_ = isCompleted(*status);
    score_ = scoreOf(*score);
    if (completed_) {
        return;
    }
    const bool starting = *status != "incomplete";
    if (starting) {
        set(kStatus, "incomplete");
    }
    const bool unscored = score_ < 0;
    if (unscored) {
        setScore(0);
    }
    if (starting || unscored) {
        commit();
    }
}

void ScormSession::report(int percent, bool complete)
{
    const bool higher = percent > score_;
    if (higher) {
        setScore(percent);
    }
    const bool completing = complete && !completed_;
    if (completing) {
        completed_ = true;
        set(kStatus, "completed");
    }
    if (higher || completing) {
        commit();
    }
}

void ScormSession::finish(std::chrono::milliseconds sessionTime)
{
    set(kSessionTime, scormTimespan(sessionTime));
    call("LMSFinish", {""});
    open_ = false;
}

std::optional<std::string> ScormSession::call(
    std::string_view function, std::initializer_list<std::string_view> arguments)
{
    if (!open_) {
        return std::nullopt;
    }
    auto result = api_.call(function, arguments);
    open_ = result.has_value();
    return result;
}

void ScormSession::set(std::string_view element, std::string_view value)
{
    call("LMSSetValue", {element, value});
}

void ScormSession::setScore(int percent)
{
    score_ = percent;
    set(kScore, digits(percent, 1));
    set(kScoreMin, "0");
    set(kScoreMax, "100");
}

void ScormSession::commit()
{
    call("LMSCommit", {""});
}

std::string scormTimespan(std::chrono::milliseconds span)
{
    constexpr long long kLongest = ((9999LL * 60 + 59) * 60 + 59) * 100 + 99;
    const long long centiseconds = std::clamp<long long>(span.count() / 10, 0, kLongest);
    return digits(centiseconds / 360000, 4) + ':' + digits(centiseconds / 6000 % 60, 2) + ':'
        + digits(centiseconds / 100 % 60, 2) + '.' + digits(centiseconds % 100, 2);
}

}  // namespace web
