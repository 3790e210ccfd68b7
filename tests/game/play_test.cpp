// Play on the board: picks, the three levels' checks, taking pairs, settling on screen, the
// right button, the beginner ends, and whole games played by clicks.
#include <random>

#include "game_fixture.h"
#include "pipe_in_place.h"

namespace gametest {
namespace {

using namespace window;

// Plays through clicks and reads the result from the board, the surfaces and the recorded sounds.
// Chosen deals come in through the saved-deal file rather than by writing to the form's board.
class PlayTest : public GameTest {
protected:
    // Starts a replay of `deal` at `lv`.
    void play_deal(const board::Board& deal, i16 lv) {
        ASSERT_TRUE(start());
        f().level = lv;
        // The first start makes a new deal and writes its own file, so the wanted deal has to
        // replace it afterwards. Retry leads to screen 2, from where the next start reads the file
        // instead of dealing.
        click_button(kStartButton);
        click_button(kRetryButton);
        ASSERT_FALSE(board::write_saved_deal(kDealFile, deal).has_value());
        click_button(kStartButton);
        ASSERT_EQ(f().screen, 1);
        ASSERT_EQ(f().board, deal);
        effects.played.clear();
    }

    // Every cell shows its kind's normal look on the window and its highlighted look in
    // Picture4 (the empty-cell image for anything outside 0..33).
    void expect_board_view(const std::string& when) {
        const toolkit::Image& w = f().window().image();
        const toolkit::Image& h = f().Picture4.image();
        for (int n = 0; n < 136; ++n) {
            const int k = f().board[n];
            const int m = k >= 0 && k <= 33 ? k : kEmptyImage;
            ASSERT_TRUE(cell_shows(w, cell_place(n), f().Picture1.image(), m)) << when << ": window cell " << n;
            ASSERT_TRUE(cell_shows(h, cell_place(n), f().Picture2.image(), m)) << when << ": Picture4 cell " << n;
        }
        // image() is what has been drawn and shown() what has reached the screen; they differ when
        // a draw was not followed by a refresh.
        ASSERT_EQ(f().window().shown(), f().window().image()) << when << ": the window was refreshed";
    }

    // A pair the current level accepts, if any.
    std::optional<std::pair<int, int>> find_pair() {
        const auto& b = f().board;
        for (int a = 0; a < 136; ++a) {
            if (b[a] == board::kEmpty) continue;
            for (int c = 0; c < 136; ++c) {
                if (c == a || b[c] != b[a]) continue;
                // The blocking checks can write to hold, so they get a throwaway one and the
                // form's own stays as the clicks left it.
                i16 hold = 0;
                const bool ok = f().level == kBeginner      ? board::beginner_check(b, b[a], a, c)
                                : f().level == kIntermediate ? board::blocking_check(b, board::kDragons, b[a], a, c, hold)
                                                             : board::blocking_check(b, board::kHonors, b[a], a, c, hold);
                if (ok) return std::make_pair(a, c);
            }
        }
        return std::nullopt;
    }

    // Plays pairs until none is left or the game leaves screen 1; checks the view after each.
    int play_out() {
        int pairs = 0;
        while (f().screen == 1) {
            const auto pair = find_pair();
            if (!pair) break;
            // Read before the clicks, since the second one takes the pair, settles the board and
            // may end the game.
            const i16 taken_before = f().taken;
            click_cell(pair->first);
            click_cell(pair->second);
            EXPECT_EQ(f().taken, taken_before + 2);
            ++pairs;
            expect_board_view("after pair " + std::to_string(pairs));
            // A failed ASSERT in the view check leaves just that helper, so the loop has to stop
            // itself.
            if (::testing::Test::HasFatalFailure()) break;
        }
        return pairs;
    }
};

// The filler is 3 + (column + 5 * row) % 24, which gives kinds 3 to 26 and leaves 0 to 2 and 27 to
// 33 free for placed tiles. A row takes 17 successive values modulo 24, and the rows of a column
// are offset by 0, 5, 10, 15, 20, 1, 6 and 11, so neither repeats a kind. Cell 20, in row 1 and
// column 3, gets 3 + 8 = 11.
board::Board full_board(const std::vector<std::pair<int, i16>>& cells = {}) {
    board::Board b;
    // A filler that never makes a pair in a row or column with the tiles placed by a test:
    // kinds 0..33 spread so that no two equal kinds share a row or a column.
    for (int n = 0; n < 136; ++n) b[n] = static_cast<i16>(3 + (n % 17 + 5 * (n / 17)) % 24);
    for (const auto& [cell, kind] : cells) b[cell] = kind;
    return b;
}

// A deal that a greedy player always clears: each column holds four vertical pairs.
board::Board clearable_deal() {
    // The 68 pairs use 4 * c + p from 0 to 67, taken modulo 34, so each kind appears in two pairs,
    // which is four tiles. Kind 2, for example, fills rows 4 and 5 of column 0 and, from 36 % 34,
    // rows 0 and 1 of column 9.
    board::Board b;
    for (int c = 0; c < 17; ++c)
        for (int p = 0; p < 4; ++p) b[(2 * p) * 17 + c] = b[(2 * p + 1) * 17 + c] = static_cast<i16>((4 * c + p) % 34);
    return b;
}

TEST_F(PlayTest, FirstPickHighlightsAndSavesItsLook) {
    play_deal(full_board(), kBeginner);
    const toolkit::Image before = f().window().image();
    click_cell(20);
    EXPECT_EQ(f().firstkind, f().board[20]);
    EXPECT_EQ(f().firstcell, 20);
    EXPECT_EQ(effects.played, (std::vector<std::string>{"ketei.wav"}));
    EXPECT_TRUE(cell_shows(f().window().image(), cell_place(20), f().Picture2.image(), f().board[20]));
    // Picture3 keeps the normal look of the picked cell, which the window no longer shows while
    // the pick is highlighted.
    EXPECT_TRUE(cell_shows(f().Picture3.image(), {0, 0}, f().Picture1.image(), f().board[20]));
    // Its own cell again, a tile of another kind, nothing: no change.
    for (int cell : {20, 21, 40}) click_cell(cell);
    move(700, 460);
    press(700, 460);
    EXPECT_EQ(effects.played.size(), 1u);
    EXPECT_EQ(f().firstcell, 20);
    // The right button puts the normal look back.
    click_cell(50, 2);
    EXPECT_EQ(f().firstkind, board::kNoPick);
    EXPECT_EQ(effects.played.back(), "can.wav");
    EXPECT_EQ(f().window().image(), before);
}

TEST_F(PlayTest, PressOnAnEmptyCellPicksNothing) {
    play_deal(full_board({{0, board::kEmpty}}), kBeginner);
    click_cell(0);
    EXPECT_EQ(f().firstkind, board::kNoPick);
    EXPECT_TRUE(effects.played.empty());
}

TEST_F(PlayTest, SecondPickByLevel) {
    // 一萬 at 17 and 21 with `between` at 19; another 一萬 at 34 below 17.
    struct Case {
        i16 level;
        i16 between;
        bool accepted;
        i16 hold_after;
    };
    // Kind 33 blocks at both upper levels, 27 at advanced alone, and at beginner neither matters.
    // A blocked attempt leaves hold at 1, an accepted one at 0.
    const std::vector<Case> cases = {
        {kIntermediate, 33, false, 1}, {kAdvanced, 33, false, 1}, {kAdvanced, 27, false, 1},
        {kIntermediate, 27, true, 0},  {kBeginner, 33, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.between));
        form.reset();
        play_deal(full_board({{17, 0}, {21, 0}, {19, c.between}, {34, 0}}), c.level);
        click_cell(17);
        click_cell(21);
        EXPECT_EQ(f().hold, c.hold_after);
        EXPECT_EQ(f().taken, c.accepted ? 2 : 0);
        if (c.accepted) {
            EXPECT_EQ(effects.played, (std::vector<std::string>{"ketei.wav", "kesi.wav"}));
            if (c.level == kIntermediate) {
                EXPECT_EQ(f().score, 3);
            }
            continue;
        }
        // Blocked: even the free neighbour below is refused until a right press.
        click_cell(34);
        EXPECT_EQ(f().taken, 0);
        EXPECT_EQ(f().firstcell, 17);
        EXPECT_EQ(effects.played, (std::vector<std::string>{"ketei.wav"}));
        click_cell(100, 2);
        EXPECT_EQ(f().hold, 0);
        EXPECT_EQ(f().firstkind, board::kNoPick);
        // The first pick and the neighbour refused a moment ago are now taken, so it was hold and
        // not the board that stood in the way.
        click_cell(17);
        click_cell(34);
        EXPECT_EQ(f().taken, 2);
    }
}

TEST_F(PlayTest, RightPressClearsHoldOnlyAboveBeginner) {
    for (const i16 lv : {kBeginner, kIntermediate, kAdvanced}) {
        form.reset();
        play_deal(full_board(), lv);
        // Set by hand, since a beginner pick is not blocked and would not raise it.
        f().hold = 1;
        effects.played.clear();
        click_cell(10, 2);
        EXPECT_EQ(f().hold, lv == kBeginner ? 1 : 0);
        EXPECT_TRUE(effects.played.empty()) << "nothing was picked, so nothing sounds";
    }
}

TEST_F(PlayTest, CounterShowsPointsOrTilesAfterEachPair) {
    play_deal(clearable_deal(), kIntermediate);
    click_cell(6 * 17);
    click_cell(7 * 17);
    EXPECT_EQ(f().score, 20);
    EXPECT_EQ(f().taken, 2);
}

TEST_F(PlayTest, PairInRowThreeSettlesOnScreen) {
    play_deal(full_board({{3 * 17 + 4, 0}, {3 * 17 + 9, 0}}), kBeginner);
    const board::Board before = f().board;
    click_cell(3 * 17 + 4);
    click_cell(3 * 17 + 9);
    ASSERT_EQ(f().taken, 2);
    // Row 0 lost two tiles and packed left; columns 4 and 9 fell a row above row 3.
    EXPECT_EQ(f().board[15], board::kEmpty);
    EXPECT_EQ(f().board[16], board::kEmpty);
    EXPECT_EQ(f().board[3 * 17 + 4], before[2 * 17 + 4]);
    expect_board_view("after the pair");
}

TEST_F(PlayTest, BeginnerNoPairLeftShowsTheMessageThenGameOver) {
    // Two 一萬 side by side; no other kind twice in a row or column.
    board::Board b;
    for (int n = 0; n < 136; ++n) b[n] = board::kEmpty;
    b[7 * 17 + 0] = 0;
    b[7 * 17 + 1] = 0;
    b[7 * 17 + 2] = 5;
    // Once the pair is gone, this 6 falls to the bottom of column 0 and the 5 slides from column 2
    // to column 1. Two different tiles are left, so the game ends with taken at 2, far from 136.
    b[6 * 17 + 0] = 6;
    play_deal(b, kBeginner);
    click_button(kStartButton);  // no effect during play
    tick(3000);
    // Starts as true so that the test also fails when the message never comes up.
    bool panel_up_during_message = true;
    // Runs while the message is open: the clock has already stopped, but the game-over panel must
    // wait until the message is answered.
    backend.on_message = [&](const toolkit::HeadlessBackend::Message&) {
        panel_up_during_message = panel_shown(f().Picture8);
        EXPECT_FALSE(f().Timer1.enabled());
    };
    take_commands();
    click_cell(7 * 17);
    click_cell(7 * 17 + 1);
    ASSERT_EQ(backend.messages.size(), 1u);
    EXPECT_EQ(backend.messages[0].text, "もう取れないよ！");
    EXPECT_EQ(backend.messages[0].caption, "Sekuyado");
    EXPECT_EQ(backend.messages[0].style, toolkit::MessageStyle::Ok);
    EXPECT_FALSE(panel_up_during_message);
    EXPECT_TRUE(panel_shown(f().Picture8));
    EXPECT_EQ(f().screen, 7);
    EXPECT_EQ(f().elapsed, 3);
    EXPECT_EQ(f().firstkind, board::kNoPick);
    const auto cmds = take_commands();
    EXPECT_NE(std::find(cmds.begin(), cmds.end(), "open \"unhappy.mid\" alias bgm"), cmds.end());
}

TEST_F(PlayTest, BeginnerGiveUpAsksWhileAPairRemains) {
    play_deal(full_board({{0, 0}, {5, 0}}), kBeginner);
    click_cell(40);
    tick(2000);
    // Answers are queued before the click, because the question is asked and answered inside it.
    backend.answers.push_back(toolkit::Answer::No);
    click_button(kGiveUpButton);
    ASSERT_EQ(backend.messages.size(), 1u);
    EXPECT_EQ(backend.messages[0].text, "まだ取れるけど降参する？");
    EXPECT_EQ(backend.messages[0].caption, "降参確認");
    EXPECT_EQ(backend.messages[0].style, toolkit::MessageStyle::YesNoQuestion);
    EXPECT_EQ(f().screen, 1);
    EXPECT_FALSE(panel_shown(f().Picture8));
    EXPECT_TRUE(f().Timer1.enabled());
    EXPECT_EQ(f().firstcell, 40);
    // Two seconds before the question and one after it make 3: a No lets the same clock run on.
    tick(1000);
    EXPECT_EQ(f().elapsed, 3);
    backend.answers.push_back(toolkit::Answer::Yes);
    click_button(kGiveUpButton);
    EXPECT_EQ(f().screen, 7);
    EXPECT_TRUE(panel_shown(f().Picture8));
    EXPECT_FALSE(f().Timer1.enabled());
}

TEST_F(PlayTest, BeginnerGiveUpWithoutAPairEndsAtOnce) {
    board::Board b;
    for (int n = 0; n < 136; ++n) b[n] = board::kEmpty;
    b[7 * 17] = 1;
    b[7 * 17 + 1] = 2;
    play_deal(b, kBeginner);
    click_button(kGiveUpButton);
    EXPECT_TRUE(backend.messages.empty());
    EXPECT_EQ(f().screen, 7);
}

TEST_F(PlayTest, ReplayKeepsOddValuesAsEmptyLookingCells) {
    // The 40 has to survive the way through the file into the board, even though it is drawn like
    // an empty cell.
    play_deal(full_board({{0, 40}, {1, board::kEmpty}}), kBeginner);
    EXPECT_EQ(f().board[0], 40);
    expect_board_view("at the start");
}

TEST_F(PlayTest, ClearedBoardRunsTheCongratulations) {
    for (const i16 lv : {kBeginner, kIntermediate, kAdvanced}) {
        SCOPED_TRACE(lv);
        form.reset();
        play_deal(clearable_deal(), lv);
        take_commands();
        const int pairs = play_out();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(pairs, 68);
        EXPECT_EQ(f().taken, 136);
        EXPECT_EQ(f().screen, 4);
        EXPECT_TRUE(panel_shown(f().Picture10));
        // A cleared board has no pair left either, so beginner must recognise the clear and not
        // show the message for a game without pairs.
        EXPECT_TRUE(backend.messages.empty());
        const auto cmds = take_commands();
        EXPECT_NE(std::find(cmds.begin(), cmds.end(), "open \"clear.mid\" alias bgm"), cmds.end());
    }
}

TEST_F(PlayTest, RandomGamesKeepTheViewInStepWithTheBoard) {
    for (const i16 lv : {kBeginner, kIntermediate, kAdvanced}) {
        for (int game = 0; game < 3; ++game) {
            SCOPED_TRACE(std::to_string(lv) + "/" + std::to_string(game));
            form.reset();
            clock = 5000.0 + 37 * game + lv;
            ASSERT_TRUE(start());
            f().level = lv;
            click_button(kStartButton);
            ASSERT_EQ(f().screen, 1);
            expect_board_view("after the deal");
            play_out();
            ASSERT_FALSE(HasFatalFailure());
            if (lv == kBeginner) {
                EXPECT_NE(f().screen, 1) << "a beginner game ends by itself";
            } else {
                // The upper levels do not end by themselves when no pair is left: the game stays
                // on screen 1 unless the board was cleared.
                EXPECT_TRUE(f().screen == 1 || f().screen == 4) << f().screen;
            }
        }
    }
}

TEST_F(PlayTest, NewDealWritesTheSavedDealAndRetryReplaysIt) {
    ASSERT_TRUE(start());
    click_button(kStartButton);
    const board::Board dealt = f().board;
    const std::string file = read_file(kDealFile);
    EXPECT_EQ(file, board::format_saved_deal(dealt));
    std::array<int, 34> count{};
    for (const i16 k : dealt) ++count[static_cast<std::size_t>(k)];
    for (const int c : count) EXPECT_EQ(c, 4);
    click_cell(0);
    click_button(kRetryButton);
    EXPECT_EQ(f().screen, 2);
    click_button(kStartButton);
    EXPECT_EQ(f().board, dealt);
    // The replay leaves the file's bytes as they were, so the same deal can be tried again.
    EXPECT_EQ(read_file(kDealFile), file);
}

TEST_F(PlayTest, BadSavedDealEndsWithAMessage) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::string message;
    };
    // Lives outside the cases because the lambda fills it by reference and the loop asks it
    // afterwards.
    std::unique_ptr<test_support::PipeInPlace> pipe;
    const Case cases[] = {
        {"short", [] { write_file(kDealFile, "1\r\n2\r\n"); }, "date/kari.jan: only 2 of 136 numbers"},
        {"missing", [] { fs::remove(kDealFile); }, "date/kari.jan: cannot be opened (No such file or directory)"},
        {"a pipe",
         [&] {
             fs::remove(kDealFile);
             pipe = std::make_unique<test_support::PipeInPlace>(kDealFile);
         },
         "date/kari.jan: is not a plain file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.messages.clear();
        ASSERT_TRUE(start());
        click_button(kStartButton);
        click_button(kRetryButton);
        // The spoiling has to fall between retry and the replay. The new deal above has just
        // written a good file, which also replaces what the previous case left behind.
        c.spoil();
        EXPECT_EQ(click_button(kStartButton), 1);
        ASSERT_EQ(backend.messages.size(), 1u);
        EXPECT_EQ(backend.messages[0].text, c.message);
        // pipe is null in the first two cases, which then pass this check at once.
        EXPECT_FALSE(pipe && pipe->had_to_unblock()) << "the replay waited on the pipe";
        pipe.reset();
    }
}

TEST_F(PlayTest, UnwritableSavedDealEndsWithAMessage) {
    ASSERT_TRUE(start());
    fs::create_directories(kDealFile);  // a folder where the file should be
    EXPECT_EQ(click_button(kStartButton), 1);
    ASSERT_EQ(backend.messages.size(), 1u);
    EXPECT_NE(backend.messages[0].text.find("kari.jan"), std::string::npos);
}

}  // namespace
}  // namespace gametest
