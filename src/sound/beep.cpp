/*
 * Synthesizes a short decaying tone, working out one value per frame and copying it into each
 * interleaved channel.
 */
#include "sound/beep.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sound {

std::vector<std::int16_t> default_beep(int sample_rate, int channels) {
    if (sample_rate <= 0 || channels <= 0) return {};
    // Multiplying first keeps the integer division exact enough: 44100 Hz gives 7938 frames.
    const int frames = sample_rate * 18 / 100;
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    const double rate = sample_rate;
    for (int i = 0; i < frames; ++i) {
        const double t = i / rate;
        // A quick rise, then a fall to nothing at the end, so it neither clicks nor drones.
        const double attack = std::min(1.0, t / 0.004);
        const double release = std::min(1.0, (frames - i) / (0.03 * rate));
        const double env = attack * release * std::exp(-t * 9.0);
        const double w = 2.0 * std::numbers::pi * t;
        const double v = env * (0.8 * std::sin(w * 880.0) + 0.2 * std::sin(w * 1760.0));
        // The two sine weights add up to 1 and the envelope never exceeds 1, so the result stays
        // within half of the 16-bit range.
        const auto sample = static_cast<std::int16_t>(std::lround(v * 0.5 * 32767.0));
        for (int c = 0; c < channels; ++c) out[static_cast<std::size_t>(i * channels + c)] = sample;
    }
    return out;
}

}  // namespace sound
