// SPDX-License-Identifier: MIT
#include "main_form.h"

#include <QAccessible>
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

#include "caption_fit.h"
#include "colour.h"
#include "layout.h"
#include "text_box.h"

#ifndef RELATIONS_SITE_ADDRESS
#error "RELATIONS_SITE_ADDRESS is set by the build"
#endif

// The window's icon, also the application icon. Compiled in as the XPM's own
// C array, so that no image-format plugin is loaded to read it.
#include "packaging/icon/relations-exercise.xpm"

namespace window {

namespace {

QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString objectNameOf(std::string_view name, int index)
{
    const QString base = toQString(name);
    return index == kNoIndex ? base : QStringLiteral("%1(%2)").arg(base).arg(index);
}

// Only the widget's background role is set, so that every other colour, the
// text colours included, stays the platform's. A push button shows it on its
// face; every other control fills its whole area with it.
void setBackColour(QWidget* widget, std::uint32_t bbggrr)
{
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), fromBgr(bbggrr));
    widget->setPalette(palette);
    widget->setAutoFillBackground(qobject_cast<QPushButton*>(widget) == nullptr);
}

QWidget* createControl(const ControlRow& row, QWidget* parent)
{
    const QString text = toQString(row.text);
    QWidget* widget = nullptr;
    switch (row.kind) {
    case ControlKind::Label: {
        auto* label = new QLabel(text, parent);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        label->setTextFormat(Qt::PlainText);
        widget = label;
        break;
    }
    case ControlKind::OptionButton:
        widget = new QRadioButton(text, parent);
        break;
    case ControlKind::CheckBox:
        widget = new QCheckBox(text, parent);
        break;
    case ControlKind::PushButton: {
        auto* button = new QPushButton(text, parent);
        button->setAutoDefault(false);
        // The classic flat face shows the back colour as it is; the platform
        // style would shade it into a gradient.
        QStyle* flatFace = QStyleFactory::create(QStringLiteral("Windows"));
        flatFace->setParent(button);
        button->setStyle(flatFace);
        widget = button;
        break;
    }
    case ControlKind::TextBox: {
        auto* box = new TextBox(parent);
        box->setText(text);
        widget = box;
        break;
    }
    case ControlKind::List:
        widget = new QListWidget(parent);
        widget->setFocusPolicy(Qt::NoFocus);
        break;
    }
    widget->setObjectName(objectNameOf(row.name, row.index));
    widget->setAccessibleName(
        row.kind == ControlKind::TextBox ? toQString(kTextBoxAccessibleName) : text);
    widget->setGeometry(toPixels(row.rect));
    if (row.backColour) {
        setBackColour(widget, *row.backColour);
    }
    widget->setVisible(row.shown);
    return widget;
}

// Tells a screen reader the new verdict even when the text box has no focus;
// older Qt reports only the change of the box's text.
void announceText(TextBox* box)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(box, box->text());
    QAccessible::updateAccessibility(&event);
#else
    Q_UNUSED(box);
#endif
}

template <typename Widget, std::size_t N>
void placeInArray(std::array<Widget*, N>& array, int index, QWidget* widget)
{
    array.at(static_cast<std::size_t>(index)) = static_cast<Widget*>(widget);
}

}  // namespace

MainForm::MainForm(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(caption());
    setWindowIcon(QIcon(QPixmap(relations_exercise)));
    setFixedSize(toPixels(kClientArea).size());
    setBackColour(this, kWindowBackColour);

    QFont font(toQString(kFontFamily), kFontPointSize, QFont::Normal);
    font.setStyleHint(QFont::Serif);
    setFont(font);

    buildControls();
    fitCaptions(*this);
    connectHandlers();
    Text1[0]->setFocus(Qt::OtherFocusReason);
    FormLoad();
}

QString MainForm::caption()
{
    return QStringLiteral(RELATIONS_SITE_ADDRESS "  ") + toQString(exercise::kCaptionSuffix);
}

void MainForm::buildControls()
{
    for (const ControlRow& row : kControls) {
        QWidget* widget = createControl(row, this);
        switch (row.kind) {
        case ControlKind::Label:
            placeInArray(Label1, row.index, widget);
            break;
        case ControlKind::OptionButton:
            placeInArray(Option1, row.index, widget);
            break;
        case ControlKind::CheckBox:
            placeInArray(Check1, row.index, widget);
            break;
        case ControlKind::PushButton:
            Command1 = static_cast<QPushButton*>(widget);
            break;
        case ControlKind::TextBox:
            placeInArray(Text1, row.index, widget);
            break;
        case ControlKind::List:
            List1 = static_cast<QListWidget*>(widget);
            break;
        }
    }

    List1->setSortingEnabled(false);
    for (const std::string_view definition : exercise::kDefinitions) {
        List1->addItem(toQString(definition));
    }

    for (std::size_t i = 0; i < kFocusOrder.size(); ++i) {
        const ControlRef& ref = kFocusOrder[i];
        focusChain_[i] = findChild<QWidget*>(objectNameOf(ref.name, ref.index));
    }

    kindGroup_ = new QButtonGroup(this);
    kindGroup_->setExclusive(true);
    for (int i = 0; i < static_cast<int>(Option1.size()); ++i) {
        kindGroup_->addButton(Option1[i], i);
    }
}

void MainForm::connectHandlers()
{
    // clicked comes from the pupil (mouse or keyboard), never from changes
    // made in code, so clearing does not judge the partly cleared controls.
    for (int i = 0; i < static_cast<int>(Option1.size()); ++i) {
        connect(Option1[i], &QAbstractButton::clicked, this, [this, i] { Option1Click(i); });
        connect(Check1[i], &QAbstractButton::clicked, this, [this, i] { Check1Click(i); });
    }
    connect(Command1, &QAbstractButton::clicked, this, [this] { Command1Click(); });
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

void MainForm::FormLoad()
{
    selection_.ResetSelection();
}

void MainForm::Option1Click(int /*index*/)
{
    ShowVerdict();
}

void MainForm::Check1Click(int /*index*/)
{
    ShowVerdict();
}

void MainForm::Command1Click()
{
    selection_.ResetSelection();
    for (int a = 0; a < static_cast<int>(Option1.size()); ++a) {
        setOptionOff(a);
        Check1[a]->setCheckState(Qt::Unchecked);
    }
    Text1[0]->setText(QString());
}

void MainForm::ShowVerdict()
{
    exercise::Choices kindChosen {};
    exercise::Choices exampleTicked {};
    for (std::size_t i = 0; i < exercise::kKindCount; ++i) {
        kindChosen[i] = Option1[i]->isChecked();
        exampleTicked[i] = Check1[i]->checkState() == Qt::Checked;
    }
    AnswerCorrect = selection_.CheckAnswer(kindChosen, exampleTicked);

    if (!AnswerCorrect) {
        Text1[0]->setText(toQString(exercise::kVerdictWrong));
    } else {
        const QString lineBreak = QStringLiteral("\r\n");
        Text1[0]->setText(toQString(exercise::kVerdictRight) + lineBreak);
        Text1[0]->setText(
            Text1[0]->text() + List1->item(selection_.SelectedRelation)->text() + lineBreak);
    }
    announceText(Text1[0]);
}

void MainForm::setOptionOff(int index)
{
    // An exclusive group refuses to turn off its checked button.
    kindGroup_->setExclusive(false);
    Option1.at(static_cast<std::size_t>(index))->setChecked(false);
    kindGroup_->setExclusive(true);
}

}  // namespace window
