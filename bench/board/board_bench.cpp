// The cost of a new deal and of taking one pair with the settling that follows.
// Run by hand: board_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "board/board.h"

namespace {

double steady_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void BM_DealNew(benchmark::State& state) {
    board::ClockRandom random;
    const std::function<double()> clock = steady_seconds;
    for (auto _ : state) {
        board::Board dealt = board::deal_new(random, clock);
        benchmark::DoNotOptimize(dealt);
    }
}
BENCHMARK(BM_DealNew);

// Settling on the model alone: the canvas does nothing.
class NullCanvas : public board::SettleCanvas {
public:
    void copy_within(board::Layer, int, int, int, int, int, int) override {}
    void draw_empty(board::Layer, int, int) override {}
    void refresh_window() override {}
};

// Settling with two window-sized 32-bit images, moved row by row as a blitter would.
class ImageCanvas : public board::SettleCanvas {
public:
    static constexpr int kWidth = 792, kHeight = 545;
    ImageCanvas() : images_{std::vector<std::uint32_t>(kWidth * kHeight), std::vector<std::uint32_t>(kWidth * kHeight)} {}

    void copy_within(board::Layer layer, int sx, int sy, int w, int h, int dx, int dy) override {
        std::uint32_t* pixels = image(layer);
        const std::size_t bytes = static_cast<std::size_t>(w) * sizeof(std::uint32_t);
        if (dy > sy) {  // downwards: last row first, so the source is read before it is overwritten
            for (int y = h - 1; y >= 0; --y) std::memmove(pixels + (dy + y) * kWidth + dx, pixels + (sy + y) * kWidth + sx, bytes);
        } else {
            for (int y = 0; y < h; ++y) std::memmove(pixels + (dy + y) * kWidth + dx, pixels + (sy + y) * kWidth + sx, bytes);
        }
    }
    void draw_empty(board::Layer layer, int x, int y) override {
        std::uint32_t* pixels = image(layer);
        for (int row = 0; row < board::kCellHeight; ++row)
            std::fill_n(pixels + (y + row) * kWidth + x, board::kCellWidth, 0x00204020u);
    }
    void refresh_window() override { benchmark::ClobberMemory(); }

private:
    std::uint32_t* image(board::Layer layer) { return images_[layer == board::Layer::Window ? 0 : 1].data(); }
    std::vector<std::uint32_t> images_[2];
};

// A pair in row 3, columns 4 and 9, of a full board: two strips fall, row 0 packs.
template <class Canvas>
void BM_TakePairAndSettle(benchmark::State& state) {
    board::ClockRandom random;
    const board::Board full = board::deal_new(random, steady_seconds);
    const int first = board::cell_at(3, 4), second = board::cell_at(3, 9);
    Canvas canvas;
    for (auto _ : state) {
        board::Board b = full;  // 272 bytes: negligible beside the settling
        b[first] = board::kEmpty;
        b[second] = board::kEmpty;
        board::tatetumeni(b, first, second, canvas);
        board::tumezao(b, canvas);
        benchmark::DoNotOptimize(b);
    }
}
BENCHMARK(BM_TakePairAndSettle<NullCanvas>);
BENCHMARK(BM_TakePairAndSettle<ImageCanvas>);

// The beginner's scan after every pair.
void BM_PairRemains(benchmark::State& state) {
    board::ClockRandom random;
    const board::Board full = board::deal_new(random, steady_seconds);
    for (auto _ : state) benchmark::DoNotOptimize(board::pair_remains(full));
}
BENCHMARK(BM_PairRemains);

}  // namespace
