// SPDX-License-Identifier: MIT
// Windows icon files built from images, for the version resource of the executable.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace icon {

// The image encoded as PNG; the same bytes go into the installed icon and the ICO.
QByteArray pngBytes(const QImage& image);

// An ICO file holding the images in the given order. An image with a colour
// table (QImage::Format_Indexed8) becomes a 256-colour bitmap entry with its
// transparency mask, the kind of entry that a 256-colour display shows; any
// other image a 32-bit PNG entry, which Windows reads since Vista.
QByteArray icoFile(const QList<QImage>& images);

}  // namespace icon
