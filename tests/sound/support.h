#pragma once
// Helpers shared by the sound tests: temporary folders, small pieces, and loudness.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace sound_test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

std::string game_file(const std::string& name);  // in the game's folder
bool soundfont_installed();

void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> read_bytes(const std::string& path);

// A one-voice test piece at 120 beats a minute: a piano note of `note_seconds` at its very
// start, then quiet until it ends at `length_seconds`.
std::vector<std::uint8_t> test_piece(double note_seconds, double length_seconds);

// Interleaved 16-bit samples; loudness from 0 (silence) to 1 (full scale).
double rms(const std::vector<std::int16_t>& samples, std::size_t first = 0, std::size_t count = SIZE_MAX);
std::vector<std::int16_t> read_samples(const std::string& raw_path);

// Runs `body` in a child process held to `address_space` bytes of address space (not under
// AddressSanitizer, which needs far more) and killed if it runs past `patience_seconds`. Gives
// the child's wait status: WIFEXITED with body's result (kEscapedException when an exception
// left it), or the signal that ended it.
constexpr int kEscapedException = 124;
int run_limited(const std::function<int()>& body, std::uint64_t address_space, unsigned patience_seconds = 30);

}  // namespace sound_test
