// SPDX-License-Identifier: MIT
// What the window must show after each thing a pupil does, worked out from
// the exercise's rules alone: which kinds and examples are on, what the text
// box says, and which control has the keyboard focus.
#pragma once

#include <QString>

#include <algorithm>
#include <array>

#include "exercise/layout.h"
#include "pupil_action.h"
#include "window_driver.h"

namespace testing {

enum class Role { Text, Kind, Example, Clear };

struct ControlId {
    Role role;
    int index;
};

// The Tab order of the layout table, and round again.
constexpr std::array<ControlId, exercise::kTabStopCount> tabOrderOfTheTable()
{
    std::array<ControlId, exercise::kTabStopCount> order {};
    for (const exercise::ControlRow& row : exercise::kControls) {
        if (row.tabStop == exercise::kNoTabStop) {
            continue;
        }
        Role role = Role::Text;
        switch (row.kind) {
        case exercise::ControlKind::OptionButton:
            role = Role::Kind;
            break;
        case exercise::ControlKind::CheckBox:
            role = Role::Example;
            break;
        case exercise::ControlKind::PushButton:
            role = Role::Clear;
            break;
        default:
            break;
        }
        order.at(static_cast<std::size_t>(row.tabStop)) = {role, std::max(row.index, 0)};
    }
    return order;
}

inline constexpr std::array<ControlId, exercise::kTabStopCount> kTabOrder = tabOrderOfTheTable();

inline QString objectNameOf(ControlId control)
{
    switch (control.role) {
    case Role::Text:
        return QStringLiteral("Text1(0)");
    case Role::Kind:
        return QStringLiteral("Option1(%1)").arg(control.index);
    case Role::Example:
        return QStringLiteral("Check1(%1)").arg(control.index);
    case Role::Clear:
        return QStringLiteral("Command1");
    }
    return QString();
}

class PupilModel {
public:
    enum class Start { NewWindow, Cleared };

    explicit PupilModel(Start start)
        : shows_(start == Start::NewWindow ? Shows::TaskStatement : Shows::Nothing)
    {
    }

    void apply(const PupilAction& action)
    {
        switch (action.act) {
        case Act::ClickKind:
            focusOn({Role::Kind, action.index});
            press();
            break;
        case Act::ClickExample:
            focusOn({Role::Example, action.index});
            press();
            break;
        case Act::ClickClear:
            focusOn({Role::Clear, 0});
            press();
            break;
        case Act::ClickText:
            focusOn({Role::Text, 0});
            break;
        case Act::Tab:
            tab(true);
            break;
        case Act::BackTab:
            tab(false);
            break;
        case Act::Space:
            press();
            break;
        case Act::Up:
        case Act::Left:
            arrow(false, action.act == Act::Up);
            break;
        case Act::Down:
        case Act::Right:
            arrow(true, action.act == Act::Down);
            break;
        }
    }

    [[nodiscard]] bool kindOn(int i) const { return kind_.at(i); }
    [[nodiscard]] bool exampleOn(int i) const { return example_.at(i); }
    [[nodiscard]] ControlId focused() const { return kTabOrder.at(focus_); }
    [[nodiscard]] bool showsVerdict() const { return shows_ == Shows::Verdict; }

    [[nodiscard]] QString text() const
    {
        switch (shows_) {
        case Shows::TaskStatement:
            return toQString(exercise::kTaskStatement);
        case Shows::Nothing:
            return QString();
        case Shows::Verdict:
            return verdictKind_ < 0 ? kWrongVerdict : rightVerdict(verdictKind_);
        }
        return QString();
    }

private:
    enum class Shows { TaskStatement, Nothing, Verdict };

    void focusOn(ControlId control)
    {
        for (std::size_t i = 0; i < kTabOrder.size(); ++i) {
            if (kTabOrder[i].role == control.role && kTabOrder[i].index == control.index) {
                focus_ = i;
            }
        }
    }

    void tab(bool forward)
    {
        focus_ = (focus_ + (forward ? 1 : kTabOrder.size() - 1)) % kTabOrder.size();
    }

    // A click or Space on the focused control.
    void press()
    {
        const ControlId control = focused();
        switch (control.role) {
        case Role::Kind:
            chooseKind(control.index);
            break;
        case Role::Example:
            example_.at(control.index) = !example_.at(control.index);
            judge();
            break;
        case Role::Clear:
            kind_ = {};
            example_ = {};
            shows_ = Shows::Nothing;
            break;
        case Role::Text:
            break;
        }
    }

    void chooseKind(int i)
    {
        kind_ = {};
        kind_.at(i) = true;
        judge();
    }

    // Right exactly when one kind and one example are on and they belong together.
    void judge()
    {
        int kinds = 0;
        int examples = 0;
        int kind = -1;
        int example = -1;
        for (int i = 0; i < static_cast<int>(exercise::kKindCount); ++i) {
            if (kind_.at(i)) {
                ++kinds;
                kind = i;
            }
            if (example_.at(i)) {
                ++examples;
                example = i;
            }
        }
        shows_ = Shows::Verdict;
        verdictKind_ = kinds == 1 && examples == 1 && kind == example ? kind : -1;
    }

    // An arrow key on a kind moves to the kind above or below, which it also
    // chooses when the one it leaves was chosen; the kinds stand in one column
    // in index order, so nothing lies to their left or right. On any other
    // button an arrow key moves on (Down, Right) or back (Up, Left) as Tab
    // does; in the text box it only moves the text cursor.
    void arrow(bool forward, bool vertical)
    {
        const ControlId control = focused();
        switch (control.role) {
        case Role::Kind: {
            const int next = control.index + (forward ? 1 : -1);
            if (!vertical || next < 0 || next >= static_cast<int>(exercise::kKindCount)) {
                return;
            }
            const bool wasChosen = kind_.at(control.index);
            focusOn({Role::Kind, next});
            if (wasChosen) {
                chooseKind(next);
            }
            break;
        }
        case Role::Example:
        case Role::Clear:
            tab(forward);
            break;
        case Role::Text:
            break;
        }
    }

    std::array<bool, exercise::kKindCount> kind_ {};
    std::array<bool, exercise::kKindCount> example_ {};
    Shows shows_;
    int verdictKind_ = -1;
    std::size_t focus_ = 0;
};

}  // namespace testing
