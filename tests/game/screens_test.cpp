// The right-hand buttons by screen, the pointer's targets, the level panel, the counter box
// and the beginner clock.
#include "game_fixture.h"

namespace gametest {
namespace {

using namespace window;

// The helpers use gtest's ASSERT macros, which on failure leave only the helper. A caller that
// must not go on has to check HasFatalFailure() itself.
class ScreensTest : public GameTest {
public:
    // Drives a fresh game into `screen` (at the beginner level; intermediate for 7).
    void go(int screen) {
        // Expects a game just started, in screen 0, since the clicks count from there. Screen 4
        // has no case here and would fail the check at the end.
        switch (screen) {
            case 0: break;
            case 1: click_button(kStartButton); break;
            case 2: click_button(kStartButton); click_button(kRetryButton); break;
            case 3: click_button(kLevelButton); break;
            case 5: click_button(kScoreButton); break;
            case 6: click_button(kHelpButton); break;
            case 7:
                // Intermediate leads straight to screen 7. Giving up at beginner level asks
                // through a message box first, and at advanced level it may bring up the
                // congratulations panel.
                f().level = kIntermediate;
                click_button(kStartButton);
                click_button(kGiveUpButton);
                break;
        }
        ASSERT_EQ(f().screen, screen);
    }
    // A fresh advanced game whose fifth advanced entry holds `fifth`, with `taken` tiles taken.
    void advanced_game(int fifth, i16 taken) {
        std::string scores = kDefaultScores;
        // The pattern "j",60 is 6 characters, the count replaced. j is the last of the five
        // advanced entries f to j.
        scores.replace(scores.find("\"j\",60"), 6, "\"j\"," + std::to_string(fifth));
        write_file("date/high.jan", scores);
        form.reset();
        ASSERT_TRUE(start());
        f().level = kAdvanced;
        click_button(kStartButton);
        // Set after the start button, so that starting the game cannot overwrite it.
        f().taken = taken;
    }
    bool shows_pressed_look(const Button& b) {
        // Compares the button's whole area in the window with its strip in Picture7, so a single
        // differing pixel means the pressed look is not there.
        const toolkit::Image& w = f().window().image();
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < kButtonWidth; ++x)
                if (w.at(kButtonLeft + x, b.top + y) != f().Picture7.image().at(x, b.strip_y + y)) return false;
        return true;
    }
};

TEST_F(ScreensTest, EachButtonActsOnlyInItsScreens) {
    struct Case {
        int screen;
        i16 button;
        int after;  // -1: the program ends
    };
    // Where the third value equals the screen, the press must change nothing at all, neither the
    // screen nor the picture.
    const std::vector<Case> cases = {
        {0, kStartButton, 1}, {0, kGiveUpButton, 0}, {0, kRetryButton, 0}, {0, kNewButton, 0},
        {0, kLevelButton, 3}, {0, kScoreButton, 5}, {0, kHelpButton, 6}, {0, kExitButton, -1},
        {1, kStartButton, 1}, {1, kGiveUpButton, 7}, {1, kRetryButton, 2}, {1, kNewButton, 0},
        {1, kLevelButton, 1}, {1, kScoreButton, 5}, {1, kHelpButton, 6}, {1, kExitButton, -1},
        {2, kStartButton, 1}, {2, kGiveUpButton, 2}, {2, kRetryButton, 2}, {2, kNewButton, 2},
        {2, kLevelButton, 3}, {2, kScoreButton, 5}, {2, kHelpButton, 6}, {2, kExitButton, -1},
        {3, kStartButton, 3}, {3, kLevelButton, 3}, {3, kScoreButton, 3}, {3, kExitButton, -1},
        {5, kStartButton, 5}, {5, kHelpButton, 5}, {5, kScoreButton, 5}, {5, kExitButton, -1},
        {6, kStartButton, 6}, {6, kHelpButton, 6}, {6, kNewButton, 6}, {6, kExitButton, -1},
        {7, kStartButton, 7}, {7, kGiveUpButton, 7}, {7, kRetryButton, 2}, {7, kNewButton, 0},
        {7, kScoreButton, 7}, {7, kHelpButton, 7}, {7, kExitButton, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("screen " + std::to_string(c.screen) + " button " + std::to_string(c.button));
        form.reset();
        // Clears the exit code of an earlier case, which would otherwise pass for this one's.
        ended.reset();
        ASSERT_TRUE(start());
        go(c.screen);
        const Button& b = *std::find_if(kButtons.begin(), kButtons.end(), [&](const Button& x) { return x.id == c.button; });
        // Taken after go(), so an open panel is part of the reference picture.
        const toolkit::Image before = f().window().image();
        move(749, b.top + 5);
        // Press and release are sent apart because the pressed look has to be checked between
        // them. The release runs the action and may redraw the window.
        guarded([&] { ui.pointer_down(f().window(), 1, 749, b.top + 5); });
        // In this table a button acts exactly when it leads out of the screen.
        if (c.after != c.screen) {
            EXPECT_TRUE(shows_pressed_look(b));
        } else {
            EXPECT_EQ(f().window().image(), before) << "no pressed look where the button does not act";
        }
        guarded([&] { ui.pointer_up(f().window(), 1, 749, b.top + 5); });
        if (c.after < 0) {
            EXPECT_EQ(ended, 0);
        } else {
            EXPECT_FALSE(ended.has_value());
            EXPECT_EQ(f().screen, c.after);
        }
    }
}

// The action belongs to the button under the pointer at release. The press only draws the look.
TEST_F(ScreensTest, PressOnOneButtonReleaseOnAnotherRunsTheSecond) {
    ASSERT_TRUE(start());
    move(749, 30);
    guarded([&] { ui.pointer_down(f().window(), 1, 749, 30); });  // start: pressed look
    guarded([&] { ui.pointer_move(f().window(), 1, 749, 230); });
    guarded([&] { ui.pointer_up(f().window(), 1, 749, 230); });  // level button acts
    EXPECT_EQ(f().screen, 3);
    EXPECT_TRUE(shows_pressed_look(kButtons[0])) << "the start button keeps its pressed look";
}

TEST_F(ScreensTest, RightPressOnAButtonDoesNothing) {
    ASSERT_TRUE(start());
    const toolkit::Image before = f().window().image();
    press(749, 30, 2);
    EXPECT_EQ(f().screen, 0);
    EXPECT_EQ(f().window().image(), before);
}

TEST_F(ScreensTest, HitTestBounds) {
    ASSERT_TRUE(start());
    struct Case {
        int x, y;
        i16 target;
    };
    // Cells are 39 by 51 pixels from (28, 30), in 17 columns and 8 rows, so the board ends before
    // x 28 + 17 * 39 = 691 and y 30 + 8 * 51 = 438. The last point inside, (690, 437), is column
    // 16 of row 7: 7 * 17 + 16 = 135.
    const std::vector<Case> cases = {
        {27, 100, kNothing}, {100, 29, kNothing}, {28, 30, 0}, {690, 437, 135}, {691, 100, kNothing},
        {100, 438, kNothing}, {66, 30, 0}, {67, 30, 1}, {28, 81, 17}, {710, 23, kStartButton},
        {710, 62, kStartButton}, {710, 63, kNothing}, {750, 71, kNothing}, {750, 72, kGiveUpButton},
        {788, 446, kExitButton}, {789, 446, kNothing}, {750, 357, kNothing}, {750, 394, kNothing},
        {750, 395, kExitButton}, {750, 447, kNothing}, {709, 30, kNothing}, {750, 356, kHelpButton},
    };
    for (const Case& c : cases) {
        move(c.x, c.y);
        EXPECT_EQ(f().target, c.target) << c.x << "," << c.y;
    }
}

// While a panel is shown, moves over it do not reach the window's hit test, so the target stays at
// whatever was crossed last.
TEST_F(ScreensTest, MovesOverAShownPanelKeepTheTarget) {
    ASSERT_TRUE(start());
    go(5);
    move(749, 30);  // over the start button, outside the panel
    EXPECT_EQ(f().target, kStartButton);
    move(300, 200);  // over the score table
    EXPECT_EQ(f().target, kStartButton);
}

// A panel that closes under a pointer that does not move hands the pointer back to the
// window: the next press acts on what lies under it, not on the button it crossed last.
TEST_F(ScreensTest, PanelClosedUnderAStillPointerRetargets) {
    struct Case {
        const char* name;
        int from;                     // the screen the panel is opened in
        std::function<void()> open;   // shows the panel
        std::vector<Point> clicks;    // window points; the last one closes the panel
        int after;                    // the screen afterwards
    };
    const auto help = [&] { click_button(kHelpButton); };
    const auto help_page = [&] {
        click_button(kHelpButton);
        click_panel(f().Picture11, 300, 40);
    };
    // Starts its own game and so replaces the one the loop prepared. The fifth entry of 0 makes 2
    // tiles enough to qualify.
    const auto congratulations = [&] {
        advanced_game(0, 2);
        click_button(kGiveUpButton);
        ASSERT_TRUE(panel_shown(f().Picture10));
    };
    // Window points of the panels' OK buttons (panels shown at (16,18) inside a 1-pixel border).
    const Point help_ok{362, 406}, page_ok{315, 391}, table_ok{362, 425}, level_ok{400, 354},
        congratulations_ok{317, 399};
    // The clicks are window points, so taking off 17 and 19 gives the panel point: table_ok (362,
    // 425) is (345, 406) in Picture9, inside its OK button. The level panel sits elsewhere, at
    // kLevelPanelX.
    const std::vector<Case> cases = {
        {"help menu", 0, help, {help_ok}, 0},
        {"help menu in a game", 1, help, {help_ok}, 1},
        {"help page", 0, help_page, {page_ok, help_ok}, 0},
        {"help page in a game", 1, help_page, {page_ok, help_ok}, 1},
        {"score table", 0, [&] { click_button(kScoreButton); }, {table_ok}, 0},
        {"score table in a game", 1, [&] { click_button(kScoreButton); }, {table_ok}, 1},
        {"level panel", 0, [&] { click_button(kLevelButton); }, {level_ok}, 0},
        {"level panel ready to replay", 2, [&] { click_button(kLevelButton); }, {level_ok}, 2},
        {"congratulations, then the score table", 7, congratulations, {congratulations_ok, table_ok}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file("date/high.jan", kDefaultScores);
        form.reset();
        ASSERT_TRUE(start());
        if (c.from == 1 || c.from == 2) click_button(kStartButton);
        if (c.from == 2) click_button(kRetryButton);
        c.open();
        // A failed ASSERT inside open() returns from the lambda only, so the case has to be
        // stopped here.
        ASSERT_FALSE(HasFatalFailure());
        // The way a player goes: across the exit button and onto the panel.
        move(750, 420);
        // The exit button is the telling choice: if the target stayed stale, the second click
        // below would end the program.
        ASSERT_EQ(f().target, kExitButton);
        for (const Point p : c.clicks) {
            move(p.x, p.y);
            press(p.x, p.y);
        }
        const Point last = c.clicks.back();
        EXPECT_EQ(f().screen, c.after);
        // The same row and column sum as the hit test. For table_ok, (425 - 30) / 51 = 7 and (362
        // - 28) / 39 = 8, so the target is 7 * 17 + 8 = 127.
        EXPECT_EQ(f().target, ((last.y - 30) / 51) * 17 + (last.x - 28) / 39) << "the cell under the pointer";
        // A second click where the pointer rests acts on that cell: the game goes on.
        const board::Board before = f().board;
        guarded([&] {
            ui.pointer_down(f().window(), 1, last.x, last.y);
            ui.pointer_up(f().window(), 1, last.x, last.y);
        });
        EXPECT_FALSE(ended.has_value());
        EXPECT_EQ(f().screen, c.after);
        EXPECT_EQ(f().board, before);
    }
}

// A panel shown under a still pointer takes the pointer's moves from then on; the message
// box of the beginner give-up hands the pointer back to wherever it went meanwhile.
TEST_F(ScreensTest, PanelShownUnderAStillPointerAndMessageBoxesRetarget) {
    ASSERT_TRUE(start());
    f().level = kIntermediate;
    click_button(kStartButton);
    click_button(kGiveUpButton);  // the game-over panel comes up over the board
    ASSERT_EQ(f().screen, 7);
    move(300, 200);
    EXPECT_EQ(f().target, kGiveUpButton) << "moves over the game-over panel leave the target";

    click_button(kNewButton);
    f().level = kBeginner;
    click_button(kStartButton);
    backend.pointer_after_message = std::pair{100, 100};  // moved onto the board meanwhile
    // The answer is queued before the click because the message box is answered while the click is
    // still being handled.
    backend.answers.push_back(toolkit::Answer::No);
    click_button(kGiveUpButton);
    ASSERT_EQ(backend.messages.size(), 1u);
    // (100, 100) lies in row 1, column 1, as 70 / 51 and 72 / 39 both give 1.
    EXPECT_EQ(f().target, 17 + 1);
    backend.pointer_after_message.reset();  // and off the window: nothing moves
    backend.answers.push_back(toolkit::Answer::No);
    click_button(kGiveUpButton);
    EXPECT_EQ(f().target, kGiveUpButton);
}

// A drag that a panel took kept its moves from the window, and a warp or a window raised
// under the pointer may bring no move at all: the next press and release on the window act
// on what lies under the pointer then, not on what the pointer crossed before.
TEST_F(ScreensTest, PressesAfterADragOffAPanelActWhereThePointerIs) {
    struct Case {
        const char* name;
        std::function<void()> open;  // from a fresh game: shows the panel
        i16 crossed;                 // the button crossed before the drag
        Point press, release;        // window points; a press at the release point follows
        bool moves = true;           // false: no move comes before the press
        i16 target;                  // the target after all
        int after;                   // the screen after all
    };
    const auto on = [](i16 id) {
        const Button& b = *std::find_if(kButtons.begin(), kButtons.end(), [&](const Button& x) { return x.id == id; });
        return Point{749, b.top + b.height / 2};
    };
    const auto open_table = [&] { click_button(kScoreButton); };
    const auto open_level = [&] { click_button(kLevelButton); };
    const auto qualifying_give_up = [&] {
        advanced_game(0, 2);
        click_button(kGiveUpButton);
        ASSERT_TRUE(panel_shown(f().Picture10));
    };
    // Points over a part of each panel that does nothing: the score table, the help panel,
    // the game-over and the congratulations panels (all at (16,18)), and the level panel.
    const Point big_panel{200, 100}, level_panel{300, 100};
    const std::vector<Case> cases = {
        {"score table in screen 0", [&] { go(5); }, kExitButton, big_panel, on(kHelpButton), true, kHelpButton, 5},
        {"score table in a game", [&] { go(1); open_table(); }, kExitButton, big_panel, on(kStartButton), true,
         kStartButton, 5},
        {"score table in screen 2", [&] { go(2); open_table(); }, kExitButton, big_panel, on(kLevelButton), true,
         kLevelButton, 5},
        {"score table left up over a game",
         [&] {
             qualifying_give_up();
             click_panel(f().Picture10, 300, 380);  // its OK: the score table
             click_button(kRetryButton);
             click_button(kStartButton);
             ASSERT_EQ(f().screen, 1);
             ASSERT_TRUE(panel_shown(f().Picture9));
         },
         kNewButton, big_panel, on(kHelpButton), true, kHelpButton, 6},
        {"help menu", [&] { go(6); }, kExitButton, big_panel, on(kHelpButton), true, kHelpButton, 6},
        {"help page in a game",
         [&] {
             go(1);
             click_button(kHelpButton);
             click_panel(f().Picture11, 300, 40);
             ASSERT_EQ(f().screen, 8);
         },
         kExitButton, big_panel, on(kNewButton), true, kNewButton, 8},
        {"level panel in screen 0", [&] { go(3); }, kExitButton, level_panel, on(kStartButton), true, kStartButton, 3},
        {"level panel in screen 2", [&] { go(2); open_level(); }, kExitButton, level_panel, on(kScoreButton), true,
         kScoreButton, 3},
        {"congratulations", qualifying_give_up, kExitButton, big_panel, on(kRetryButton), true, kRetryButton, 2},
        {"game over", [&] { go(7); }, kExitButton, big_panel, on(kNewButton), true, kNewButton, 0},
        {"game over at the clock's limit",
         [&] {
             go(1);
             f().elapsed = 9999;
             tick(1000);
             ASSERT_TRUE(panel_shown(f().Picture8));
         },
         kNewButton, big_panel, on(kHelpButton), true, kHelpButton, 6},
        // Pressed on the window, let go over a panel: the window's own moves saw the drag.
        {"exit pressed, let go over the score table", [&] { go(5); }, kStartButton, on(kExitButton), big_panel, true,
         21 /* the cell under the point */, 5},
        {"a press with no move before it", [] {}, kExitButton, on(kHelpButton), on(kHelpButton), false, kHelpButton, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file("date/high.jan", kDefaultScores);
        form.reset();
        ended.reset();
        ASSERT_TRUE(start());
        c.open();
        ASSERT_FALSE(HasFatalFailure());
        const board::Board before = f().board;
        move(on(c.crossed).x, on(c.crossed).y);
        ASSERT_EQ(f().target, c.crossed);
        if (c.moves) move(c.press.x, c.press.y);
        guarded([&] { ui.pointer_down(f().window(), 1, c.press.x, c.press.y); });
        if (c.moves) {
            guarded([&] { ui.pointer_move(f().window(), 1, (c.press.x + c.release.x) / 2, (c.press.y + c.release.y) / 2); });
            guarded([&] { ui.pointer_move(f().window(), 1, c.release.x, c.release.y); });
        }
        guarded([&] { ui.pointer_up(f().window(), 1, c.release.x, c.release.y); });
        // A click where the pointer rests.
        guarded([&] {
            ui.pointer_down(f().window(), 1, c.release.x, c.release.y);
            ui.pointer_up(f().window(), 1, c.release.x, c.release.y);
        });
        EXPECT_FALSE(ended.has_value()) << "the program ended";
        EXPECT_EQ(f().target, c.target);
        EXPECT_EQ(f().screen, c.after);
        if (c.after != 0 && c.after != 2) {
            EXPECT_EQ(f().board, before) << "the game goes on";
        }
    }
}

TEST_F(ScreensTest, LevelPanelItemsAndOk) {
    ASSERT_TRUE(start());
    go(3);
    EXPECT_EQ(f().levelreturn, 0);
    EXPECT_EQ(f().Picture5.left(), kLevelPanelX);
    EXPECT_EQ(f().Label1.box.y, 65);
    struct Case {
        int x, y, button;
        i16 level;
        int tick_top;
    };
    // The cases run in order on one open panel, and a click outside the items keeps the level of
    // the case before. (157, 58) and (100, 91) miss the beginner item by its right and lower
    // sides, so intermediate stays. Buttons 1, 2 and 4 all select.
    const std::vector<Case> cases = {
        {28, 118, 1, kIntermediate, 125}, {156, 207, 2, kAdvanced, 182}, {28, 58, 4, kBeginner, 65},
        {156, 150, 1, kIntermediate, 125}, {157, 58, 1, kIntermediate, 125}, {100, 91, 1, kIntermediate, 125},
        {100, 174, 1, kIntermediate, 125}, {100, 175, 1, kAdvanced, 182}, {100, 246, 1, kAdvanced, 182},
    };
    for (const Case& c : cases) {
        click_panel(f().Picture5, c.x, c.y, c.button);
        EXPECT_EQ(f().level, c.level) << c.x << "," << c.y;
        // Label1 marks the chosen level, so its y has to follow each change and stay put on a
        // miss.
        EXPECT_EQ(f().Label1.box.y, c.tick_top);
        EXPECT_EQ(f().screen, 3);
    }
    click_panel(f().Picture5, 127, 273, 2);
    EXPECT_EQ(f().screen, 0);
    EXPECT_FALSE(panel_shown(f().Picture5));
}

TEST_F(ScreensTest, LevelChosenInScreenTwoReplaysAtTheNewLevel) {
    ASSERT_TRUE(start());
    go(2);
    // Kept to show that starting from screen 2 plays the same deal again. Only the level changes,
    // no new board is dealt.
    const board::Board dealt = f().board;
    click_button(kLevelButton);
    click_panel(f().Picture5, 100, 190);  // advanced
    click_panel(f().Picture5, 60, 250);   // OK
    EXPECT_EQ(f().screen, 2);
    click_button(kStartButton);
    EXPECT_EQ(f().screen, 1);
    EXPECT_EQ(f().level, kAdvanced);
    EXPECT_EQ(f().board, dealt);
}

// The digits drawn in the counter box start at the ladder's x.
int first_ink_x(const toolkit::Image& w) {
    // Goes column by column from the left, so the first pixel that is not black gives the leftmost
    // ink. A blank box gives -1.
    for (int x = 74; x <= 169; ++x)
        for (int y = 479; y <= 515; ++y)
            if (w.at(x, y) != toolkit::kBlack) return x;
    return -1;
}

TEST_F(ScreensTest, CounterLadder) {
    ASSERT_TRUE(start());
    struct Case {
        int value, rung;
    };
    // The number is aligned to the right, and each further digit moves its start 16 pixels left:
    // 143, 127, 111, 95. The values sit on both sides of each change in length.
    for (const Case c : {Case{0, 143}, Case{9, 143}, Case{10, 127}, Case{99, 127}, Case{100, 111}, Case{999, 111},
                         Case{1000, 95}, Case{9999, 95}}) {
        f().showcounter(c.value);
        f().window().refresh();
        const int ink = first_ink_x(f().window().image());
        // The digit's ink lies a pixel or two inside its cell.
        EXPECT_GE(ink, c.rung) << c.value;
        EXPECT_LT(ink, c.rung + 8) << c.value;
        // Nothing is drawn outside the box.
        EXPECT_EQ(f().window().image().at(73, 490), toolkit::kBlack);
    }
    f().clearcounter();
    EXPECT_EQ(first_ink_x(f().window().image()), -1);
}

TEST_F(ScreensTest, BeginnerClockCountsPausesResumesAndStopsAtItsLimit) {
    ASSERT_TRUE(start());
    go(1);
    EXPECT_EQ(first_ink_x(f().window().image()), -1) << "blank until the first tick";
    // 999 ms must not count yet and the next millisecond must, which fixes the period at one full
    // second.
    tick(999);
    EXPECT_EQ(f().elapsed, 0);
    tick(1);
    EXPECT_EQ(f().elapsed, 1);
    click_button(kScoreButton);
    tick(5000);
    EXPECT_EQ(f().elapsed, 1) << "paused while the score table is open";
    click_panel(f().Picture9, 300, 400);
    EXPECT_EQ(f().screen, 1);
    // The five seconds under the score table are not made up for: 1 + 3 = 4.
    tick(3000);
    EXPECT_EQ(f().elapsed, 4);
    // Jumps close to the limit. Ten more ticks would make 10000, and at that point the count
    // returns to 0, the clock stops and Picture8 comes up, with the screen still 1.
    f().elapsed = 9990;
    tick(10000);
    EXPECT_EQ(f().elapsed, 0);
    EXPECT_FALSE(f().Timer1.enabled());
    EXPECT_EQ(f().screen, 1);
    EXPECT_TRUE(panel_shown(f().Picture8));
    EXPECT_TRUE(f().Timer2.enabled()) << "the music goes on";
}

// Reaches the limit from zero without setting the field: 9999 is still shown as a count, and only
// the tick after it resets and stops the clock.
TEST_F(ScreensTest, TenThousandTicksOfAVirtualClock) {
    ASSERT_TRUE(start());
    go(1);
    tick(9999 * 1000);
    EXPECT_EQ(f().elapsed, 9999);
    tick(1000);
    EXPECT_EQ(f().elapsed, 0);
    EXPECT_FALSE(f().Timer1.enabled());
}

TEST_F(ScreensTest, OtherLevelsShowZeroAtStartAndTheClockNeverRuns) {
    ASSERT_TRUE(start());
    f().level = kAdvanced;
    click_button(kStartButton);
    EXPECT_FALSE(f().Timer1.enabled());
    // 143 is where a single digit starts, so the zero is already drawn. A blank box would give -1
    // and fail.
    const int ink = first_ink_x(f().window().image());
    EXPECT_GE(ink, 143);
}

TEST_F(ScreensTest, AdvancedGiveUpComparesWithTheFifthEntry) {
    // With 4 tiles taken, a fifth entry of 4 is only equalled and does not qualify, while 3 is
    // beaten.
    for (const int fifth : {4, 3}) {
        SCOPED_TRACE(fifth);
        advanced_game(fifth, 4);
        take_commands();
        click_button(kGiveUpButton);
        EXPECT_EQ(f().screen, 7);
        const bool qualifies = 4 > fifth;
        EXPECT_EQ(panel_shown(f().Picture10), qualifies);
        EXPECT_EQ(panel_shown(f().Picture8), !qualifies);
        EXPECT_EQ(f().Text1.visible, qualifies);
        const auto cmds = take_commands();
        // Searches the whole list, since the commands that end the game's own music may come
        // before the new piece is opened.
        EXPECT_NE(std::find(cmds.begin(), cmds.end(), qualifies ? "open \"clear.mid\" alias bgm" : "open \"unhappy.mid\" alias bgm"),
                  cmds.end());
    }
}

TEST_F(ScreensTest, RetryAndNewLeaveTheCongratulationsPanelUp) {
    advanced_game(0, 2);
    click_button(kGiveUpButton);
    ASSERT_TRUE(panel_shown(f().Picture10));
    click_button(kRetryButton);
    EXPECT_EQ(f().screen, 2);
    EXPECT_TRUE(panel_shown(f().Picture10));
    // The retry has already moved the screen to 2, yet the panel still takes its OK click. Closing
    // the table that follows leads to screen 0, not back to 2, and stops the music.
    click_panel(f().Picture10, 300, 380);  // OK: score table in its place, taken is 0 now
    EXPECT_TRUE(panel_shown(f().Picture9));
    take_commands();
    click_panel(f().Picture9, 300, 400);
    EXPECT_EQ(f().screen, 0);
    EXPECT_FALSE(f().Timer2.enabled());
    EXPECT_EQ(take_commands(), (std::vector<std::string>{"stop bgm", "close bgm"}));
}

TEST_F(ScreensTest, StartAndRetrySendTheMusicCommands) {
    ASSERT_TRUE(start());
    take_commands();
    click_button(kStartButton);
    EXPECT_EQ(take_commands(), (std::vector<std::string>{"open \"sekuyado.mid\" alias bgm", "play bgm"}));
    EXPECT_TRUE(f().Timer2.enabled());
    // Timer2 asks the device for its mode every 100 ms. An answer of "stopped" makes it play the
    // piece from the start, which is how the music loops.
    tick(100);
    EXPECT_EQ(take_commands(), (std::vector<std::string>{"status bgm mode"}));
    device.mode = "stopped";
    tick(100);
    EXPECT_EQ(take_commands(), (std::vector<std::string>{"status bgm mode", "play bgm from 0"}));
    click_button(kRetryButton);
    EXPECT_EQ(take_commands(), (std::vector<std::string>{"stop bgm", "close bgm"}));
    EXPECT_FALSE(f().Timer2.enabled());
    // Ten polling periods without a command show that the retry really turned the polling off.
    tick(1000);
    EXPECT_TRUE(take_commands().empty());
}

}  // namespace
}  // namespace gametest
