// SPDX-License-Identifier: MIT
// What the build-time tools that write icons and the web app's files share.
#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace icon {

// The file holds the bytes whole, or keeps what it held: a build stopped
// half-way leaves no cut-off file behind.
inline bool saveFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace icon
