// SPDX-License-Identifier: MIT
#include "exercise/kinds_answered.h"

#include <algorithm>

namespace exercise {

bool KindsAnsweredRight::record(bool verdict, const SelectionState& selection)
{
    // A right verdict names its kind in SelectedRelation.
    if (!verdict) {
        return false;
    }
    bool& answered = answered_.at(static_cast<std::size_t>(selection.SelectedRelation));
    const bool first = !answered;
    answered = true;
    return first;
}

void KindsAnsweredRight::include(std::size_t kind)
{
    if (kind < kKindCount) {
        answered_[kind] = true;
    }
}

bool KindsAnsweredRight::includes(std::size_t kind) const
{
    return kind < kKindCount && answered_[kind];
}

std::size_t KindsAnsweredRight::count() const
{
    return static_cast<std::size_t>(std::count(answered_.begin(), answered_.end(), true));
}

int KindsAnsweredRight::percent() const
{
    // Rounded to the nearest whole per cent.
    constexpr auto kinds = static_cast<int>(kKindCount);
    return (200 * static_cast<int>(count()) + kinds) / (2 * kinds);
}

}  // namespace exercise
