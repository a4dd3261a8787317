// The stations file: the user's own radio stations, in the order the user arranged them.
#pragma once

#include <QList>
#include <QString>

namespace corvale {

class Store;

struct CustomStation {
    QString name; // cleaned by cleanStationName; may be empty
    QString url; // passes isStationUrl
    friend bool operator==(const CustomStation &, const CustomStation &) = default;
};

inline constexpr qsizetype stationsLimit = 128;

// An http or https address with a host, at most 2000 characters, no white space.
bool isStationUrl(QStringView text);
// Trimmed, control characters turned into spaces, at most 120 characters.
QString cleanStationName(QStringView text);

QList<CustomStation> parseStations(QStringView text);
QString formatStations(const QList<CustomStation> &stations);

QList<CustomStation> loadStations(Store &store);
void saveStations(Store &store, const QList<CustomStation> &stations);

// Appends a station; false for a bad address, a full list or an address already there.
bool addStation(QList<CustomStation> &stations, QStringView name, QStringView address);

} // namespace corvale
