// SPDX-License-Identifier: MIT
// The version record of a Windows file, read as Explorer's Details tab reads it.
#pragma once

#include <QByteArray>
#include <QString>

#include <windows.h>

struct VersionRecord {
    QByteArray bytes;

    // The record of the file at PATH: empty when it has none.
    static VersionRecord of(const QString& path)
    {
        const auto* file = reinterpret_cast<const wchar_t*>(path.utf16());
        const DWORD size = GetFileVersionInfoSizeW(file, nullptr);
        VersionRecord record {QByteArray(static_cast<qsizetype>(size), '\0')};
        if (size == 0 || !GetFileVersionInfoW(file, 0, size, record.bytes.data()))
            record.bytes.clear();
        return record;
    }

    [[nodiscard]] const VS_FIXEDFILEINFO* fixed() const
    {
        void* value = nullptr;
        UINT size = 0;
        return !bytes.isEmpty() && VerQueryValueW(bytes.constData(), L"\\", &value, &size)
                && size >= sizeof(VS_FIXEDFILEINFO)
            ? static_cast<const VS_FIXEDFILEINFO*>(value)
            : nullptr;
    }

    // The string of NAME in the record's first language and code page.
    [[nodiscard]] QString string(const QString& name) const
    {
        void* value = nullptr;
        UINT size = 0;
        if (bytes.isEmpty()
            || !VerQueryValueW(bytes.constData(), L"\\VarFileInfo\\Translation", &value, &size)
            || size < 4)
            return QString();
        const auto* translation = static_cast<const WORD*>(value);
        const QString path = QStringLiteral("\\StringFileInfo\\%1%2\\%3")
                                 .arg(translation[0], 4, 16, QChar('0'))
                                 .arg(translation[1], 4, 16, QChar('0'))
                                 .arg(name);
        if (!VerQueryValueW(
                bytes.constData(), reinterpret_cast<const wchar_t*>(path.utf16()), &value, &size)
            || size == 0)
            return QString();
        return QString::fromWCharArray(static_cast<const wchar_t*>(value)).trimmed();
    }
};
