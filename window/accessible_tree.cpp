// SPDX-License-Identifier: MIT
#include "accessible_tree.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QWidget>

#include "main_form.h"
#include "verdict_announcement.h"

namespace window {

#if QT_CONFIG(accessibility)

namespace {

VerdictAnnouncement* announcementOf(const QWidget* form)
{
    return form->findChild<VerdictAnnouncement*>(QString(), Qt::FindDirectChildrenOnly);
}

// The window as Qt's own interface presents it, but for the controls it
// hides, and with the verdict notification as its last child where that is
// how a verdict is heard.
class AccessibleForm : public QAccessibleWidget {
public:
    explicit AccessibleForm(QWidget* form)
        : QAccessibleWidget(form)
    {
    }

    int childCount() const override { return static_cast<int>(exposedChildren().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QObjectList list = exposedChildren();
        return index >= 0 && index < list.size()
            ? QAccessible::queryAccessibleInterface(list[index])
            : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? static_cast<int>(exposedChildren().indexOf(child->object())) : -1;
    }

private:
    QObjectList exposedChildren() const
    {
        QObjectList list;
        for (QObject* child : widget()->children()) {
            const auto* control = qobject_cast<QWidget*>(child);
            if (control && !control->isWindow() && control->isVisibleTo(widget())) {
                list << child;
            }
        }
        if (kVerdictNotificationSpeaks) {
            if (VerdictAnnouncement* announcement = announcementOf(widget())) {
                list << announcement;
            }
        }
        return list;
    }
};

// The verdict notification: named by the verdict, and showing while it stands.
class AccessibleNotification : public QAccessibleObject {
public:
    explicit AccessibleNotification(VerdictAnnouncement* announcement)
        : QAccessibleObject(announcement)
    {
    }

    QAccessible::Role role() const override { return QAccessible::Notification; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !announcement()->isShown();
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? announcement()->message() : QString();
    }

    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(announcement()->parent());
    }

    QWindow* window() const override
    {
        const QAccessibleInterface* form = parent();
        return form ? form->window() : nullptr;
    }

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }

private:
    VerdictAnnouncement* announcement() const
    {
        return static_cast<VerdictAnnouncement*>(object());
    }
};

QAccessibleInterface* exerciseInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String(MainForm::staticMetaObject.className())) {
        return new AccessibleForm(static_cast<QWidget*>(object));
    }
    if (className == QLatin1String(VerdictAnnouncement::staticMetaObject.className())) {
        return new AccessibleNotification(static_cast<VerdictAnnouncement*>(object));
    }
    return nullptr;
}

}  // namespace

void installAccessibleTree()
{
    QAccessible::installFactory(exerciseInterface);
}

#else

void installAccessibleTree()
{
}

#endif

}  // namespace window
