#pragma once
// The board model and rules of the game, free of any window or drawing library.
#include "board/types.h"       // IWYU pragma: export
#include "board/deal.h"        // IWYU pragma: export
#include "board/rules.h"       // IWYU pragma: export
#include "board/settle.h"      // IWYU pragma: export
#include "board/saved_deal.h"  // IWYU pragma: export
