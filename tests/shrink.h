// SPDX-License-Identifier: MIT
// Cuts a failing sequence of steps down to a short one that still fails, so
// that a report shows only the steps that matter.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace testing {

// failsAt(steps) replays steps from the same start and gives how many of them
// ran up to and including the first wrong one, or nothing when all went right.
// Returns the failing prefix of steps, with every run of steps dropped, from
// halves down to single steps, whose removal still leaves a failure. Long
// runs are tried at multiples of their length, which cuts long sequences
// quickly; short ones at every start, which finds pairs such as a tick and
// its untick wherever they stand.
inline constexpr std::size_t kSlidingUpTo = 4;

template <typename Step, typename FailsAt>
std::vector<Step> shrink(std::vector<Step> steps, FailsAt failsAt)
{
    const std::optional<std::size_t> first = failsAt(steps);
    if (!first) {
        return steps;
    }
    steps.resize(*first);

    // Each pass that drops something is tried again at the same size, so
    // that at the end no single step can go.
    std::size_t chunk = std::max<std::size_t>(steps.size() / 2, 1);
    while (!steps.empty()) {
        bool dropped = false;
        for (std::size_t start = 0; start + chunk <= steps.size();) {
            const auto from = steps.begin() + static_cast<std::ptrdiff_t>(start);
            std::vector<Step> shorter(steps.begin(), from);
            shorter.insert(shorter.end(), from + static_cast<std::ptrdiff_t>(chunk), steps.end());
            if (const std::optional<std::size_t> failing = failsAt(shorter)) {
                shorter.resize(*failing);
                steps = std::move(shorter);
                dropped = true;
            } else {
                start += chunk > kSlidingUpTo ? chunk : 1;
            }
        }
        if (dropped) {
            chunk = std::min(chunk, std::max<std::size_t>(steps.size() / 2, 1));
        } else if (chunk == 1) {
            break;
        } else {
            chunk /= 2;
        }
    }
    return steps;
}

}  // namespace testing
