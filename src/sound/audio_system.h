#pragma once
// The real audio: the music channel's device and the wave effects on the speakers.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "sound/music_channel.h"
#include "sound/quiet_closer.h"

namespace sound {

// The real audio: opens SDL audio (falling back to SDL's "dummy" driver when no device can be
// opened, and to silence if that fails too), a FluidSynth synth with the General MIDI
// soundfont loaded once on a background thread started by open() (a command that needs it
// waits for it), and effects through SDL2_mixer on one channel. The device is closed while
// nothing sounds and opened again by the next piece or effect.
// One at a time per program: a second one opened while the first lives is silent.
class AudioSystem {
public:
    static constexpr const char* kDefaultSoundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    // An effect is a short sound; the game's own are some tens of kilobytes and last under a
    // second. A wave file larger than this, or one whose sound lasts longer, is not read or
    // decoded further: it is a wave that cannot be played, and beeps.
    static constexpr std::size_t kLargestWave = 4u << 20;
    static constexpr int kLongestWaveSeconds = 30;

    struct Options {
        std::string soundfont = kDefaultSoundfont;
        // How long nothing must sound before the device is closed.
        std::chrono::milliseconds quiet = QuietCloser::kQuiet;
    };

    static std::unique_ptr<AudioSystem> open();  // never fails; at most one line on stderr
    static std::unique_ptr<AudioSystem> open(const Options& options);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    CommandDevice& music_device();
    EffectPlayer& effects();

    // The name of the SDL audio driver in use ("dummy" after the fallback), or "" when silent.
    std::string driver() const;
    // Whether the audio device is open now (it is closed while nothing sounds).
    bool device_open() const;

    struct Impl;

private:
    explicit AudioSystem(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace sound
