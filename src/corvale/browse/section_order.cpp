/*
 * Turns the saved order, or Home's default, into section indices by passing the sections' ids and
 * pins to orderSections; the screen itself stays unchanged.
 */
#include "corvale/browse/section_order.h"

namespace corvale {

QList<qsizetype> applySectionOrder(const bluos::Screen &screen, const ScreenOrder &saved)
{
    QList<qsizetype> all(screen.sections.size());
    for (qsizetype i = 0; i < all.size(); ++i)
        all[i] = i;
    if (!screen.id)
        return all;
    QStringList order;
    // A saved list counts even when it is empty, so on Home it displaces the default.
    if (std::optional<QStringList> found = saved.find(*screen.id))
        order = std::move(*found);
    else if (*screen.id == u"screen-home")
        order = QStringList{QStringLiteral("recent")};
    else
        return all;

    QList<std::optional<QString>> keys;
    QList<bool> pinned;
    for (const bluos::ScreenSection &section : screen.sections) {
        keys.append(section.id);
        pinned.append(section.noReorder);
    }
    QList<qsizetype> out;
    // The indices still refer to the screen's own list, so leaving some out creates gaps, not
    // renumbering.
    for (qsizetype index : orderSections(keys, pinned, order)) {
        if (screen.sections.at(index).id != u"teaser")
            out.append(index);
    }
    return out;
}

} // namespace corvale
