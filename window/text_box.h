// SPDX-License-Identifier: MIT
#pragma once

#include <QPlainTextEdit>

namespace window {

// A multi-line text box whose whole text is read and replaced with CR LF line
// breaks; the document keeps them as paragraph breaks, so both directions
// convert and reading back gives exactly what was written.
class TextBox : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TextBox(QWidget* parent = nullptr);

    [[nodiscard]] QString text() const;
    void setText(const QString& text);
};

}  // namespace window
