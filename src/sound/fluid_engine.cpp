#include "sound/fluid_engine.h"

#include <fluidsynth.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "files/plain_file.h"
#include "sound/midi_file.h"
#include "sound/warn.h"

namespace sound {
namespace {

// FluidSynth talks on stderr by default; the game keeps to its one line.
void quiet_log(int, const char*, void*) {}

void silence_fluidsynth() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
            fluid_set_log_function(level, quiet_log, nullptr);
        }
    });
}

std::optional<std::vector<std::uint8_t>> read_piece(const std::string& file) {
    auto bytes = files::read_plain_file(file, FluidEngine::kLargestPiece);
    if (!bytes || bytes->empty()) return std::nullopt;
    return bytes;
}

}  // namespace

struct FluidEngine::State {
    enum class Load { NotStarted, Loading, Ready, Failed };

    std::mutex load_mutex;
    std::condition_variable loaded;
    Load load = Load::NotStarted;
    std::thread loader;

    // Everything below is touched by the audio thread too, under `mutex`.
    std::mutex mutex;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    std::vector<std::uint8_t> piece;

    bool ended() const {
        if (!player) return true;
        if (fluid_player_get_status(player) == FLUID_PLAYER_DONE) return true;
        // The player keeps running a while after its last event; the tick count tells the
        // end exactly. Until the first rendered block has read the piece, the total is still 0.
        const int total = fluid_player_get_total_ticks(player);
        return total > 0 && fluid_player_get_current_tick(player) >= total;
    }

    void drop_player() {
        if (player) {
            fluid_player_stop(player);
            delete_fluid_player(player);
            player = nullptr;
        }
    }
};

FluidEngine::FluidEngine() : state_(std::make_unique<State>()) {}

FluidEngine::~FluidEngine() {
    if (state_->loader.joinable()) state_->loader.join();
    std::lock_guard lock(state_->mutex);
    state_->drop_player();
    if (state_->synth) delete_fluid_synth(state_->synth);
    if (state_->settings) delete_fluid_settings(state_->settings);
}

void FluidEngine::begin_loading(std::string soundfont, int sample_rate) {
    {
        std::lock_guard lock(state_->load_mutex);
        if (state_->load != State::Load::NotStarted) return;
        state_->load = State::Load::Loading;
    }
    silence_fluidsynth();
    // The settings are made here, not on the loader thread: making them lists the audio
    // devices through SDL, which must not run beside the caller's own SDL calls.
    fluid_settings_t* settings = new_fluid_settings();
    if (settings) {
        fluid_settings_setnum(settings, "synth.sample-rate", sample_rate);
        fluid_settings_setnum(settings, "synth.gain", 1.0);
        fluid_settings_setint(settings, "synth.lock-memory", 0);
        fluid_settings_setint(settings, "synth.cpu-cores", 1);
        // The player is driven by the samples rendered, so its clock is the audio clock,
        // and it leaves the synth alone between pieces so that a loop's last notes ring on.
        fluid_settings_setstr(settings, "player.timing-source", "sample");
        fluid_settings_setint(settings, "player.reset-synth", 0);
    }
    state_->loader = std::thread([this, soundfont = std::move(soundfont), settings] {
        fluid_synth_t* synth = settings ? new_fluid_synth(settings) : nullptr;
        // FluidSynth opens the soundfont by name; only a plain file is handed to it.
        const bool ok = synth && files::can_read_plain_file(soundfont) &&
                        fluid_synth_sfload(synth, soundfont.c_str(), 1) != FLUID_FAILED;
        if (!ok) {
            warn_once("no soundfont at " + soundfont + " (package timgm6mb-soundfont); the music is silent");
            if (synth) delete_fluid_synth(synth);
            synth = nullptr;
        }
        {
            std::lock_guard lock(state_->mutex);
            state_->settings = settings;
            state_->synth = synth;
        }
        {
            std::lock_guard lock(state_->load_mutex);
            state_->load = ok ? State::Load::Ready : State::Load::Failed;
        }
        state_->loaded.notify_all();
    });
}

bool FluidEngine::wait_ready() {
    std::unique_lock lock(state_->load_mutex);
    state_->loaded.wait(lock, [this] { return state_->load != State::Load::Loading; });
    return state_->load == State::Load::Ready;
}

bool FluidEngine::load(const std::string& file) {
    if (!wait_ready()) return false;
    auto bytes = read_piece(file);
    if (!bytes || !midi::inspect(*bytes)) return false;
    std::lock_guard lock(state_->mutex);
    state_->drop_player();
    state_->piece = std::move(*bytes);
    return true;
}

void FluidEngine::unload() {
    std::lock_guard lock(state_->mutex);
    state_->drop_player();
    state_->piece.clear();
    if (state_->synth) fluid_synth_all_notes_off(state_->synth, -1);
}

void FluidEngine::start() {
    std::lock_guard lock(state_->mutex);
    state_->drop_player();
    if (!state_->synth || state_->piece.empty()) return;
    // A new player per start: it begins at tick 0 with its tempo reset, and costs a
    // millisecond or two.
    fluid_player_t* player = new_fluid_player(state_->synth);
    if (!player) return;
    if (fluid_player_add_mem(player, state_->piece.data(), state_->piece.size()) != FLUID_OK ||
        fluid_player_play(player) != FLUID_OK) {
        delete_fluid_player(player);
        return;
    }
    state_->player = player;
}

void FluidEngine::pause() {
    std::lock_guard lock(state_->mutex);
    if (!state_->player) return;
    fluid_player_stop(state_->player);
    fluid_synth_all_notes_off(state_->synth, -1);
}

void FluidEngine::resume() {
    std::lock_guard lock(state_->mutex);
    if (state_->player) fluid_player_play(state_->player);
}

bool FluidEngine::at_end() {
    std::lock_guard lock(state_->mutex);
    return state_->ended();
}

bool FluidEngine::sounding() {
    std::lock_guard lock(state_->mutex);
    if (!state_->synth) return false;
    if (state_->player && fluid_player_get_status(state_->player) == FLUID_PLAYER_PLAYING && !state_->ended()) {
        return true;
    }
    return fluid_synth_get_active_voice_count(state_->synth) > 0;
}

void FluidEngine::render(std::int16_t* stereo, int frames) {
    if (frames <= 0) return;
    std::lock_guard lock(state_->mutex);
    // With nothing to play, silence costs nothing: the synth (its reverb and chorus
    // included) would otherwise run all the time the game sits idle.
    if (!state_->synth || (!state_->player && fluid_synth_get_active_voice_count(state_->synth) == 0)) {
        std::memset(stereo, 0, static_cast<std::size_t>(frames) * 2 * sizeof(std::int16_t));
        return;
    }
    fluid_synth_write_s16(state_->synth, frames, stereo, 0, 2, stereo, 1, 2);
}

}  // namespace sound
