// The same left press as press_bench, in a real SDL window: the game's work plus composing
// and presenting the window. Needs a display (run it under Xvfb by hand).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "toolkit/sdl/sdl_backend.h"
#include "window/form1.h"

namespace {

namespace fs = std::filesystem;

class Silent : public sound::CommandDevice, public sound::EffectPlayer {
public:
    bool send(std::string_view, char*, std::size_t) override { return true; }
    void playwave(std::string_view) override {}
};

void BM_LeftPressTakingAPairInAWindow(benchmark::State& state) {
    std::unique_ptr<toolkit::SdlBackend> backend;
    try {
        backend = toolkit::SdlBackend::create();
    } catch (const std::exception& e) {
        // Nothing has been created or changed yet, so this early return has nothing to undo.
        state.SkipWithError(e.what());
        return;
    }
    const fs::path dir = fs::temp_directory_path() / ("sekuyado-wbench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "date");
    const fs::path old = fs::current_path();
    // The score file is named by a relative path, so the process works inside its own folder, kept
    // apart from other runs by the process id.
    fs::current_path(dir);
    {
        std::ofstream out("date/high.jan", std::ios::binary);
        for (int i = 0; i < 15; ++i) out << "\"p\"," << (i < 5 ? 900 : 0) << "\r\n";
    }
    toolkit::Ui ui(*backend);
    Silent silent;
    sound::MusicChannel music(silent);
    double clock = 0;
    // Each clock reading moves game time on by one millisecond, so it depends on the number of
    // readings and not on the machine's speed.
    auto form = window::start_up({ui, music, silent, [&] { return clock += 0.001; }});
    form->level = window::kAdvanced;
    const auto press_cell = [&](int cell) {
        const window::Point p = window::cell_place(cell);
        ui.pointer_move(form->window(), 0, p.x + 5, p.y + 5);
        ui.pointer_down(form->window(), 1, p.x + 5, p.y + 5);
        ui.pointer_up(form->window(), 1, p.x + 5, p.y + 5);
        ui.present_changed();
    };
    // Form_MouseUp gets no coordinates, so the move to (749, 30) has to come first to place the
    // pointer.
    const auto new_game = [&] {
        form->Picture10.move(window::kHiddenX, 0);
        form->Form_Load();
        form->Form_MouseMove(749, 30);
        form->Form_MouseUp(1);
        ui.present_changed();
    };
    // Returns the first matching pair that passes blocking_check, with a < c, or {-1, -1} if there
    // is none. An empty cell a ends the inner loop at once, and an empty c cannot equal a filled
    // a.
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
    for (auto _ : state) {
        state.PauseTiming();
        auto [a, c] = find_pair();
        // Loops because a new deal is not assumed to hold an open pair.
        while (a < 0) {
            new_game();
            std::tie(a, c) = find_pair();
        }
        press_cell(a);
        state.ResumeTiming();
        press_cell(c);
    }
    form.reset();
    // Leave the folder before it is deleted, since it is the current directory until here.
    fs::current_path(old);
    fs::remove_all(dir);
}
BENCHMARK(BM_LeftPressTakingAPairInAWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
