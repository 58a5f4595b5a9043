// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace window {

// Where Times New Roman is missing, the font that stands in for it may run
// wider, and the fixed layout would cut captions short. Makes the form's
// font smaller, half a point at a time, until the caption of every shown
// button and label fits its control; with Times New Roman nothing changes.
void fitCaptions(QWidget& form);

}  // namespace window
