// SPDX-License-Identifier: MIT
// The cost of judging one selection, CheckAnswer plus VerdictText, against
// the floor of any such call: copying the same verdict into a new string.
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "exercise/exercise.h"
#include "stats.h"

namespace {

using Clock = std::chrono::steady_clock;

// One call lasts well under the clock's own cost, so calls are timed in
// batches, one batch being every selection once.
constexpr std::size_t kSelections = 64;

struct Selection {
    exercise::KindsChosen kindChosen;
    exercise::ExamplesTicked exampleTicked;
};

std::array<Selection, kSelections> allSelections()
{
    std::array<Selection, kSelections> selections {};
    for (std::size_t bits = 0; bits < kSelections; ++bits) {
        for (std::size_t i = 0; i < exercise::kKindCount; ++i) {
            selections[bits].kindChosen[i] = ((bits >> i) & 1U) != 0;
            selections[bits].exampleTicked[i] = ((bits >> (i + exercise::kKindCount)) & 1U) != 0;
        }
    }
    return selections;
}

// Keeps the optimiser from dropping a string that nothing reads.
inline void keep(const std::string& text)
{
    __asm__ __volatile__("" : : "r"(text.data()) : "memory");
}

template <typename Call> std::vector<double> timeBatches(int batches, Call call)
{
    std::vector<double> perCallNs;
    perCallNs.reserve(static_cast<std::size_t>(batches));
    for (int b = 0; b < batches; ++b) {
        const Clock::time_point start = Clock::now();
        for (std::size_t s = 0; s < kSelections; ++s) {
            call(s);
        }
        const Clock::time_point end = Clock::now();
        perCallNs.push_back(std::chrono::duration<double, std::nano>(end - start).count()
            / static_cast<double>(kSelections));
    }
    return perCallNs;
}

}  // namespace

int main(int argc, char* argv[])
{
    const int batches = argc > 1 ? std::atoi(argv[1]) : 20000;
    const std::array<Selection, kSelections> selections = allSelections();

    exercise::SelectionState state;
    state.ResetSelection();
    std::array<std::string, kSelections> verdicts;
    for (std::size_t s = 0; s < kSelections; ++s) {
        const bool verdict
            = state.CheckAnswer(selections[s].kindChosen, selections[s].exampleTicked);
        verdicts[s] = state.VerdictText(verdict);
    }

    const auto judge = [&](std::size_t s) {
        const bool verdict
            = state.CheckAnswer(selections[s].kindChosen, selections[s].exampleTicked);
        keep(state.VerdictText(verdict));
    };
    const auto copy = [&](std::size_t s) { keep(std::string(verdicts[s])); };

    timeBatches(batches / 10, judge);
    timeBatches(batches / 10, copy);
    const std::vector<double> baseline = timeBatches(batches, copy);
    const std::vector<double> measured = timeBatches(batches, judge);

    const std::string heading = "CheckAnswer + VerdictText (no target), per call over all "
        + std::to_string(kSelections) + " selections, " + std::to_string(batches) + " batches";
    bench::printHeading(heading.c_str());
    bench::printFigure("string copy (baseline), median", bench::median(baseline), "ns");
    bench::printFigure("string copy (baseline), p99", bench::percentile(baseline, 0.99), "ns");
    bench::printFigure("CheckAnswer + VerdictText, median", bench::median(measured), "ns");
    bench::printFigure("CheckAnswer + VerdictText, p99", bench::percentile(measured, 0.99), "ns");
    return 0;
}
