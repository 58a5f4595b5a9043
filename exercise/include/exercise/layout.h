// SPDX-License-Identifier: MIT
// The main window's fixed layout, one row per control, in twips from the top
// left corner of the client area (15 twips make a pixel at 96 dpi). Plain
// data, so that every edition's window is made from this one table; each
// toolkit converts twips and colours in a small adaptor of its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "texts.h"

namespace exercise {

inline constexpr int kTwipsPerPixel = 15;

struct Twips {
    int left;
    int top;
    int width;
    int height;
};

enum class ControlKind { Label, OptionButton, CheckBox, PushButton, TextBox, List };

// A control of an array is told apart by its index; kNoIndex marks a lone control.
inline constexpr int kNoIndex = -1;

// A control that the Tab key passes over.
inline constexpr int kNoTabStop = -1;

struct ControlRow {
    std::string_view name;
    int index;
    ControlKind kind;
    Twips rect;
    std::optional<std::uint32_t> backColour;  // 0x00BBGGRR; none keeps the platform's
    std::string_view text;                    // caption, or the first content of the text box
    bool shown;
    int tabStop;  // place in the Tab order, from 0; or kNoTabStop
};

// The name that tells a control apart in every window: the table's name, and
// for a control of an array its index in parentheses ("Option1(0)").
inline std::string objectNameOf(const ControlRow& row)
{
    std::string name(row.name);
    return row.index == kNoIndex ? name : name + '(' + std::to_string(row.index) + ')';
}

inline constexpr Twips kClientArea {0, 0, 7005, 5175};
inline constexpr std::uint32_t kWindowBackColour = 0x00FFC0C0;

// What a screen reader calls the text box, which has no caption of its own.
inline constexpr std::string_view kTextBoxAccessibleName = "Условие и отговор";

inline constexpr std::string_view kFontFamily = "Times New Roman";
inline constexpr int kFontPointSize = 12;

// The examples stand in reverse index order, so the right pairs cross on screen.
// The definitions fill the hidden list; its row carries no text of its own.
// The Tab order follows the index pairs, not the screen: the text box, then
// each kind followed by its example, then the button.
// clang-format off
inline constexpr std::array<ControlRow, 10> kControls{{
    // name      index     kind                       left  top   width height   back colour   text                 shown  Tab stop
    {"Label1",   0,        ControlKind::Label,        {960,  0,    4575, 375},  0x0080C0FFu,  kTitle,              true,  kNoTabStop},
    {"Option1",  0,        ControlKind::OptionButton, {360,  720,  2295, 375},  0x00C0E0FFu,  kRelationKinds[0],   true,  1},
    {"Option1",  1,        ControlKind::OptionButton, {360,  1200, 2295, 375},  0x00C0E0FFu,  kRelationKinds[1],   true,  3},
    {"Option1",  2,        ControlKind::OptionButton, {360,  1680, 2295, 375},  0x00C0E0FFu,  kRelationKinds[2],   true,  5},
    {"Check1",   2,        ControlKind::CheckBox,     {4440, 720,  2295, 375},  0x00C0FFC0u,  kExamples[2],        true,  6},
    {"Check1",   1,        ControlKind::CheckBox,     {4440, 1200, 2295, 375},  0x00C0FFC0u,  kExamples[1],        true,  4},
    {"Check1",   0,        ControlKind::CheckBox,     {4440, 1680, 2295, 375},  0x00C0FFC0u,  kExamples[0],        true,  2},
    {"Command1", kNoIndex, ControlKind::PushButton,   {2040, 2280, 2295, 405},  0x000000FFu,  kClearCaption,       true,  7},
    {"Text1",    0,        ControlKind::TextBox,      {120,  2880, 6735, 1815}, std::nullopt, kTaskStatement,      true,  0},
    {"List1",    kNoIndex, ControlKind::List,         {2880, 720,  1455, 1200}, std::nullopt, {},                  false, kNoTabStop},
}};
// clang-format on

constexpr std::size_t countTabStops()
{
    std::size_t count = 0;
    for (const ControlRow& row : kControls) {
        count += row.tabStop != kNoTabStop ? 1 : 0;
    }
    return count;
}

inline constexpr std::size_t kTabStopCount = countTabStops();

// Every place of the Tab order, from 0 up, belongs to exactly one control.
constexpr bool tabStopsAreUnique()
{
    for (std::size_t stop = 0; stop < kTabStopCount; ++stop) {
        std::size_t holders = 0;
        for (const ControlRow& row : kControls) {
            holders += row.tabStop == static_cast<int>(stop) ? 1 : 0;
        }
        if (holders != 1) {
            return false;
        }
    }
    return true;
}
static_assert(tabStopsAreUnique());

}  // namespace exercise
