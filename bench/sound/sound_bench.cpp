// How quickly music starts: the bare soundfont load, the start-up cost of opening the audio,
// and the time from "open" and from "play bgm from 0" to the first audible sample, both in
// the sequencer alone and through SDL's disk driver (which writes in real time, as a device
// would play). Run by hand: ./sound_bench
#include <benchmark/benchmark.h>
#include <fluidsynth.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "smf_writer.h"
#include "sound/audio_system.h"
#include "sound/fluid_engine.h"
#include "sound/sequencer_device.h"

namespace {

constexpr int kRate = 44100;
constexpr int kAudible = 300;  // |sample| above this (about -40 dBFS) counts as sound

std::string bench_dir() {
    static const std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() / "sound_bench";
        std::filesystem::create_directories(d);
        return d.string();
    }();
    return dir;
}

// A piano note at the start, then quiet to the end at one second.
std::string test_piece() {
    static const std::string path = [] {
        smf::Track t("bench");
        t.tempo(0, 120.0);
        t.program(0, 0, 0);
        t.note(0, 0, 72, 110, 96);
        t.end_at(960);
        const auto bytes = smf::write({t}, 480);
        const std::string p = bench_dir() + "/piece.mid";
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
        return p;
    }();
    return path;
}

void BM_BareSoundfontLoad(benchmark::State& state) {
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    for (auto _ : state) {
        fluid_settings_t* settings = new_fluid_settings();
        fluid_settings_setint(settings, "synth.lock-memory", 0);
        fluid_synth_t* synth = new_fluid_synth(settings);
        benchmark::DoNotOptimize(fluid_synth_sfload(synth, sound::FluidEngine::kDefaultSoundfont, 1));
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
    }
}
BENCHMARK(BM_BareSoundfontLoad)->Unit(benchmark::kMillisecond)->Iterations(20);

// Renders 64-frame blocks until one holds an audible sample; gives the frames rendered.
long render_until_audible(sound::FluidEngine& engine) {
    std::int16_t block[2 * 64];
    for (long frames = 0; frames < kRate; frames += 64) {
        engine.render(block, 64);
        for (std::int16_t s : block) {
            if (s > kAudible || s < -kAudible) return frames;
        }
    }
    return -1;
}

void BM_EngineOpenToFirstAudibleSample(benchmark::State& state) {
    sound::FluidEngine engine;
    engine.begin_loading(sound::FluidEngine::kDefaultSoundfont, kRate);
    engine.wait_ready();
    sound::SequencerDevice device(engine);
    const std::string open = "open \"" + test_piece() + "\" alias bgm";
    double audio_ms = 0.0;
    for (auto _ : state) {
        device.send(open, nullptr, 0);
        device.send("play bgm", nullptr, 0);
        audio_ms += static_cast<double>(render_until_audible(engine)) * 1000.0 / kRate;
        state.PauseTiming();
        device.send("stop bgm", nullptr, 0);
        device.send("close bgm", nullptr, 0);
        std::int16_t quiet[2 * 4410];
        for (int i = 0; i < 20; ++i) engine.render(quiet, 4410);  // let the note die away
        state.ResumeTiming();
    }
    state.counters["audio_ms_before_sound"] = audio_ms / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EngineOpenToFirstAudibleSample)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_EnginePlayFromZeroToFirstAudibleSample(benchmark::State& state) {
    sound::FluidEngine engine;
    engine.begin_loading(sound::FluidEngine::kDefaultSoundfont, kRate);
    engine.wait_ready();
    sound::SequencerDevice device(engine);
    device.send("open \"" + test_piece() + "\" alias bgm", nullptr, 0);
    device.send("play bgm", nullptr, 0);
    double audio_ms = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        std::int16_t quiet[2 * 4410];
        for (int i = 0; i < 11; ++i) engine.render(quiet, 4410);  // past the end, in silence
        state.ResumeTiming();
        device.send("play bgm from 0", nullptr, 0);
        audio_ms += static_cast<double>(render_until_audible(engine)) * 1000.0 / kRate;
    }
    state.counters["audio_ms_before_sound"] = audio_ms / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EnginePlayFromZeroToFirstAudibleSample)->Unit(benchmark::kMillisecond)->Iterations(50);

// What opening the audio adds to the start-up path (the soundfont loads behind it).
// Argument 0: SDL picks the driver as in the game (on a machine without a sound card it
// tries the real drivers, then falls back to "dummy"); 1: the dummy driver at once.
void BM_AudioSystemOpenOnTheCallingThread(benchmark::State& state) {
    if (state.range(0) == 0) {
        unsetenv("SDL_AUDIODRIVER");
    } else {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    std::string driver;
    for (auto _ : state) {
        auto audio = sound::AudioSystem::open();
        state.PauseTiming();
        driver = audio->driver();
        audio.reset();
        state.ResumeTiming();
    }
    state.SetLabel(driver);
}
// The game opens its audio once, and the first open in a process is the one that counts:
// a failed real driver can take up to 100 ms more to shut down on later rounds.
BENCHMARK(BM_AudioSystemOpenOnTheCallingThread)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_AudioSystemOpenOnTheCallingThread)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// From "open" to the first audible sample leaving SDL, through the disk driver: the file
// grows as the device would play, so the sample's arrival time is the real one.
class DiskWatch {
public:
    explicit DiskWatch(std::string path) : path_(std::move(path)) {}
    void skip_to_end() { offset_ = file_size(); }
    // Waits until an audible sample arrives; false after a second without one.
    bool wait_for_sound() {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < give_up) {
            if (file_size() < offset_) offset_ = 0;  // the device opened again
            std::ifstream in(path_, std::ios::binary);
            in.seekg(static_cast<std::streamoff>(offset_));
            std::int16_t s;
            while (in.read(reinterpret_cast<char*>(&s), 2)) {
                offset_ += 2;
                if (s > kAudible || s < -kAudible) return true;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }

private:
    std::size_t file_size() const {
        std::error_code ec;
        const auto n = std::filesystem::file_size(path_, ec);
        return ec ? 0 : static_cast<std::size_t>(n) & ~std::size_t{1};
    }
    std::string path_;
    std::size_t offset_ = 0;
};

void disk_audio(benchmark::State& state, bool restart) {
    const std::string raw = bench_dir() + "/out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    auto audio = sound::AudioSystem::open();
    sound::CommandDevice& device = audio->music_device();
    const std::string open = "open \"" + test_piece() + "\" alias bgm";
    if (restart) {
        device.send(open, nullptr, 0);
        device.send("play bgm", nullptr, 0);
    }
    DiskWatch watch(raw);
    for (auto _ : state) {
        state.PauseTiming();
        if (!restart) {
            device.send("stop bgm", nullptr, 0);
            device.send("close bgm", nullptr, 0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(restart ? 1100 : 400));
        watch.skip_to_end();
        state.ResumeTiming();
        if (restart) {
            device.send("play bgm from 0", nullptr, 0);
        } else {
            device.send(open, nullptr, 0);
            device.send("play bgm", nullptr, 0);
        }
        if (!watch.wait_for_sound()) state.SkipWithError("no sound arrived");
    }
}

void BM_DiskOpenToFirstAudibleSample(benchmark::State& state) { disk_audio(state, false); }
void BM_DiskPlayFromZeroToFirstAudibleSample(benchmark::State& state) { disk_audio(state, true); }
BENCHMARK(BM_DiskOpenToFirstAudibleSample)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_DiskPlayFromZeroToFirstAudibleSample)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// From a piece's "play bgm" or an effect to its first audible sample through the disk driver,
// with the device still open from a sound 0.4 s before (argument 0) or closed after a quiet
// spell (argument 1: it opens first). The driver's file starts afresh when the device opens.
void disk_start(benchmark::State& state, bool effect) {
    const bool closed = state.range(0) == 1;
    const std::string raw = bench_dir() + "/start.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    auto audio = sound::AudioSystem::open({sound::AudioSystem::kDefaultSoundfont,
                                           closed ? std::chrono::milliseconds(50) : std::chrono::milliseconds(5000)});
    sound::CommandDevice& device = audio->music_device();
    const std::string open = "open \"" + test_piece() + "\" alias bgm";
    const std::string wave = bench_dir() + "/click.wav";
    {
        // A click of 10 ms at full scale, as a wave file.
        std::vector<std::uint8_t> bytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                           16, 0, 0, 0, 1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0,
                                           2, 0, 16, 0, 'd', 'a', 't', 'a', 0, 0, 0, 0};
        const std::uint32_t data = 441 * 2;
        for (int i = 0; i < 4; ++i) bytes[40 + i] = static_cast<std::uint8_t>(data >> (8 * i));
        for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<std::uint8_t>((data + 36) >> (8 * i));
        for (int i = 0; i < 441; ++i) bytes.insert(bytes.end(), {0xFF, 0x7F});
        std::ofstream(wave, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    DiskWatch watch(raw);
    for (auto _ : state) {
        state.PauseTiming();
        device.send("stop bgm", nullptr, 0);
        device.send("close bgm", nullptr, 0);
        if (!effect) device.send(open, nullptr, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        while (closed && audio->device_open()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!closed) {
            audio->effects().playwave(bench_dir() + "/missing.wav");  // keeps the device open
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
        watch.skip_to_end();
        state.ResumeTiming();
        if (effect) {
            audio->effects().playwave(wave);
        } else {
            device.send("play bgm", nullptr, 0);
        }
        if (!watch.wait_for_sound()) state.SkipWithError("no sound arrived");
    }
}
void BM_DiskPlayToFirstAudibleSample(benchmark::State& state) { disk_start(state, false); }
void BM_DiskEffectToFirstAudibleSample(benchmark::State& state) { disk_start(state, true); }
BENCHMARK(BM_DiskPlayToFirstAudibleSample)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_DiskEffectToFirstAudibleSample)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The first "open" after start-up waits for the soundfont: start-up to the first piece.
void BM_AudioSystemOpenThenFirstPiece(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string open = "open \"" + test_piece() + "\" alias bgm";
    for (auto _ : state) {
        auto audio = sound::AudioSystem::open();
        benchmark::DoNotOptimize(audio->music_device().send(open, nullptr, 0));
        state.PauseTiming();
        audio.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AudioSystemOpenThenFirstPiece)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
