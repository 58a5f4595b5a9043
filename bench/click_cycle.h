// SPDX-License-Identifier: MIT
// Clicks on a window's real controls, round and round a fixed cycle, each
// timed and each checked against the text that the answer box must then
// show. The click and answer benchmarks both time them, with the way a click
// is made as their one difference.
#pragma once

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exercise/exercise.h"
#include "window/to_qstring.h"

namespace bench {

using window::toQString;

// The control showing this caption, found as a pupil finds it, so that one
// cycle serves every window that shows the exercise's captions.
template <typename Control> Control* control(const QWidget& window, std::string_view caption)
{
    const QString text = toQString(caption);
    for (auto* found : window.findChildren<Control*>()) {
        if (found->text() == text) {
            return found;
        }
    }
    throw std::runtime_error("no control showing " + text.toStdString());
}

inline QPlainTextEdit* answerBox(const QWidget& window)
{
    const QList<QPlainTextEdit*> found = window.findChildren<QPlainTextEdit*>();
    if (found.size() != 1) {
        throw std::runtime_error("not exactly one text box");
    }
    return found.front();
}

// The answer box's text after a verdict on kind `kind`, as Qt's document
// holds it: paragraphs end in a line feed, whatever the window wrote.
inline QString shownVerdict(bool right, std::size_t kind)
{
    if (!right) {
        return toQString(exercise::kVerdictWrong);
    }
    return toQString(exercise::kVerdictRight) + QLatin1Char('\n')
        + toQString(exercise::kDefinitions.at(kind)) + QLatin1Char('\n');
}

struct Step {
    QAbstractButton* button;
    QString shown;  // the answer box's text after the click
};

class ClickCycle {
public:
    ClickCycle(const QWidget& window, std::vector<Step> steps)
        : box_(answerBox(window))
        , steps_(std::move(steps))
    {
    }

    std::size_t length() const { return steps_.size(); }

    // Clicks the next step's button through click(button), then lets the
    // event loop run the repaint that the click asked for, as it would run
    // it next, and checks the text.
    template <typename Click> void clickNext(Click click, bool record)
    {
        using Clock = std::chrono::steady_clock;
        const Step& step = steps_[next_];
        next_ = (next_ + 1) % steps_.size();
        const Clock::time_point clicked = Clock::now();
        click(step.button);
        const Clock::time_point textSet = Clock::now();
        QCoreApplication::processEvents();
        const Clock::time_point repainted = Clock::now();
        if (box_->toPlainText() != step.shown) {
            throw std::runtime_error("a click on " + step.button->text().toStdString()
                + " left the text box holding " + box_->toPlainText().toStdString());
        }
        if (record) {
            toText.push_back(std::chrono::duration<double, std::micro>(textSet - clicked).count());
            toFrame.push_back(
                std::chrono::duration<double, std::micro>(repainted - clicked).count());
        }
    }

    std::vector<double> toText;   // from the click to the new text in the box, in µs
    std::vector<double> toFrame;  // from the click to the repainted window, in µs

private:
    const QPlainTextEdit* box_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
};

// One unrecorded round of each, then blocks of one round of the measured
// cycle each, taking turns, so that both see the same machine; until the
// measured cycle has made at least `clicks` clicks.
template <typename Click>
void takeTurns(ClickCycle& measured, ClickCycle& baseline, int clicks, Click click)
{
    const std::size_t block = measured.length();
    for (std::size_t i = 0; i < block; ++i) {
        measured.clickNext(click, false);
        baseline.clickNext(click, false);
    }
    for (std::size_t done = 0; done < static_cast<std::size_t>(clicks); done += block) {
        for (std::size_t i = 0; i < block; ++i) {
            measured.clickNext(click, true);
        }
        for (std::size_t i = 0; i < block; ++i) {
            baseline.clickNext(click, true);
        }
    }
}

}  // namespace bench
