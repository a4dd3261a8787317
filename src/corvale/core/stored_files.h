// The stored-file headers the core uses.
#pragma once

#include "corvale/store/decoded.h"
#include "corvale/store/known_players.h"
#include "corvale/store/screen_order.h"
#include "corvale/store/searches.h"
#include "corvale/store/store.h"
