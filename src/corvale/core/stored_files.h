// The stored-file headers for core code that also uses PlayerAddress.
//
// The store's address header and the core's address header both declare
// corvale::defaultPlayerPort, so one translation unit cannot include both as they are. The
// store's copy is renamed here while its header is read; include the store's headers only
// through this one in core code.
#pragma once

#include "corvale/core/player_address.h"

#define defaultPlayerPort storedDefaultPlayerPort
#include "corvale/store/stored_address.h"
#undef defaultPlayerPort

#include "corvale/store/decoded.h"
#include "corvale/store/known_players.h"
#include "corvale/store/screen_order.h"
#include "corvale/store/searches.h"
#include "corvale/store/store.h"
