// A left press that takes a pair and settles the board, with the refresh that presents it,
// on the headless backend (the game's own work, without the screen).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "toolkit/headless/headless_backend.h"
#include "window/form1.h"

namespace {

namespace fs = std::filesystem;

class Silent : public sound::CommandDevice, public sound::EffectPlayer {
public:
    bool send(std::string_view, char*, std::size_t) override { return true; }
    void playwave(std::string_view) override {}
};

void BM_LeftPressTakingAPair(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("sekuyado-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "date");
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    {
        std::ofstream out("date/high.jan", std::ios::binary);
        for (int i = 0; i < 15; ++i) out << "\"p\"," << (i < 5 ? 900 : 0) << "\r\n";
    }
    toolkit::HeadlessBackend backend;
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
        ui.present_changed();
    };
    const auto new_game = [&] {
        form->Picture10.move(window::kHiddenX, 0);  // a cleared board left the congratulations up
        form->Form_Load();
        form->screen = 0;
        form->Form_MouseMove(749, 30);
        form->Form_MouseUp(1);  // start: a new deal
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
        state.ResumeTiming();
        const auto before = form->taken;
        press_cell(c);
        pairs += form->taken > before;
    }
    state.counters["pairs_taken"] = pairs;
    form.reset();
    fs::current_path(old);
    fs::remove_all(dir);
}
BENCHMARK(BM_LeftPressTakingAPair)->Unit(benchmark::kMicrosecond);

}  // namespace
