// SPDX-License-Identifier: MIT
// The selection state of the exercise and the rule that judges a selection.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "texts.h"

namespace exercise {

// Which of the three relationship kinds are chosen, by index. It and
// ExamplesTicked are types of their own, so that CheckAnswer cannot be
// handed the two the wrong way round.
struct KindsChosen : std::array<bool, kKindCount> { };

// Which of the three examples are ticked, by index.
struct ExamplesTicked : std::array<bool, kKindCount> { };

class SelectionState {
public:
    // -1 until a check finds a kind (an example) chosen; then the index of the
    // highest one that the latest such check found.
    std::int16_t SelectedRelation = -1;
    std::int16_t SelectedExample = -1;

    void ResetSelection();

    // True when exactly one kind and exactly one example are chosen and they
    // share an index. Updates the two indexes on the way.
    bool CheckAnswer(const KindsChosen& kindChosen, const ExamplesTicked& exampleTicked);

    // The text box content for a verdict of the check just made.
    [[nodiscard]] std::string VerdictText(bool verdict) const;
};

}  // namespace exercise
