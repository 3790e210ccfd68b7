#pragma once
// The MIDI sequencer behind the music channel: FluidSynth with a General MIDI soundfont.
// No SDL here: whoever owns the audio output pulls samples with render().

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "sound/sequencer_device.h"

namespace sound {

class FluidEngine : public Sequencer {
public:
    static constexpr const char* kDefaultSoundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    // A piece larger than this is not read further and does not open. The game's own are a
    // few kilobytes.
    static constexpr std::size_t kLargestPiece = 16u << 20;

    FluidEngine();
    ~FluidEngine() override;
    FluidEngine(const FluidEngine&) = delete;
    FluidEngine& operator=(const FluidEngine&) = delete;

    // Builds the synthesizer and loads the soundfont on a thread of its own, so the caller
    // goes on at once. Call once. Without it the engine stays silent and loads nothing.
    void begin_loading(std::string soundfont, int sample_rate);
    // Waits for the soundfont; true when the engine can play.
    bool wait_ready();

    bool load(const std::string& file) override;
    void unload() override;
    void start() override;
    void pause() override;
    void resume() override;
    bool at_end() override;
    // Whether render() has anything to give: a piece that plays and is not at its end, or
    // notes still dying away.
    bool sounding();

    // Fills `frames` interleaved stereo frames: the music, or silence while there is none.
    // Called from the audio thread.
    void render(std::int16_t* stereo, int frames);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace sound
