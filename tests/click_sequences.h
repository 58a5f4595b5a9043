// SPDX-License-Identifier: MIT
// The shared table of pupil click sequences (click_sequences.txt), compiled
// into the test as a resource so that a test run under Wine has it too.
#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace testing {

struct ClickSequence {
    QString name;
    QStringList clicks;
    QStringList texts;
};

inline QList<ClickSequence> clickSequences()
{
    QFile file(QStringLiteral(":/tests/click_sequences.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qFatal("the click sequences are not compiled in");
    }
    QList<ClickSequence> sequences;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QChar('\n'));
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty() || line.startsWith(QChar('#'))) {
            continue;
        }
        const QStringList fields = line.split(QStringLiteral(" | "));
        if (fields.size() != 3) {
            qFatal("a click sequence has not three fields: %s", qPrintable(line));
        }
        sequences.append({fields[0], fields[1].split(QChar(' ')), fields[2].split(QChar(' '))});
    }
    if (sequences.isEmpty()) {
        qFatal("the click sequences table is empty");
    }
    return sequences;
}

}  // namespace testing
