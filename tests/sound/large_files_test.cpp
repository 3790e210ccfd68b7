// Sound files far larger than any the game writes, or with a field no real file has: the
// reader stops at its bound and the file is taken as unreadable (an effect beeps, a piece does
// not open). Each is tried in a child held to a small address space, so that reading the whole
// file would end it on an allocation failure instead of filling the machine; the files are
// sparse and cost no disk.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "sound/audio_system.h"
#include "sound/fluid_engine.h"
#include "support.h"
#include "wave_writer.h"

namespace {

using namespace std::chrono_literals;
using sound_test::rms;

constexpr std::uint64_t kGiB = 1ull << 30;
constexpr std::uint64_t kAddressSpace = 1 * kGiB;

void put_u32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A 16-bit mono wave of silence; the fields that a case changes are patched afterwards.
std::vector<std::uint8_t> silent_wave(std::size_t frames, int rate = 44100) {
    return wave::encode(std::vector<float>(frames, 0.0f), rate);
}

// Writes `head` and makes the file `size` bytes long, the rest a hole (zeros).
void write_sparse(const std::string& path, std::vector<std::uint8_t> head, std::uint64_t size) {
    sound_test::write_bytes(path, head);
    std::filesystem::resize_file(path, size);
}

// Keeps a file growing (sparsely) while it lives, like a download in the file's place.
class GrowingFile {
public:
    explicit GrowingFile(const std::string& path) : fd_(::open(path.c_str(), O_WRONLY | O_CLOEXEC)) {
        thread_ = std::thread([this] {
            std::uint64_t size = 1u << 20;
            while (!stop_ && size < 64 * kGiB && ::ftruncate(fd_, static_cast<off_t>(size)) == 0) size += 1u << 20;
        });
    }
    ~GrowingFile() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }

private:
    int fd_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The loudest 20 ms of the samples.
double loudest(const std::vector<std::int16_t>& samples) {
    double most = 0.0;
    const std::size_t window = 44100 / 50 * 2;
    for (std::size_t at = 0; at + window <= samples.size(); at += window / 2) most = std::max(most, rms(samples, at, window));
    return most;
}

std::string describe(int status) {
    if (WIFEXITED(status) && WEXITSTATUS(status) == sound_test::kEscapedException) return "an exception escaped";
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("killed by ") + strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

TEST(LargeSoundFiles, AnEffectPastItsBoundOrWithAnImpossibleFieldBeepsAtOnce) {
    sound_test::TempDir dir;
    constexpr std::uint64_t kBound = sound::AudioSystem::kLargestWave;
    auto past_bound = silent_wave(1);
    put_u32(past_bound, 4, static_cast<std::uint32_t>(kBound + 1 - 8));    // RIFF size
    put_u32(past_bound, 40, static_cast<std::uint32_t>(kBound + 1 - 44));  // data size
    auto huge = silent_wave(1);
    put_u32(huge, 4, 0xFFFFFFFFu);
    put_u32(huge, 40, 0xFFFFFFFFu);
    constexpr std::uint32_t kSlowData = 2u << 20;  // at 1000 frames a second: 17 minutes of sound
    auto slow = silent_wave(1);
    put_u32(slow, 4, kSlowData + 36);
    put_u32(slow, 24, 1000);
    put_u32(slow, 28, 2000);
    put_u32(slow, 40, kSlowData);
    auto claims_more = silent_wave(100);  // a data chunk of 4 GiB in a file of 244 bytes
    put_u32(claims_more, 40, 0xFFFFFFF0u);

    struct Case {
        const char* name;
        std::vector<std::uint8_t> head;
        std::uint64_t size;  // 0: the head alone
        bool growing = false;
    };
    const Case cases[] = {
        {"one byte past the bound", past_bound, kBound + 1},
        {"6 GiB", huge, 6 * kGiB},
        {"growing while it is read", huge, 1u << 20, true},
        {"a sample rate of 1000 Hz", slow, 44 + kSlowData},
        {"a data size past the end of the file", claims_more, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string wave = dir.file("ketei.wav");
        const std::string raw = dir.file("out.raw");
        if (c.size) {
            write_sparse(wave, c.head, c.size);
        } else {
            sound_test::write_bytes(wave, c.head);
        }
        const int status = sound_test::run_limited(
            [&] {
                setenv("SDL_AUDIODRIVER", "disk", 1);
                setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
                std::optional<GrowingFile> growing;
                if (c.growing) growing.emplace(wave);
                auto audio = sound::AudioSystem::open();
                audio->effects().playwave(wave);
                growing.reset();
                std::this_thread::sleep_for(400ms);
                audio.reset();
                return 0;
            },
            kAddressSpace);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe(status);
        // The file holds silence: what sounds is the beep of a wave that cannot be played.
        EXPECT_GT(loudest(sound_test::read_samples(raw)), 0.05);
        std::filesystem::remove(wave);
    }
}

TEST(LargeSoundFiles, APiecePastItsBoundDoesNotOpen) {
    if (!sound_test::soundfont_installed()) GTEST_SKIP() << "no General MIDI soundfont installed";
    sound_test::TempDir dir;
    // A well-formed header: only the size is wrong with it.
    const std::vector<std::uint8_t> header = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                                              'M', 'T', 'r', 'k', 0xFF, 0xFF, 0xFF, 0xF0};
    struct Case {
        const char* name;
        std::uint64_t size;
        bool growing = false;
    };
    const Case cases[] = {
        {"one byte past the bound", sound::FluidEngine::kLargestPiece + 1},
        {"6 GiB", 6 * kGiB},
        {"growing while it is read", 1u << 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string piece = dir.file("sekuyado.mid");
        write_sparse(piece, header, c.size);
        const int status = sound_test::run_limited(
            [&] {
                setenv("SDL_AUDIODRIVER", "dummy", 1);
                std::optional<GrowingFile> growing;
                if (c.growing) growing.emplace(piece);
                auto audio = sound::AudioSystem::open();
                const bool opened = audio->music_device().send("open \"" + piece + "\" alias bgm", nullptr, 0);
                return opened ? 3 : 0;
            },
            kAddressSpace);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe(status);
        std::filesystem::remove(piece);
    }
}

}  // namespace
