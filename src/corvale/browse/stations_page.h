// My Stations: the user's own radio stations, kept in the stations file, not on a player.
#pragma once

#include "corvale/core/app_context.h"

namespace corvale {

void openStations(const AppContextPtr &context);
void toggleStationEditing(const AppContextPtr &context);
void addStationRow(const AppContextPtr &context, const QString &name, const QString &address);
void renameStation(const AppContextPtr &context, quint64 row, const QString &name);
void saveStationsSoon(const AppContextPtr &context);
void removeStation(const AppContextPtr &context, quint64 row);
void moveStation(const AppContextPtr &context, quint64 from, quint64 to);

} // namespace corvale
