// Whole games in the real executable: a player's clicks and keys through xdotool, the window
// read back by screenshot and compared with the same game played on the headless backend.
// GoogleTest goes before Xlib, whose macros clash with its names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "game_folder.h"
#include "input_method.h"
#include "scores/high_score_file.h"
#include "toolkit/headless/headless_backend.h"
#include "window/form1.h"
#include "x11_harness.h"

namespace {

using namespace xharness;
using namespace window;
namespace fs = std::filesystem;

class Quiet : public sound::CommandDevice, public sound::EffectPlayer {
public:
    bool send(std::string_view, char*, std::size_t) override { return true; }
    void playwave(std::string_view) override {}
};

// The same game on the headless backend, in its own working folder, fed the same input.
class Mirror {
public:
    explicit Mirror(const fs::path& folder) : dir_(folder) {
        const fs::path old = fs::current_path();
        fs::current_path(dir_);
        form = start_up({ui, music, quiet, [] { return 0.0; }});
        fs::current_path(old);
    }
    void move(int x, int y, int buttons = 0) {
        in_dir([&] { ui.pointer_move(form->window(), buttons, x, y); });
    }
    void down(int x, int y) {
        in_dir([&] { ui.pointer_down(form->window(), 1, x, y); });
    }
    void up(int x, int y) {
        in_dir([&] { ui.pointer_up(form->window(), 1, x, y); });
    }
    // A press and release where the pointer already is.
    void click_here(int x, int y) {
        in_dir([&] {
            ui.pointer_down(form->window(), 1, x, y);
            ui.pointer_up(form->window(), 1, x, y);
        });
    }
    // `button` is the toolkit's: 1 left, 2 right.
    void click(int x, int y, int button = 1) {
        in_dir([&] {
            ui.pointer_move(form->window(), 0, x, y);
            ui.pointer_down(form->window(), button, x, y);
            ui.pointer_up(form->window(), button, x, y);
        });
    }
    void in_dir(const std::function<void()>& f) {
        const fs::path old = fs::current_path();
        fs::current_path(dir_);
        try {
            f();
            ui.event_done();
        } catch (const toolkit::ProgramEnd&) {
            ended = true;
        }
        fs::current_path(old);
    }
    bool ended = false;
    toolkit::Image look() const { return form->window().compose(); }

    toolkit::HeadlessBackend backend;
    toolkit::Ui ui{backend};
    Quiet quiet;
    sound::MusicChannel music{quiet};
    std::unique_ptr<Form1> form;

private:
    fs::path dir_;
};

// Pixels of `got` and `want` that differ inside `area`, described for a failure message.
std::string difference(const toolkit::Image& got, const toolkit::Image& want, toolkit::Rect area) {
    if (got.width() < area.x + area.w || got.height() < area.y + area.h) return "screenshot too small";
    int count = 0;
    std::string first;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x)
            if (got.at(x, y) != want.at(x, y) && count++ == 0) first = " first at " + std::to_string(x) + "," + std::to_string(y);
    return count ? std::to_string(count) + " pixels differ" + first : "";
}

constexpr toolkit::Rect kWholeWindow{0, 0, kClientWidth, kClientHeight};
constexpr toolkit::Rect kCounterBox{74, 479, 96, 37};

class GameFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::copy_game_folder(GAME_DIR, game_dir);
        fs::copy(game_dir / "date", mirror_dir / "date", fs::copy_options::recursive);
    }
    void TearDown() override {
        if (HasFailure()) {
            for (const auto& l : read_lines(tmp.path() / "err.txt")) std::printf("game stderr: %s\n", l.c_str());
        }
    }
    // `env` is added to the game's environment; with `account`, the game runs in it.
    void launch(const std::map<std::string, std::string>& env = {}, const PrivateAccount* account = nullptr) {
        std::map<std::string, std::string> all{{"DISPLAY", x.display_name()}, {"SDL_AUDIODRIVER", "dummy"}};
        all.insert(env.begin(), env.end());
        program = std::make_unique<Process>(std::vector<std::string>{SEKUYADO_EXE}, all, game_dir,
                                            tmp.path() / "out.txt", tmp.path() / "err.txt", account);
        const auto w = wait_for_window(x.display(), kTitle, 30s,
                                       [&](::Window c) { return geometry(x.display(), c).width == kClientWidth; });
        ASSERT_TRUE(w) << "no main window";
        win = *w;
        mirror = std::make_unique<Mirror>(mirror_dir);
    }
    // A click on the real window and on the mirror; `xbutton` is X's: 1 left, 3 right.
    void click(int cx, int cy, int xbutton = 1) {
        ASSERT_TRUE(xdotool(x.display_name(), {"mousemove", "--window", std::to_string(win), std::to_string(cx),
                                               std::to_string(cy), "click", std::to_string(xbutton)}));
        mirror->click(cx, cy, xbutton == 3 ? 2 : xbutton == 2 ? 4 : 1);
    }
    void move(int cx, int cy) {
        ASSERT_TRUE(xdotool(x.display_name(), {"mousemove", "--window", std::to_string(win), std::to_string(cx),
                                               std::to_string(cy)}));
        mirror->move(cx, cy);
    }
    // The left button pressed where the pointer rests at (from_x,from_y), dragged through
    // the middle to (to_x,to_y) and let go there.
    void drag(int from_x, int from_y, int to_x, int to_y) {
        ASSERT_TRUE(xdotool(x.display_name(), {"mousedown", "1"}));
        mirror->down(from_x, from_y);
        for (const auto& [px, py] : {std::pair{(from_x + to_x) / 2, (from_y + to_y) / 2}, std::pair{to_x, to_y}}) {
            ASSERT_TRUE(xdotool(x.display_name(), {"mousemove", "--window", std::to_string(win), std::to_string(px),
                                                   std::to_string(py)}));
            mirror->move(px, py, 1);
        }
        ASSERT_TRUE(xdotool(x.display_name(), {"mouseup", "1"}));
        mirror->up(to_x, to_y);
    }
    // A left click that does not move the pointer from (cx,cy), where it rests.
    void click_here(int cx, int cy) {
        ASSERT_TRUE(xdotool(x.display_name(), {"click", "1"}));
        mirror->click_here(cx, cy);
    }
    void click_button(i16 id) {
        for (const Button& b : kButtons)
            if (b.id == id) click(749, b.top + 10);
    }
    void click_cell(int cell, int xbutton = 1) {
        const Point p = cell_place(cell);
        click(p.x + 19, p.y + 25, xbutton);
    }
    // Waits until the real window shows what the mirror shows in `area`.
    void expect_same(const std::string& when, toolkit::Rect area = kWholeWindow) {
        const toolkit::Image want = mirror->look();
        std::string diff;
        const auto deadline = Clock::now() + 10s;
        do {
            diff = difference(screenshot(x.display(), win), want, area);
            if (diff.empty()) return;
            std::this_thread::sleep_for(50ms);
        } while (Clock::now() < deadline);
        ADD_FAILURE() << when << ": " << diff;
    }
    // The deal the real game just wrote, replayed in the mirror.
    void mirror_the_deal() {
        // The game writes it once the dealt board is on the window: wait for it, and after
        // an earlier deal for one that is not that one.
        const auto fresh = [&](const board::SavedDeal& d) { return d.board && d.board != last_deal; };
        board::SavedDeal saved = board::read_saved_deal(game_dir / kDealFile);
        for (const auto deadline = Clock::now() + 10s; !fresh(saved) && Clock::now() < deadline;) {
            std::this_thread::sleep_for(50ms);
            saved = board::read_saved_deal(game_dir / kDealFile);
        }
        ASSERT_TRUE(fresh(saved)) << (saved.board ? "the game wrote no new deal" : saved.error);
        last_deal = saved.board;
        // The mirror's own start wrote a deal of its own: replace it and replay.
        mirror->click(749, 140);  // retry
        ASSERT_FALSE(board::write_saved_deal(mirror_dir / kDealFile, *saved.board).has_value());
        mirror->click(749, 40);  // start: the replay
        ASSERT_EQ(mirror->form->board, *saved.board);
    }
    std::optional<std::pair<int, int>> find_pair() {
        const auto& b = mirror->form->board;
        for (int a = 0; a < 136; ++a)
            for (int c = 0; c < 136; ++c) {
                if (a == c || b[a] == board::kEmpty || b[c] != b[a]) continue;
                i16 hold = 0;
                const i16 lv = mirror->form->level;
                const bool ok = lv == kBeginner ? board::beginner_check(b, b[a], a, c)
                                                : board::blocking_check(b, lv == kIntermediate ? board::kDragons : board::kHonors,
                                                                        b[a], a, c, hold);
                if (ok) return std::make_pair(a, c);
            }
        return std::nullopt;
    }
    void take_pairs(int n) {
        for (int i = 0; i < n; ++i) {
            const auto pair = find_pair();
            ASSERT_TRUE(pair);
            click_cell(pair->first);
            click_cell(pair->second);
            expect_same("after pair " + std::to_string(i + 1));
        }
    }
    // An advanced table whose fifth entry any pair beats; one pair taken and the give-up
    // button bring up the name box. Gives the table as it was before.
    scores::Table reach_the_name_box(const std::map<std::string, std::string>& env = {},
                                     const PrivateAccount* account = nullptr) {
        scores::Table table = *scores::read_table(game_dir / kScoreFile).table;
        table[9] = {"z", 0};
        EXPECT_FALSE(scores::write_table(game_dir / kScoreFile, table).has_value());
        EXPECT_FALSE(scores::write_table(mirror_dir / kScoreFile, table).has_value());
        launch(env, account);
        if (win == 0) return table;
        click_button(kLevelButton);
        click(kLevelPanelX + 1 + 90, kLevelPanelY + 1 + 190);  // 上級モード
        click(kLevelPanelX + 1 + 90, kLevelPanelY + 1 + 260);
        give_up_after(1);
        return table;
    }
    // A new advanced game with `pairs` pairs taken, then given up.
    void give_up_after(int pairs) {
        click_button(kStartButton);
        mirror_the_deal();
        if (HasFatalFailure()) return;
        take_pairs(pairs);
        if (HasFatalFailure()) return;
        click_button(kGiveUpButton);
        expect_same("the congratulations panel", {kPanelX, kPanelY, 300, 200});
    }
    // Waits for the score file to hold `want`, and gives what it holds.
    std::string score_file_once_it_holds(const std::string& want) {
        std::string got;
        const auto deadline = Clock::now() + 10s;
        do {
            std::ifstream in(game_dir / kScoreFile, std::ios::binary);
            got.assign(std::istreambuf_iterator<char>(in), {});
            if (got == want) break;
            std::this_thread::sleep_for(50ms);
        } while (Clock::now() < deadline);
        return got;
    }

    // Panel pixels (px,py) in window coordinates, for a panel shown at (16,18).
    static int panel_x(int px) { return kPanelX + 1 + px; }
    static int panel_y(int py) { return kPanelY + 1 + py; }

    Xvfb x;
    TempDir tmp;
    fs::path game_dir = tmp.path() / "game";
    fs::path mirror_dir = [this] {
        fs::create_directories(tmp.path() / "mirror");
        return tmp.path() / "mirror";
    }();
    std::unique_ptr<Process> program;
    ::Window win = 0;
    std::unique_ptr<Mirror> mirror;
    std::optional<board::Board> last_deal;  // the deal mirrored last
};

TEST_F(GameFlowTest, IntermediateGameWithPairsDropGiveUpRetryReplayAndExit) {
    launch();
    ASSERT_NE(win, 0u);
    expect_same("start-up");

    click_button(kLevelButton);
    click(kLevelPanelX + 1 + 90, kLevelPanelY + 1 + 130);  // 中級モード
    expect_same("level panel with the tick on the intermediate level");
    click(kLevelPanelX + 1 + 90, kLevelPanelY + 1 + 260);  // O K

    click_button(kStartButton);
    mirror_the_deal();
    ASSERT_FALSE(HasFatalFailure());
    expect_same("the dealt board with 0 in the counter");
    const board::Board dealt = mirror->form->board;

    take_pairs(3);
    ASSERT_FALSE(HasFatalFailure());

    const auto pair = find_pair();
    ASSERT_TRUE(pair);
    click_cell(pair->first);
    expect_same("a first pick highlighted");
    click_cell(60, 3);  // the right button drops it
    expect_same("the pick dropped");

    click_button(kGiveUpButton);
    expect_same("the game-over panel");
    click_button(kRetryButton);
    expect_same("the blank board, ready to replay");
    click_button(kStartButton);
    EXPECT_EQ(mirror->form->board, dealt);
    expect_same("the same deal again");

    click_button(kExitButton);
    EXPECT_EQ(program->wait_exit(20s), std::optional<int>(0));
}

TEST_F(GameFlowTest, AdvancedGiveUpEntersATypedNameIntoTheFile) {
    scores::Table table = reach_the_name_box();
    ASSERT_NE(win, 0u);
    ASSERT_FALSE(HasFatalFailure());

    // Typed into the name box: ASCII, a Backspace, then Japanese text (its characters put on
    // keys of their own first, so that a busy game cannot miss a key that xdotool remaps).
    ASSERT_TRUE(bind_characters(x.display(), "ゆき"));
    ASSERT_TRUE(xdotool(x.display_name(), {"type", "--delay", "30", "Aoix"}));
    ASSERT_TRUE(xdotool(x.display_name(), {"key", "BackSpace"}));
    ASSERT_TRUE(xdotool(x.display_name(), {"type", "--delay", "30", "ゆき"}));
    mirror->in_dir([&] { mirror->form->Text1.set_text("Aoiゆき"); });
    expect_same("the typed name in the box", {kPanelX, kPanelY, 691, 432});

    click(panel_x(300), panel_y(380));  // O K
    expect_same("the score table with the new row");
    table[9] = {"Aoiゆき", 2};  // two tiles beat only the fifth entry
    const std::string want = scores::format_table(table);
    const std::string got = score_file_once_it_holds(want);
    EXPECT_EQ(got, want);
    EXPECT_NE(got.find("\"Aoi\x82\xe4\x82\xab\",2\r\n"), std::string::npos) << "the name in Shift-JIS";
}

// A panel closed under a still pointer: the next click acts on what lies under the pointer,
// not on the button the pointer crossed before it went onto the panel.
TEST_F(GameFlowTest, ClicksAfterAPanelClosesActWhereThePointerRests) {
    launch();
    ASSERT_NE(win, 0u);
    // Help, across the exit button onto the help menu's OK, then two clicks there.
    click_button(kHelpButton);
    move(750, 420);
    move(362, 406);
    click_here(362, 406);
    click_here(362, 406);
    EXPECT_FALSE(program->wait_exit(500ms)) << "the second click ended the game";
    expect_same("the blank board after the help");

    // In a game: the score table, across the new button onto its OK, then two clicks.
    click_button(kStartButton);
    mirror_the_deal();
    ASSERT_FALSE(HasFatalFailure());
    click_button(kScoreButton);
    move(749, 189);
    move(362, 425);
    click_here(362, 425);
    click_here(362, 425);
    ASSERT_EQ(mirror->form->screen, 1);
    expect_same("the game goes on with its tiles");
    click_button(kExitButton);
    EXPECT_EQ(program->wait_exit(20s), std::optional<int>(0));
}

// A drag from a panel onto a right-hand button: the click that follows where the pointer
// rests acts on that button, not on the one the pointer crossed before it went onto the panel.
TEST_F(GameFlowTest, AClickAfterADragOffAPanelActsWhereThePointerRests) {
    reach_the_name_box();
    ASSERT_NE(win, 0u);
    ASSERT_FALSE(HasFatalFailure());
    // The congratulations panel: across the exit button, dragged onto the retry button.
    move(749, 420);
    move(panel_x(100), panel_y(100));
    drag(panel_x(100), panel_y(100), 749, 140);
    click_here(749, 140);
    EXPECT_FALSE(program->wait_exit(500ms)) << "the click ended the game";
    ASSERT_EQ(mirror->form->screen, 2);
    expect_same("the congratulations panel over the board ready to replay");

    // Its OK shows the score table, which stays up through the start of the replay; across
    // the new button, dragged from the table onto the help button.
    click(panel_x(300), panel_y(380));
    click_button(kStartButton);
    ASSERT_EQ(mirror->form->screen, 1);
    move(749, 189);
    move(panel_x(200), panel_y(100));
    drag(panel_x(200), panel_y(100), 749, 337);
    click_here(749, 337);
    EXPECT_EQ(mirror->form->screen, 6);
    expect_same("the help over the game, which goes on");
    click(panel_x(350), panel_y(388));  // the help menu's O K
    EXPECT_EQ(mirror->form->screen, 1);
    expect_same("the game under the score table");
    click_button(kExitButton);
    EXPECT_EQ(program->wait_exit(20s), std::optional<int>(0));
}

// The game with a real input method, which runs under an account of its own: the input
// method's data in the home of the account running the tests is the same after the test.
class InputMethodTest : public GameFlowTest {
protected:
    // The input method started, then the game under it up to an advanced record's name box,
    // ready for keys, the table it shows in `table`; skipped where the input method is not
    // installed.
    void reach_the_name_box_through(InputMethodKind kind, scores::Table& table) {
        im = std::make_unique<InputMethod>(kind, x.display_name(), tmp.path() / "im");
        if (!im->missing().empty()) GTEST_SKIP() << im->missing();
        ASSERT_EQ(im->failure(), "");
        table = reach_the_name_box(im->program_env(), &im->account());
        ASSERT_NE(win, 0u);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(im->ready_for_keys());
    }
    void TearDown() override {
        GameFlowTest::TearDown();
        if (HasFailure() && im) {
            for (const char* log : {"ibus.err", "fcitx5.err", "dbus.err"})
                for (const auto& l : read_lines(tmp.path() / "im" / log)) std::printf("%s: %s\n", log, l.c_str());
        }
        program.reset();
        im.reset();
        EXPECT_EQ(own_input_method_data(), data_before) << "the input-method data of the account running the test changed";
    }
    toolkit::TextBox& mirror_box() { return mirror->form->Text1; }
    static int code_points(const std::string& text) {
        int n = 0;
        for (std::size_t pos = 0; pos < text.size(); ++n) toolkit::next_code_point(text, pos);
        return n;
    }
    // The composition the input method sent last, once the real window shows it as the
    // mirror draws it with the segment at `cursor` selected; nullopt if it never does.
    // `length` gets the length of the segment seen.
    std::optional<std::string> shown_composition(int cursor, int& length) {
        const toolkit::Rect panel{kPanelX, kPanelY, 691, 432};
        const auto deadline = Clock::now() + 10s;
        do {
            const auto sent = im->compositions();
            if (!sent.empty() && !sent.back().empty()) {
                const std::string& text = sent.back();
                const toolkit::Image shot = screenshot(x.display(), win);
                for (length = 1; cursor + length <= code_points(text); ++length) {
                    mirror->in_dir([&] { mirror_box().set_preedit(text, cursor, length); });
                    if (difference(shot, mirror->look(), panel).empty()) return text;
                }
            }
            std::this_thread::sleep_for(100ms);
        } while (Clock::now() < deadline);
        return std::nullopt;
    }

    std::map<std::string, std::string> data_before = own_input_method_data();
    std::unique_ptr<InputMethod> im;
};

// A Japanese player's name through IBus with anthy: the segment being converted shows, the
// candidate list is placed under the box, and OK pressed before the conversion is committed
// takes the name as the box shows it, whatever the conversion.
TEST_F(InputMethodTest, NameThroughAnInputMethodIsTakenAsShownWhenOkIsPressed) {
    scores::Table table;
    reach_the_name_box_through(InputMethodKind::IbusAnthy, table);
    if (IsSkipped() || HasFatalFailure()) return;

    const toolkit::Rect panel{kPanelX, kPanelY, 691, 432};
    ASSERT_TRUE(xdotool(x.display_name(), {"type", "--delay", "30", "yamadatarou"}));
    mirror->in_dir([&] { mirror_box().set_preedit("やまだたろう"); });
    expect_same("the reading being composed", panel);
    // Converted: the first segment selected, then with Right the one after it, if any.
    ASSERT_TRUE(xdotool(x.display_name(), {"key", "space"}));
    int first = 0, second = 0;
    const auto converted = shown_composition(0, first);
    ASSERT_TRUE(converted) << "no conversion with its first segment selected shows";
    EXPECT_NE(*converted, "やまだたろう");
    if (first < code_points(*converted)) {
        ASSERT_TRUE(xdotool(x.display_name(), {"key", "Right"}));
        EXPECT_EQ(shown_composition(first, second), converted) << "the next segment is not shown selected";
    }

    // The candidate list goes under the name box: the box's place on the screen.
    const Geometry g = geometry(x.display(), win);
    const auto places = im->calls("SetCursorLocation");
    ASSERT_FALSE(places.empty());
    EXPECT_EQ(places.back(), (std::vector<std::string>{"int32 " + std::to_string(g.x + kPanelX + 1 + 328),
                                                       "int32 " + std::to_string(g.y + kPanelY + 1 + 214), "int32 209",
                                                       "int32 36"}));

    const std::size_t resets = im->calls("Reset").size();
    click(panel_x(300), panel_y(380));  // O K, the conversion still pending
    expect_same("the score table with the name shown");
    table[9] = {*converted, 2};
    const std::string got = score_file_once_it_holds(scores::format_table(table));
    EXPECT_EQ(got, scores::format_table(table)) << "the name saved is not the one shown, once";
    // The input method was told to drop its composition.
    const auto deadline = Clock::now() + 10s;
    while (im->calls("Reset").size() <= resets && Clock::now() < deadline) std::this_thread::sleep_for(50ms);
    EXPECT_GT(im->calls("Reset").size(), resets);
    click_button(kExitButton);
    EXPECT_EQ(program->wait_exit(20s), std::optional<int>(0));
}

class EachInputMethodTest : public InputMethodTest, public ::testing::WithParamInterface<InputMethodKind> {};

// What the name box shows is what it keeps, once, through OK pressed while composing and the
// focus going to another window and back, whatever the input method sends meanwhile; and the
// next qualifying game finds the name saved, once.
TEST_P(EachInputMethodTest, TheNameShownIsKeptOnceThroughOkAndFocusChanges) {
    scores::Table table;
    reach_the_name_box_through(GetParam(), table);
    if (IsSkipped() || HasFatalFailure()) return;
    const toolkit::Rect panel{kPanelX, kPanelY, 691, 432};
    const auto type = [&](const std::string& keys) {
        ASSERT_TRUE(xdotool(x.display_name(), {"type", "--delay", "40", keys}));
    };

    type("yamada");
    mirror->in_dir([&] { mirror->ui.text_editing(&mirror->form->window(), "やまだ"); });
    expect_same("the reading being composed", panel);

    // Another window takes the focus: the composition stays, committed, and nothing else.
    const ::Window other = XCreateSimpleWindow(x.display(), DefaultRootWindow(x.display()), 0, 0, 100, 100, 0, 0, 0);
    XMapWindow(x.display(), other);
    XSync(x.display(), False);
    ASSERT_TRUE(xdotool(x.display_name(), {"windowfocus", "--sync", std::to_string(other)}));
    mirror->in_dir([&] { mirror->ui.focus_lost(mirror->form->window()); });
    expect_same("the composition kept when the focus went away", panel);
    ASSERT_TRUE(xdotool(x.display_name(), {"windowfocus", "--sync", std::to_string(win)}));
    mirror->in_dir([&] { mirror->ui.focus_gained(mirror->form->window()); });
    expect_same("the name kept when the focus came back", panel);
    type("ka");
    ASSERT_TRUE(xdotool(x.display_name(), {"key", "Return"}));
    mirror->in_dir([&] { mirror->ui.text_typed(&mirror->form->window(), "か"); });
    expect_same("typed on after it", panel);

    // OK with a composition pending.
    type("yamada");
    mirror->in_dir([&] { mirror->ui.text_editing(&mirror->form->window(), "やまだ"); });
    expect_same("a reading being composed after the name", panel);
    click(panel_x(300), panel_y(380));
    expect_same("the score table with the name shown");
    table[9] = {"やまだかやまだ", 2};
    EXPECT_EQ(score_file_once_it_holds(scores::format_table(table)), scores::format_table(table));

    // The next qualifying game: the name box holds the name once.
    click(panel_x(300), panel_y(400));  // the score table's O K
    give_up_after(2);
    ASSERT_FALSE(HasFatalFailure());
    expect_same("the name box of the next game", panel);
    click(panel_x(300), panel_y(380));
    table[9] = {"やまだかやまだ", 4};
    EXPECT_EQ(score_file_once_it_holds(scores::format_table(table)), scores::format_table(table));
    click_button(kExitButton);
    EXPECT_EQ(program->wait_exit(20s), std::optional<int>(0));
    XDestroyWindow(x.display(), other);
}

INSTANTIATE_TEST_SUITE_P(, EachInputMethodTest,
                         ::testing::Values(InputMethodKind::IbusAnthy, InputMethodKind::IbusMozc,
                                           InputMethodKind::Fcitx5Mozc),
                         [](const auto& param_info) { return to_string(param_info.param); });

TEST_F(GameFlowTest, HelpDuringABeginnerGameReturnsWithTheClockRunningOn) {
    launch();
    ASSERT_NE(win, 0u);
    click_button(kStartButton);
    mirror_the_deal();
    ASSERT_FALSE(HasFatalFailure());
    std::this_thread::sleep_for(1500ms);
    click_button(kHelpButton);
    expect_same("the help menu", {kPanelX, kPanelY, 691, 432});
    const toolkit::Image at_open = screenshot(x.display(), win);
    click(panel_x(300), panel_y(40));  // the beginner rules
    expect_same("the beginner rules page", {kPanelX, kPanelY, 691, 432});
    click(panel_x(300), panel_y(380));
    expect_same("back on the menu", {kPanelX, kPanelY, 691, 432});
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(difference(screenshot(x.display(), win), at_open, kCounterBox), "") << "the clock is paused in the help";
    click(panel_x(300), panel_y(380));
    expect_same("back in the game", {0, 0, 700, 460});
    const toolkit::Image back = screenshot(x.display(), win);
    std::this_thread::sleep_for(2200ms);
    EXPECT_NE(difference(screenshot(x.display(), win), back, kCounterBox), "") << "the clock runs on";
    click_button(kExitButton);
    EXPECT_EQ(program->wait_exit(20s), std::optional<int>(0));
}

}  // namespace
