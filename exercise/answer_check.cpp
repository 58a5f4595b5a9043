// SPDX-License-Identifier: MIT
#include "exercise/answer_check.h"

namespace exercise {

namespace {
constexpr std::string_view kLineBreak = "\r\n";
}

void SelectionState::ResetSelection()
{
    SelectedRelation = -1;
    SelectedExample = -1;
}

bool SelectionState::CheckAnswer(const KindsChosen& kindChosen, const ExamplesTicked& exampleTicked)
{
    int kindCount = 0;
    int exampleCount = 0;
    bool verdict = false;

    // The indexes are not cleared first: an index that this check does not
    // set keeps its earlier value, which the counts below make harmless.
    for (std::int16_t i = 0; i < static_cast<std::int16_t>(kKindCount); ++i) {
        if (kindChosen[i]) {
            ++kindCount;
            SelectedRelation = i;
        }
        if (exampleTicked[i]) {
            ++exampleCount;
            SelectedExample = i;
        }
    }

    if (SelectedRelation > -1 && SelectedExample > -1) {
        verdict = exampleCount == 1 && kindCount == 1 && SelectedRelation == SelectedExample;
    }
    return verdict;
}

std::string SelectionState::VerdictText(bool verdict) const
{
    if (!verdict) {
        return std::string(kVerdictWrong);
    }
    std::string text;
    text.append(kVerdictRight).append(kLineBreak);
    text.append(kDefinitions.at(static_cast<std::size_t>(SelectedRelation))).append(kLineBreak);
    return text;
}

}  // namespace exercise
