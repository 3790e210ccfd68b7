#pragma once
// 16-bit PCM WAVE files.

#include <cstdint>
#include <string>
#include <vector>

namespace wave {

// Samples from -1 to 1 (clipped), one channel; the RIFF WAVE bytes of them.
std::vector<std::uint8_t> encode(const std::vector<float>& samples, int sample_rate);


}  // namespace wave
