// SPDX-License-Identifier: MIT
#include "caption_fit.h"

#include <QAbstractButton>
#include <QLabel>

namespace window {

namespace {

// Small print is still easier to read than a clipped word.
constexpr qreal kSmallestPointSize = 8.0;
constexpr qreal kStep = 0.5;

bool captionsFit(const QWidget& form)
{
    for (const QWidget* control : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const bool captioned = qobject_cast<const QAbstractButton*>(control) != nullptr
            || qobject_cast<const QLabel*>(control) != nullptr;
        if (captioned && !control->isHidden()
            && (control->sizeHint().width() > control->width()
                || control->fontMetrics().height() > control->height())) {
            return false;
        }
    }
    return true;
}

}  // namespace

void fitCaptions(QWidget& form)
{
    QFont font = form.font();
    while (!captionsFit(form) && font.pointSizeF() - kStep >= kSmallestPointSize) {
        font.setPointSizeF(font.pointSizeF() - kStep);
        form.setFont(font);
    }
}

}  // namespace window
