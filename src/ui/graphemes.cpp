/*
 * Counts grapheme clusters by stepping through Qt's text boundaries.
 */
#include "graphemes.h"

#include <QTextBoundaryFinder>

namespace corvale::ui {

int Graphemes::count(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int clusters = 0;
    // The finder returns -1 past the end, so empty text gives 0.
    while (finder.toNextBoundary() > 0)
        ++clusters;
    return clusters;
}

} // namespace corvale::ui
