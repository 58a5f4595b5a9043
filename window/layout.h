// SPDX-License-Identifier: MIT
// The main window's fixed layout, one row per control, in twips from the top
// left corner of the client area (15 twips make a pixel at 96 dpi).
#pragma once

#include <QRect>
#include <QSize>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "exercise/texts.h"

namespace window {

inline constexpr int kTwipsPerPixel = 15;

struct Twips {
    int left;
    int top;
    int width;
    int height;
};

constexpr QRect toPixels(const Twips& t)
{
    return QRect(t.left / kTwipsPerPixel, t.top / kTwipsPerPixel, t.width / kTwipsPerPixel,
        t.height / kTwipsPerPixel);
}

enum class ControlKind { Label, OptionButton, CheckBox, PushButton, TextBox, List };

// A control of an array is told apart by its index; kNoIndex marks a lone control.
inline constexpr int kNoIndex = -1;

struct ControlRow {
    std::string_view name;
    int index;
    ControlKind kind;
    Twips rect;
    std::optional<std::uint32_t> backColour;  // 0x00BBGGRR; none keeps the platform's
    std::string_view text;                    // caption, or the first content of the text box
    bool shown;
};

inline constexpr Twips kClientArea {0, 0, 7005, 5175};
inline constexpr std::uint32_t kWindowBackColour = 0x00FFC0C0;

// What a screen reader calls the text box, which has no caption of its own.
inline constexpr std::string_view kTextBoxAccessibleName = "Условие и отговор";

inline constexpr std::string_view kFontFamily = "Times New Roman";
inline constexpr int kFontPointSize = 12;

using K = ControlKind;
using exercise::kExamples;
using exercise::kRelationKinds;

// The examples stand in reverse index order, so the right pairs cross on screen.
// The definitions fill the hidden list; its row carries no text of its own.
// clang-format off
inline constexpr std::array<ControlRow, 10> kControls{{
    // name      index     kind             left  top   width height   back colour   text                      shown
    {"Label1",   0,        K::Label,        {960,  0,    4575, 375},  0x0080C0FFu,  exercise::kTitle,         true},
    {"Option1",  0,        K::OptionButton, {360,  720,  2295, 375},  0x00C0E0FFu,  kRelationKinds[0],        true},
    {"Option1",  1,        K::OptionButton, {360,  1200, 2295, 375},  0x00C0E0FFu,  kRelationKinds[1],        true},
    {"Option1",  2,        K::OptionButton, {360,  1680, 2295, 375},  0x00C0E0FFu,  kRelationKinds[2],        true},
    {"Check1",   2,        K::CheckBox,     {4440, 720,  2295, 375},  0x00C0FFC0u,  kExamples[2],             true},
    {"Check1",   1,        K::CheckBox,     {4440, 1200, 2295, 375},  0x00C0FFC0u,  kExamples[1],             true},
    {"Check1",   0,        K::CheckBox,     {4440, 1680, 2295, 375},  0x00C0FFC0u,  kExamples[0],             true},
    {"Command1", kNoIndex, K::PushButton,   {2040, 2280, 2295, 405},  0x000000FFu,  exercise::kClearCaption,  true},
    {"Text1",    0,        K::TextBox,      {120,  2880, 6735, 1815}, std::nullopt, exercise::kTaskStatement, true},
    {"List1",    kNoIndex, K::List,         {2880, 720,  1455, 1200}, std::nullopt, {},                       false},
}};
// clang-format on

struct ControlRef {
    std::string_view name;
    int index;
};

// The Tab order follows the index pairs, not the screen.
inline constexpr std::array<ControlRef, 8> kFocusOrder {{
    {"Text1", 0},
    {"Option1", 0},
    {"Check1", 0},
    {"Option1", 1},
    {"Check1", 1},
    {"Option1", 2},
    {"Check1", 2},
    {"Command1", kNoIndex},
}};

}  // namespace window
