// SPDX-License-Identifier: MIT
// Start-up time to the first frame and peak resident memory of the main
// window against an empty window, on whatever platform QT_QPA_PLATFORM names.
// A one-label window is measured alongside as a reference: how much of the
// main window's cost any text brings with it.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "child_run.h"
#include "stats.h"

namespace {

// Throwaway starts of each program fill the page cache and the font caches.
constexpr int kWarmUpStarts = 2;

struct Program {
    const char* label;
    std::string path;
    std::vector<double> startupMs;
    std::vector<double> peakKiB;

    void startAndRecord()
    {
        const bench::StartFigures figures = bench::startOnce(path);
        startupMs.push_back(figures.startupMs);
        peakKiB.push_back(figures.peakKiB);
    }
};

void printComparison(const std::string& heading, const Program& baseline, const Program& reference,
    const Program& measured, std::vector<double> Program::*sample, double scale, const char* unit,
    double ratioTarget)
{
    const double baselineValue = bench::median(baseline.*sample) * scale;
    const double referenceValue = bench::median(reference.*sample) * scale;
    const double measuredValue = bench::median(measured.*sample) * scale;
    bench::printHeading(heading.c_str());
    bench::printFigure(baseline.label, baselineValue, unit);
    bench::printFigure(reference.label, referenceValue, unit);
    bench::printFigure(measured.label, measuredValue, unit);
    bench::printFigure(
        "ratio MainForm / empty window", measuredValue / baselineValue, "x", ratioTarget);
    bench::printFigure("ratio one-label / empty window", referenceValue / baselineValue, "x");
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s RUNS EMPTY_WINDOW LABEL_WINDOW MAIN_FORM\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::array<Program, 3> programs {{
        {"empty window (baseline)", argv[2], {}, {}},
        {"one-label window (reference)", argv[3], {}, {}},
        {"MainForm", argv[4], {}, {}},
    }};
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::string where = std::string(platform ? platform : "default")
        + " platform, medians of " + std::to_string(runs) + " starts";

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
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }

    printComparison("Start-up to first frame, " + where, programs[0], programs[1], programs[2],
        &Program::startupMs, 1.0, "ms", 1.05);
    printComparison("Peak resident memory (VmHWM) at first frame, " + where, programs[0],
        programs[1], programs[2], &Program::peakKiB, 1.0 / 1024.0, "MiB", 1.10);
    return 0;
}
