// SPDX-License-Identifier: MIT
// The exercise's one window: its controls, built from the layout table, and
// the handlers that judge each click.
//
// The handlers are named by what they do. How the window's notifications
// reach them (the object names are those of the layout table):
//   the window has been built (Qt has no load notification;
//     the constructor raises it last)            -> startExercise()
//   click of a kind, Option1(i)                  -> judgeSelection(); i is not used
//   click of an example, Check1(i)               -> judgeSelection(); i is not used
//   click of "Изчисти", Command1                 -> clearAll()
// Qt's clicked signal comes from the pupil (mouse or keyboard), never from
// changes made in code, so clearing does not judge the partly cleared controls.
#pragma once

#include <QWidget>

#include <array>
#include <cstddef>

#include "exercise/exercise.h"
#include "exercise/layout.h"

class QButtonGroup;
class QCheckBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace window {

class TextBox;
class VerdictAnnouncement;

class MainForm : public QWidget {
    Q_OBJECT

public:
    explicit MainForm(QWidget* parent = nullptr);

    // The whole window caption: the web site address (a build setting), two
    // blanks, then the exercise's own caption text.
    static QString caption();

    // The selection state and the verdict that the latest judgement stored;
    // the text box shows VerdictText of them after every judgement.
    [[nodiscard]] const exercise::SelectionState& selection() const { return selection_; }
    [[nodiscard]] bool answerCorrect() const { return answerCorrect_; }

protected:
    bool focusNextPrevChild(bool next) override;

private:
    void buildControls();
    void connectHandlers();

    void startExercise();
    void judgeSelection();
    void clearAll();

    void setKindOff(std::size_t index);

    std::array<QRadioButton*, exercise::kKindCount> kindButtons_ {};
    std::array<QCheckBox*, exercise::kKindCount> exampleBoxes_ {};
    QPushButton* clearButton_ = nullptr;
    TextBox* answerBox_ = nullptr;
    // Holds the definitions, item i for kind i; never shown.
    QListWidget* definitionsList_ = nullptr;
    QButtonGroup* kindGroup_ = nullptr;
    VerdictAnnouncement* announcement_ = nullptr;
    // The controls in Tab order, as the layout table places them.
    std::array<QWidget*, exercise::kTabStopCount> focusChain_ {};

    exercise::SelectionState selection_;
    bool answerCorrect_ = false;
};

}  // namespace window
