// The congratulations panel with the name entry, the insertion of a result, and the
// score-table panel's OK button.
#include "game_fixture.h"
#include "scores/high_score_file.h"

namespace gametest {
namespace {

using namespace window;

// Sets up a finished game by writing the form's fields directly instead of playing one, then reads
// the result back from the labels of the score table. The labels form one run of 15 rows, five per
// level, so a row's index is level * 5 plus its place counted from 0.
class ScoresTest : public GameTest {
protected:
    // Ends a game of `lv` with `result` as a cleared board does, and types `name`.
    void clear_with(i16 lv, int result, const std::string& name) {
        // The level must be in place before omedetou runs, and it also picks the field that
        // carries the result: elapsed for beginner, taken for advanced, score otherwise. The
        // result is narrowed to i16, so it has to fit one.
        f().level = lv;
        (lv == kBeginner ? f().elapsed : lv == kAdvanced ? f().taken : f().score) = static_cast<i16>(result);
        // The name goes in after the panel has opened, and goes in even when the name box is
        // hidden because the result earned no entry.
        guarded([&] { f().omedetou(); });
        f().Text1.set_text(name);
    }
    void ok_on_congratulations() { click_panel(f().Picture10, 300, 380); }
    // Gives the five rows of one level as "name=value", in the order shown.
    std::vector<std::string> names(int lv) {
        std::vector<std::string> out;
        for (int i = lv * 5; i < lv * 5 + 5; ++i) out.push_back(f().Label3[i].caption + "=" + f().Label4[i].caption);
        return out;
    }
    // True only when all three labels of the row are yellow.
    bool row_yellow(int i) {
        return f().Label2[i].color == toolkit::kYellow && f().Label3[i].color == toolkit::kYellow &&
               f().Label4[i].color == toolkit::kYellow;
    }
};

TEST_F(ScoresTest, InsertionByPlace) {
    struct Case {
        const char* what;
        i16 level;
        int result;
        // Row among all 15, so place 5 of intermediate is 2 * 5 + 4 = 14.
        int entry;  // -1: not inserted
        std::vector<std::string> after;
    };
    // A lower result is better for beginner, a higher one for the other two levels. A tie does not
    // beat the entry already there: 400 lands below the existing 400, and 700 against a fifth
    // entry of 700 is not inserted. An insertion pushes the last entry of that level out.
    const std::vector<Case> cases = {
        {"place 1", kBeginner, 250, 0, {"X=250", "a=300", "b=400", "c=500", "d=600"}},
        {"place 5", kBeginner, 699, 4, {"a=300", "b=400", "c=500", "d=600", "X=699"}},
        {"equal to place 2 goes below it", kBeginner, 400, 2, {"a=300", "b=400", "X=400", "c=500", "d=600"}},
        {"equal to the fifth", kBeginner, 700, -1, {"a=300", "b=400", "c=500", "d=600", "e=700"}},
        {"advanced place 1", kAdvanced, 136, 5, {"X=136", "f=100", "g=90", "h=80", "i=70"}},
        {"intermediate place 5", kIntermediate, 101, 14, {"k=500", "l=400", "m=300", "n=200", "X=101"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("date/high.jan", kDefaultScores);
        // The old form goes first, since the assignment in start() would otherwise build the new
        // one while the old one still exists. The scores are written before start() so that each
        // case begins from the default table.
        form.reset();
        ASSERT_TRUE(start());
        clear_with(c.level, c.result, "X");
        EXPECT_EQ(f().screen, 4);
        EXPECT_TRUE(panel_shown(f().Picture10));
        EXPECT_EQ(f().Text1.visible, c.entry >= 0);
        EXPECT_EQ(f().Label5.visible, c.entry >= 0);
        ok_on_congratulations();
        EXPECT_FALSE(panel_shown(f().Picture10));
        EXPECT_TRUE(panel_shown(f().Picture9));
        EXPECT_FALSE(f().Text1.visible);
        EXPECT_EQ(names(c.level), c.after);
        // The new entry is the one highlighted row; without an insertion no row is.
        for (int i = 0; i < 15; ++i) EXPECT_EQ(row_yellow(i), i == c.entry) << i;
        const std::string file = read_file("date/high.jan");
        if (c.entry < 0) {
            EXPECT_EQ(file, kDefaultScores) << "the file is left alone";
        } else {
            // Parsing the saved file and comparing all 15 rows shows that the screen and the file
            // agree, including the two levels the result did not touch.
            const auto table = scores::parse_table(file, "high.jan");
            ASSERT_TRUE(table.ok());
            for (int i = 0; i < 15; ++i) {
                EXPECT_EQ((*table.table)[i].name, f().Label3[i].caption);
                EXPECT_EQ(std::to_string((*table.table)[i].value), f().Label4[i].caption);
            }
        }
    }
}

TEST_F(ScoresTest, FileBytesAfterAnInsertion) {
    ASSERT_TRUE(start());
    clear_with(kIntermediate, 450, "");
    ok_on_congratulations();
    std::string expected = kDefaultScores;
    // 450 falls between 500 and 400, so the new line goes in front of "l", with an empty name kept
    // as a pair of quotes. The former fifth entry, "o", drops out, and all other bytes stay as
    // they were.
    expected.replace(expected.find("\"l\",400"), 0, "\"\",450\r\n");
    expected.erase(expected.find("\"o\",100\r\n"));
    EXPECT_EQ(read_file("date/high.jan"), expected);
}

TEST_F(ScoresTest, TheNameBoxKeepsTheLastNameForTheNextGame) {
    ASSERT_TRUE(start());
    clear_with(kBeginner, 100, "ゆき");
    ok_on_congratulations();
    click_panel(f().Picture9, 300, 400);
    // The fields are set here by hand because clear_with would type a name and hide whether the
    // box had kept the last one. 50 beats the 100 just stored, so both games end up in the top two
    // rows.
    f().level = kBeginner;
    f().elapsed = 50;
    guarded([&] { f().omedetou(); });
    EXPECT_EQ(f().Text1.text(), "ゆき");
    ok_on_congratulations();
    EXPECT_EQ(f().Label3[0].caption, "ゆき");
    EXPECT_EQ(f().Label3[1].caption, "ゆき");
}

// OK pressed while the input method still composes: the name is the one the box shows.
TEST_F(ScoresTest, OkWithACompositionPendingSavesTheNameAsShown) {
    struct Case {
        const char* committed;
        // Moves the caret in front of the committed text, so the composition is shown before it: 山
        // composed ahead of 田 gives 山田.
        bool caret_home;
        const char* composition;
        std::string shown;
        // The bytes expected in the file, whose encoding differs from that of the captions.
        std::string cp932;
    };
    const Case cases[] = {
        {"山田", false, "たろう", "山田たろう", "\x8e\x52\x93\x63\x82\xbd\x82\xeb\x82\xa4"},
        {"田", true, "山", "山田", "\x8e\x52\x93\x63"},
        {"", false, "やまだ", "やまだ", "\x82\xe2\x82\xdc\x82\xbe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        form.reset();
        write_file("date/high.jan", kDefaultScores);
        ASSERT_TRUE(start());
        clear_with(kBeginner, 100, c.committed);
        // The candidate list goes under the name box, where the shown panel has it.
        EXPECT_TRUE(backend.text_input_on);
        EXPECT_EQ(backend.text_input_place, (toolkit::Rect{16 + 1 + 328, 18 + 1 + 214, 209, 36}));
        if (c.caret_home) f().Text1.caret_home();
        guarded([&] { ui.text_editing(&f().window(), c.composition, 0, 1); });
        // Makes sure the composition is still pending when OK is pressed; otherwise the case would
        // only test committed text.
        ASSERT_EQ(f().Text1.preedit(), c.composition);
        ok_on_congratulations();
        EXPECT_EQ(f().Label3[0].caption, c.shown);
        // The search includes the opening quote and the value, so a name with extra text before or
        // after it does not match.
        EXPECT_NE(read_file("date/high.jan").find("\"" + c.cp932 + "\",100\r\n"), std::string::npos);
        // The box keeps the name shown, and the input method is told to drop its composition.
        EXPECT_EQ(f().Text1.text(), c.shown);
        EXPECT_EQ(f().Text1.preedit(), "");
        EXPECT_FALSE(backend.text_input_on);
        // The next qualifying game finds the same name in the box, once: the commit of the
        // composition that an input method held while text input was off, and sends when it
        // starts again, adds nothing.
        click_panel(f().Picture9, 300, 400);
        // The level is still beginner from clear_with, and 50 beats the 100 stored a moment ago,
        // so the name box opens again.
        f().elapsed = 50;
        guarded([&] { f().omedetou(); });
        EXPECT_TRUE(backend.text_input_on);
        guarded([&] {
            ui.text_editing(&f().window(), "");
            ui.text_typed(&f().window(), c.composition);
        });
        EXPECT_EQ(f().Text1.shown_text(), c.shown);
        ok_on_congratulations();
        EXPECT_EQ(f().Label3[0].caption, c.shown);
        EXPECT_EQ(f().Label3[1].caption, c.shown);
    }
}

TEST_F(ScoresTest, NamesTheFileCannotHoldAreStoredAsTheyReadBack) {
    ASSERT_TRUE(start());
    clear_with(kBeginner, 100, "a\"b,c");
    ok_on_congratulations();
    // The caption must already be the storable form, not the text as typed, so that the table on
    // screen matches what the next read of the file gives.
    EXPECT_EQ(f().Label3[0].caption, scores::storable_name("a\"b,c"));
    const auto table = scores::read_table("date/high.jan");
    ASSERT_TRUE(table.ok());
    EXPECT_EQ((*table.table)[0].name, f().Label3[0].caption);
}

TEST_F(ScoresTest, EntriesOutOfOrderInsertAtTheFirstBeaten) {
    // With 300, 900, 500, 600, 700 the two checks disagree. The name box depends on the fifth
    // entry, and 800 is worse than 700, so it stays hidden. The insertion looks for the first
    // entry beaten, which is 900, so 800 still takes place 2 and 700 drops out.
    std::string scores = kDefaultScores;
    scores.replace(scores.find("\"b\",400"), 7, "\"b\",900");  // 300, 900, 500, 600, 700
    write_file("date/high.jan", scores);
    ASSERT_TRUE(start());
    clear_with(kBeginner, 800, "X");
    EXPECT_FALSE(f().Text1.visible) << "800 does not beat the fifth entry";
    ok_on_congratulations();
    EXPECT_EQ(names(kBeginner), (std::vector<std::string>{"a=300", "X=800", "b=900", "c=500", "d=600"}));
}

TEST_F(ScoresTest, CongratulationsOkBoundsAndAnyButton) {
    ASSERT_TRUE(start());
    clear_with(kBeginner, 100, "X");
    // Points just outside each edge, and one far from the button. A miss leaves the panel open, so
    // the loop need not open it again.
    for (const auto& [x, y] : {std::pair{297, 380}, {396, 380}, {300, 371}, {300, 405}, {400, 230}}) {
        click_panel(f().Picture10, x, y);
        EXPECT_TRUE(panel_shown(f().Picture10)) << x << "," << y;
    }
    click_panel(f().Picture10, 395, 404, 2);
    EXPECT_FALSE(panel_shown(f().Picture10));
}

TEST_F(ScoresTest, ScoreTableOkBounds) {
    ASSERT_TRUE(start());
    // Inside runs from 297 to 395 across and from 391 to 425 down, both ends included; each of
    // these points misses by one pixel on one side.
    for (const auto& [x, y] : {std::pair{296, 391}, {396, 400}, {300, 390}, {300, 426}}) {
        click_button(kScoreButton);
        click_panel(f().Picture9, x, y);
        EXPECT_EQ(f().screen, 5) << x << "," << y;
        // The hit on the top left corner closes the table, which is why every round starts by
        // pressing the score button again.
        click_panel(f().Picture9, 297, 391, 2);
        EXPECT_EQ(f().screen, 0);
    }
    click_button(kScoreButton);
    click_panel(f().Picture9, 395, 425);
    EXPECT_EQ(f().screen, 0);
}

TEST_F(ScoresTest, ScoreTableOkByScreen) {
    struct Case {
        const char* what;
        int from;  // screen in which the score button is pressed, or 4 for a cleared board
        i16 level;
        int screen_after;
        bool music_stopped;
    };
    const std::vector<Case> cases = {
        {"idle", 0, kBeginner, 0, false},
        {"replay ready", 2, kBeginner, 2, false},
        {"beginner play", 1, kBeginner, 1, false},
        {"advanced play", 1, kAdvanced, 1, false},
        {"cleared board", 4, kBeginner, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.reset();
        ASSERT_TRUE(start());
        f().level = c.level;
        // The level is set before the start button is pressed. Screen 2 is reached by starting a
        // game and then pressing retry, so both presses run for that case.
        if (c.from >= 1) click_button(kStartButton);
        if (c.from == 2) click_button(kRetryButton);
        if (c.from == 4) {
            clear_with(c.level, 100, "X");
            ok_on_congratulations();
        } else {
            if (c.from == 1) tick(2000);
            click_button(kScoreButton);
            EXPECT_EQ(f().screen, 5);
            // hold remembers the screen the table was opened from, and OK returns there and sets
            // hold back to 0.
            EXPECT_EQ(f().hold, c.from);
            EXPECT_FALSE(f().Timer1.enabled());
        }
        // Empties the record so that the commands read after the click are those of closing the
        // table alone.
        take_commands();
        click_panel(f().Picture9, 300, 400);
        EXPECT_EQ(f().screen, c.screen_after);
        EXPECT_EQ(f().hold, 0);
        EXPECT_FALSE(panel_shown(f().Picture9));
        // Of these cases only beginner play has a running timer to resume.
        EXPECT_EQ(f().Timer1.enabled(), c.from == 1 && c.level == kBeginner);
        const auto cmds = take_commands();
        EXPECT_EQ(!cmds.empty(), c.music_stopped);
        // Closing the table also clears the highlight that the cleared board's new entry had.
        for (int i = 0; i < 15; ++i) EXPECT_FALSE(row_yellow(i));
        if (c.from == 1 && c.level == kBeginner) {
            // 2000 ms before the table opened and 1000 ms after it closed make 3.
            tick(1000);
            EXPECT_EQ(f().elapsed, 3) << "the clock resumes from where it stopped";
        }
    }
}

TEST_F(ScoresTest, AHugeNameShowsWhatFitsAndIsKeptWhole) {
    const std::string huge(4'000'000, 'N');
    // The table opened and shown; returns the glyph lookups of showing it.
    const auto open_table_with = [&](const std::string& name) {
        std::string scores = kDefaultScores;
        scores.replace(scores.find("\"a\""), 3, "\"" + name + "\"");
        write_file("date/high.jan", scores);
        form.reset();
        EXPECT_TRUE(start());
        click_button(kScoreButton);
        EXPECT_TRUE(panel_shown(f().Picture9));
        toolkit::TextRenderer& text = toolkit::TextRenderer::instance();
        // The count is a running total, so the difference around compose() is the cost of drawing
        // this window alone.
        const auto before = text.glyph_lookups();
        f().window().compose();
        return text.glyph_lookups() - before;
    };
    // A name far wider than its label costs what shows, whatever its length.
    EXPECT_EQ(open_table_with(huge), open_table_with(huge.substr(0, 200)));

    // Opened once more because the two calls in the comparison above may run in either order,
    // which leaves open which name the form holds.
    open_table_with(huge);
    EXPECT_EQ(f().Label3[0].caption, huge);
    EXPECT_EQ(f().hinames[0], huge);
    click_panel(f().Picture9, 300, 400);
    // An insertion at another level rewrites the file, so the huge name has to survive a full read
    // and write. 450 takes place 2 of intermediate, row 2 * 5 + 1 = 11.
    clear_with(kIntermediate, 450, "X");
    ok_on_congratulations();
    const auto table = scores::parse_table(read_file("date/high.jan"), "high.jan");
    ASSERT_TRUE(table.ok());
    EXPECT_EQ((*table.table)[0].name, huge) << "written back whole";
    EXPECT_EQ((*table.table)[11].name, "X");
}

}  // namespace
}  // namespace gametest
