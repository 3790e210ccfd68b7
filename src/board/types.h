#pragma once
// The board: 136 cells of 17 columns by 8 rows, each holding a tile kind or the empty value.
#include <array>
#include <cstdint>

namespace board {

inline constexpr int kColumns = 17;
inline constexpr int kRows = 8;
inline constexpr int kCells = kColumns * kRows;  // 136

// Cell and pick values.
inline constexpr std::int16_t kEmpty = 136;   // an empty cell
inline constexpr std::int16_t kNoPick = 200;  // no tile picked

// Tile kinds 0..33: characters 0..8, circles 9..17, bamboos 18..26, winds 27..30, dragons 31..33.
inline constexpr int kKinds = 34;
inline constexpr int kFirstHonor = 27;
inline constexpr int kFirstDragon = 31;
inline constexpr int kLastKind = 33;

using TileKind = std::int16_t;
using CellIndex = int;

// Index = row * 17 + column; row 0 at the top, column 0 at the left.
using Board = std::array<std::int16_t, kCells>;

constexpr int row_of(CellIndex i) { return i / kColumns; }
constexpr int column_of(CellIndex i) { return i % kColumns; }
constexpr CellIndex cell_at(int row, int column) { return row * kColumns + column; }

}  // namespace board
