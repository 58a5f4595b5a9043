// SPDX-License-Identifier: MIT
#include "scorm_session.h"

#include <algorithm>

namespace web {

namespace {

constexpr std::string_view kStatus = "cmi.core.lesson_status";
constexpr std::string_view kScore = "cmi.core.score.raw";
constexpr std::string_view kScoreMin = "cmi.core.score.min";
constexpr std::string_view kScoreMax = "cmi.core.score.max";
constexpr std::string_view kSuspendData = "cmi.suspend_data";
constexpr std::string_view kExit = "cmi.core.exit";
constexpr std::string_view kSessionTime = "cmi.core.session_time";

constexpr std::string_view kKindsFormat = "relations-exercise:1:";

// How far a status has come: an attempt moves only up this scale. "failed"
// is an end the pupil may still complete; anything unknown is no start.
enum Rank : int { kNotStarted, kIncomplete, kFailed, kCompleted };

std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view kBlanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == text.npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool sameWord(std::string_view text, std::string_view word)
{
    return std::equal(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

int rankOf(std::string_view status)
{
    status = trimmed(status);
    if (sameWord(status, "completed") || sameWord(status, "passed")) {
        return kCompleted;
    }
    if (sameWord(status, "failed")) {
        return kFailed;
    }
    return sameWord(status, "incomplete") ? kIncomplete : kNotStarted;
}

// The whole part of a score as a player holds it, "67", " 67", "66.67" or
// "66,67", which is all that a comparison with a whole score needs; a score
// below 0 or anything that is no decimal number, the empty text included,
// is none (-1).
int scoreOf(std::string_view value)
{
    constexpr std::string_view kDigits = "0123456789";
    value = trimmed(value);
    const bool negative = !value.empty() && value.front() == '-';
    if (!value.empty() && (value.front() == '-' || value.front() == '+')) {
        value.remove_prefix(1);
    }
    const std::size_t point = value.find_first_of(".,");
    const std::string_view whole = value.substr(0, point);
    const std::string_view fraction = point == value.npos ? "" : value.substr(point + 1);
    const bool decimal = whole.size() + fraction.size() > 0
        && whole.find_first_not_of(kDigits) == whole.npos
        && fraction.find_first_not_of(kDigits) == fraction.npos;
    if (!decimal || negative) {
        return -1;
    }
    int score = 0;
    for (const char digit : whole) {
        // No score is above 100; a longer number stays above it.
        score = std::min(score * 10 + (digit - '0'), 1000);
    }
    return score;
}

// A player answers "false" for a call that failed, or true and false as
// JavaScript's own values, which reach the page as text.
bool failed(const std::optional<std::string>& result)
{
    return !result || sameWord(trimmed(*result), "false");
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

}  // namespace

std::string suspendDataOf(const exercise::KindsAnsweredRight& kinds)
{
    std::string text(kKindsFormat);
    for (std::size_t kind = 0; kind < exercise::kKindCount; ++kind) {
        text += kinds.includes(kind) ? '1' : '0';
    }
    return text;
}

exercise::KindsAnsweredRight kindsIn(std::string_view suspendData)
{
    suspendData = trimmed(suspendData);
    exercise::KindsAnsweredRight kinds;
    const std::string_view marks
        = suspendData.substr(std::min(kKindsFormat.size(), suspendData.size()));
    if (!suspendData.starts_with(kKindsFormat) || marks.size() != exercise::kKindCount
        || marks.find_first_not_of("01") != marks.npos) {
        return kinds;
    }
    for (std::size_t kind = 0; kind < marks.size(); ++kind) {
        if (marks[kind] == '1') {
            kinds.include(kind);
        }
    }
    return kinds;
}

ScormSession::ScormSession(ScormApi& api, std::chrono::milliseconds now)
    : api_(api)
    , shownSince_(now)
{
}

void ScormSession::progress(const exercise::KindsAnsweredRight& answered)
{
    present_ = answered;
    ++round_;
}

bool ScormSession::step()
{
    if (finished_) {
        return false;
    }
    const exercise::KindsAnsweredRight kinds = known();
    for (std::size_t index = 0; index < tried_.size(); ++index) {
        const auto duty = static_cast<Duty>(index);
        if (tried_[index] != round_ && due(duty, kinds)) {
            tried_[index] = round_;
            perform(duty, kinds);
            return true;
        }
    }
    return false;
}

void ScormSession::hidden(std::chrono::milliseconds now, bool persisted)
{
    if (shownSince_) {
        shownFor_ += now - *shownSince_;
        shownSince_.reset();
    }
    ++round_;
    while (step()) { }
    if (persisted || finished_) {
        return;
    }
    // Finished before the last calls: a browser may raise the next pagehide
    // while one of them is made (Firefox, as a tab closes), and the session
    // ends once.
    finished_ = true;
    if (open_) {
        set(kSessionTime, scormTimespan(shownFor_));
        call("LMSFinish", {""});
    }
}

void ScormSession::shown(std::chrono::milliseconds now)
{
    if (!shownSince_) {
        shownSince_ = now;
    }
}

bool ScormSession::held() const
{
    return open_ && status_ && score_ && stored_;
}

exercise::KindsAnsweredRight ScormSession::known() const
{
    exercise::KindsAnsweredRight kinds = present_;
    for (std::size_t kind = 0; kind < exercise::kKindCount; ++kind) {
        if (stored_ && stored_->includes(kind)) {
            kinds.include(kind);
        }
    }
    return kinds;
}

std::string_view ScormSession::exitWanted() const
{
    // An incomplete attempt is suspended, for the player to resume it with
    // its suspend_data; a complete one ends as any attempt does.
    return *status_ == kCompleted ? "" : "suspend";
}

bool ScormSession::due(Duty duty, const exercise::KindsAnsweredRight& kinds) const
{
    switch (duty) {
    case Duty::Open:
        return !open_;
    case Duty::ReadStatus:
        return open_ && !status_;
    case Duty::ReadScore:
        return open_ && !score_;
    case Duty::ReadKinds:
        return open_ && !stored_;
    case Duty::StartStatus:
        return held() && *status_ < kIncomplete && !kinds.all();
    case Duty::Score:
        // A completed attempt that holds no score gets none before progress.
        return held() && kinds.percent() > *score_ && (kinds.count() > 0 || *status_ != kCompleted);
    case Duty::ScoreMin:
        return open_ && minToSend_;
    case Duty::ScoreMax:
        return open_ && maxToSend_;
    case Duty::CompleteStatus:
        return held() && *status_ < kCompleted && kinds.all();
    case Duty::Kinds:
        return held() && kinds.count() > stored_->count();
    case Duty::Exit:
        return held() && exitWanted() != exit_;
    case Duty::Commit:
        return open_ && uncommitted_;
    case Duty::Count:
        break;
    }
    return false;
}

void ScormSession::perform(Duty duty, const exercise::KindsAnsweredRight& kinds)
{
    switch (duty) {
    case Duty::Open:
        open_ = call("LMSInitialize", {""});
        break;
    case Duty::ReadStatus:
        if (const auto status = read(kStatus, statusAnsweredFalse_)) {
            status_ = rankOf(*status);
        }
        break;
    case Duty::ReadScore:
        if (const auto score = read(kScore, scoreAnsweredFalse_)) {
            score_ = scoreOf(*score);
        }
        break;
    case Duty::ReadKinds:
        if (const auto kinds = read(kSuspendData, kindsAnsweredFalse_)) {
            stored_ = kindsIn(*kinds);
        }
        break;
    case Duty::StartStatus:
        if (set(kStatus, "incomplete")) {
            status_ = kIncomplete;
        }
        break;
    case Duty::Score:
        if (const int percent = kinds.percent(); set(kScore, digits(percent, 1))) {
            score_ = percent;
            minToSend_ = maxToSend_ = true;
        }
        break;
    case Duty::ScoreMin:
        minToSend_ = !set(kScoreMin, "0");
        break;
    case Duty::ScoreMax:
        maxToSend_ = !set(kScoreMax, "100");
        break;
    case Duty::CompleteStatus:
        if (set(kStatus, "completed")) {
            status_ = kCompleted;
        }
        break;
    case Duty::Kinds:
        if (set(kSuspendData, suspendDataOf(kinds))) {
            stored_ = kinds;
        }
        break;
    case Duty::Exit:
        if (const std::string_view exit = exitWanted(); set(kExit, exit)) {
            exit_ = exit;
        }
        break;
    case Duty::Commit:
        uncommitted_ = !call("LMSCommit", {""});
        break;
    case Duty::Count:
        break;
    }
}

bool ScormSession::call(
    std::string_view function, std::initializer_list<std::string_view> arguments)
{
    return !failed(api_.call(function, arguments));
}

std::optional<std::string> ScormSession::read(std::string_view element, bool& answeredFalse)
{
    // A player answers "false" where a read failed, and no value the page
    // writes is ever "false": the read is made again in the next round, and
    // only a second "false" is taken for what the player holds.
    auto value = api_.call("LMSGetValue", {element});
    if (value && failed(value) && !answeredFalse) {
        answeredFalse = true;
        return std::nullopt;
    }
    return value;
}

bool ScormSession::set(std::string_view element, std::string_view value)
{
    const bool done = call("LMSSetValue", {element, value});
    uncommitted_ = uncommitted_ || done;
    return done;
}

std::string scormTimespan(std::chrono::milliseconds span)
{
    constexpr long long kLongest = ((9999LL * 60 + 59) * 60 + 59) * 100 + 99;
    const long long centiseconds = std::clamp<long long>(span.count() / 10, 0, kLongest);
    return digits(centiseconds / 360000, 4) + ':' + digits(centiseconds / 6000 % 60, 2) + ':'
        + digits(centiseconds / 100 % 60, 2) + '.' + digits(centiseconds % 100, 2);
}

}  // namespace web
