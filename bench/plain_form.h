// SPDX-License-Identifier: MIT
// The exercise window as a Qt programmer would first write it: the same ten
// controls with the same captions, colours and font, placed by hand in
// pixels. It has none of MainForm's own machinery: no layout table, no
// Bulgarian toolkit texts, no caption fitting, no accessible names, no care
// for what a screen reader finds, and one write of the answer box per click.
// The start-up, memory and answer benchmarks measure MainForm against it.
#pragma once

#include <QWidget>

#include <array>

#include "exercise/exercise.h"

class QCheckBox;
class QPlainTextEdit;
class QRadioButton;

namespace bench {

class PlainForm : public QWidget {
public:
    PlainForm();

private:
    // The handler of every kind and example click, the plain way: read the
    // six states, check them, write the verdict once.
    void judge();
    void clear();

    std::array<QRadioButton*, exercise::kKindCount> kinds_ {};
    std::array<QCheckBox*, exercise::kKindCount> examples_ {};
    QPlainTextEdit* answer_ = nullptr;
    exercise::SelectionState selection_;
};

}  // namespace bench
