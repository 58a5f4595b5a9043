// SPDX-License-Identifier: MIT
// Finds the controls of the real window and operates them as a pupil does:
// mouse clicks on the indicator or the caption, keys to the focused control.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTest>

#include <array>
#include <string_view>

#include "exercise/layout.h"
#include "exercise/texts.h"
#include "window/main_form.h"
#include "window/text_box.h"
#include "window/to_qstring.h"

namespace testing {

using window::toQString;

// What the text box shows after a right answer for kind i.
inline QString rightVerdict(int kind)
{
    return QStringLiteral("Правилно!\r\n") + toQString(exercise::kDefinitions.at(kind))
        + QStringLiteral("\r\n");
}

inline const QString kWrongVerdict = QStringLiteral("Грешка!");

// The layout table's row of the control that bears the object name.
inline const exercise::ControlRow& rowOf(const QString& objectName)
{
    for (const exercise::ControlRow& row : exercise::kControls) {
        if (objectName == QString::fromStdString(exercise::objectNameOf(row))) {
            return row;
        }
    }
    qFatal("no row of the layout table is named %s", qPrintable(objectName));
}

enum class ClickSpot { Indicator, Caption };

struct WindowDriver {
    explicit WindowDriver(window::MainForm& form)
        : form(form)
    {
        for (int i = 0; i < static_cast<int>(exercise::kKindCount); ++i) {
            option[i] = find<QRadioButton>(QStringLiteral("Option1(%1)").arg(i));
            check[i] = find<QCheckBox>(QStringLiteral("Check1(%1)").arg(i));
        }
        clear = find<QPushButton>(QStringLiteral("Command1"));
        text = find<window::TextBox>(QStringLiteral("Text1(0)"));
        title = find<QLabel>(QStringLiteral("Label1(0)"));
        list = find<QListWidget>(QStringLiteral("List1"));
    }

    template <typename Widget> Widget* find(const QString& name) const
    {
        auto* widget = form.findChild<Widget*>(name);
        if (!widget) {
            qFatal("no control named %s", qPrintable(name));
        }
        return widget;
    }

    // The point a pupil aims at: the centre of the round mark or the box, or
    // the middle of the caption's text.
    static QPoint spotOf(QAbstractButton* button, ClickSpot spot)
    {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
        const QStyle::SubElement element = spot == ClickSpot::Indicator
            ? (radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator)
            : (radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents);
        const QRect area = button->style()->subElementRect(element, &option, button);
        if (spot == ClickSpot::Indicator) {
            return area.center();
        }
        const int textWidth = button->fontMetrics().horizontalAdvance(button->text());
        return QPoint(area.left() + textWidth / 2, area.center().y());
    }

    void click(QAbstractButton* button, ClickSpot spot = ClickSpot::Caption) const
    {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, spotOf(button, spot));
    }

    void clickClear() const { QTest::mouseClick(clear, Qt::LeftButton); }

    window::MainForm& form;
    std::array<QRadioButton*, exercise::kKindCount> option {};
    std::array<QCheckBox*, exercise::kKindCount> check {};
    QPushButton* clear = nullptr;
    window::TextBox* text = nullptr;
    QLabel* title = nullptr;
    QListWidget* list = nullptr;
};

// The window, shown and activated as at start-up, with its driver. Without a
// window manager (Xvfb) nothing activates a new window, so it asks itself.
struct OpenWindow {
    OpenWindow()
    {
        form.show();
        form.activateWindow();
    }

    [[nodiscard]] bool waitUntilActive() { return QTest::qWaitForWindowActive(&form); }

    window::MainForm form;
    WindowDriver driver {form};
};

}  // namespace testing
