#pragma once
// The game's four pieces, composed here.

#include <cstdint>
#include <vector>

namespace pieces {

std::vector<std::uint8_t> game_music();      // "sekuyado.mid": calm, loops after a minute
std::vector<std::uint8_t> game_over_music(); // "unhappy.mid": a few sad bars
std::vector<std::uint8_t> clear_music();     // "clear.mid": a bright fanfare
std::vector<std::uint8_t> help_music();      // "help.mid": light music for reading

}  // namespace pieces
