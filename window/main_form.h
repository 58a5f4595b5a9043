// SPDX-License-Identifier: MIT
// The exercise's one window: its controls, built from the layout table, and
// the handlers that judge each click.
#pragma once

#include <QWidget>

#include <array>

#include "exercise/exercise.h"
#include "layout.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace window {

class TextBox;

class MainForm : public QWidget {
    Q_OBJECT

public:
    explicit MainForm(QWidget* parent = nullptr);

    // The web site address that opens the window caption; a build setting.
    static QString caption();

protected:
    bool focusNextPrevChild(bool next) override;

private:
    void buildControls();
    void connectHandlers();

    void FormLoad();
    void Option1Click(int index);
    void Check1Click(int index);
    void Command1Click();
    void ShowVerdict();

    void setOptionOff(int index);

    std::array<QLabel*, 1> Label1 {};
    std::array<QRadioButton*, exercise::kKindCount> Option1 {};
    std::array<QCheckBox*, exercise::kKindCount> Check1 {};
    QPushButton* Command1 = nullptr;
    std::array<TextBox*, 1> Text1 {};
    QListWidget* List1 = nullptr;
    QButtonGroup* kindGroup_ = nullptr;
    // The controls in Tab order, resolved once from the layout's list.
    std::array<QWidget*, kFocusOrder.size()> focusChain_ {};

    exercise::SelectionState selection_;
    bool AnswerCorrect = false;
};

}  // namespace window
