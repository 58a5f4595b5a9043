// SPDX-License-Identifier: MIT
// The layout table in the page's terms: places in twips as CSS pixels (one
// CSS pixel is a pixel at 96 dpi, as fifteen twips are), colours written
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

// "#rrggbb"; red is the low byte of 0x00BBGGRR.
inline std::string toCssColour(std::uint32_t bbggrr)
{
    constexpr std::string_view digits = "0123456789abcdef";
    std::string colour = "#";
    for (const unsigned shift : {0u, 8u, 16u}) {
        const unsigned byte = (bbggrr >> shift) & 0xFFu;
        colour += digits[byte >> 4];
        colour += digits[byte & 0xFu];
    }
    return colour;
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
