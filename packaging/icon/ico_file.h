// SPDX-License-Identifier: MIT
// Windows icon files built from images, for the version resource of the executable.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace icon {

// The image encoded as PNG; the same bytes go into the installed icon and the ICO.
QByteArray pngBytes(const QImage& image);

// An ICO file holding each image as a PNG entry, in the given order. Windows
// reads PNG entries since Vista, so no bitmap conversion is needed.
QByteArray icoFile(const QList<QImage>& images);

}  // namespace icon
