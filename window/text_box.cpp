// SPDX-License-Identifier: MIT
#include "text_box.h"

namespace window {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kLf = QStringLiteral("\n");
}  // namespace

TextBox::TextBox(QWidget* parent)
    : QPlainTextEdit(parent)
{
    // The box shows the program's answers: the pupil reads, selects and
    // copies them, but does not type into it.
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::StrongFocus);
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

QString TextBox::text() const
{
    return toPlainText().replace(kLf, kCrLf);
}

void TextBox::setText(const QString& text)
{
    setPlainText(QString(text).replace(kCrLf, kLf));
}

}  // namespace window
