// SPDX-License-Identifier: MIT
#include "verdict_announcement.h"

#include <QAccessible>

#include "text_box.h"

namespace window {

namespace {

#if QT_CONFIG(accessibility)
void tell(QObject* source, QAccessible::Event type)
{
    QAccessibleEvent event(source, type);
    QAccessible::updateAccessibility(&event);
}
#endif

}  // namespace

VerdictAnnouncement::VerdictAnnouncement(TextBox* answerBox)
    : QObject(answerBox->parentWidget())
    , answerBox_(answerBox)
{
    setObjectName(QStringLiteral("VerdictAnnouncement"));
    connect(answerBox_, &TextBox::textChanged, this, &VerdictAnnouncement::withdraw);
}

void VerdictAnnouncement::announce()
{
#if QT_CONFIG(accessibility) && QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(answerBox_, answerBox_->text());
    QAccessible::updateAccessibility(&event);
#else
    show(answerBox_->text());
#endif
}

void VerdictAnnouncement::show(const QString& message)
{
    withdraw();
    message_ = message;
    shown_ = true;
#if QT_CONFIG(accessibility)
    tell(this, QAccessible::NameChanged);
    // AT-SPI reports the appearance as the state "showing", on which Orca
    // speaks a notification. UI Automation (Windows) has no such event in Qt
    // before 6.8; there a value change that carries a text becomes a UI
    // Automation notification, which Windows screen readers speak.
    tell(this, QAccessible::ObjectShow);
#ifdef Q_OS_WIN
    QAccessibleValueChangeEvent spoken(this, message_);
    QAccessible::updateAccessibility(&spoken);
#endif
#endif
}

void VerdictAnnouncement::withdraw()
{
    if (!shown_) {
        return;
    }
    shown_ = false;
    message_.clear();
#if QT_CONFIG(accessibility)
    tell(this, QAccessible::ObjectHide);
    tell(this, QAccessible::NameChanged);
#endif
}

}  // namespace window
