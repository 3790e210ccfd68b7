// The score table the game ships with.
#pragma once

#include "scores/high_score_file.h"

namespace scores {

// 15 made-up players, each level's values best first.
Table default_table();

}  // namespace scores
