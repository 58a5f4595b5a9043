// SPDX-License-Identifier: MIT
// How far the pupil has come: the exercise asks them to know all three
// kinds, so it counts the kinds for which a check has given the right
// verdict at least once since the exercise began. Clearing the selection
// starts a new answer, not a new count. What a pupil reached in an earlier
// sitting can be added in, kind by kind.
#pragma once

#include <array>
#include <cstddef>

#include "answer_check.h"
#include "texts.h"

namespace exercise {

class KindsAnsweredRight {
public:
    // Notes the verdict of the check just made on selection. True when it is
    // the first right verdict for its kind, so that the count has grown.
    bool record(bool verdict, const SelectionState& selection);

    // The kind (an index of kRelationKinds) counted as answered right, or
    // whether it is; a kind outside the exercise is none.
    void include(std::size_t kind);
    [[nodiscard]] bool includes(std::size_t kind) const;

    [[nodiscard]] std::size_t count() const;
    [[nodiscard]] bool all() const { return count() == kKindCount; }

    // The count as a share of the kinds, in whole per cent: 0, 33, 67, 100.
    [[nodiscard]] int percent() const;

private:
    std::array<bool, kKindCount> answered_ {};
};

}  // namespace exercise
