// The beginner level's two ends: no pair left after a pair was taken, and the give-up.
#include "window/form1.h"

namespace window {

namespace {
void game_over_music(sound::MusicChannel& music) {
    music.stopmusic();
    music.playmusic("unhappy.mid");
}
}  // namespace

// Runs after each beginner pair but the last, once the board has settled, and returns at once
// while a pair remains. The clock stops before the message box opens, so reading it costs no time.
void Form1::tezumarini() {
    if (board::pair_remains(board)) return;
    Timer1.set_enabled(false);
    services_.ui.message_box(window_.get(), "もう取れないよ！", kTitle, toolkit::MessageStyle::Ok);
    Picture8.move(kPanelX, kPanelY);
    screen = 7;
    game_over_music(services_.music);
}

void Form1::tezumari() {
    Timer1.set_enabled(false);
    Picture8.move(kPanelX, kPanelY);
    if (board::pair_remains(board)) {
        const auto answer = services_.ui.message_box(window_.get(), "まだ取れるけど降参する？", "降参確認",
                                                     toolkit::MessageStyle::YesNoQuestion);
        if (answer == toolkit::Answer::No) {
            // 832 lies right of the 792-wide client area, so the panel is out of sight; screen is
            // still 1, so play resumes.
            Picture8.move(kHiddenX, kPanelY);
            Timer1.set_enabled(true);
            return;
        }
    }
    screen = 7;
    game_over_music(services_.music);
}

}  // namespace window
