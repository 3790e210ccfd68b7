// Start-up, the reset and shutdown.
#include "game_fixture.h"

namespace gametest {
namespace {

using pictures::Picture;

// Drives the game form from start() through button clicks to a close request, and checks its
// captions, position, recorded messages and commands. blank_board_look() builds the expected
// picture apart from the form: the background cropped to the client area, with the 39 x 51 blank
// tile copied onto 136 cells. The start-up and reset tests compare compose() with it. Score files
// under date/ must be in place before start() or the reset that reads them.
toolkit::Image blank_board_look() {
    const toolkit::Image background = pictures::load(Picture::Background);
    const toolkit::Image tiles = pictures::load(Picture::TilesNormal);
    toolkit::Image expected = toolkit::crop(background, 0, 0, window::kClientWidth, window::kClientHeight);
    const auto blank = window::sheet_place(window::kBlankTile);
    for (int n = 0; n < 136; ++n) {
        const auto at = window::cell_place(n);
        toolkit::blit(expected, at.x, at.y, tiles, blank.x, blank.y, 39, 51);
    }
    return expected;
}

TEST_F(GameTest, StartUpShowsTheBlankBoardCentredInScreenZero) {
    ASSERT_TRUE(start());
    EXPECT_TRUE(f().window().shown_on_screen);
    EXPECT_EQ(f().screen, 0);
    EXPECT_EQ(f().level, window::kBeginner);
    EXPECT_EQ(f().window().compose(), blank_board_look());
    EXPECT_EQ(f().window().screen_x, (backend.screen_width - window::kClientWidth) / 2);
    EXPECT_EQ(f().window().screen_y, (backend.screen_height - window::kClientHeight) / 2);
    EXPECT_EQ(f().Label3[0].caption, "a");
    EXPECT_EQ(f().Label4[14].caption, "100");
    EXPECT_TRUE(backend.messages.empty());
}

struct BadScoreFile {
    const char* name;
    // Runs after a good file has been written, so each case breaks just one thing.
    std::function<void()> spoil;
    const char* expected_in_message;
};

TEST_F(GameTest, BadScoreFileAtStartEndsWithAMessageNamingIt) {
    const std::vector<BadScoreFile> cases = {
        {"missing file", [] { fs::remove("date/high.jan"); }, "high.jan"},
        {"missing folder", [] { fs::remove_all("date"); }, "high.jan"},
        {"short file", [] { write_file("date/high.jan", "\"a\",1\r\n\"b\",2\r\n"); }, "high.jan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have deleted the file or the whole folder, so both are put back
        // first.
        fs::create_directories("date");
        write_file("date/high.jan", kDefaultScores);
        c.spoil();
        backend.messages.clear();
        // Cleared so that the 1 expected below can only come from this case's start().
        ended.reset();
        EXPECT_FALSE(start());
        EXPECT_EQ(ended, 1);
        ASSERT_EQ(backend.messages.size(), 1u);
        EXPECT_NE(backend.messages[0].text.find(c.expected_in_message), std::string::npos) << backend.messages[0].text;
        EXPECT_EQ(backend.messages[0].caption, "Sekuyado");
    }
}

TEST_F(GameTest, StartRemovesTheTemporaryFilesOfKilledWrites) {
    const std::string own = std::to_string(::getpid());
    const std::vector<std::string> stale = {".high.jan." + own + ".0.tmp", ".kari.jan." + own + ".3.tmp",
                                            "kari.jan.tmp"};
    // Near misses: one continues past .tmp and the other has no number between process id and
    // suffix, so a loose prefix or suffix match would delete them.
    const std::vector<std::string> kept = {"kari.jan.tmp.keep", ".high.jan." + own + ".tmp"};
    for (const auto& name : stale) write_file("date/" + name, "left");
    for (const auto& name : kept) write_file("date/" + name, "keep");
    ASSERT_TRUE(start());
    for (const auto& name : stale) EXPECT_FALSE(fs::exists("date/" + name)) << name;
    for (const auto& name : kept) EXPECT_EQ(read_file("date/" + name), "keep") << name;
}

TEST_F(GameTest, ResetCentresAgainRereadsScoresAndKeepsTheLevel) {
    ASSERT_TRUE(start());
    f().level = window::kAdvanced;
    click_button(window::kStartButton);
    ASSERT_EQ(f().screen, 1);
    f().window().screen_x = 5;  // the player moved the window
    // Swaps only the first record: find gives the end of line one, and + 1 skips to the second
    // record, so the file keeps its number of lines.
    write_file("date/high.jan", std::string("\"zz\",250\r\n") + (kDefaultScores + std::string(kDefaultScores).find('\n') + 1));
    click_button(window::kNewButton);
    EXPECT_EQ(f().screen, 0);
    EXPECT_EQ(f().level, window::kAdvanced);
    EXPECT_EQ(f().window().screen_x, (backend.screen_width - window::kClientWidth) / 2);
    EXPECT_EQ(f().Label3[0].caption, "zz");
    EXPECT_EQ(f().window().compose(), blank_board_look());
}

TEST_F(GameTest, ResetWithAMissingScoreFileEndsWithAMessage) {
    ASSERT_TRUE(start());
    click_button(window::kStartButton);
    fs::remove("date/high.jan");
    EXPECT_EQ(click_button(window::kRetryButton), 1);
    ASSERT_EQ(backend.messages.size(), 1u);
    EXPECT_NE(backend.messages[0].text.find("high.jan"), std::string::npos);
}

TEST_F(GameTest, CloseRequestStopsTheMusicTwiceAndEnds) {
    ASSERT_TRUE(start());
    click_button(window::kStartButton);
    // Drops the commands issued so far, because the comparison below is exact and covers only the
    // close request.
    take_commands();
    EXPECT_EQ(guarded([&] { ui.close_requested(f().window()); }), 0);
    EXPECT_EQ(take_commands(), (std::vector<std::string>{"stop bgm", "close bgm", "stop bgm", "close bgm"}));
}

}  // namespace
}  // namespace gametest
