#include "effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace effects {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

std::vector<float> silence(double seconds) {
    return std::vector<float>(static_cast<std::size_t>(seconds * kSampleRate), 0.0f);
}

// A decaying sine partial added into `out` from `start` seconds on.
void partial(std::vector<float>& out, double start, double freq, double amp, double decay) {
    const auto first = static_cast<std::size_t>(start * kSampleRate);
    for (std::size_t i = first; i < out.size(); ++i) {
        const double t = static_cast<double>(i - first) / kSampleRate;
        out[i] += static_cast<float>(amp * std::exp(-t / decay) * std::sin(kTwoPi * freq * t));
    }
}

// Scales to the given peak and fades the last few milliseconds to exact silence.
void finish(std::vector<float>& s, float peak) {
    float top = 0.0f;
    for (float v : s) top = std::max(top, std::abs(v));
    if (top > 0.0f) {
        for (float& v : s) v *= peak / top;
    }
    const std::size_t fade = std::min<std::size_t>(s.size(), kSampleRate / 200);
    for (std::size_t i = 0; i < fade; ++i) {
        s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
}

}  // namespace

// Struck wood: a few inharmonic modes that die within tens of milliseconds, over a short
// filtered noise tap for the strike itself.
std::vector<float> wooden_click() {
    auto s = silence(0.09);
    partial(s, 0.0, 880.0, 1.0, 0.018);
    partial(s, 0.0, 880.0 * 2.57, 0.55, 0.009);
    partial(s, 0.0, 880.0 * 4.09, 0.30, 0.005);
    partial(s, 0.0, 440.0, 0.25, 0.012);
    std::uint32_t seed = 12345;
    float low = 0.0f;
    const std::size_t tap = kSampleRate * 3 / 1000;
    for (std::size_t i = 0; i < tap; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float noise = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
        low += 0.35f * (noise - low);
        s[i] += 0.5f * low * (1.0f - static_cast<float>(i) / static_cast<float>(tap));
    }
    finish(s, 0.7f);
    return s;
}

// Two quick bell strokes a fifth apart (E6, then B6), each with a few bright partials and a
// ringing tail.
std::vector<float> bright_chime() {
    auto s = silence(0.8);
    const double strokes[2][2] = {{0.0, 1318.5}, {0.07, 1975.5}};
    for (const auto& stroke : strokes) {
        const double at = stroke[0];
        const double f = stroke[1];
        partial(s, at, f, 1.0, 0.30);
        partial(s, at, f * 2.0, 0.35, 0.16);
        partial(s, at, f * 3.01, 0.18, 0.08);
        partial(s, at, f * 4.17, 0.10, 0.05);
    }
    // A couple of milliseconds of rise so the stroke does not click.
    const std::size_t rise = kSampleRate * 2 / 1000;
    for (std::size_t i = 0; i < rise; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(rise);
    finish(s, 0.6f);
    return s;
}

// A round low note that slides down, gently in and out.
std::vector<float> soft_blip() {
    auto s = silence(0.16);
    double phase = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double f = 196.0 + (330.0 - 196.0) * std::exp(-t / 0.035);
        phase += kTwoPi * f / kSampleRate;
        const double attack = std::min(1.0, t / 0.006);
        const double env = attack * std::pow(std::sin(std::numbers::pi * std::min(1.0, t / 0.16)), 0.6);
        s[i] = static_cast<float>(env * (std::sin(phase) + 0.15 * std::sin(2.0 * phase)));
    }
    finish(s, 0.55f);
    return s;
}

}  // namespace effects
