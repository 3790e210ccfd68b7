// The level panel, the counter box and the beginner clock.
#include <string>

#include "window/form1.h"

namespace window {

namespace {
// Top of the tick beside each level's caption, by level code.
int tick_top(int lv) { return lv == kBeginner ? 65 : lv == kAdvanced ? 182 : 125; }

// A level's clickable band on the panel; top and bottom both belong to it.
struct LevelItem {
    i16 level;
    int top, bottom;
};
constexpr LevelItem kLevelItems[3] = {{kBeginner, 58, 90}, {kIntermediate, 118, 150}, {kAdvanced, 175, 207}};

void wipe_counter(toolkit::Image& window) { toolkit::fill_box(window, 74, 479, 169, 515, toolkit::kBlack, toolkit::kBlack); }
}  // namespace

void Form1::showlevelpanel() {
    Picture5.set_left(kLevelPanelX);
    Picture5.set_top(kLevelPanelY);
    Label1.box.x = 8;
    Label1.box.y = tick_top(level);
}

void Form1::Picture5_MouseDown(double x, double y) {
    // This rectangle closes the panel and gives back the screen saved when it was opened. The
    // level was already changed by the click on its caption, so closing has nothing to confirm.
    if (x >= 53 && x <= 127 && y >= 247 && y <= 273) {
        screen = levelreturn;
        Picture5.move(kHiddenX, 0);
        return;
    }
    if (x < 28 || x > 156) return;
    // The bands don't touch, so a click between them, such as y = 100, leaves the level as it was.
    for (const LevelItem& item : kLevelItems) {
        if (y >= item.top && y <= item.bottom) {
            level = item.level;
            Label1.box.x = 8;
            Label1.box.y = tick_top(level);
            window_->surface_changed();  // a label repaints itself
            return;
        }
    }
}

// Only draws; the caller must refresh the window afterwards.
void Form1::showcounter(int value) {
    toolkit::Window& form = *window_;
    wipe_counter(form.image());
    form.fore_color = toolkit::kWhite;
    // Keeps the last digit in place by starting 16 pixels further left for each extra digit: 7
    // starts at 143, 42 at 127, 9999 at 95.
    form.current_x = value < 10 ? 143 : value < 100 ? 127 : value < 1000 ? 111 : 95;
    form.current_y = 479;
    form.font.points = 24;
    form.print(std::to_string(value));
}

void Form1::clearcounter() {
    wipe_counter(window_->image());
    window_->refresh();
    elapsed = 0;
}

void Form1::Timer1_Timer() {
    elapsed = static_cast<i16>(elapsed + 1);
    wipe_counter(window_->image());
    // Ends the clock before a fifth digit is needed; elapsed goes back to 0, so the counter below
    // shows 0.
    if (elapsed == 10000) {
        Timer1.set_enabled(false);
        Picture8.move(kPanelX, kPanelY);
        elapsed = 0;
    }
    showcounter(elapsed);
    window_->refresh();
}

}  // namespace window
