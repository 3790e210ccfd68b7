// Start-up, memory and idle cost of the game beside a bare SDL2 window, measured in one
// run on a private Xvfb. Run by hand:
//   startup_bench [--runs N] [--idle SECONDS] [--also PROGRAM]...
// For each program, N times in turn: the time from starting it to the map of its 792 x 545
// window (and, for the game, of its splash), the resident memory one second later, and the
// processor time it uses while idle over the next SECONDS. --also adds another program with
// a 792 x 545 window (the toolkit demo, say) to see where the game's time goes.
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

struct Sample {
    double map_ms = -1;     // start to the main window's map
    double splash_ms = -1;  // start to the splash's map (the game only)
    double rss_mb = -1;
    double idle_cpu_ms_per_s = -1;
};

double rss_mb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

Sample measure(const std::string& display, const std::string& exe, const fs::path& cwd, double idle_s) {
    Sample s;
    WindowWatch watch(display);
    const auto start = Clock::now();
    Process p({exe}, {{"DISPLAY", display}}, cwd, cwd / "bench-out.txt", cwd / "bench-err.txt");
    const bool mapped = watch.wait(30s, [](const std::vector<WindowWatch::Event>& events) {
        return std::any_of(events.begin(), events.end(), [](const WindowWatch::Event& e) {
            return e.what == WindowWatch::What::Map && e.width == 792 && e.height == 545;
        });
    });
    if (!mapped) {
        std::fprintf(stderr, "%s: no window within 30 s\n", exe.c_str());
        return s;
    }
    const auto ms = [&](Clock::time_point t) { return std::chrono::duration<double, std::milli>(t - start).count(); };
    s.map_ms = ms(watch.first_map(792, 545)->when);
    if (const auto splash = watch.first_map(606, 372)) s.splash_ms = ms(splash->when);
    std::this_thread::sleep_for(1s);
    s.rss_mb = rss_mb(p.pid());
    const long before = bench::cpu_ticks(p.pid());
    std::this_thread::sleep_for(std::chrono::duration<double>(idle_s));
    const long after = bench::cpu_ticks(p.pid());
    s.idle_cpu_ms_per_s = static_cast<double>(after - before) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK)) / idle_s;
    p.kill_now();
    return s;
}

double median(std::vector<double> v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    double idle_s = 5;
    std::vector<std::string> also;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--runs")) runs = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--idle")) idle_s = std::max(0.5, std::atof(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--also")) also.push_back(fs::absolute(argv[i + 1]).string());
    }
    try {
        Xvfb x;
        TempDir tmp;
        const fs::path game_folder = tmp.path() / "game";
        fs::copy(GAME_DIR, game_folder, fs::copy_options::recursive);
        std::vector<Sample> bare, game;
        std::vector<std::vector<Sample>> others(also.size());
        std::printf("%d runs each, idle over %.1f s, on Xvfb %s\n", runs, idle_s, x.display_name().c_str());
        for (int r = 0; r < runs; ++r) {
            bare.push_back(measure(x.display_name(), BARE_WINDOW_EXE, tmp.path(), idle_s));
            game.push_back(measure(x.display_name(), SEKUYADO_EXE, game_folder, idle_s));
            for (std::size_t k = 0; k < also.size(); ++k)
                others[k].push_back(measure(x.display_name(), also[k], tmp.path(), idle_s));
            std::printf("  run %d: bare %.1f ms, game %.1f ms (splash at %.1f ms)", r + 1, bare.back().map_ms,
                        game.back().map_ms, game.back().splash_ms);
            for (const auto& o : others) std::printf(", other %.1f ms", o.back().map_ms);
            std::printf("\n");
        }
        const auto column = [](const std::vector<Sample>& v, double Sample::*field) {
            std::vector<double> out;
            for (const Sample& s : v) out.push_back(s.*field);
            return median(out);
        };
        const double bm = column(bare, &Sample::map_ms), gm = column(game, &Sample::map_ms);
        const double br = column(bare, &Sample::rss_mb), gr = column(game, &Sample::rss_mb);
        const double bc = column(bare, &Sample::idle_cpu_ms_per_s), gc = column(game, &Sample::idle_cpu_ms_per_s);
        std::printf("\nmedians              bare window    sekuyado    ratio   target\n");
        std::printf("window mapped (ms)   %11.1f %11.1f %8.2f   <= 1.3\n", bm, gm, gm / bm);
        std::printf("splash mapped (ms)   %11s %11.1f\n", "-", column(game, &Sample::splash_ms));
        std::printf("RSS at idle (MB)     %11.1f %11.1f %8.2f   <= 2\n", br, gr, gr / br);
        std::printf("idle CPU (ms per s)  %11.2f %11.2f %8s   < 1 (game)\n", bc, gc, "");
        for (std::size_t k = 0; k < also.size(); ++k) {
            std::printf("\n%s: window mapped %.1f ms, RSS %.1f MB, idle CPU %.2f ms per s\n", also[k].c_str(),
                        column(others[k], &Sample::map_ms), column(others[k], &Sample::rss_mb),
                        column(others[k], &Sample::idle_cpu_ms_per_s));
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "startup_bench: %s\n", e.what());
        return 1;
    }
}
