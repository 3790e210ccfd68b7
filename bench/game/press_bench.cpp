// A left press that takes a pair and settles the board, with the refresh and the present
// that show it: on the headless backend (the game's own work) and in a real SDL window (the
// latter needs a display: run it under Xvfb; it is skipped without one).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "toolkit/headless/headless_backend.h"
#include "toolkit/sdl/sdl_backend.h"
#include "window/form1.h"

namespace {

namespace fs = std::filesystem;

class Silent : public sound::CommandDevice, public sound::EffectPlayer {
public:
    bool send(std::string_view, char*, std::size_t) override { return true; }
    void playwave(std::string_view) override {}
};

// Advanced games, one pair per iteration: the first pick is made untimed, the press on the
// second tile is timed. A game that runs out of pairs is replaced by a new deal.
void press_pairs(benchmark::State& state, toolkit::Backend& backend) {
    const fs::path dir = fs::temp_directory_path() / ("sekuyado-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "date");
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    {
        std::ofstream out("date/high.jan", std::ios::binary);
        for (int i = 0; i < 15; ++i) out << "\"p\"," << (i < 5 ? 900 : 0) << "\r\n";
    }
    toolkit::Ui ui(backend);
    Silent silent;
    sound::MusicChannel music(silent);
    double clock = 0;
    auto form = window::start_up({ui, music, silent, [&] { return clock += 0.001; }});
    form->level = window::kAdvanced;

    const auto press_cell = [&](int cell) {
        const window::Point p = window::cell_place(cell);
        ui.pointer_move(form->window(), 0, p.x + 5, p.y + 5);
        ui.pointer_down(form->window(), 1, p.x + 5, p.y + 5);
        ui.pointer_up(form->window(), 1, p.x + 5, p.y + 5);
        ui.event_done();
    };
    const auto new_game = [&] {
        form->Picture10.move(window::kHiddenX, 0);  // a cleared board left the congratulations up
        form->Form_Load();
        form->Form_MouseMove(749, 30);
        form->Form_MouseUp(1);  // start: a new deal
        ui.event_done();
    };
    const auto find_pair = [&]() -> std::pair<int, int> {
        const auto& b = form->board;
        for (int a = 0; a < 136; ++a)
            for (int c = a + 1; b[a] != board::kEmpty && c < 136; ++c) {
                std::int16_t hold = 0;
                if (b[c] == b[a] && board::blocking_check(b, board::kHonors, b[a], a, c, hold)) return {a, c};
            }
        return {-1, -1};
    };

    new_game();
    int pairs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto [a, c] = find_pair();
        while (a < 0) {
            new_game();
            std::tie(a, c) = find_pair();
        }
        press_cell(a);
        const auto before = form->taken;
        state.ResumeTiming();
        press_cell(c);
        pairs += form->taken > before;
    }
    state.counters["pairs_taken"] = pairs;
    form.reset();
    fs::current_path(old);
    fs::remove_all(dir);
}

void BM_LeftPressTakingAPair(benchmark::State& state) {
    toolkit::HeadlessBackend backend;
    press_pairs(state, backend);
}
BENCHMARK(BM_LeftPressTakingAPair)->Unit(benchmark::kMicrosecond);

void BM_LeftPressTakingAPairInAWindow(benchmark::State& state) {
    std::unique_ptr<toolkit::SdlBackend> backend;
    try {
        backend = toolkit::SdlBackend::create();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    press_pairs(state, *backend);
}
BENCHMARK(BM_LeftPressTakingAPairInAWindow)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
