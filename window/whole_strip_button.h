// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>

namespace window {

// An option button or check box that answers a click anywhere on its coloured
// strip, as the controls of the platform this layout comes from do; Qt's own
// answer only on the mark and the caption. Painting, the focus frame and the
// keyboard stay Qt's.
template <typename Button> class WholeStripButton : public Button {
public:
    using Button::Button;

protected:
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

}  // namespace window
