// The score table when its file holds a huge name (an edited file, say) against a short one:
// reading the file at a reset, writing it after an insertion, drawing one name label, and opening the table with the
// score-table button up to the composed window a present would show.
// Argument: the length in bytes of the first beginner name in the file; the name is
// ASCII ('A's) or Japanese (あ, two bytes each in the file).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "toolkit/headless/headless_backend.h"
#include "window/form1.h"

namespace {

namespace fs = std::filesystem;

constexpr long kShort = 5;
constexpr long kHuge = 50L * 1024 * 1024;

class Silent : public sound::CommandDevice, public sound::EffectPlayer {
public:
    bool send(std::string_view, char*, std::size_t) override { return true; }
    void playwave(std::string_view) override {}
};

// A working folder whose score file's first name has `bytes` bytes.
class ScoreFolder {
public:
    ScoreFolder(long bytes, bool japanese) : old_(fs::current_path()) {
        dir_ = fs::temp_directory_path() / ("sekuyado-bench-scores-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "date");
        fs::current_path(dir_);
        std::string name = japanese ? std::string() : std::string(static_cast<std::size_t>(bytes), 'A');
        if (japanese)
            for (long i = 0; i + 1 < bytes; i += 2) name += "\x82\xA0";  // あ in CP932
        std::ofstream out("date/high.jan", std::ios::binary);
        out << '"' << name << "\",300\r\n";
        for (int i = 1; i < 15; ++i) out << "\"Kenta\"," << (i < 5 ? 300 + 100 * i : 50) << "\r\n";
    }
    ~ScoreFolder() {
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    ScoreFolder(const ScoreFolder&) = delete;
    ScoreFolder& operator=(const ScoreFolder&) = delete;

private:
    fs::path old_, dir_;
};

struct Game {
    toolkit::HeadlessBackend backend;
    toolkit::Ui ui{backend};
    Silent silent;
    sound::MusicChannel music{silent};
    double clock = 0;
    std::unique_ptr<window::Form1> form = window::start_up({ui, music, silent, [this] { return clock += 0.001; }});
};

void label_counters(benchmark::State& state) {
    state.counters["name_bytes"] = static_cast<double>(state.range(0));
}

// The reset reads the file again and fills the labels.
void BM_ReadScores(benchmark::State& state) {
    ScoreFolder folder(state.range(0), state.range(1) != 0);
    Game game;
    for (auto _ : state) game.form->readscores();
    label_counters(state);
}
BENCHMARK(BM_ReadScores)->Args({kShort, 0})->Args({kHuge, 0})->Args({kHuge, 1})->Unit(benchmark::kMillisecond);

// The file rewritten from the labels, as after an insertion.
void BM_WriteScores(benchmark::State& state) {
    ScoreFolder folder(state.range(0), state.range(1) != 0);
    Game game;
    for (auto _ : state) game.form->writescores();
    label_counters(state);
}
BENCHMARK(BM_WriteScores)->Args({kShort, 0})->Args({kHuge, 0})->Args({kHuge, 1})->Unit(benchmark::kMillisecond);

// One name label drawn onto the shown table, as every present of the window does.
void BM_DrawNameLabel(benchmark::State& state) {
    ScoreFolder folder(state.range(0), state.range(1) != 0);
    Game game;
    toolkit::Image target(689, 430);
    for (auto _ : state) {
        game.form->Label3[0].draw(target, 0, 0);
        benchmark::DoNotOptimize(target.at(40, 180));
    }
    label_counters(state);
}
BENCHMARK(BM_DrawNameLabel)->Args({kShort, 0})->Args({kHuge, 0})->Args({kHuge, 1})->Unit(benchmark::kMicrosecond);

// The score-table button pressed in screen 0, and the window composed as a present shows it;
// the table's OK button closes it again, untimed.
void BM_OpenScoreTable(benchmark::State& state) {
    ScoreFolder folder(state.range(0), state.range(1) != 0);
    Game game;
    window::Form1& form = *game.form;
    for (auto _ : state) {
        form.Form_MouseMove(749, 290);
        form.Form_MouseDown(1);
        form.Form_MouseUp(1);
        const toolkit::Image shown = form.window().compose();
        benchmark::DoNotOptimize(shown.at(100, 200));
        state.PauseTiming();
        form.Picture9_MouseDown(300, 400);
        state.ResumeTiming();
    }
    label_counters(state);
}
BENCHMARK(BM_OpenScoreTable)->Args({kShort, 0})->Args({kHuge, 0})->Args({kHuge, 1})->Unit(benchmark::kMillisecond);

}  // namespace
