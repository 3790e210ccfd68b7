#include "default_table.h"

namespace scores {

Table default_table() {
    return Table{{
        // Beginner: seconds to clear the board, fewest first.
        {"はるか", 300},
        {"Kenta", 420},
        {"みどり～", 540},
        {"Aoi", 720},
        {"ぽんた", 900},
        // Advanced: tiles taken, most first.
        {"髙木", 120},
        {"Riku", 96},
        {"つばめ", 72},
        {"Yuna", 48},
        {"たぬき", 24},
        // Intermediate: points of a cleared board, most first.
        {"雪之丞", 900},
        {"Mei", 750},
        {"こはる", 600},
        {"Sora", 450},
        {"ごろう", 300},
    }};
}

}  // namespace scores
