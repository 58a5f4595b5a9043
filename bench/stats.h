// SPDX-License-Identifier: MIT
// Order statistics of a sample, and the one layout that every printed figure uses.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace bench {

// Nearest-rank percentile; fraction 0.5 is the median.
inline double percentile(std::vector<double> sample, double fraction)
{
    const auto last = static_cast<double>(sample.size() - 1);
    const auto rank = static_cast<std::ptrdiff_t>(fraction * last + 0.5);
    std::nth_element(sample.begin(), sample.begin() + rank, sample.end());
    return sample[static_cast<std::size_t>(rank)];
}

inline double median(const std::vector<double>& sample)
{
    return percentile(sample, 0.5);
}

inline void printHeading(const char* heading)
{
    std::printf("\n%s\n", heading);
}

// A figure, and when it has a target, the target and whether it is met at
// the three decimals shown, so that a printed 1.000 never reads as missed.
inline void printFigure(
    const char* label, double value, const char* unit, std::optional<double> atMost = std::nullopt)
{
    if (!atMost) {
        std::printf("  %-40s %10.3f %s\n", label, value, unit);
        return;
    }
    const bool met = std::round(value * 1000.0) <= std::round(*atMost * 1000.0);
    std::printf("  %-40s %10.3f %-3s  target <= %.3f %s: %s\n", label, value, unit, *atMost, unit,
        met ? "met" : "MISSED");
}

}  // namespace bench
