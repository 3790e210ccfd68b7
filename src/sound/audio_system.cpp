// The one file of the sound module that talks to SDL.
#include "sound/audio_system.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <atomic>
#include <limits>
#include <string_view>
#include <thread>
#include <vector>

#include "files/plain_file.h"
#include "sound/beep.h"
#include "sound/fluid_engine.h"
#include "sound/sequencer_device.h"
#include "sound/warn.h"

namespace sound {
namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
// 512 frames: a new piece or effect is heard within about 12 ms of being asked for.
constexpr int kBufferFrames = 512;
constexpr int kEffectChannel = 0;

std::atomic<bool> g_open{false};

static_assert(std::string_view(AudioSystem::kDefaultSoundfont) == FluidEngine::kDefaultSoundfont);

// Without a sound card ALSA prints a page of complaints while SDL probes it. We say it in
// one line ourselves, so its own messages are turned off (if the library is there at all).
void quiet_alsa_handler(const char*, int, const char*, int, const char*, ...) {}

void silence_alsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    static bool done = false;
    if (done) return;
    done = true;
    void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;  // kept loaded: SDL opens the same library later
    if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) {
        set(quiet_alsa_handler);
    }
}

bool open_mixer() {
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kChannels, kBufferFrames, nullptr, 0) != 0) return false;
    Mix_AllocateChannels(1);
    return true;
}

// A wave file decoded, or nothing when it cannot be read (a pipe or device in its place
// included, which is never waited on) or decoded.
Mix_Chunk* load_wave(std::string_view file) {
    const auto bytes = files::read_plain_file(std::string(file), std::numeric_limits<std::size_t>::max());
    if (!bytes || bytes->empty() || bytes->size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return nullptr;
    }
    SDL_RWops* source = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    return source ? Mix_LoadWAV_RW(source, 1) : nullptr;
}

// The platform played a default sound for a wave it could not play; ours is a short beep.
class SdlEffects : public EffectPlayer {
public:
    void enable(int rate, int channels) {
        beep_samples_ = default_beep(rate, channels);
        beep_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(beep_samples_.data()),
                                  static_cast<Uint32>(beep_samples_.size() * sizeof(std::int16_t)));
        enabled_ = true;
    }

    void disable() {
        if (!enabled_) return;
        Mix_HaltChannel(-1);
        if (current_) Mix_FreeChunk(current_);
        if (beep_) Mix_FreeChunk(beep_);
        current_ = nullptr;
        beep_ = nullptr;
        enabled_ = false;
    }

    void playwave(std::string_view file) override {
        if (!enabled_) return;
        // Read afresh on every call, as the platform did: the name is taken as it stands.
        Mix_Chunk* chunk = load_wave(file);
        Mix_Chunk* sound = chunk ? chunk : beep_;
        // One channel: starting a sound on it cuts off the one still playing.
        if (sound) Mix_PlayChannel(kEffectChannel, sound, 0);
        if (current_) Mix_FreeChunk(current_);
        current_ = chunk;
    }

private:
    std::atomic<bool> enabled_{false};
    std::vector<std::int16_t> beep_samples_;
    Mix_Chunk* beep_ = nullptr;
    Mix_Chunk* current_ = nullptr;  // the last wave loaded from a file
};

void feed_music(void* engine, Uint8* stream, int len) {
    static_cast<FluidEngine*>(engine)->render(reinterpret_cast<std::int16_t*>(stream),
                                              len / static_cast<int>(kChannels * sizeof(std::int16_t)));
}

}  // namespace

struct AudioSystem::Impl {
    FluidEngine engine;
    SequencerDevice device{engine};
    SdlEffects effects;
    bool owner = false;           // this one holds the program's audio
    bool subsystem = false;       // SDL_InitSubSystem(SDL_INIT_AUDIO) ours to undo
    bool mixer = false;           // the mixer is open, with our music hook
    std::string driver;
    std::thread fallback;         // switching to the dummy driver, off the start-up path

    void start_output() {
        mixer = true;
        const char* name = SDL_GetCurrentAudioDriver();
        driver = name ? name : "";
        int rate = kRate;
        Uint16 format = AUDIO_S16SYS;
        int channels = kChannels;
        Mix_QuerySpec(&rate, &format, &channels);
        effects.enable(rate, channels);
        Mix_HookMusic(feed_music, &engine);
    }

    // A driver started but no device could be opened. Shutting that driver down can take a
    // tenth of a second (ALSA's device watcher wakes up that often), so the dummy driver
    // takes its place on a thread of its own; the music's clock starts when it is there.
    void fall_back() {
        if (SDL_AudioInit("dummy") == 0 && open_mixer()) start_output();
    }

    // No driver would even start: the dummy one is started at once, which is quick.
    void start_dummy() {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (subsystem && open_mixer()) start_output();
    }

    ~Impl() {
        if (fallback.joinable()) fallback.join();
        if (mixer) {
            Mix_HookMusic(nullptr, nullptr);
            effects.disable();
            Mix_CloseAudio();
        }
        if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (owner) g_open = false;
    }
};

AudioSystem::AudioSystem(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AudioSystem::~AudioSystem() = default;

std::unique_ptr<AudioSystem> AudioSystem::open() { return open(Options{}); }

std::unique_ptr<AudioSystem> AudioSystem::open(const Options& options) {
    auto impl = std::make_unique<Impl>();
    if (g_open.exchange(true)) return std::unique_ptr<AudioSystem>(new AudioSystem(std::move(impl)));
    impl->owner = true;

    silence_alsa();
    impl->subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    const bool driver_started = impl->subsystem;
    const bool device = driver_started && open_mixer();
    if (device) {
        impl->start_output();
    } else {
        warn_once(std::string("no audio device (") + SDL_GetError() + "); playing without sound");
        if (!driver_started) impl->start_dummy();
    }
    // The mixer always runs at the rate asked for (SDL converts), so the synth need not wait.
    // This asks SDL for its device list, so it comes before the fallback thread starts.
    impl->engine.begin_loading(options.soundfont, kRate);
    if (!device && driver_started) {
        impl->fallback = std::thread([raw = impl.get()] { raw->fall_back(); });
    }
    return std::unique_ptr<AudioSystem>(new AudioSystem(std::move(impl)));
}

CommandDevice& AudioSystem::music_device() { return impl_->device; }
EffectPlayer& AudioSystem::effects() { return impl_->effects; }
std::string AudioSystem::driver() const {
    if (impl_->fallback.joinable()) impl_->fallback.join();
    return impl_->driver;
}

}  // namespace sound
