// SPDX-License-Identifier: MIT
#include "plain_form.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>

#include "window/relations-exercise.xpm"
#include "window/to_qstring.h"

namespace bench {

namespace {

using window::toQString;

QString withLineFeeds(std::string_view utf8)
{
    return toQString(utf8).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

void paint(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

}  // namespace

PlainForm::PlainForm()
{
    setWindowTitle(
        QStringLiteral(RELATIONS_SITE_ADDRESS "  ") + toQString(exercise::kCaptionSuffix));
    setWindowIcon(QIcon(QPixmap(relations_exercise)));
    setFixedSize(467, 345);
    paint(this, QColor(192, 192, 255));
    QFont font(QStringLiteral("Times New Roman"), 12);
    font.setStyleHint(QFont::Serif);
    setFont(font);

    auto* title = new QLabel(toQString(exercise::kTitle), this);
    title->setGeometry(64, 0, 305, 25);
    title->setAlignment(Qt::AlignCenter);
    paint(title, QColor(255, 192, 128));

    // The examples stand in reverse order, as on the real window.
    for (std::size_t i = 0; i < exercise::kKindCount; ++i) {
        const int row = static_cast<int>(i);
        kinds_[i] = new QRadioButton(toQString(exercise::kRelationKinds[i]), this);
        kinds_[i]->setGeometry(24, 48 + 32 * row, 153, 25);
        paint(kinds_[i], QColor(255, 224, 192));
        connect(kinds_[i], &QRadioButton::clicked, this, &PlainForm::judge);
        examples_[i] = new QCheckBox(toQString(exercise::kExamples[i]), this);
        examples_[i]->setGeometry(296, 112 - 32 * row, 153, 25);
        paint(examples_[i], QColor(192, 255, 192));
        connect(examples_[i], &QCheckBox::clicked, this, &PlainForm::judge);
    }

    // Qt's classic style shows the red face flat, as MainForm does.
    auto* clearButton = new QPushButton(toQString(exercise::kClearCaption), this);
    clearButton->setGeometry(136, 152, 153, 27);
    clearButton->setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    QPalette red = clearButton->palette();
    red.setColor(QPalette::Button, Qt::red);
    clearButton->setPalette(red);
    connect(clearButton, &QPushButton::clicked, this, &PlainForm::clear);

    answer_ = new QPlainTextEdit(withLineFeeds(exercise::kTaskStatement), this);
    answer_->setGeometry(8, 192, 449, 121);
    answer_->setReadOnly(true);
    answer_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    answer_->setFocus();

    auto* definitions = new QListWidget(this);
    definitions->setGeometry(192, 48, 97, 80);
    for (const std::string_view definition : exercise::kDefinitions) {
        definitions->addItem(toQString(definition));
    }
    definitions->hide();

    selection_.ResetSelection();
}

void PlainForm::judge()
{
    exercise::KindsChosen kindChosen {};
    exercise::ExamplesTicked exampleTicked {};
    for (std::size_t i = 0; i < exercise::kKindCount; ++i) {
        kindChosen[i] = kinds_[i]->isChecked();
        exampleTicked[i] = examples_[i]->isChecked();
    }
    const bool right = selection_.CheckAnswer(kindChosen, exampleTicked);
    answer_->setPlainText(withLineFeeds(selection_.VerdictText(right)));
}

void PlainForm::clear()
{
    selection_.ResetSelection();
    for (std::size_t i = 0; i < exercise::kKindCount; ++i) {
        kinds_[i]->setAutoExclusive(false);
        kinds_[i]->setChecked(false);
        kinds_[i]->setAutoExclusive(true);
        examples_[i]->setChecked(false);
    }
    answer_->clear();
}

}  // namespace bench
