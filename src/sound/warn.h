#pragma once
// Sound problems are told on stderr, once per program at most: the game goes on in silence.

#include <string_view>

namespace sound {

// Prints "sekuyado: <text>" on stderr unless a line was printed already. True if printed.
bool warn_once(std::string_view text);

}  // namespace sound
