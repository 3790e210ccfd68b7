// The help menu, its hover highlight, the five pages, and the way back.
#include "game_fixture.h"

namespace gametest {
namespace {

using namespace window;

class HelpTest : public GameTest {
protected:
    // Reads what is on the screen, not the image being drawn into, so a missing refresh fails the
    // checks.
    const toolkit::Image& panel() { return f().Picture11.shown(); }
    void hover(int x, int y) {
        const auto r = f().Picture11.client_rect();
        // Adds the panel's place in the window, because the backend takes pointer positions in
        // window pixels.
        move(r.x + x, r.y + y);
    }
    // Whether any pixel of the colour lies in the band of panel rows y..y+h.
    bool band_has(int y, int h, toolkit::Color c, int x0 = 0, int x1 = 689) {
        for (int yy = y; yy < y + h && yy < panel().height(); ++yy)
            for (int x = x0; x < x1; ++x)
                if (panel().at(x, yy) == c) return true;
        return false;
    }
    // The menu item drawn in yellow, or -1.
    int yellow_item() {
        // The items start 70 rows apart, and the search keeps to columns 226 to 465, where their
        // text stands.
        const int ys[5] = {30, 100, 170, 240, 310};
        int found = -1;
        for (int i = 0; i < 5; ++i)
            if (band_has(ys[i], 32, toolkit::kYellow, 226, 466)) found = i;
        return found;
    }
};

TEST_F(HelpTest, OpeningFromEachScreenSendsItsCommandsInOrder) {
    struct Case {
        int from;
        std::vector<std::string> commands;
    };
    // Screen 1 is the one with music playing, so its tune is stopped and closed before help.mid is
    // opened under the same alias bgm. Screens 0 and 2 are silent and go straight to open.
    const std::vector<Case> cases = {
        {0, {"open \"help.mid\" alias bgm", "play bgm"}},
        {1, {"stop bgm", "close bgm", "open \"help.mid\" alias bgm", "play bgm"}},
        {2, {"open \"help.mid\" alias bgm", "play bgm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        form.reset();
        ASSERT_TRUE(start());
        if (c.from >= 1) click_button(kStartButton);
        // Screen 2 is reached through play: start, then retry.
        if (c.from == 2) click_button(kRetryButton);
        take_commands();
        click_button(kHelpButton);
        EXPECT_EQ(take_commands(), c.commands);
        EXPECT_EQ(f().screen, 6);
        // hold remembers the screen to go back to for as long as the help is open.
        EXPECT_EQ(f().hold, c.from);
        EXPECT_TRUE(f().Timer2.enabled());
        EXPECT_FALSE(f().Timer1.enabled());
        EXPECT_EQ(f().Picture11.left(), kPanelX);
        EXPECT_EQ(yellow_item(), -1);
        for (int y : {30, 100, 170, 240, 310}) EXPECT_TRUE(band_has(y, 32, toolkit::kWhite, 226, 466)) << y;
    }
}

TEST_F(HelpTest, HoverBands) {
    ASSERT_TRUE(start());
    click_button(kHelpButton);
    struct Case {
        int x, y, item;
    };
    // The bands include both ends: 226 to 466 across, and 30 to 60 down for item 0. Item 2 is lit
    // down to row 210, ten rows further than a click opens it.
    const std::vector<Case> cases = {
        {466, 60, 0}, {467, 60, -1}, {466, 61, -1}, {226, 30, 0}, {225, 45, -1}, {300, 205, 2},
        {300, 210, 2}, {300, 211, -1}, {300, 99, -1}, {300, 100, 1}, {300, 270, 3}, {300, 340, 4}, {300, 341, -1},
    };
    for (const Case& c : cases) {
        hover(c.x, c.y);
        EXPECT_EQ(yellow_item(), c.item) << c.x << "," << c.y;
    }
}

TEST_F(HelpTest, ClickBandsOpenPages) {
    struct Case {
        int x, y, button;
        int screen;  // 6: nothing opens
    };
    // Items 1 and 2 both lead to screen 9, as rows 115 and 200 show, so the screen number alone
    // does not tell these pages apart. Buttons 1, 2 and 4 all open a page.
    const std::vector<Case> cases = {
        {226, 30, 1, 8}, {466, 60, 2, 8}, {225, 45, 1, 6}, {467, 45, 1, 6}, {300, 80, 1, 6},
        {300, 115, 4, 9}, {300, 200, 1, 9}, {300, 201, 1, 6}, {300, 210, 1, 6}, {300, 255, 1, 10}, {300, 325, 1, 11},
    };
    for (const Case& c : cases) {
        form.reset();
        ASSERT_TRUE(start());
        click_button(kHelpButton);
        click_panel(f().Picture11, c.x, c.y, c.button);
        EXPECT_EQ(f().screen, c.screen) << c.x << "," << c.y;
    }
}

TEST_F(HelpTest, PagesShowTheirTilesAndTextLines) {
    struct TileAt {
        int x, y;
        bool highlighted;
        int kind;
    };
    struct Page {
        int item;
        std::vector<int> line_ys;
        std::vector<TileAt> tiles;
    };
    // Tiles on a page stand 39 apart across and 51 down, as on the board: item 0 has a row from 50
    // to 206 with three tiles between the highlighted ends, and a column from 108 to 210 with one
    // tile between them.
    const std::vector<Page> pages = {
        {0, {8, 38, 68, 281, 311, 341},
         {{50, 108, true, 0}, {89, 108, false, 5}, {128, 108, false, 10}, {167, 108, false, 13}, {206, 108, true, 0},
          {401, 108, true, 0}, {401, 159, false, 27}, {401, 210, true, 0}}},
        {1, {8, 38, 68, 98, 128},
         {{50, 178, false, 0}, {89, 178, true, 32}, {206, 178, false, 0}, {401, 229, true, 33}, {401, 280, false, 0}}},
        {2, {8, 38, 68, 98, 128}, {{89, 178, true, 32}, {401, 178, false, 0}, {401, 229, true, 27}}},
        {3, {8, 58, 88, 118, 148, 178, 208, 238, 268}, {}},
        {4, {8, 128, 188, 228, 288, 328}, {}},
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(p.item);
        form.reset();
        ASSERT_TRUE(start());
        click_button(kHelpButton);
        const int ys[5] = {30, 100, 170, 240, 310};
        click_panel(f().Picture11, 300, ys[p.item] + 10);
        for (const TileAt& t : p.tiles)
            EXPECT_TRUE(cell_shows(panel(), {t.x, t.y}, t.highlighted ? f().Picture2.image() : f().Picture1.image(), t.kind))
                << t.x << "," << t.y;
        // Looks for some white in the 16 rows of the line; the wording itself is not compared.
        for (int y : p.line_ys) EXPECT_TRUE(band_has(y, 16, toolkit::kWhite, 0, 689)) << "line at " << y;
        // The OK button borrowed from the congratulations panel.
        EXPECT_EQ(toolkit::crop(panel(), 295, 369, 99, 35), toolkit::crop(f().Picture10.image(), 295, 369, 99, 35));
        // Nothing of the menu is left.
        EXPECT_FALSE(band_has(30, 32, toolkit::kYellow));
    }
}

TEST_F(HelpTest, ScoreConditionsPageKeepsTheGiveUpButtonWhole) {
    ASSERT_TRUE(start());
    click_button(kHelpButton);
    click_panel(f().Picture11, 300, 250);
    EXPECT_EQ(f().screen, 10);
    // The last text line of this page also starts at row 268, so text that ran over the button's
    // columns 20 to 98 would show up here.
    EXPECT_EQ(toolkit::crop(panel(), 20, 268, 79, 40), toolkit::crop(f().Picture6.image(), 710, 72, 79, 40));
}

TEST_F(HelpTest, PageOkReturnsToAWhiteMenuWithTheMusicPlayingOn) {
    ASSERT_TRUE(start());
    click_button(kHelpButton);
    hover(300, 40);
    click_panel(f().Picture11, 300, 40);
    EXPECT_EQ(f().screen, 8);
    hover(300, 110);  // moves on a page change nothing
    take_commands();
    click_panel(f().Picture11, 298, 372, 2);
    EXPECT_EQ(f().screen, 6);
    EXPECT_EQ(yellow_item(), -1);
    EXPECT_TRUE(take_commands().empty());
    EXPECT_EQ(f().hold, 0);
}

TEST_F(HelpTest, MenuOkReturnsToTheScreenItCameFrom) {
    struct Case {
        int from;
        i16 level;
        bool clock;
        std::vector<std::string> commands;
    };
    const std::vector<Case> cases = {
        {0, kBeginner, false, {"stop bgm", "close bgm"}},
        {2, kBeginner, false, {"stop bgm", "close bgm"}},
        {1, kBeginner, true, {"stop bgm", "close bgm", "open \"sekuyado.mid\" alias bgm", "play bgm"}},
        {1, kIntermediate, false, {"stop bgm", "close bgm", "open \"sekuyado.mid\" alias bgm", "play bgm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "/" + std::to_string(c.level));
        form.reset();
        ASSERT_TRUE(start());
        f().level = c.level;
        if (c.from >= 1) click_button(kStartButton);
        if (c.from == 2) click_button(kRetryButton);
        if (c.from == 1) {
            click_cell(0);
            tick(2000);
        }
        click_button(kHelpButton);
        // The play clock stands still here: two seconds before the help and one after it give
        // elapsed 3, not 8.
        tick(5000);
        take_commands();
        // The button's picture covers 295 to 393 and 369 to 403, so this press lands just outside
        // it and still counts.
        click_panel(f().Picture11, 395, 404);
        EXPECT_EQ(f().screen, c.from);
        // Play uses hold as well, as the mark of a blocked pick, so the 1 stored for screen 1 has
        // to be cleared on the way back.
        EXPECT_EQ(f().hold, 0);
        EXPECT_EQ(take_commands(), c.commands);
        EXPECT_EQ(f().Timer1.enabled(), c.clock);
        // Timer2 goes with the music: on in play and in the help, off on the silent screens.
        EXPECT_EQ(f().Timer2.enabled(), c.from == 1);
        EXPECT_FALSE(panel_shown(f().Picture11));
        EXPECT_EQ(f().Picture11.image(), toolkit::Image(689, 430)) << "left black for the next time";
        if (c.from == 1) {
            EXPECT_EQ(f().firstcell, 0) << "the first pick survives the help";
            if (c.clock) {
                tick(1000);
                EXPECT_EQ(f().elapsed, 3);
            }
        }
    }
}

}  // namespace
}  // namespace gametest
