// Labels, the name box, timers and the dispatcher's routing, on the headless backend.
#include <gtest/gtest.h>

#include "toolkit/headless/headless_backend.h"
#include "toolkit/window.h"

namespace toolkit {
namespace {

TEST(TextBox, EditingKeepsOneLineOfWholeCharacters) {
    TextBox box;
    box.insert("ab\r\nc\td");
    EXPECT_EQ(box.text(), "abcd");
    box.insert("ゆき");
    box.backspace();
    EXPECT_EQ(box.text(), "abcdゆ");
    box.caret_left();
    box.caret_left();
    box.insert("X");
    EXPECT_EQ(box.text(), "abcXdゆ");
    box.caret_home();
    box.erase_forward();
    EXPECT_EQ(box.text(), "bcXdゆ");
    box.caret_end();
    box.backspace();
    box.backspace();
    EXPECT_EQ(box.text(), "bcX");
    box.caret_home();
    box.backspace();  // nothing before the caret
    EXPECT_EQ(box.text(), "bcX");
}

TEST(Label, RightAlignedTextEndsAtTheRightEdgeAndIsClipped) {
    Image img(100, 30, kBlack);
    Label label{"12", {10, 0, 57, 17}, {Face::Gothic, 12}, kWhite, Align::Right};
    label.draw(img, 0, 0);
    int leftmost = 100, rightmost = -1;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x)
            if (img.at(x, y) == kWhite) {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
                EXPECT_LT(y, 17);
            }
    EXPECT_LE(rightmost, 66);
    EXPECT_GT(leftmost, 40);
}

struct Events {
    std::vector<std::string> log;
};

TEST(Ui, PressesGoToTheSurfaceUnderThePointerAndReleasesFollowThePress) {
    HeadlessBackend backend;
    Ui ui(backend);
    Window w(ui, WindowKind::Main, "t", 200, 200);
    Surface panel(50, 50, 20, 20, true);
    panel.attach(&w);
    w.children.push_back(&panel);
    Events e;
    w.on_mouse_down = [&](int b, double x, double y) { e.log.push_back("form down " + std::to_string(b) + " " + std::to_string(int(x)) + "," + std::to_string(int(y))); };
    w.on_mouse_up = [&](int b, double, double) { e.log.push_back("form up " + std::to_string(b)); };
    panel.on_mouse_down = [&](int b, double x, double y) { e.log.push_back("panel down " + std::to_string(b) + " " + std::to_string(int(x)) + "," + std::to_string(int(y))); };
    panel.on_mouse_up = [&](int, double, double) { e.log.push_back("panel up"); };

    ui.pointer_down(w, 1, 21, 21);  // the panel's first client pixel (inside its border)
    ui.pointer_up(w, 1, 150, 150);  // released over the window: still the panel's
    ui.pointer_down(w, 2, 150, 150);
    ui.pointer_up(w, 2, 25, 25);
    panel.move(300, 0);  // hidden
    ui.pointer_down(w, 1, 25, 25);
    ui.pointer_up(w, 1, 25, 25);
    EXPECT_EQ(e.log, (std::vector<std::string>{"panel down 1 0,0", "panel up", "form down 2 150,150", "form up 2",
                                               "form down 1 25,25", "form up 1"}));
}

TEST(Ui, NoInputWhileAMessageBoxIsOpenAndNoStaleRelease) {
    HeadlessBackend backend;
    Ui ui(backend);
    Window w(ui, WindowKind::Main, "t", 100, 100);
    int downs = 0, ups = 0;
    w.on_mouse_down = [&](int, double, double) {
        ++downs;
        backend.on_message = [&](const HeadlessBackend::Message&) { ui.pointer_down(w, 1, 5, 5); };
        ui.message_box(&w, "?", "t", MessageStyle::YesNoQuestion);
    };
    w.on_mouse_up = [&](int, double, double) { ++ups; };
    ui.pointer_down(w, 1, 5, 5);
    ui.pointer_up(w, 1, 5, 5);  // the press's release came after the box: dropped
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 0);
}

TEST(Timer, TicksWhileEnabledRestartsOnEnableAndNeverPilesUp) {
    HeadlessBackend backend;
    Ui ui(backend);
    Timer t(100);
    int ticks = 0;
    t.on_tick = [&] { ++ticks; };
    ui.add_timer(t);
    backend.advance(ui, 1000);
    EXPECT_EQ(ticks, 0);
    t.set_enabled(true);
    backend.advance(ui, 250);
    EXPECT_EQ(ticks, 2);
    t.set_enabled(false);
    t.set_enabled(true);  // restarts the interval
    backend.advance(ui, 99);
    EXPECT_EQ(ticks, 2);
    backend.advance(ui, 1);
    EXPECT_EQ(ticks, 3);
    // A loop that was held up runs one late tick, not all the missed ones.
    t.schedule_from(0);
    ui.run_due_timers(10'000);
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(t.due_ms(), 10'100u);
}

}  // namespace
}  // namespace toolkit
