#pragma once
// The game's three sound effects, synthesized: mono samples from -1 to 1.

#include <vector>

namespace effects {

constexpr int kSampleRate = 44100;

std::vector<float> wooden_click();  // "ketei.wav": a tile picked
std::vector<float> bright_chime();  // "kesi.wav": a pair taken
std::vector<float> soft_blip();     // "can.wav": a pick dropped

}  // namespace effects
