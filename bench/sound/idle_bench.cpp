// What the sound costs the real game while it sits idle after a game, and how soon a sound
// is heard, for the game as built and for another build of it side by side, on a private
// Xvfb. Run by hand:
//   sound_idle_bench [--before PROGRAM] [--runs N] [--idle SECONDS]
// PROGRAM is another build of the game (say, of the commit before a change, built in a folder
// of its own: `git worktree add /tmp/before <commit>` and `cmake --build` there); both run in
// a copy of this build's game folder.
//
// For each program, in turn, N times:
// - idle: with SDL's dummy driver, a game is started, a tile picked and the new button
//   pressed; after 8 s, the processor time and the wakeups (context switches of all its
//   threads) over SECONDS;
// - start to music: through SDL's disk driver, the game back at its blank board for 8 s, the
//   time from the start button's click to the first audible sample in the driver's output
//   (the first game, which loads the soundfont, is not counted);
// - pick to effect: the same without the music files, from the click of a first pick to its
//   effect, once 8 s after the last sound and once 0.5 s after it.
// The disk driver writes its file in real time, as a device plays, so a sample's arrival is
// when it would be heard. Each click is timed from the start of the xdotool that sends it.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../process_cpu.h"
#include "x11_harness.h"

namespace {

using namespace xharness;
namespace fs = std::filesystem;

constexpr int kAudible = 300;  // |sample| above this (about -40 dBFS) counts as sound
constexpr int kStart[2] = {749, 42};
constexpr int kNew[2] = {749, 190};
constexpr int kCell0[2] = {28 + 19, 30 + 25};
// Long enough after the last sound for a build that closes its device when quiet to have
// done so: the music's last notes ring for some seconds after it stops.
constexpr auto kSettle = 8s;

// Context switches of each thread the process has now: each is a wakeup of that thread.
std::map<std::string, long> switches(pid_t pid) {
    std::map<std::string, long> per_thread;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return per_thread;
    while (const dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream in(tasks + "/" + e->d_name + "/status");
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                per_thread[e->d_name] += std::stol(line.substr(line.find(':') + 1));
        }
    }
    closedir(dir);
    return per_thread;
}

// The switches between two looks; a thread that ended meanwhile is counted as far as the first.
long switches_between(const std::map<std::string, long>& first, const std::map<std::string, long>& second) {
    long total = 0;
    for (const auto& [tid, n] : second) {
        const auto it = first.find(tid);
        total += n - (it == first.end() ? 0 : it->second);
    }
    return total;
}

// Waits for the first audible sample written to the disk driver's file after `skip()`; the
// file starts afresh when the driver opens its device again.
class DiskWatch {
public:
    explicit DiskWatch(fs::path path) : path_(std::move(path)) {}
    void skip() { offset_ = size(); }
    std::optional<Clock::time_point> wait_for_sound(Clock::duration limit) {
        const auto give_up = Clock::now() + limit;
        while (Clock::now() < give_up) {
            const std::size_t now = size();
            if (now < offset_) offset_ = 0;  // opened again
            std::ifstream in(path_, std::ios::binary);
            in.seekg(static_cast<std::streamoff>(offset_));
            std::int16_t s;
            while (offset_ + 2 <= now && in.read(reinterpret_cast<char*>(&s), 2)) {
                offset_ += 2;
                if (s > kAudible || s < -kAudible) return Clock::now();
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return std::nullopt;
    }

private:
    std::size_t size() const {
        std::error_code ec;
        const auto n = fs::file_size(path_, ec);
        return ec ? 0 : static_cast<std::size_t>(n) & ~std::size_t{1};
    }
    fs::path path_;
    std::size_t offset_ = 0;
};

// One game process on the display, its main window found.
class Game {
public:
    Game(const std::string& exe, const Xvfb& x, const fs::path& folder, std::map<std::string, std::string> env)
        : x_(x) {
        env["DISPLAY"] = x.display_name();
        process_ = std::make_unique<Process>(std::vector<std::string>{exe}, env, folder, folder / "out.txt",
                                             folder / "err.txt");
        const auto w = wait_for_window(x.display(), "Sekuyado", 30s,
                                       [&](::Window c) { return geometry(x.display(), c).width == 792; });
        if (!w) throw std::runtime_error(exe + ": no window within 30 s");
        id_ = std::to_string(*w);
        std::this_thread::sleep_for(1500ms);  // the blank board drawn
    }
    ~Game() { settle(); }
    pid_t pid() const { return process_->pid(); }
    // The pointer to a place of the window; then a click there, timed from xdotool's start.
    // xdotool lingers a tenth of a second after the click, so it is left to run meanwhile.
    void point(const int (&at)[2]) {
        settle();
        xdotool(x_.display_name(), {"mousemove", "--window", id_, std::to_string(at[0]), std::to_string(at[1])});
    }
    Clock::time_point click(int button = 1) {
        settle();
        const auto t = Clock::now();
        clicking_ = std::make_unique<Process>(std::vector<std::string>{"xdotool", "click", std::to_string(button)},
                                              std::map<std::string, std::string>{{"DISPLAY", x_.display_name()}});
        return t;
    }
    Clock::time_point click_at(const int (&at)[2], int button = 1) {
        point(at);
        return click(button);
    }

private:
    void settle() {
        if (clicking_) clicking_->wait_exit(10s);
        clicking_.reset();
    }
    const Xvfb& x_;
    std::unique_ptr<Process> process_;
    std::unique_ptr<Process> clicking_;
    std::string id_;
};

double ms(Clock::time_point from, std::optional<Clock::time_point> to) {
    return to ? std::chrono::duration<double, std::milli>(*to - from).count() : -1;
}

struct Figures {
    std::vector<double> cpu_percent, wakeups_per_s, start_to_music_ms, pick_after_quiet_ms, pick_after_sound_ms;
};

void measure_idle(const std::string& exe, const Xvfb& x, const fs::path& folder, double idle_s, Figures& f) {
    Game game(exe, x, folder, {{"SDL_AUDIODRIVER", "dummy"}});
    game.click_at(kStart);
    std::this_thread::sleep_for(1s);
    game.click_at(kCell0);
    std::this_thread::sleep_for(500ms);
    game.click_at(kNew);
    std::this_thread::sleep_for(kSettle);
    const long cpu0 = bench::cpu_ticks(game.pid());
    const auto sw0 = switches(game.pid());
    std::this_thread::sleep_for(std::chrono::duration<double>(idle_s));
    const long cpu1 = bench::cpu_ticks(game.pid());
    const auto sw1 = switches(game.pid());
    f.cpu_percent.push_back(static_cast<double>(cpu1 - cpu0) * 100.0 / static_cast<double>(sysconf(_SC_CLK_TCK)) / idle_s);
    f.wakeups_per_s.push_back(static_cast<double>(switches_between(sw0, sw1)) / idle_s);
}

void measure_start_to_music(const std::string& exe, const Xvfb& x, const fs::path& folder, Figures& f) {
    const fs::path raw = folder / "audio.raw";
    Game game(exe, x, folder, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", raw.string()}});
    // A first game opens the audio and loads the soundfont; the one after it is measured.
    game.click_at(kStart);
    std::this_thread::sleep_for(1s);
    game.click_at(kNew);
    std::this_thread::sleep_for(kSettle);
    DiskWatch watch(raw);
    game.point(kStart);
    watch.skip();
    const auto t = game.click();
    f.start_to_music_ms.push_back(ms(t, watch.wait_for_sound(5s)));
}

void measure_picks(const std::string& exe, const Xvfb& x, const fs::path& folder, Figures& f) {
    const fs::path raw = folder / "audio.raw";
    Game game(exe, x, folder, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", raw.string()}});
    DiskWatch watch(raw);
    game.click_at(kStart);
    game.click_at(kCell0);  // opens the audio; its effect is not counted
    std::this_thread::sleep_for(500ms);
    game.click_at(kCell0, 3);
    std::this_thread::sleep_for(kSettle);
    game.point(kCell0);
    watch.skip();
    auto t = game.click();
    f.pick_after_quiet_ms.push_back(ms(t, watch.wait_for_sound(5s)));
    game.click_at(kCell0, 3);  // the drop, and its effect
    watch.wait_for_sound(5s);
    std::this_thread::sleep_for(500ms);
    game.point(kCell0);
    watch.skip();
    t = game.click();
    f.pick_after_sound_ms.push_back(ms(t, watch.wait_for_sound(5s)));
}

double median(std::vector<double> v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string range(const std::vector<double>& v) {
    if (v.empty()) return "-";
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    char text[64];
    std::snprintf(text, sizeof text, "%.2f..%.2f", *lo, *hi);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 3;
    double idle_s = 10;
    std::vector<std::pair<std::string, std::string>> programs{{"this build", SEKUYADO_EXE}};
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--runs")) runs = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--idle")) idle_s = std::max(1.0, std::atof(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--before")) programs.insert(programs.begin(), {"before", fs::absolute(argv[i + 1]).string()});
    }
    try {
        Xvfb x;
        TempDir tmp;
        const fs::path with_music = tmp.path() / "game";
        const fs::path without_music = tmp.path() / "no-music";
        fs::copy(GAME_DIR, with_music, fs::copy_options::recursive);
        fs::copy(GAME_DIR, without_music, fs::copy_options::recursive);
        for (const auto& e : fs::directory_iterator(without_music))
            if (e.path().extension() == ".mid") fs::remove(e.path());
        std::vector<Figures> figures(programs.size());
        std::printf("%d runs each, idle over %.0f s, on Xvfb %s\n", runs, idle_s, x.display_name().c_str());
        for (int r = 0; r < runs; ++r) {
            for (std::size_t p = 0; p < programs.size(); ++p) {
                const std::string& exe = programs[p].second;
                Figures& f = figures[p];
                measure_idle(exe, x, with_music, idle_s, f);
                measure_start_to_music(exe, x, with_music, f);
                measure_picks(exe, x, without_music, f);
                std::printf("  run %d, %s: idle %.2f %% CPU, %.1f wakeups/s; start to music %.1f ms; pick %.1f ms "
                            "after quiet, %.1f ms after a sound\n",
                            r + 1, programs[p].first.c_str(), f.cpu_percent.back(), f.wakeups_per_s.back(),
                            f.start_to_music_ms.back(), f.pick_after_quiet_ms.back(), f.pick_after_sound_ms.back());
                std::fflush(stdout);
            }
        }
        std::printf("\nmedians (min..max)");
        for (const auto& p : programs) std::printf("  %24s", p.first.c_str());
        const auto row = [&](const char* name, std::vector<double> Figures::*field) {
            std::printf("\n%-18s", name);
            for (const Figures& f : figures) {
                char cell[80];
                std::snprintf(cell, sizeof cell, "%.2f (%s)", median(f.*field), range(f.*field).c_str());
                std::printf("  %24s", cell);
            }
        };
        row("idle CPU (%)", &Figures::cpu_percent);
        row("idle wakeups/s", &Figures::wakeups_per_s);
        row("start->music ms", &Figures::start_to_music_ms);
        row("pick->effect ms", &Figures::pick_after_quiet_ms);
        std::printf("   (8 s after the last sound)");
        row("pick->effect ms", &Figures::pick_after_sound_ms);
        std::printf("   (0.5 s after the last sound)\n");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sound_idle_bench: %s\n", e.what());
        return 1;
    }
}
