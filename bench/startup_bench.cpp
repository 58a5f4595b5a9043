// SPDX-License-Identifier: MIT
// Start-up time to the first frame, peak resident memory and instructions to
// the first frame of the main window, on whatever platform QT_QPA_PLATFORM
// names, against two baselines: a window with one label (what any text
// costs) and the same controls built the plain way (what MainForm's own
// machinery costs). An empty window is measured alongside as Qt's floor.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "child_run.h"
#include "stats.h"

namespace {

// Throwaway starts of each program fill the page cache and the font caches.
constexpr int kWarmUpStarts = 2;

enum ProgramIndex : std::size_t { kEmpty, kOneLabel, kPlain, kMainForm, kProgramCount };

struct Program {
    const char* label;
    std::string path;
    std::vector<double> startupMs;
    std::vector<double> peakKiB;
    double instructions = 0;

    void startAndRecord()
    {
        const bench::StartFigures figures = bench::startOnce(path);
        startupMs.push_back(figures.startupMs);
        peakKiB.push_back(figures.peakKiB);
    }
};

using Programs = std::array<Program, kProgramCount>;

// MainForm against one baseline, with the target the ratio must meet.
struct Comparison {
    ProgramIndex baseline;
    const char* label;
    std::optional<double> target;
};

// Start-up and instructions answer to both baselines. Memory answers to the
// plain window alone, as the label window has no text box, list or buttons to
// hold; its ratio to the label window is shown without a target.
constexpr std::array<Comparison, 2> kStartupTargets {{
    {kOneLabel, "ratio MainForm / one-label window", 1.10},
    {kPlain, "ratio MainForm / plain window", 1.00},
}};
constexpr std::array<Comparison, 2> kMemoryTargets {{
    {kOneLabel, "ratio MainForm / one-label window", std::nullopt},
    {kPlain, "ratio MainForm / plain window", 1.05},
}};

template <typename Figure, std::size_t N>
void printComparison(const std::string& heading, const Programs& programs, Figure figure,
    const char* unit, const std::array<Comparison, N>& comparisons)
{
    bench::printHeading(heading.c_str());
    for (const Program& program : programs) {
        bench::printFigure(program.label, figure(program), unit);
    }
    const double measured = figure(programs[kMainForm]);
    for (const Comparison& comparison : comparisons) {
        bench::printFigure(comparison.label, measured / figure(programs[comparison.baseline]), "x",
            comparison.target);
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 7) {
        std::fprintf(stderr,
            "usage: %s RUNS WORK_FOLDER EMPTY_WINDOW LABEL_WINDOW PLAIN_WINDOW MAIN_FORM\n",
            argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const std::string workFolder = argv[2];
    Programs programs {{
        {"empty window (reference)", argv[3], {}, {}},
        {"one-label window (baseline)", argv[4], {}, {}},
        {"plain window, same controls (baseline)", argv[5], {}, {}},
        {"MainForm", argv[6], {}, {}},
    }};
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::string where = std::string(platform ? platform : "default") + " platform";
    const std::string medians = where + ", medians of " + std::to_string(runs) + " starts";

    try {
        for (int i = 0; i < kWarmUpStarts; ++i) {
            for (Program& program : programs) {
                bench::startOnce(program.path);
            }
        }
        // Rotating which goes first spreads any drift of the machine evenly.
        for (int i = 0; i < runs; ++i) {
            for (std::size_t k = 0; k < programs.size(); ++k) {
                programs[(k + static_cast<std::size_t>(i)) % programs.size()].startAndRecord();
            }
        }
        for (Program& program : programs) {
            program.instructions = bench::instructionsToFirstFrame(program.path, workFolder);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }

    printComparison(
        "Start-up to first frame, " + medians, programs,
        [](const Program& p) { return bench::median(p.startupMs); }, "ms", kStartupTargets);
    printComparison(
        "Instructions to first frame (callgrind, one start each), " + where, programs,
        [](const Program& p) { return p.instructions / 1e6; }, "M", kStartupTargets);
    printComparison(
        "Peak resident memory (VmHWM) at first frame, " + medians, programs,
        [](const Program& p) { return bench::median(p.peakKiB) / 1024.0; }, "MiB", kMemoryTargets);
    return 0;
}
