// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>

#include <cstdint>

namespace window {

// Colours of the layout are written 0x00BBGGRR: red is the low byte.
constexpr QColor fromBgr(std::uint32_t bbggrr)
{
    return QColor(static_cast<int>(bbggrr & 0xFFu), static_cast<int>((bbggrr >> 8) & 0xFFu),
        static_cast<int>((bbggrr >> 16) & 0xFFu));
}

}  // namespace window
