// Replies whose document type declares entities, for the readers' tables.
#pragma once

#include <QByteArray>

namespace entities {

// `document` after a document type of ten entities, each the one before it ten times over:
// a reader that expanded a reference to the last, &lol9;, would build a thousand million "lol"s.
inline QByteArray billionLaughs(const QByteArray &document)
{
    QByteArray text = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n  <!ENTITY lol \"lol\">\n";
    for (int i = 1; i <= 9; ++i) {
        const QByteArray before = i == 1 ? QByteArray("lol") : "lol" + QByteArray::number(i - 1);
        text +=
            "  <!ENTITY lol" + QByteArray::number(i) + " \"" + QByteArray("&" + before + ";").repeated(10) + "\">\n";
    }
    return text + "]>\n" + document;
}

} // namespace entities
