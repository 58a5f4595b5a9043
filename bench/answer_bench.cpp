// SPDX-License-Identifier: MIT
// The cost of judging one click. First what a click of a kind or an example
// really runs in the main window, through its real widgets: the button's
// state changes, its handler reads the six states, checks them and writes the
// text box twice; against the same handler written the plain way (one write,
// plain_form.h). The mouse event and the repaint are left out: the click
// benchmark has them. Then the exercise's own part alone, CheckAnswer plus
// VerdictText, against the floor of any such call: copying the same verdict
// into a new string.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "click_cycle.h"
#include "exercise/exercise.h"
#include "plain_form.h"
#include "stats.h"
#include "window/main_form.h"
#include "window/translations.h"

namespace {

using Clock = std::chrono::steady_clock;

// For each kind: choose it, tick its example, untick it. The cycle ends where
// it starts, with no example ticked, and finds its controls by caption, so
// that it runs alike on both windows.
std::vector<bench::Step> judgingSteps(const QWidget& window)
{
    std::vector<bench::Step> steps;
    for (std::size_t i = 0; i < exercise::kKindCount; ++i) {
        auto* option = bench::control<QRadioButton>(window, exercise::kRelationKinds[i]);
        auto* example = bench::control<QCheckBox>(window, exercise::kExamples[i]);
        steps.push_back({option, bench::shownVerdict(false, i)});
        steps.push_back({example, bench::shownVerdict(true, i)});
        steps.push_back({example, bench::shownVerdict(false, i)});
    }
    return steps;
}

void judgeThroughWidgets(int clicks)
{
    window::MainForm form;
    form.show();
    bench::PlainForm plain;
    plain.show();
    if (!QTest::qWaitForWindowExposed(&form) || !QTest::qWaitForWindowExposed(&plain)) {
        throw std::runtime_error("the windows were never shown");
    }
    bench::ClickCycle measured(form, judgingSteps(form));
    bench::ClickCycle baseline(plain, judgingSteps(plain));
    // QAbstractButton::click() changes the state and emits the signals, as the
    // release of the mouse button does.
    bench::takeTurns(measured, baseline, clicks, [](QAbstractButton* button) { button->click(); });

    const std::string heading = "Judging one click, from the button's click() to the new text, "
        + QApplication::platformName().toStdString() + " platform, "
        + std::to_string(measured.toText.size()) + " clicks each";
    bench::printHeading(heading.c_str());
    bench::printFigure(
        "plain window's handler (baseline), median", bench::median(baseline.toText), "us");
    bench::printFigure(
        "plain window's handler (baseline), p99", bench::percentile(baseline.toText, 0.99), "us");
    bench::printFigure("MainForm's handler, median", bench::median(measured.toText), "us");
    bench::printFigure("MainForm's handler, p99", bench::percentile(measured.toText, 0.99), "us");
    bench::printFigure("ratio of medians MainForm / plain",
        bench::median(measured.toText) / bench::median(baseline.toText), "x");
}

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

void judgeAlone(int batches)
{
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
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    window::installBulgarianTranslations(app);
    const int clicks = argc > 1 ? std::atoi(argv[1]) : 3000;
    const int batches = argc > 2 ? std::atoi(argv[2]) : 20000;
    try {
        judgeThroughWidgets(clicks);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    judgeAlone(batches);
    return 0;
}
