// The one file of the sound module that talks to SDL.
#include "sound/audio_system.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdint>
#include <optional>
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

// The samples of a wave file in the mixer's format, or nothing when it cannot be read (a pipe
// or device in its place included, which is never waited on) or decoded, or is more than an
// effect. The mixer's own loader is not used: it converts the whole sound to the output's rate
// before its length can be looked at, and a low rate makes that many times the file's size.
std::optional<std::vector<std::int16_t>> decode_wave(std::string_view file) {
    const auto bytes = files::read_plain_file(std::string(file), AudioSystem::kLargestWave);
    if (!bytes || bytes->empty()) return std::nullopt;
    SDL_RWops* source = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    if (!source) return std::nullopt;
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(source, 1, &spec, &data, &length)) return std::nullopt;
    const std::unique_ptr<Uint8, void (*)(Uint8*)> wave(data, SDL_FreeWAV);
    const std::uint64_t frame_bytes = std::uint64_t{SDL_AUDIO_BITSIZE(spec.format)} / 8 * spec.channels;
    if (frame_bytes == 0 || spec.freq <= 0) return std::nullopt;
    const std::uint64_t frames = length / frame_bytes;
    if (frames > static_cast<std::uint64_t>(spec.freq) * AudioSystem::kLongestWaveSeconds) return std::nullopt;
    SDL_AudioStream* stream =
        SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_S16SYS, kChannels, kRate);
    if (!stream) return std::nullopt;
    std::optional<std::vector<std::int16_t>> samples;
    if (SDL_AudioStreamPut(stream, data, static_cast<int>(frames * frame_bytes)) == 0 &&
        SDL_AudioStreamFlush(stream) == 0) {
        const int available = SDL_AudioStreamAvailable(stream);
        std::vector<std::int16_t> out(static_cast<std::size_t>(available) / sizeof(std::int16_t));
        const int got = SDL_AudioStreamGet(stream, out.data(), available);
        if (got >= 0) {
            out.resize(static_cast<std::size_t>(got) / (sizeof(std::int16_t) * kChannels) * kChannels);
            samples = std::move(out);
        }
    }
    SDL_FreeAudioStream(stream);
    return samples;
}

// A sound for the effect channel: its samples and the chunk that plays them.
struct Effect {
    std::vector<std::int16_t> samples;
    Mix_Chunk chunk{};

    explicit Effect(std::vector<std::int16_t> s) : samples(std::move(s)) {
        chunk.allocated = 0;
        chunk.abuf = reinterpret_cast<Uint8*>(samples.data());
        chunk.alen = static_cast<Uint32>(samples.size() * sizeof(std::int16_t));
        chunk.volume = MIX_MAX_VOLUME;
    }
};

void feed_music(void* engine, Uint8* stream, int len) {
    static_cast<FluidEngine*>(engine)->render(reinterpret_cast<std::int16_t*>(stream),
                                              len / static_cast<int>(kChannels * sizeof(std::int16_t)));
}

// The sequencer as the command device drives it: a piece that starts opens the output first.
class OutputSequencer : public Sequencer {
public:
    OutputSequencer(FluidEngine& engine, QuietCloser& closer) : engine_(engine), closer_(closer) {}
    bool load(const std::string& file) override { return engine_.load(file); }
    void unload() override { engine_.unload(); }
    void start() override { closer_.start_sound([this] { engine_.start(); }); }
    void pause() override { engine_.pause(); }
    void resume() override { closer_.start_sound([this] { engine_.resume(); }); }
    bool at_end() override { return engine_.at_end(); }

private:
    FluidEngine& engine_;
    QuietCloser& closer_;
};

}  // namespace

struct AudioSystem::Impl : AudioOutput {
    explicit Impl(std::chrono::milliseconds quiet) : closer(*this, quiet) {}

    // The platform played a default sound for a wave it could not play; ours is a short beep.
    class Effects : public EffectPlayer {
    public:
        explicit Effects(Impl& audio) : audio_(audio) {}
        void playwave(std::string_view file) override {
            if (!audio_.owner) return;
            // Read afresh on every call, as the platform did: the name is taken as it stands.
            auto samples = decode_wave(file);
            auto next = samples ? std::make_unique<Effect>(std::move(*samples)) : nullptr;
            Mix_Chunk* sound = next ? &next->chunk : &beep_.chunk;
            // One channel: starting a sound on it cuts off the one still playing.
            audio_.closer.start_sound([&] {
                if (audio_.mixer) Mix_PlayChannel(kEffectChannel, sound, 0);
            });
            current_ = std::move(next);  // the one before no longer plays
        }

    private:
        Impl& audio_;
        Effect beep_{default_beep(kRate, kChannels)};
        std::unique_ptr<Effect> current_;  // the last wave loaded from a file
    };

    FluidEngine engine;
    QuietCloser closer;
    OutputSequencer sequencer{engine, closer};
    SequencerDevice device{sequencer};
    Effects effects{*this};
    bool owner = false;           // this one holds the program's audio
    bool subsystem = false;       // SDL_InitSubSystem(SDL_INIT_AUDIO) ours to undo
    bool mixer = false;           // the mixer is open, with our music hook (under the closer's lock)
    bool may_fall_back = false;   // a device that will not open sends us to the dummy driver
    std::atomic<bool> switching{false};  // the dummy driver is taking the place of the real one
    std::string driver;
    std::thread fallback;         // switching to the dummy driver, off the start-up path

    // The closer's device: the mixer, our music fed into it.
    bool open() override {
        if (!owner || switching) return false;
        if (!open_mixer()) {
            warn_once(std::string("no audio device (") + SDL_GetError() + "); playing without sound");
            if (may_fall_back) begin_fall_back();
            return false;
        }
        mixer = true;
        const char* name = SDL_GetCurrentAudioDriver();
        driver = name ? name : "";
        Mix_HookMusic(feed_music, &engine);
        return true;
    }
    void close() override {
        Mix_HookMusic(nullptr, nullptr);
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        mixer = false;
    }
    bool sounding() override { return (mixer && Mix_Playing(kEffectChannel) > 0) || engine.sounding(); }

    // A driver started but no device could be opened. Shutting that driver down can take a
    // tenth of a second (ALSA's device watcher wakes up that often), so the dummy driver
    // takes its place on a thread of its own; the music's clock starts when it is there.
    // Nothing else touches SDL's audio meanwhile.
    void begin_fall_back() {
        may_fall_back = false;
        switching = true;
        fallback = std::thread([this] {
            const bool started = SDL_AudioInit("dummy") == 0;
            switching = false;
            if (started) closer.start_sound([] {});
        });
    }

    // No driver would even start: the dummy one is started at once, which is quick.
    void start_dummy() {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (subsystem) closer.start_sound([] {});
    }

    ~Impl() override {
        if (fallback.joinable()) fallback.join();
        closer.close_now();
        if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (owner) g_open = false;
    }
};

AudioSystem::AudioSystem(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AudioSystem::~AudioSystem() = default;

std::unique_ptr<AudioSystem> AudioSystem::open() { return open(Options{}); }

std::unique_ptr<AudioSystem> AudioSystem::open(const Options& options) {
    auto impl = std::make_unique<Impl>(options.quiet);
    if (g_open.exchange(true)) return std::unique_ptr<AudioSystem>(new AudioSystem(std::move(impl)));
    impl->owner = true;

    silence_alsa();
    // A wave whose data chunk runs past the end of its file has a size that cannot be right:
    // it is refused (and beeps) rather than played as far as it goes.
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
    impl->subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    const bool driver_started = impl->subsystem;
    // Opened at once: the system is opened for a sound about to start.
    if (driver_started) impl->closer.start_sound([] {});
    const bool device = impl->closer.is_open();
    if (!device && !driver_started) {
        warn_once(std::string("no audio device (") + SDL_GetError() + "); playing without sound");
        impl->start_dummy();
    }
    // The mixer always runs at the rate asked for (SDL converts), so the synth need not wait.
    // This asks SDL for its device list, so it comes before the fallback thread starts.
    impl->engine.begin_loading(options.soundfont, kRate);
    if (!device && driver_started) {
        impl->begin_fall_back();
    } else {
        impl->may_fall_back = device;  // should the device not open again later
    }
    impl->closer.watch();
    return std::unique_ptr<AudioSystem>(new AudioSystem(std::move(impl)));
}

CommandDevice& AudioSystem::music_device() { return impl_->device; }
EffectPlayer& AudioSystem::effects() { return impl_->effects; }
std::string AudioSystem::driver() const {
    if (impl_->fallback.joinable()) impl_->fallback.join();
    return impl_->driver;
}
bool AudioSystem::device_open() const { return impl_->closer.is_open(); }

}  // namespace sound
