// SPDX-License-Identifier: MIT
// One thing a pupil does to the window: a mouse click on a control, or a key
// pressed on whatever has the keyboard focus. Drawn at random, told in words,
// and performed on the real controls.
#pragma once

#include <QApplication>
#include <QPointF>
#include <QString>
#include <QTest>

#include <array>
#include <random>
#include <utility>

#include "window_driver.h"

namespace testing {

enum class Act {
    ClickKind,
    ClickExample,
    ClickClear,
    ClickText,
    Tab,
    BackTab,
    Space,
    Up,
    Down,
    Left,
    Right
};

struct PupilAction {
    Act act = Act::Tab;
    int index = 0;                        // the kind or example clicked
    ClickSpot spot = ClickSpot::Caption;  // where on it
    QPointF where;  // a click into the text box, as fractions of its width and height
};

inline PupilAction randomAction(std::mt19937_64& rng)
{
    // Mouse clicks on the six answer controls come most often, as in a lesson.
    static constexpr std::array<std::pair<Act, int>, 11> kWeights {{
        {Act::ClickKind, 6},
        {Act::ClickExample, 6},
        {Act::ClickClear, 1},
        {Act::ClickText, 1},
        {Act::Tab, 3},
        {Act::BackTab, 2},
        {Act::Space, 4},
        {Act::Up, 2},
        {Act::Down, 2},
        {Act::Left, 1},
        {Act::Right, 1},
    }};
    std::array<int, kWeights.size()> weights {};
    for (std::size_t i = 0; i < kWeights.size(); ++i) {
        weights[i] = kWeights[i].second;
    }
    std::discrete_distribution<std::size_t> pickAct(weights.begin(), weights.end());
    std::uniform_int_distribution<int> pickIndex(0, static_cast<int>(exercise::kKindCount) - 1);
    std::bernoulli_distribution pickIndicator(0.5);
    std::uniform_real_distribution<double> pickPart(0.05, 0.95);

    // Drawn one by one in a fixed order, so that a seed always names the same sequence.
    PupilAction action;
    action.act = kWeights[pickAct(rng)].first;
    action.index = pickIndex(rng);
    action.spot = pickIndicator(rng) ? ClickSpot::Indicator : ClickSpot::Caption;
    const double x = pickPart(rng);
    action.where = QPointF(x, pickPart(rng));
    return action;
}

inline QString describe(const PupilAction& action)
{
    const QString spot = action.spot == ClickSpot::Indicator ? QStringLiteral("indicator")
                                                             : QStringLiteral("caption");
    switch (action.act) {
    case Act::ClickKind:
        return QStringLiteral("click Option1(%1) %2").arg(action.index).arg(spot);
    case Act::ClickExample:
        return QStringLiteral("click Check1(%1) %2").arg(action.index).arg(spot);
    case Act::ClickClear:
        return QStringLiteral("click Command1");
    case Act::ClickText:
        return QStringLiteral("click Text1(0) at (%1, %2)")
            .arg(action.where.x(), 0, 'f', 2)
            .arg(action.where.y(), 0, 'f', 2);
    case Act::Tab:
        return QStringLiteral("Tab");
    case Act::BackTab:
        return QStringLiteral("Shift+Tab");
    case Act::Space:
        return QStringLiteral("Space");
    case Act::Up:
        return QStringLiteral("Up");
    case Act::Down:
        return QStringLiteral("Down");
    case Act::Left:
        return QStringLiteral("Left");
    case Act::Right:
        return QStringLiteral("Right");
    }
    return QString();
}

inline void keyToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

inline void perform(const WindowDriver& driver, const PupilAction& action)
{
    switch (action.act) {
    case Act::ClickKind:
        driver.click(driver.option.at(action.index), action.spot);
        break;
    case Act::ClickExample:
        driver.click(driver.check.at(action.index), action.spot);
        break;
    case Act::ClickClear:
        driver.clickClear();
        break;
    case Act::ClickText: {
        QWidget* viewport = driver.text->viewport();
        const QPoint point(static_cast<int>(action.where.x() * viewport->width()),
            static_cast<int>(action.where.y() * viewport->height()));
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, point);
        break;
    }
    case Act::Tab:
        keyToFocus(Qt::Key_Tab);
        break;
    case Act::BackTab:
        keyToFocus(Qt::Key_Tab, Qt::ShiftModifier);
        break;
    case Act::Space:
        keyToFocus(Qt::Key_Space);
        break;
    case Act::Up:
        keyToFocus(Qt::Key_Up);
        break;
    case Act::Down:
        keyToFocus(Qt::Key_Down);
        break;
    case Act::Left:
        keyToFocus(Qt::Key_Left);
        break;
    case Act::Right:
        keyToFocus(Qt::Key_Right);
        break;
    }
}

}  // namespace testing
