/*
 * Refuses non-blank text that isStationUrl rejects.
 */
#include "station_address.h"

#include "corvale/store/stations.h"

namespace corvale::ui {

bool StationAddress::refused(const QString &text)
{
    // Only the blank test trims; isStationUrl gets the text as typed.
    return !text.trimmed().isEmpty() && !isStationUrl(text);
}

} // namespace corvale::ui
