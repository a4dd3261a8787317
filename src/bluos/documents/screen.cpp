/*
 * Counts the rows a screen has loaded, and judges from the text of a link whether following it
 * starts playback. For the latter, actionPlays hands pathPlaysNow the decoded link of a "u" piece,
 * or the whole link when there is none.
 */
#include "bluos/documents/screen.h"

#include <QByteArray>

namespace bluos {

qsizetype Screen::loadedRows() const
{
    for (auto section = sections.crbegin(); section != sections.crend(); ++section) {
        if (section->paged)
            return section->items.size();
    }
    qsizetype rows = 0;
    for (const ScreenSection &section : sections)
        rows += section.items.size();
    return rows;
}

namespace {

bool pathPlaysNow(QStringView link)
{
    const qsizetype mark = link.indexOf(u'?');
    if (mark < 0)
        return false;
    const QStringView path = link.first(mark);
    if (path == u"/Play")
        return true;
    if (path != u"/Add")
        return false;
    for (QStringView piece : link.sliced(mark + 1).split(u'&')) {
        if (piece == u"playnow=1")
            return true;
    }
    return false;
}

} // namespace

bool actionPlays(QStringView url)
{
    const qsizetype mark = url.indexOf(u'?');
    if (mark < 0)
        return false;
    for (QStringView piece : url.sliced(mark + 1).split(u'&')) {
        // The first "u" piece decides alone: "/X?u=%2FPlay%3Fid%3D1" is judged as "/Play?id=1" and
        // gives true, whatever pieces follow.
        if (piece.startsWith(u"u=")) {
            const QString inner = QString::fromUtf8(QByteArray::fromPercentEncoding(piece.sliced(2).toUtf8()));
            return pathPlaysNow(inner);
        }
    }
    return pathPlaysNow(url);
}

} // namespace bluos
