// SPDX-License-Identifier: MIT
// What the page tells a SCORM 1.2 player of an attempt, and when: its status
// ("incomplete" until every kind is known, then "completed"), its score (the
// share of the kinds answered right, in per cent of 100), the kinds
// themselves in cmi.suspend_data, so that a pupil who comes back in another
// lesson goes on from them, cmi.core.exit ("suspend" while the attempt is
// incomplete, so that the player resumes it) and the time the page was
// shown. Standard library only: the player's API object is reached through
// ScormApi, which the page's adaptor implements.
//
// What the player holds is read as a forgiving player would write it, and
// the record never goes back: the kinds sent are those stored before and
// those answered now together, and a status or a score is written only
// where it is later or higher than the one held. What is written is SCORM
// 1.2's own spelling.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "exercise/kinds_answered.h"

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

// The kinds as the page keeps them in cmi.suspend_data: "relations-exercise:",
// the format's version, ":", then 1 or 0 for each kind in the exercise's
// order ("relations-exercise:1:110"). Anything else, another version's,
// another course's or garbage, holds no kinds.
std::string suspendDataOf(const exercise::KindsAnsweredRight& kinds);
exercise::KindsAnsweredRight kindsIn(std::string_view suspendData);

// The session makes its calls one at a time, through step(), whenever the
// page lets it: a player may take long over each (a request to its server),
// and the page must go on answering the pupil meanwhile. Each change (the
// start, progress, the page hidden) is a round in which each call the
// record needs is tried once: one that throws or answers "false" is tried
// again in the next round, never in a loop.
class ScormSession {
public:
    // Makes no call yet: the first round opens the session. now is the
    // page's clock, on which the page counts as shown from then on.
    ScormSession(ScormApi& api, std::chrono::milliseconds now);

    // The kinds answered right in this sitting, after they grew.
    void progress(const exercise::KindsAnsweredRight& answered);

    // Makes the next call that this round needs; false when there is none.
    bool step();

    // The page hidden: its calls made now, as a page that the browser keeps
    // for going back (persisted) may never be shown again. Otherwise the
    // pupil has left it: the session is closed with the time the page was
    // shown, and no call is made after.
    void hidden(std::chrono::milliseconds now, bool persisted);
    // The page shown again from the browser's back/forward cache.
    void shown(std::chrono::milliseconds now);

private:
    // What a round does, in this order, each at most once.
    enum class Duty : std::size_t {
        Open,
        ReadStatus,
        ReadScore,
        ReadKinds,
        StartStatus,
        Score,
        ScoreMin,
        ScoreMax,
        CompleteStatus,
        Kinds,
        Exit,
        Commit,
        Count
    };

    // What is due and done, by the kinds known now.
    [[nodiscard]] bool due(Duty duty, const exercise::KindsAnsweredRight& kinds) const;
    [[nodiscard]] bool held() const;
    [[nodiscard]] exercise::KindsAnsweredRight known() const;
    [[nodiscard]] std::string_view exitWanted() const;
    void perform(Duty duty, const exercise::KindsAnsweredRight& kinds);
    bool call(std::string_view function, std::initializer_list<std::string_view> arguments);
    std::optional<std::string> read(std::string_view element, bool& answeredFalse);
    bool set(std::string_view element, std::string_view value);

    ScormApi& api_;
    // The round in which each duty was last tried; the first round is 1.
    int round_ = 1;
    std::array<int, static_cast<std::size_t>(Duty::Count)> tried_ {};
    bool open_ = false;
    bool finished_ = false;

    // What the player holds, as far as the page knows: nothing until read,
    // then what was read and what the page has set since. The status as its
    // rank (see scorm_session.cpp), the whole part of the score or below 0
    // for none, the kinds of suspend_data.
    std::optional<int> status_;
    std::optional<int> score_;
    std::optional<exercise::KindsAnsweredRight> stored_;
    // Which reads have answered "false" once (see read()).
    bool statusAnsweredFalse_ = false;
    bool scoreAnsweredFalse_ = false;
    bool kindsAnsweredFalse_ = false;
    // This session's exit, which starts empty in every session.
    std::string exit_;
    // The score's range goes with every score the page sets.
    bool minToSend_ = false;
    bool maxToSend_ = false;
    bool uncommitted_ = false;

    // The kinds answered right in this sitting.
    exercise::KindsAnsweredRight present_;

    // The time the page has been shown, up to when it was last hidden.
    std::chrono::milliseconds shownFor_ {0};
    std::optional<std::chrono::milliseconds> shownSince_;
};

// A time span as SCORM 1.2 writes it, HHHH:MM:SS.SS, up to 9999:59:59.99.
std::string scormTimespan(std::chrono::milliseconds span);

}  // namespace web
