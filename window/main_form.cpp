// SPDX-License-Identifier: MIT
#include "main_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>

#include <algorithm>
#include <type_traits>

#include "accessible_tree.h"
#include "caption_fit.h"
#include "layout_in_qt.h"
#include "text_box.h"
#include "to_qstring.h"
#include "verdict_announcement.h"
#include "whole_strip_button.h"

#ifndef RELATIONS_SITE_ADDRESS
#error "RELATIONS_SITE_ADDRESS is set by the build"
#endif

// The window's icon, also the application icon. Compiled in as the XPM's own
// C array, so that no image-format plugin is loaded to read it.
#include "relations-exercise.xpm"

namespace window {

using exercise::ControlKind;
using exercise::ControlRow;
using exercise::kNoTabStop;

namespace {

// A push button shows its back colour on its face; every other control, and
// the window, fills its whole area with it.
enum class BackFill { WholeArea, FaceOnly };

// Only the widget's background role is set, so that every other colour, the
// text colours included, stays the platform's.
void setBackColour(QWidget* widget, std::uint32_t bbggrr, BackFill fill)
{
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), fromBgr(bbggrr));
    widget->setPalette(palette);
    widget->setAutoFillBackground(fill == BackFill::WholeArea);
}

QLabel* newTitle(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* newClearButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    // The classic flat face shows the back colour as it is; the platform
    // style would shade it into a gradient.
    QStyle* flatFace = QStyleFactory::create(QStringLiteral("Windows"));
    flatFace->setParent(button);
    button->setStyle(flatFace);
    return button;
}

TextBox* newAnswerBox(const QString& text, QWidget* parent)
{
    auto* box = new TextBox(parent);
    box->setText(text);
    return box;
}

QListWidget* newDefinitionsList(QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setFocusPolicy(Qt::NoFocus);
    list->setSortingEnabled(false);
    for (const std::string_view definition : exercise::kDefinitions) {
        list->addItem(toQString(definition));
    }
    return list;
}

// What every control takes from its row of the layout table.
template <typename Control>
void placeControl(Control* control, const ControlRow& row, const QString& accessibleName)
{
    control->setObjectName(toQString(exercise::objectNameOf(row)));
    control->setAccessibleName(accessibleName);
    control->setGeometry(toPixels(row.rect));
    if (row.backColour) {
        setBackColour(control, *row.backColour,
            std::is_base_of_v<QPushButton, Control> ? BackFill::FaceOnly : BackFill::WholeArea);
    }
    control->setVisible(row.shown);
}

}  // namespace

MainForm::MainForm(QWidget* parent)
    : QWidget(parent)
{
    installAccessibleTree();
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(caption());
    setWindowIcon(QIcon(QPixmap(relations_exercise)));
    setFixedSize(toPixels(exercise::kClientArea).size());
    setBackColour(this, exercise::kWindowBackColour, BackFill::WholeArea);

    QFont font(toQString(exercise::kFontFamily), exercise::kFontPointSize, QFont::Normal);
    font.setStyleHint(QFont::Serif);
    setFont(font);

    buildControls();
    fitCaptions(*this);
    connectHandlers();
    announcement_ = new VerdictAnnouncement(answerBox_);
    answerBox_->setFocus(Qt::OtherFocusReason);
    startExercise();
}

QString MainForm::caption()
{
    return QStringLiteral(RELATIONS_SITE_ADDRESS "  ") + toQString(exercise::kCaptionSuffix);
}

void MainForm::buildControls()
{
    // Each kind of control is made, typed and stored here, and only here.
    for (const ControlRow& row : exercise::kControls) {
        const QString text = toQString(row.text);
        const auto place = [&](auto* control, const QString& accessibleName) {
            placeControl(control, row, accessibleName);
            if (row.tabStop != kNoTabStop) {
                focusChain_.at(static_cast<std::size_t>(row.tabStop)) = control;
            }
            return control;
        };
        const auto index = static_cast<std::size_t>(row.index);
        switch (row.kind) {
        case ControlKind::Label:
            // The title: the form owns it, and nothing reads it again.
            place(newTitle(text, this), text);
            break;
        case ControlKind::OptionButton:
            kindButtons_.at(index) = place(new WholeStripButton<QRadioButton>(text, this), text);
            break;
        case ControlKind::CheckBox:
            exampleBoxes_.at(index) = place(new WholeStripButton<QCheckBox>(text, this), text);
            break;
        case ControlKind::PushButton:
            clearButton_ = place(newClearButton(text, this), text);
            break;
        case ControlKind::TextBox:
            answerBox_
                = place(newAnswerBox(text, this), toQString(exercise::kTextBoxAccessibleName));
            break;
        case ControlKind::List:
            definitionsList_ = place(newDefinitionsList(this), text);
            break;
        }
    }

    kindGroup_ = new QButtonGroup(this);
    kindGroup_->setExclusive(true);
    for (int i = 0; i < static_cast<int>(kindButtons_.size()); ++i) {
        kindGroup_->addButton(kindButtons_[i], i);
    }
}

void MainForm::connectHandlers()
{
    for (std::size_t i = 0; i < exercise::kKindCount; ++i) {
        connect(kindButtons_[i], &QAbstractButton::clicked, this, &MainForm::judgeSelection);
        connect(exampleBoxes_[i], &QAbstractButton::clicked, this, &MainForm::judgeSelection);
    }
    connect(clearButton_, &QAbstractButton::clicked, this, &MainForm::clearAll);
}

bool MainForm::focusNextPrevChild(bool next)
{
    // Qt keeps only the checked button of an exclusive group in its Tab chain;
    // every option button takes its place in the exercise's own order instead.
    const auto count = static_cast<std::ptrdiff_t>(focusChain_.size());
    const auto found = std::find(focusChain_.begin(), focusChain_.end(), focusWidget());
    const std::ptrdiff_t current
        = found == focusChain_.end() ? (next ? -1 : 0) : found - focusChain_.begin();
    const std::ptrdiff_t target = (current + (next ? 1 : count - 1)) % count;
    focusChain_[static_cast<std::size_t>(target)]->setFocus(
        next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void MainForm::startExercise()
{
    selection_.ResetSelection();
}

void MainForm::judgeSelection()
{
    exercise::KindsChosen kindChosen {};
    exercise::ExamplesTicked exampleTicked {};
    for (std::size_t i = 0; i < exercise::kKindCount; ++i) {
        kindChosen[i] = kindButtons_[i]->isChecked();
        exampleTicked[i] = exampleBoxes_[i]->checkState() == Qt::Checked;
    }
    answerCorrect_ = selection_.CheckAnswer(kindChosen, exampleTicked);

    if (!answerCorrect_) {
        answerBox_->setText(toQString(exercise::kVerdictWrong));
    } else {
        const QString lineBreak = QStringLiteral("\r\n");
        answerBox_->setText(toQString(exercise::kVerdictRight) + lineBreak);
        answerBox_->setText(answerBox_->text()
            + definitionsList_->item(selection_.SelectedRelation)->text() + lineBreak);
    }
    announcement_->announce();
}

void MainForm::clearAll()
{
    selection_.ResetSelection();
    for (std::size_t a = 0; a < exercise::kKindCount; ++a) {
        setKindOff(a);
        exampleBoxes_[a]->setCheckState(Qt::Unchecked);
    }
    answerBox_->setText(QString());
}

void MainForm::setKindOff(std::size_t index)
{
    // An exclusive group refuses to turn off its checked button.
    kindGroup_->setExclusive(false);
    kindButtons_[index]->setChecked(false);
    kindGroup_->setExclusive(true);
}

}  // namespace window
