// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <string_view>

namespace window {

// The exercise keeps its texts as UTF-8 string views; Qt shows QStrings.
inline QString toQString(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace window
