// SPDX-License-Identifier: MIT
// Word of each new verdict for a screen reader, spoken while the keyboard
// focus stays on the kind or the example that the pupil has just chosen.
#pragma once

#include <QObject>
#include <QString>

namespace window {

class TextBox;

// Qt 6.8 and later announce a text outright. Older Qt has no announcement,
// and a screen reader reads out a text box's new text only when the box has
// the focus; there the verdict becomes the name of a notification that
// appears with each verdict, which the screen reader speaks as it appears.
inline constexpr bool kVerdictNotificationSpeaks = QT_VERSION < QT_VERSION_CHECK(6, 8, 0);

// The notification is no widget: nothing is painted, nothing takes the focus
// or joins the Tab chain. It stands only while the text box shows what it
// says, so it holds a definition only while the box does.
class VerdictAnnouncement : public QObject {
    Q_OBJECT

public:
    // A child of the form that holds the text box, whose accessible tree lists it.
    explicit VerdictAnnouncement(TextBox* answerBox);

    // Tells a screen reader what the text box now shows, even when it is the
    // same as the verdict before.
    void announce();

    // The notification, as the window's accessible tree offers it.
    [[nodiscard]] const QString& message() const { return message_; }
    [[nodiscard]] bool isShown() const { return shown_; }

private:
    void show(const QString& message);
    void withdraw();

    TextBox* answerBox_;
    QString message_;
    bool shown_ = false;
};

}  // namespace window
