// The right-hand buttons: the pressed look on a left press, the actions on release.
#include "window/form1.h"

namespace window {

// The range test must come before the shift, since shifting by a negative or too large count is
// undefined. For the give-up button the mask is 2, so screen 1 gives (2 >> 1) & 1 = 1 and screen 0
// gives 0.
const Button* acting_button(int id, int screen) {
    for (const Button& b : kButtons)
        if (b.id == id) return (screen >= 0 && screen < 16 && (b.screens >> screen) & 1u) ? &b : nullptr;
    return nullptr;
}

void Form1::press_look() {
    if (const Button* b = acting_button(target, screen))
        toolkit::blit(window_->image(), kButtonLeft, b->top, Picture7.image(), 0, b->strip_y, kButtonWidth, b->height);
    window_->refresh();
}

// Picture6 still has the plain buttons: the last cell column ends at x 690, left of the button
// band at 710, so composing a board leaves them intact.
void Form1::show_normal_look(const Button& b) {
    toolkit::blit(window_->image(), kButtonLeft, b.top, Picture6.image(), kButtonLeft, b.top, kButtonWidth, b.height);
}

void Form1::Form_MouseUp(int button) {
    if (button != 1) return;
    // The button under the pointer at release is the one that acts, even if the press was on
    // another.
    const Button* b = acting_button(target, screen);
    if (!b) return;
    switch (b->id) {
        case kStartButton:
            stat();
            // The beginner counter is first painted by a Timer1 tick; the other levels have no
            // clock and paint it here.
            if (level == kBeginner) {
                Timer1.set_enabled(true);
            } else {
                showcounter(taken);
                window_->refresh();
            }
            break;
        case kGiveUpButton:
            give_up();
            show_normal_look(*b);
            window_->refresh();
            break;
        case kRetryButton:
        case kNewButton:
            retry_or_new(b->id == kRetryButton);
            break;
        case kLevelButton:
            showlevelpanel();
            show_normal_look(*b);
            // Saved before screen becomes 3, because closing the level panel restores it from
            // levelreturn.
            levelreturn = screen;
            screen = 3;
            window_->refresh();
            break;
        case kScoreButton:
            Picture9.set_left(kPanelX);
            Picture9.set_top(kPanelY);
            show_normal_look(*b);
            // The clock pauses only when a game is running, so this test must read screen before
            // it becomes 5.
            if (screen == 1) Timer1.set_enabled(false);
            window_->refresh();
            hold = screen;
            screen = 5;
            break;
        case kHelpButton:
            open_help();
            break;
        case kExitButton:
            services_.music.stopmusic();
            services_.ui.end_program(0);
        default:
            break;
    }
}

void Form1::give_up() {
    const auto game_over = [this] {
        Picture8.set_left(kPanelX);
        Picture8.set_top(kPanelY);
        services_.music.stopmusic();
        services_.music.playmusic("unhappy.mid");
        Timer1.set_enabled(false);
        screen = 7;
    };
    // Entry 9 is the fifth place of the advanced level, whose code 1 covers entries 5 to 9. A tie
    // with it counts as game over.
    if (level == kBeginner) {
        tezumari();
    } else if (level == kIntermediate) {
        game_over();
    } else if (static_cast<double>(taken) > static_cast<double>(entry_value(9))) {
        omedetou();
        Timer1.set_enabled(false);
        screen = 7;
    } else {
        game_over();
    }
}

void Form1::retry_or_new(bool retry) {
    Timer1.set_enabled(false);
    clearcounter();  // paints the box black, refreshes, and sets elapsed to 0
    Form_Load();
    // Form_Load has just set screen to 0, so this must follow it. stat later deals anew for 0 and
    // replays the saved deal for 2.
    if (retry) screen = 2;
    Picture8.set_left(kHiddenX);
    services_.music.stopmusic();
    Timer2.set_enabled(false);
}

}  // namespace window
