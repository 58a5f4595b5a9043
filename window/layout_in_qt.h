// SPDX-License-Identifier: MIT
// The layout table in Qt's terms: places in twips as pixel rectangles, and
// colours written 0x00BBGGRR as QColor.
#pragma once

#include <QColor>
#include <QRect>

#include <cstdint>

#include "exercise/layout.h"

namespace window {

constexpr QRect toPixels(const exercise::Twips& t)
{
    using exercise::kTwipsPerPixel;
    return QRect(t.left / kTwipsPerPixel, t.top / kTwipsPerPixel, t.width / kTwipsPerPixel,
        t.height / kTwipsPerPixel);
}

// Red is the low byte.
constexpr QColor fromBgr(std::uint32_t bbggrr)
{
    return QColor(static_cast<int>(bbggrr & 0xFFu), static_cast<int>((bbggrr >> 8) & 0xFFu),
        static_cast<int>((bbggrr >> 16) & 0xFFu));
}

}  // namespace window
