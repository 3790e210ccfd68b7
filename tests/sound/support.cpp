/*
 * Gives the sound tests scratch folders, file access, a generated piece, a loudness measure and a
 * child process with limits. Captured audio goes from read_bytes through read_samples to rms,
 * which reduces it to one number that a test can compare. A body given to run_limited works on a
 * forked copy of memory, so its results come back only through the wait status or through files.
 * Failing to make a folder, write a file or start a child throws, while reading a missing file
 * just gives no bytes.
 */
#include "support.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "smf_writer.h"
#include "sound/fluid_engine.h"

namespace sound_test {

TempDir::TempDir() {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = std::filesystem::temp_directory_path() /
                         ("sound_test_" + std::to_string(getpid()) + "_" + std::to_string(rd()));
        // False means that the name is taken, and another random number is tried; path_ is set
        // only for a folder made here, so the destructor never removes an older one.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::string game_file(const std::string& name) { return std::string(SOUND_GAME_DIR) + "/" + name; }

bool soundfont_installed() { return std::filesystem::exists(sound::FluidEngine::kDefaultSoundfont); }

void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<std::uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::uint8_t> test_piece(double note_seconds, double length_seconds) {
    constexpr int kTpq = 480;  // at 120 beats a minute: 960 ticks a second
    smf::Track t("test");
    t.tempo(0, 120.0);
    t.program(0, 0, 0);
    t.control(0, 0, 7, 127);
    // Two beats a second of 480 ticks each: 0.5 seconds become 480 ticks, and a fraction of a tick
    // is dropped.
    t.note(0, 0, 72, 110, static_cast<std::uint32_t>(note_seconds * 2 * kTpq));
    t.end_at(static_cast<std::uint32_t>(length_seconds * 2 * kTpq));
    return smf::write({t}, kTpq);
}

double rms(const std::vector<std::int16_t>& samples, std::size_t first, std::size_t count) {
    if (first >= samples.size()) return 0.0;
    // Compares with what is left rather than adding first, since first + count would overflow for
    // the default SIZE_MAX.
    const std::size_t end = count >= samples.size() - first ? samples.size() : first + count;
    double sum = 0.0;
    for (std::size_t i = first; i < end; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return end > first ? std::sqrt(sum / static_cast<double>(end - first)) / 32768.0 : 0.0;
}

std::vector<std::int16_t> read_samples(const std::string& raw_path) {
    const auto bytes = read_bytes(raw_path);
    std::vector<std::int16_t> out(bytes.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Low byte first: 0x34 0x12 gives 0x1234, and 0xFF 0xFF gives -1. An odd last byte is left
        // out.
        out[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return out;
}

int run_limited(const std::function<int()>& body, std::uint64_t address_space, unsigned patience_seconds) {
    // Text still buffered at the fork would be copied into the child and could be printed twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("cannot fork");
    if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__)
        const rlimit limit{address_space, address_space};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(120);
#else
        (void)address_space;
#endif
        ::alarm(patience_seconds);
        // Both ways out use _exit, so the child neither returns into the test runner's copy nor
        // runs its exit handlers.
        try {
            ::_exit(body());
        } catch (...) {
            ::_exit(kEscapedException);  // where the game would abort
        }
    }
    int status = 0;
    // A signal may interrupt the wait, which is then simply taken up again.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("cannot wait for the child");
    }
    return status;
}

}  // namespace sound_test
