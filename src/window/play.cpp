// Play on the board: the pointer's target, picks, the second-pick checks, taking a pair,
// the right button, and the start of a game.
#include <cmath>

#include "window/form1.h"

namespace window {

namespace {
bool is_cell(int t) { return t >= 0 && t < board::kCells; }
}  // namespace

void Form1::Form_MouseMove(double x, double y) {
    // floor, not a cast, because a cast rounds toward zero: x = 20 gives -0.2, which must become
    // column -1 and miss the board rather than hit column 0.
    const double row = std::floor((y - 30) / 51), column = std::floor((x - 28) / 39);
    if (row >= 0 && row <= 7 && column >= 0 && column <= 16) {
        // For example, x = 100 and y = 140 give column 1 and row 2, so the target is cell 35.
        target = static_cast<i16>(row * 17 + column);
        return;
    }
    target = kNothing;
    if (x < kButtonLeft || x > kButtonRight) return;
    for (const Button& b : kButtons) {
        if (y >= b.top && y <= b.top + b.height - 1) {
            target = b.id;
            return;
        }
    }
}

void Form1::Form_MouseDown(int button) {
    if (button == 1) {
        // A first pick needs a running game (screen 1) and a tile in the cell. The window is saved
        // before it is highlighted, so a right click can put the old look back.
        if (is_cell(target) && firstkind == board::kNoPick && screen == 1 && board[target] != board::kEmpty) {
            playwave("ketei.wav");
            firstkind = board[target];
            firstcell = target;
            save_first_pick(target);
            highlight_cell(target);
            window_->refresh();
        } else if (is_cell(target) && firstkind != board::kNoPick && target != firstcell &&
                   secondkind == board::kNoPick && screen == 1) {
            // Each level sets secondkind only when its check passes. A refused pick leaves it at
            // kNoPick, so the first pick stays chosen and another second tile can be tried.
            if (level == kBeginner) {
                if (board::beginner_check(board, firstkind, firstcell, target)) {
                    accept_second_pick();
                    playwave("kesi.wav");
                    window_->refresh();
                }
            } else if (level == kIntermediate) {
                tyukyu();
            } else {
                joukyuu();
            }
        }
        // An accepted second pick is taken within the same press.
        if (firstkind != board::kNoPick && secondkind != board::kNoPick && screen == 1) take_pair();
        press_look();
    } else if (button == 2) {
        if (firstkind != board::kNoPick && screen == 1) {
            restore_first_pick(firstcell);
            window_->refresh();
            playwave("can.wav");
            firstkind = board::kNoPick;
        }
        if ((level == kAdvanced || level == kIntermediate) && screen == 1) hold = 0;
    }
}

// The order matters: both cells are emptied on the board and on the layers before settling moves
// the rest, and the search for remaining pairs must see the settled positions.
void Form1::take_pair() {
    board[secondcell] = board::kEmpty;
    board[firstcell] = board::kEmpty;
    empty_cell(firstcell);
    empty_cell(secondcell);
    taken = static_cast<i16>(taken + 2);
    if (level == kAdvanced) showcounter(taken);
    else if (level == kIntermediate) showcounter(score);
    window_->refresh();
    tatetumeni();
    tumezao();
    // A cleared board has no pair left either, so without the count test the last pair would be
    // reported as a dead end instead of a win.
    if (level == kBeginner && taken != board::kCells) tezumarini();
    firstkind = board::kNoPick;
    secondkind = board::kNoPick;
    if (taken == board::kCells) omedetou();
}

void Form1::accept_second_pick() {
    secondkind = board[target];
    secondcell = target;
    highlight_cell(target);
}

void Form1::tyukyu() {
    if (!board::blocking_check(board, board::kDragons, firstkind, firstcell, target, hold)) return;
    accept_second_pick();
    window_->refresh();
    // Needs secondcell, which accept_second_pick has just set, because the points come from the
    // two positions.
    keisan();
    playwave("kesi.wav");
}

void Form1::joukyuu() {
    if (!board::blocking_check(board, board::kHonors, firstkind, firstcell, target, hold)) return;
    accept_second_pick();
    window_->refresh();
    playwave("kesi.wav");
}

void Form1::keisan() { score = static_cast<i16>(score + board::pair_points(firstcell, secondcell)); }

// The value of screen chooses the game: 0 after a plain reset deals new tiles, 2 after a retry
// replays the saved deal.
void Form1::stat() {
    services_.music.playmusic("sekuyado.mid");
    Timer2.set_enabled(true);
    score = 0;
    hold = 0;
    if (screen == 0) new_deal();
    else if (screen == 2) replay();
}

void Form1::new_deal() {
    firstkind = board::kNoPick;
    secondkind = board::kNoPick;
    board = board::deal_new(random_, services_.clock_seconds);
    for (int n = 0; n < board::kCells; ++n) compose_cell(board[n], n);
    show_background();
    screen = 1;
    // The deal is saved at once so that replay can read it back; a failed write ends the program.
    if (auto error = board::write_saved_deal(kDealFile, board)) fatal(*error);
}

void Form1::replay() {
    firstkind = board::kNoPick;
    secondkind = board::kNoPick;
    const auto saved = board::read_saved_deal(kDealFile);
    // fatal does not return, so the dereference below is reached only with a board.
    if (!saved.board) fatal(saved.error);
    board = *saved.board;
    for (int n = 0; n < board::kCells; ++n) {
        const int k = board[n];
        // Values outside 0 to 33 are drawn as an empty cell instead of indexing some other place
        // on the sheet.
        compose_cell(k >= 0 && k <= 33 ? k : kEmptyImage, n);
    }
    screen = 1;
    show_background();
}

}  // namespace window
