#pragma once
// The short beep played in place of a wave file that cannot be played.

#include <cstdint>
#include <vector>

namespace sound {

// Interleaved 16-bit samples of a soft two-tone beep, about 0.18 s long.
std::vector<std::int16_t> default_beep(int sample_rate, int channels);

}  // namespace sound
