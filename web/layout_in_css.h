// SPDX-License-Identifier: MIT
// The layout table in the page's terms: places in twips as CSS pixels (one
// CSS pixel is a pixel at 96 dpi, as a twip's fifteenth is), colours written
// 0x00BBGGRR as CSS colours, and object names as CSS id selectors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "exercise/layout.h"

namespace web {

constexpr int toCssPixels(int twips)
{
    return twips / exercise::kTwipsPerPixel;
}

// Red is the low byte.
inline std::string toCssColour(std::uint32_t bbggrr)
{
    return "rgb(" + std::to_string(bbggrr & 0xFFu) + ' ' + std::to_string((bbggrr >> 8) & 0xFFu)
        + ' ' + std::to_string((bbggrr >> 16) & 0xFFu) + ')';
}

// "#Option1\(0\)": the parentheses of an array's index are escaped.
inline std::string toIdSelector(std::string_view objectName)
{
    std::string selector = "#";
    for (const char c : objectName) {
        if (c == '(' || c == ')') {
            selector += '\\';
        }
        selector += c;
    }
    return selector;
}

}  // namespace web
