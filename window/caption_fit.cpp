// SPDX-License-Identifier: MIT
#include "caption_fit.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QLabel>
#include <QStringList>

#include "exercise/layout.h"
#include "to_qstring.h"

namespace window {

namespace {

// Small print is still easier to read than a clipped word.
constexpr qreal kSmallestPointSize = 8.0;
constexpr qreal kStep = 0.5;

// Times New Roman, for which the layout was drawn, and the fonts made to its
// metrics, glyph for glyph: with any of them every caption fits, so nothing
// is measured (measuring shapes every caption once more at each start).
bool hasTimesMetrics(const QFont& font)
{
    static const QStringList families {toQString(exercise::kFontFamily),
        QStringLiteral("Liberation Serif"), QStringLiteral("Tinos")};
    return families.contains(QFontInfo(font).family(), Qt::CaseInsensitive);
}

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
    if (hasTimesMetrics(font)) {
        return;
    }
    while (!captionsFit(form) && font.pointSizeF() - kStep >= kSmallestPointSize) {
        font.setPointSizeF(font.pointSizeF() - kStep);
        form.setFont(font);
    }
}

}  // namespace window
