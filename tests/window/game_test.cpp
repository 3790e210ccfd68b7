// The game itself in a real window under a private Xvfb, run in a temporary copy of its
// working folder so that the build's own files are never touched.
#include <gtest/gtest.h>  // before Xlib, whose macros clash with its names

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

#include "game_folder.h"
#include "x11_harness.h"
#ifdef HAVE_PICTURES
#include "pictures/pictures.h"
#endif

namespace {

using namespace xharness;
namespace fs = std::filesystem;

constexpr int kScreenW = 1280, kScreenH = 1024;
constexpr int kMainW = 792, kMainH = 545;
constexpr int kSplashW = 606, kSplashH = 372;
constexpr toolkit::Color kBlankFace = toolkit::rgb(0xFF, 0x80, 0x40);
constexpr toolkit::Color kField = toolkit::rgb(0x00, 0x60, 0x00);

bool is_dialog(Display* d, ::Window w) {
    const auto type = atom_property(d, w, "_NET_WM_WINDOW_TYPE");
    return std::find(type.begin(), type.end(), "_NET_WM_WINDOW_TYPE_DIALOG") != type.end();
}

class RealGame : public ::testing::Test {
protected:
    Xvfb x;
    TempDir tmp;
    fs::path folder = tmp.path() / "game";
    fs::path out = tmp.path() / "out.txt";
    fs::path err = tmp.path() / "err.txt";
    std::unique_ptr<WindowWatch> watch;
    std::unique_ptr<Process> game;
    std::unique_ptr<Process> manager;  // a window manager, for the tests that want one

    void SetUp() override { test_support::copy_game_folder(GAME_DIR, folder); }
    void TearDown() override {
        if (HasFailure()) {
            std::string text;
            for (const std::string& l : read_lines(err)) text += "  " + l + "\n";
            std::printf("game errors:\n%s", text.c_str());
        }
    }
    Display* d() { return x.display(); }

    // `env` is added to the game's environment.
    void start(const std::map<std::string, std::string>& env = {}) {
        watch = std::make_unique<WindowWatch>(x.display_name());
        std::map<std::string, std::string> all{{"DISPLAY", x.display_name()}, {"SDL_AUDIODRIVER", "dummy"}};
        all.insert(env.begin(), env.end());
        game = std::make_unique<Process>(std::vector<std::string>{SEKUYADO_EXE}, all, folder, out, err);
    }
    // openbox on the display from now on, once it manages windows; false when it cannot run.
    bool start_window_manager() {
        if (!manager) manager = start_openbox(d(), x.display_name(), tmp.path() / "wm-home");
        return manager != nullptr;
    }
    ::Window main_window() {
        const auto w = wait_for_window(d(), "Sekuyado", 30s, [&](::Window c) {
            return geometry(d(), c).width == kMainW && !is_dialog(d(), c);
        });
        return w.value_or(0);
    }
    // Waits for the blank board, the sign that the game takes clicks.
    void wait_for_blank_board(::Window w) {
        const auto deadline = Clock::now() + 20s;
        while (screenshot(d(), w).at(28 + 10, 30 + 10) != kBlankFace && Clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
    }
    void click(::Window w, int cx, int cy) {
        ASSERT_TRUE(xdotool(x.display_name(), {"mousemove", "--window", std::to_string(w), std::to_string(cx),
                                               std::to_string(cy), "click", "1"}));
    }
};

TEST_F(RealGame, StartUpShowsTheSplashThenTheBlankBoardCentred) {
    start();
    ASSERT_TRUE(watch->wait(30s, [](const auto& events) {
        return std::any_of(events.begin(), events.end(), [](const WindowWatch::Event& e) {
            return e.what == WindowWatch::What::Map && e.width == kMainW && e.height == kMainH;
        });
    })) << "the main window never came up";
    // The splash came first and was gone before the main window was shown.
    const auto splash = watch->first_map(kSplashW, kSplashH);
    const auto main = watch->first_map(kMainW, kMainH);
    ASSERT_TRUE(splash) << "no splash window was shown";
    EXPECT_LT(splash->when, main->when);
    bool splash_gone = false;
    for (const WindowWatch::Event& e : watch->events()) {
        if (e.when > main->when) break;
        if (e.window == splash->window && e.what != WindowWatch::What::Map && e.what != WindowWatch::What::Create)
            splash_gone = true;
    }
    EXPECT_TRUE(splash_gone);

    const auto w = wait_for_window(d(), "Sekuyado", 30s, [&](::Window c) {
        const Geometry g = geometry(d(), c);
        return g.width == kMainW && g.height == kMainH;
    });
    ASSERT_TRUE(w);
    const Geometry g = geometry(d(), *w);
    EXPECT_EQ(g.x, (kScreenW - kMainW) / 2);
    EXPECT_EQ(g.y, (kScreenH - kMainH) / 2);

    // Wait for the first present: the blank tile's face in the first cell.
    toolkit::Image shot;
    const auto deadline = Clock::now() + 20s;
    do {
        shot = screenshot(d(), *w);
    } while (shot.at(28 + 10, 30 + 10) != kBlankFace && Clock::now() < deadline);

    // Every cell: the tile's black outline and the orange face.
    int wrong_cells = 0;
    for (int cell = 0; cell < 136; ++cell) {
        const int cx = 28 + 39 * (cell % 17), cy = 30 + 51 * (cell / 17);
        bool ok = shot.at(cx, cy) == toolkit::kBlack && shot.at(cx + 38, cy + 50) == toolkit::kBlack;
        for (int y = 2; y <= 47 && ok; ++y)
            for (int x2 = 2; x2 <= 35 && ok; ++x2) ok = shot.at(cx + x2, cy + y) == kBlankFace;
        if (!ok) ++wrong_cells;
    }
    EXPECT_EQ(wrong_cells, 0);
    // The board field around the cells, and the empty counter well.
    for (const auto& [px, py] : {std::pair{16, 18}, {27, 29}, {703, 448}, {691, 438}, {20, 440}}) {
        EXPECT_EQ(shot.at(px, py), kField) << px << "," << py;
    }
    for (const auto& [px, py] : {std::pair{73, 478}, {169, 515}, {120, 500}}) {
        EXPECT_EQ(shot.at(px, py), toolkit::kBlack) << px << "," << py;
    }
    EXPECT_EQ(shot.at(170, 490), toolkit::kWhite);

#ifdef HAVE_PICTURES
    // The whole window: the background with the blank tile composed into every cell.
    toolkit::Image want = toolkit::crop(pictures::load(pictures::Picture::Background), 0, 0, kMainW, kMainH);
    const toolkit::Image sheet = pictures::load(pictures::Picture::TilesNormal);
    for (int cell = 0; cell < 136; ++cell)
        toolkit::blit(want, 28 + 39 * (cell % 17), 30 + 51 * (cell / 17), sheet, 312, 153, 39, 51);
    int differ = 0;
    for (int y = 0; y < kMainH; ++y)
        for (int x2 = 0; x2 < kMainW; ++x2) differ += shot.at(x2, y) != want.at(x2, y);
    EXPECT_EQ(differ, 0);
#endif

    request_close(d(), *w);
    EXPECT_EQ(game->wait_exit(20s), std::optional<int>(0));
}

// The main window destroyed from outside (not closed through its close box) ends the game
// as a close request does, also while a message box is up over it, and also under a window
// manager, whose state on the window outlives it.
TEST_F(RealGame, DestroyedMainWindowEndsTheGame) {
    for (const bool with_manager : {false, true}) {
        if (with_manager && !start_window_manager()) GTEST_SKIP() << "openbox cannot run here";
        for (const bool with_question : {false, true}) {
            SCOPED_TRACE(std::string(with_question ? "with the give-up question up" : "idle") +
                         (with_manager ? ", under a window manager" : ""));
            start();
            const ::Window w = main_window();
            ASSERT_NE(w, 0u);
            if (with_question) {
                // A beginner game, then the give-up button (a fresh deal always has a pair left).
                wait_for_blank_board(w);
                click(w, 749, 42);
                click(w, 749, 92);
                ASSERT_TRUE(wait_for_window(d(), "降参確認", 20s, [&](::Window c) { return is_dialog(d(), c); }));
            }
            ASSERT_TRUE(xdotool(x.display_name(), {"windowclose", std::to_string(w)}));
            EXPECT_EQ(game->wait_exit(20s), std::optional<int>(0));
        }
    }
}

// A message box destroyed from outside is a closed box: the give-up question answers No,
// the no-pair notice OK, and the fatal error's box ends the game with its failing status;
// so too a box destroyed as soon as it is created, before it is even shown. The game then
// goes on answering, and a window already gone never holds up its end: the main window
// destroyed next ends the game, and so does the start-up error with its splash gone. So too
// the plain box the game falls back on when its fonts are missing.
TEST_F(RealGame, DestroyedMessageBoxIsAClosedBox) {
    const auto start_a_game = [&](::Window w) {
        wait_for_blank_board(w);
        click(w, 749, 42);
    };
    // The replay of a board with one pair left, its first tile picked.
    const auto pick_the_last_pair = [&](::Window w) {
        start_a_game(w);
        const fs::path deal = folder / "date" / "kari.jan";
        const auto deadline = Clock::now() + 10s;
        while (!fs::exists(deal) && Clock::now() < deadline) std::this_thread::sleep_for(20ms);
        std::string cells = "5\r\n5\r\n";
        for (int i = 2; i < 136; ++i) cells += "136\r\n";
        std::ofstream(deal, std::ios::binary) << cells;
        click(w, 749, 140);  // retry
        click(w, 749, 42);   // start: the replay
        click(w, 28 + 19, 30 + 25);
    };
    const auto lose_the_score_file = [&](::Window w) {
        start_a_game(w);
        fs::remove(folder / "date" / "high.jan");
    };
    enum class Gone { Box, BoxAtCreation, Splash };
    struct Case {
        const char* what;
        bool with_manager;
        // Up to the click that opens the box, and that click; none: the score file is
        // missing at start.
        std::function<void(::Window main)> prepare;
        std::pair<int, int> opening_click;
        const char* caption;
        Gone gone;
        // The game-over panel's corner once the box is answered: shown (black) or not (the
        // green field); none when the answer ends the game.
        std::optional<toolkit::Color> panel;
        int status;
        bool without_fonts = false;  // fontconfig finds no font at all
    };
    const std::pair<int, int> give_up{749, 92}, second_tile{28 + 39 + 19, 30 + 25}, new_game{749, 189};
    const Case cases[] = {
        {"give-up question", false, start_a_game, give_up, "降参確認", Gone::Box, kField, 0},
        {"no-pair notice", false, pick_the_last_pair, second_tile, "Sekuyado", Gone::Box, toolkit::kBlack, 0},
        {"fatal error at a reset", false, lose_the_score_file, new_game, "Sekuyado", Gone::Box, std::nullopt, 1},
        {"fatal error at start, its splash gone", false, {}, {}, "Sekuyado", Gone::Splash, std::nullopt, 1},
        {"give-up question", false, start_a_game, give_up, "降参確認", Gone::BoxAtCreation, kField, 0},
        {"no-pair notice", false, pick_the_last_pair, second_tile, "Sekuyado", Gone::BoxAtCreation, toolkit::kBlack, 0},
        {"give-up question", true, start_a_game, give_up, "降参確認", Gone::Box, kField, 0},
        {"fatal error at start", true, {}, {}, "Sekuyado", Gone::Box, std::nullopt, 1},
        {"missing fonts at start", false, {}, {}, "Sekuyado", Gone::Box, std::nullopt, 1, true},
        {"missing fonts at start", true, {}, {}, "Sekuyado", Gone::Box, std::nullopt, 1, true},
    };
    const fs::path no_fonts = tmp.path() / "no-fonts.conf";
    std::ofstream(no_fonts) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.gone == Gone::BoxAtCreation ? ", destroyed as it is created" : "") +
                     (c.with_manager ? ", under a window manager" : ""));
        if (c.with_manager && !start_window_manager()) GTEST_SKIP() << "openbox cannot run here";
        fs::remove_all(folder);
        test_support::copy_game_folder(GAME_DIR, folder);
        if (!c.prepare) fs::remove(folder / "date" / "high.jan");
        if (c.without_fonts) start({{"FONTCONFIG_FILE", no_fonts.string()}});
        else start();
        ::Window w = 0;
        if (c.prepare) {
            w = main_window();
            ASSERT_NE(w, 0u);
            c.prepare(w);
            ASSERT_FALSE(HasFatalFailure());
        }
        const auto open_box = [&] {
            if (c.prepare) click(w, c.opening_click.first, c.opening_click.second);
        };
        if (c.gone == Gone::BoxAtCreation) {
            ASSERT_TRUE(destroy_next_created(x.display_name(), open_box, 20s)) << "no box was created";
        } else {
            open_box();
            const auto box = wait_for_window(d(), c.caption, 20s, [&](::Window b) { return is_dialog(d(), b); });
            ASSERT_TRUE(box) << "no message box";
            if (c.gone == Gone::Box) {
                ASSERT_TRUE(xdotool(x.display_name(), {"windowclose", std::to_string(*box)}));
            } else {
                const auto splash = wait_for_window(d(), "Sekuyado", 5s, [&](::Window s) {
                    const Geometry g = geometry(d(), s);
                    return g.width == kSplashW && g.height == kSplashH;
                });
                ASSERT_TRUE(splash);
                ASSERT_TRUE(xdotool(x.display_name(), {"windowclose", std::to_string(*splash)}));
                ASSERT_TRUE(xdotool(x.display_name(), {"key", "Return"}));  // the box still answers
            }
        }
        if (c.panel) {
            const auto deadline = Clock::now() + 10s;
            while (screenshot(d(), w).at(20, 22) != *c.panel && Clock::now() < deadline)
                std::this_thread::sleep_for(20ms);
            EXPECT_EQ(screenshot(d(), w).at(20, 22), *c.panel) << "the box was not answered as closed";
            ASSERT_TRUE(xdotool(x.display_name(), {"windowclose", std::to_string(w)}));
        }
        EXPECT_EQ(game->wait_exit(20s), std::optional<int>(c.status));
        game.reset();
    }
}

// A Japanese desktop: fontconfig then names the fonts in Japanese first.
TEST_F(RealGame, StartsUnderAJapaneseLocale) {
    for (const char* variable : {"LANG", "LC_CTYPE", "LC_ALL"}) {
        SCOPED_TRACE(variable);
        std::map<std::string, std::string> env{{"LANG", ""}, {"LC_CTYPE", ""}, {"LC_ALL", ""}, {"LANGUAGE", ""}};
        env[variable] = "ja_JP.UTF-8";
        start(env);
        const auto w = wait_for_window(d(), "Sekuyado", 30s, [&](::Window c) {
            const Geometry g = geometry(d(), c);
            return g.width == kMainW && g.height == kMainH && !is_dialog(d(), c);
        });
        ASSERT_TRUE(w) << "the main window never came up";
        toolkit::Image shot;
        const auto deadline = Clock::now() + 20s;
        do {
            shot = screenshot(d(), *w);
        } while (shot.at(28 + 10, 30 + 10) != kBlankFace && Clock::now() < deadline);
        EXPECT_EQ(shot.at(28 + 10, 30 + 10), kBlankFace) << "the blank board is not shown";
        EXPECT_TRUE(find_windows(d(), "Sekuyado").size() == 1) << "a message box came up as well";
        request_close(d(), *w);
        EXPECT_EQ(game->wait_exit(20s), std::optional<int>(0));
        ASSERT_TRUE(wait_for_no_window(d(), "Sekuyado", 20s));
    }
}

// Whether this build has AddressSanitizer, whose shadow memory needs far more address space
// than the limits below.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

// `pieces` written at their offsets into a file `size` bytes long, the rest a hole.
void sparse_file(const fs::path& path, const std::vector<std::pair<std::uintmax_t, std::string>>& pieces,
                 std::uintmax_t size) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (const auto& [at, bytes] : pieces) {
            out.seekp(static_cast<std::streamoff>(at));
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
    }
    fs::resize_file(path, size);
}

TEST_F(RealGame, UnreadableScoreFileGivesAMessageAndAFailingExit) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& folder)> spoil;
        std::string address_space;  // the game's limit (prlimit --as), or none
        std::string in_stderr;      // what the game says on stderr too, if anything
    };
    constexpr std::uintmax_t kName = 60ull << 20;
    const Case cases[] = {
        {"date/high.jan removed", [](const fs::path& f) { fs::remove(f / "date" / "high.jan"); }, "", ""},
        {"the date folder removed", [](const fs::path& f) { fs::remove_all(f / "date"); }, "", ""},
        {"three entries only",
         [](const fs::path& f) {
             std::ofstream(f / "date" / "high.jan", std::ios::binary) << "\"A\",1\r\n\"B\",2\r\n\"C\",3\r\n";
         },
         "", ""},
        // Read no further than the longest name, in far less memory than the file.
        {"a name of 4 GiB", [](const fs::path& f) { sparse_file(f / "date" / "high.jan", {{0, "\""}}, (4ull << 30) + 1); },
         "1073741824", ""},
        // 15 names of 60 MiB each: each may be read, but not all in 1 GiB of address space.
        {"names too big for the memory",
         [&](const fs::path& f) {
             std::vector<std::pair<std::uintmax_t, std::string>> pieces;
             for (std::uintmax_t i = 0; i < 15; ++i) {
                 pieces.push_back({i * (kName + 5), "\""});
                 pieces.push_back({i * (kName + 5) + 1 + kName, "\",1\n"});
             }
             sparse_file(f / "date" / "high.jan", pieces, 15 * (kName + 5));
         },
         "1073741824", "Not enough memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.in_stderr.empty() && kAddressSanitizer) continue;  // no address-space limit to run out of
        fs::remove_all(folder);
        test_support::copy_game_folder(GAME_DIR, folder);
        c.spoil(folder);
        std::vector<fs::path> before;
        if (fs::exists(folder / "date"))
            for (const auto& entry : fs::directory_iterator(folder / "date")) before.push_back(entry.path());

        if (c.address_space.empty() || kAddressSanitizer) {
            start();
        } else {
            watch = std::make_unique<WindowWatch>(x.display_name());
            game = std::make_unique<Process>(
                std::vector<std::string>{"prlimit", "--as=" + c.address_space, SEKUYADO_EXE},
                std::map<std::string, std::string>{{"DISPLAY", x.display_name()}, {"SDL_AUDIODRIVER", "dummy"}},
                folder, out, err);
        }
        const auto box = wait_for_window(d(), "Sekuyado", 30s, [&](::Window w) { return is_dialog(d(), w); });
        ASSERT_TRUE(box) << "no message box";
        // The box carries text: dark glyph pixels on its face.
        toolkit::Image shot;
        const auto deadline = Clock::now() + 10s;
        long dark = 0;
        do {
            shot = screenshot(d(), *box);
            dark = std::count(shot.pixels().begin(), shot.pixels().end(), toolkit::kBlack);
        } while (dark < 50 && Clock::now() < deadline);
        EXPECT_GE(dark, 50);
        EXPECT_FALSE(watch->first_map(kMainW, kMainH)) << "the main window came up despite the error";

        ASSERT_TRUE(xdotool(x.display_name(), {"key", "Return"}));
        const auto status = game->wait_exit(20s);
        ASSERT_TRUE(status) << "the game did not end after the message";
        EXPECT_NE(*status, 0);
        EXPECT_LT(*status, 128) << "ended by a signal";
        if (!c.in_stderr.empty()) {
            std::string said;
            for (const std::string& l : read_lines(err)) said += l + "\n";
            EXPECT_NE(said.find(c.in_stderr), std::string::npos) << said;
        }
        // Nothing was written into the working folder's date folder.
        std::vector<fs::path> after;
        if (fs::exists(folder / "date"))
            for (const auto& entry : fs::directory_iterator(folder / "date")) after.push_back(entry.path());
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before);
    }
}

}  // namespace
