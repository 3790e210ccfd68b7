// Labels, the name box, timers and the dispatcher's routing, on the headless backend.
#include <gtest/gtest.h>

#include <functional>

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

TEST(TextBox, TheCompositionShowsAtTheCaretUntilCommitted) {
    TextBox box;
    box.insert("abc");
    box.caret_left();
    box.set_preedit("やまだ");
    EXPECT_EQ(box.shown_text(), "abやまだc");
    EXPECT_EQ(box.text(), "abc") << "not committed yet";
    box.commit_preedit();
    EXPECT_EQ(box.text(), "abやまだc");
    EXPECT_EQ(box.preedit(), "");
    EXPECT_EQ(box.shown_text(), "abやまだc");
    box.insert("X");
    EXPECT_EQ(box.text(), "abやまだXc") << "the caret follows the committed composition";

    // The input method's cursor and selection, in code points, kept inside the composition.
    struct Case {
        int cursor, length;
        std::size_t want_cursor, want_selection;
    };
    for (const Case& c : {Case{1, 1, 1, 1}, {0, 3, 0, 3}, {-1, -1, 3, 0}, {2, -1, 2, 0}, {7, 5, 3, 0}, {1, 9, 1, 2}}) {
        box.set_preedit("やまだ", c.cursor, c.length);
        EXPECT_EQ(box.preedit_cursor(), c.want_cursor) << c.cursor << "," << c.length;
        EXPECT_EQ(box.preedit_selection(), c.want_selection) << c.cursor << "," << c.length;
    }
}

// The name box's look with a composition: a text box of the game's size and font, drawn at
// (0,0) of a grey image. The composition is drawn in blue and the caret in black.
class CompositionLook : public ::testing::Test {
protected:
    static constexpr Color kBlue = rgb(0, 0, 160);
    CompositionLook() {
        box.box = {0, 0, 209, 36};
        box.font = {Face::Gothic, 20.25};
        box.visible = true;
    }
    Image draw(bool focused = true) const {
        Image img(220, 40, rgb(90, 90, 90));
        box.draw(img, 0, 0, focused);
        return img;
    }
    static int count_in_columns(const Image& img, int x1, int x2, Color c) {
        int n = 0;
        for (int x = x1; x < x2; ++x)
            for (int y = 0; y < img.height(); ++y) n += img.at(x, y) == c;
        return n;
    }
    static std::vector<int> columns_with(const Image& img, Color c) {
        std::vector<int> xs;
        for (int x = 0; x < img.width(); ++x)
            if (count_in_columns(img, x, x + 1, c) > 0) xs.push_back(x);
        return xs;
    }
    // The pixels of columns x .. x + w - 1.
    static std::vector<Color> slice(const Image& img, int x, int w) {
        std::vector<Color> out;
        for (int y = 0; y < img.height(); ++y)
            for (int c = x; c < x + w; ++c) out.push_back(img.at(c, y));
        return out;
    }
    int char_width() const { return TextRenderer::instance().measure("あ", box.font); }
    TextBox box;
};

TEST_F(CompositionLook, TheSegmentBeingConvertedIsDrawnApartAndTheCaretStandsAtTheCursor) {
    // Four equal characters, so that the look of each differs only by whether it is selected.
    box.set_preedit("ああああ", 2, 2);
    const Image img = draw(false);
    const int w = char_width();
    const std::vector<int> blue = columns_with(img, kBlue);
    ASSERT_FALSE(blue.empty());
    const int from = blue.front();
    EXPECT_EQ(slice(img, from, w), slice(img, from + w, w)) << "two characters outside the segment";
    EXPECT_EQ(slice(img, from + 2 * w, w), slice(img, from + 3 * w, w)) << "two characters in the segment";
    EXPECT_NE(slice(img, from, w), slice(img, from + 2 * w, w)) << "the segment looks like the rest";
    EXPECT_GT(count_in_columns(img, from + 2 * w, from + 3 * w, kBlue), count_in_columns(img, from, from + w, kBlue));
    EXPECT_TRUE(columns_with(img, kBlack).empty()) << "no caret without the focus";

    // Moving to the next segment changes the look.
    box.set_preedit("ああああ", 0, 2);
    EXPECT_NE(draw(false), img);

    for (const int cursor : {0, 1, 3, 4}) {
        box.set_preedit("ああああ", cursor, cursor < 4 ? 1 : 0);
        EXPECT_EQ(columns_with(draw(), kBlack), std::vector<int>{from + cursor * w}) << "caret at " << cursor;
    }
    // Without a cursor from the input method the caret stands after the composition.
    box.set_preedit("ああああ");
    EXPECT_EQ(columns_with(draw(), kBlack), std::vector<int>{from + 4 * w});
}

TEST_F(CompositionLook, ALongCompositionKeepsTheSegmentInView) {
    // Twelve characters: far wider than the box. The segment is two characters long.
    const std::string composition = "ああああああああああああ";
    const int w = char_width();
    ASSERT_GT(12 * w, box.box.w);
    for (const int cursor : {0, 5, 10}) {
        SCOPED_TRACE(cursor);
        box.set_preedit(composition, cursor, 2);
        const Image img = draw();
        const std::vector<int> caret = columns_with(img, kBlack);
        ASSERT_EQ(caret.size(), 1u);
        // Caret and segment inside the box's inner area, and the segment shown as selected:
        // both its characters alike, and unlike a character beside it (the caret's column
        // left out).
        EXPECT_GE(caret[0], box.box.x + 3);
        EXPECT_LE(caret[0] + 2 * w, box.box.x + box.box.w - 3);
        const int first = caret[0] + 1, second = first + w, beside = cursor > 0 ? first - w : first + 2 * w;
        EXPECT_EQ(slice(img, first, w - 1), slice(img, second, w - 1));
        EXPECT_GT(count_in_columns(img, first, first + w - 1, kBlue), count_in_columns(img, beside, beside + w - 1, kBlue));
    }
    // A segment wider than the box: its start stays in view, at the first column of text.
    box.set_preedit(composition, 0, 0);
    const std::vector<int> first_column = columns_with(draw(), kBlack);
    box.set_preedit(composition, 1, 11);
    EXPECT_EQ(columns_with(draw(), kBlack), first_column);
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

// The window's own hit test follows its moves. A press or release it takes where its last
// move was not (the moves went to the panel holding the pointer, or none came) first gets a
// move there; the surface that a drag is let go over gets a move after the release.
TEST(Ui, TheWindowSeesAMoveWhereItsPressesAndReleasesHappen) {
    HeadlessBackend backend;
    Ui ui(backend);
    Window w(ui, WindowKind::Main, "t", 200, 200);
    Surface panel(50, 50, 20, 20, true);
    panel.attach(&w);
    w.children.push_back(&panel);
    std::vector<std::string> log;
    const auto at = [](double x, double y) { return " " + std::to_string(int(x)) + "," + std::to_string(int(y)); };
    w.on_mouse_move = [&](int, double x, double y) { log.push_back("form move" + at(x, y)); };
    w.on_mouse_down = [&](int, double, double) { log.push_back("form down"); };
    w.on_mouse_up = [&](int, double, double) { log.push_back("form up"); };
    panel.on_mouse_move = [&](int, double x, double y) { log.push_back("panel move" + at(x, y)); };
    panel.on_mouse_down = [&](int, double, double) { log.push_back("panel down"); };
    panel.on_mouse_up = [&](int, double, double) { log.push_back("panel up"); };
    const auto event = [&](auto f) {
        f();
        ui.event_done();
    };

    event([&] { ui.pointer_move(w, 0, 150, 150); });
    event([&] { ui.pointer_down(w, 1, 30, 30); });  // the panel takes the drag
    event([&] { ui.pointer_move(w, 1, 160, 160); });
    event([&] { ui.pointer_up(w, 1, 160, 160); });  // let go over the window
    event([&] { ui.pointer_down(w, 1, 170, 170); });  // no move came before it
    event([&] { ui.pointer_up(w, 1, 180, 180); });
    event([&] { ui.pointer_down(w, 1, 180, 180); });  // where the last move was: none added
    event([&] { ui.pointer_up(w, 1, 25, 25); });      // let go over the panel
    EXPECT_EQ(log, (std::vector<std::string>{"form move 150,150", "panel down", "panel move 139,139", "panel up",
                                             "form move 160,160", "form move 170,170", "form down",
                                             "form move 180,180", "form up", "form down", "form move 25,25",
                                             "form up", "panel move 4,4"}));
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

// A name box being typed into through an input method, in a window of its own.
class Composing : public ::testing::Test {
protected:
    Composing() {
        panel.attach(&w);
        panel.text_box = &box;
        w.children.push_back(&panel);
        box.box = {10, 10, 150, 30};
        box.visible = true;
        w.set_focus(&box);
    }
    HeadlessBackend backend;
    Ui ui{backend};
    Window w{ui, WindowKind::Main, "t", 300, 200};
    Surface panel{200, 100, 20, 30};
    TextBox box;
};

// The player leaves a composition: OK moves the focus away, another window takes the
// desktop's focus, a message box opens. Input methods then differ: one sends its commit of
// the composition once text input starts again, one at focus-out addressed to no window,
// one sends none. The box keeps what it showed, once, with no composition left drawn, and
// text input is off while the box or its window has no focus.
TEST_F(Composing, ACompositionLeftIsTakenOnceWhateverTheInputMethodSends) {
    struct Case {
        const char* what;
        std::function<void()> leave;   // with "やまだ" composed after "山"
        std::function<void()> input_method;
        bool input_on_after_leave;
    };
    const Case cases[] = {
        {"OK: its commit once text input starts again",
         [&] { w.set_focus(nullptr); },
         [&] {
             w.set_focus(&box);
             ui.text_editing(&w, "");
             ui.text_typed(&w, "やまだ");
         },
         false},
        {"focus lost: its commit addressed to no window",
         [&] { ui.focus_lost(w); },
         [&] {
             ui.text_editing(nullptr, "");
             ui.text_typed(nullptr, "やまだ");
             ui.focus_gained(w);
         },
         false},
        {"focus lost: its commit held until the focus is back",
         [&] { ui.focus_lost(w); },
         [&] {
             ui.focus_gained(w);
             ui.text_typed(&w, "やまだ");
         },
         false},
        {"focus lost: no commit, the composition dropped",
         [&] { ui.focus_lost(w); },
         [&] {
             ui.focus_gained(w);
             ui.text_editing(&w, "");
         },
         false},
        {"a message box: its commit after the box",
         [&] { ui.message_box(&w, "?", "t", MessageStyle::Ok); },
         [&] { ui.text_typed(&w, "やまだ"); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        box.set_text("山");
        w.set_focus(&box);
        ui.text_editing(&w, "やまだ", 3);
        ui.event_done();
        c.leave();
        EXPECT_EQ(box.text(), "山やまだ");
        EXPECT_EQ(box.preedit(), "") << "a composition left drawn";
        EXPECT_EQ(backend.text_input_on, c.input_on_after_leave);
        c.input_method();
        EXPECT_EQ(box.shown_text(), "山やまだ");
        EXPECT_TRUE(backend.text_input_on);
        EXPECT_EQ(backend.text_input_place, (Rect{20 + 10, 30 + 10, 150, 30}));
        // Typing goes on after the name.
        ui.text_editing(&w, "か");
        ui.text_typed(&w, "か");
        EXPECT_EQ(box.text(), "山やまだか");
    }
}

// Only the first thing to come after the box took a composition can be the input method's
// copy of it; after anything else the same text is the player's again.
TEST_F(Composing, TheSameTextTypedAgainIsKept) {
    struct Case {
        const char* what;
        std::function<void()> between;
        const char* want;
    };
    const Case cases[] = {
        {"nothing", [] {}, "やまだ"},
        {"a new composition", [&] { ui.text_editing(&w, "や"); }, "やまだやまだ"},
        {"a key", [&] { ui.key_pressed(w, Key::Other); }, "やまだやまだ"},
        {"other text", [&] { ui.text_typed(&w, "x"); }, "やまだxやまだ"},
        {"the copy itself", [&] { ui.text_typed(&w, "やまだ"); }, "やまだやまだ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        box.set_text("");
        ui.text_editing(&w, "やまだ");
        ui.focus_lost(w);
        ui.focus_gained(w);
        c.between();
        ui.text_typed(&w, "やまだ");
        EXPECT_EQ(box.text(), c.want);
    }
    // Text for no window goes to the focused box, and nowhere when no box has the focus.
    box.set_text("");
    ui.text_typed(nullptr, "x");
    ui.text_editing(nullptr, "や");
    EXPECT_EQ(box.shown_text(), "xや");
    w.set_focus(nullptr);
    ui.text_typed(nullptr, "y");
    EXPECT_EQ(box.text(), "xや");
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
