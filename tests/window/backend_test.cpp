// The SDL backend in real windows: the toolkit demo under a private Xvfb, driven by
// xdotool, read back through X11.
// GoogleTest goes before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <thread>

#include "demo_scene.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/sdl/message_box_look.h"
#include "toolkit/sdl/sdl_backend.h"
#include "x11_harness.h"

namespace {

using namespace xharness;

constexpr int kScreenW = 1280, kScreenH = 1024;

// What the demo window must show: the same scene built on the headless backend, after its
// start-up ticks, with `change` applied.
toolkit::Image expected_demo(const std::function<void(demo::Scene&)>& change = {}) {
    toolkit::HeadlessBackend headless;
    toolkit::Ui ui(headless);
    demo::Scene scene(ui, [](const std::string&) {});
    headless.show(scene.main);
    scene.start();
    headless.advance(ui, 10'000);
    if (change) change(scene);
    return scene.main.compose();
}

// Pixels that differ, and the first of them, for a readable failure.
std::string difference(const toolkit::Image& got, const toolkit::Image& want) {
    if (got.width() != want.width() || got.height() != want.height())
        return "size " + std::to_string(got.width()) + "x" + std::to_string(got.height()) + " instead of " +
               std::to_string(want.width()) + "x" + std::to_string(want.height());
    int count = 0;
    std::string first;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            if (got.at(x, y) != want.at(x, y) && count++ == 0) {
                char buf[96];
                std::snprintf(buf, sizeof buf, " (first at %d,%d: %06X instead of %06X)", x, y, got.at(x, y),
                              want.at(x, y));
                first = buf;
            }
    return count ? std::to_string(count) + " pixels differ" + first : "";
}

// Polls `holds` for a while: the X server and the program under test run at their own pace.
bool eventually(const std::function<bool()>& holds) {
    const auto deadline = Clock::now() + 10s;
    while (!holds()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class DemoTest : public ::testing::Test {
protected:
    Xvfb x;
    TempDir tmp;
    std::filesystem::path out = tmp.path() / "out.txt";
    std::filesystem::path err = tmp.path() / "err.txt";
    std::unique_ptr<Process> program;

    void TearDown() override {
        if (HasFailure()) {
            std::string log;
            for (const std::string& l : read_lines(out)) log += "  " + l + "\n";
            std::printf("demo output:\n%sdemo errors:\n%s", log.c_str(), stderr_text().c_str());
        }
    }

    Display* d() { return x.display(); }
    std::string id(::Window w) { return std::to_string(w); }

    void start(const std::string& mode = {}) {
        std::vector<std::string> argv{TOOLKIT_DEMO};
        if (!mode.empty()) argv.push_back(mode);
        program = std::make_unique<Process>(argv, std::map<std::string, std::string>{{"DISPLAY", x.display_name()}},
                                            tmp.path(), out, err);
    }
    // Starts the demo and waits until its window is up with the start-up ticks done.
    ::Window start_main() {
        start();
        const auto w = wait_for_window(d(), demo::kCaption, 30s);
        EXPECT_TRUE(w) << "no demo window; stderr: " << stderr_text();
        EXPECT_TRUE(wait_for_line(out, "tick " + std::to_string(demo::kTicks), 20s));
        return w.value_or(0);
    }
    std::string stderr_text() {
        std::string all;
        for (const std::string& l : read_lines(err)) all += l + "\n";
        return all;
    }
    bool saw(const std::string& line) { return wait_for_line(out, line, 20s); }
    bool logged(const std::string& line) {
        const auto lines = read_lines(out);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Index of the first log line equal to `line`, or -1.
    int position(const std::string& line) {
        const auto lines = read_lines(out);
        const auto it = std::find(lines.begin(), lines.end(), line);
        return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
    }
    void click(::Window w, int cx, int cy, int button = 1) {
        ASSERT_TRUE(xdotool(x.display_name(), {"mousemove", "--window", id(w), std::to_string(cx), std::to_string(cy),
                                               "click", std::to_string(button)}));
    }
    // Polls the window until it shows `want` (a present may trail the log line by a moment).
    std::string wait_for_image(::Window w, const toolkit::Image& want) {
        std::string diff;
        const auto deadline = Clock::now() + 10s;
        do {
            diff = difference(screenshot(d(), w), want);
            if (diff.empty()) return diff;
            std::this_thread::sleep_for(50ms);
        } while (Clock::now() < deadline);
        return diff;
    }
    // Closes the demo through its close box and gives the text box's text it reported.
    std::string close_and_read_text(::Window w) {
        request_close(d(), w);
        const auto status = program->wait_exit(20s);
        EXPECT_EQ(status, std::optional<int>(3)) << "the close handler's status must be the program's";
        for (const std::string& l : read_lines(out))
            if (l.rfind("text ", 0) == 0) return l.substr(5);
        ADD_FAILURE() << "no text line: the close request did not reach the handler";
        return {};
    }
};

TEST_F(DemoTest, MainWindowIsFixedSizeCentredWithCaptionIconAndNoMinMax) {
    const ::Window w = start_main();
    ASSERT_NE(w, 0u);
    const Geometry g = geometry(d(), w);
    EXPECT_EQ(g.width, demo::kWidth);
    EXPECT_EQ(g.height, demo::kHeight);
    EXPECT_EQ(g.x, (kScreenW - demo::kWidth) / 2);
    EXPECT_EQ(g.y, (kScreenH - demo::kHeight) / 2);

    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(d(), w, &hints, &supplied));
    ASSERT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
    EXPECT_EQ(hints.min_width, demo::kWidth);
    EXPECT_EQ(hints.max_width, demo::kWidth);
    EXPECT_EQ(hints.min_height, demo::kHeight);
    EXPECT_EQ(hints.max_height, demo::kHeight);

    // flags, functions, decorations: move and close only; a title but no minimize/maximize.
    const auto motif = property(d(), w, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 3u);
    EXPECT_EQ(motif[0] & 3u, 3u);
    EXPECT_EQ(motif[1], (1ul << 2) | (1ul << 5));
    EXPECT_TRUE(motif[2] & (1ul << 3));
    EXPECT_FALSE(motif[2] & ((1ul << 5) | (1ul << 6) | (1ul << 2)));

    // The icon, with its alpha, as _NET_WM_ICON: width, height, then ARGB pixels.
    const auto icon = property(d(), w, "_NET_WM_ICON");
    const toolkit::Image want = demo::icon_picture();
    ASSERT_EQ(icon.size(), 2u + 32u * 32u);
    EXPECT_EQ(icon[0], 32u);
    EXPECT_EQ(icon[1], 32u);
    int wrong = 0;
    for (int i = 0; i < 32 * 32; ++i) {
        const toolkit::Color c = want.at(i % 32, i / 32);
        // Fully transparent pixels carry no colour worth comparing.
        if ((c >> 24) == 0 ? (icon[2 + i] >> 24) != 0 : icon[2 + i] != c) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(DemoTest, PresentedImageAppearsPixelExact) {
    const ::Window w = start_main();
    ASSERT_NE(w, 0u);
    EXPECT_EQ(wait_for_image(w, expected_demo()), "");
}

TEST_F(DemoTest, MouseEventsReachTheirSurfaceWithButtonAndClientPosition) {
    const ::Window w = start_main();
    ASSERT_NE(w, 0u);
    struct Case {
        int x, y, xbutton;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {500, 400, 1, {"down 1 500 400", "up 1 500 400"}},
        {0, 0, 3, {"down 2 0 0", "up 2 0 0"}},
        {791, 544, 1, {"down 1 791 544", "up 1 791 544"}},
        // The bordered child: its client area starts at (41,41), positions are its own.
        {100, 100, 1, {"pattern down 1 59 59"}},
        {41, 41, 3, {"pattern down 2 0 0"}},
    };
    for (const Case& c : cases) {
        click(w, c.x, c.y, c.xbutton);
        for (const std::string& line : c.lines) EXPECT_TRUE(saw(line)) << line;
    }
    // The release of a press on a child is the child's, and the window saw no press there.
    EXPECT_FALSE(logged("down 1 100 100"));
}

TEST_F(DemoTest, CentreMovesAnExistingWindowBack) {
    const ::Window w = start_main();
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(xdotool(x.display_name(), {"windowmove", "--sync", id(w), "10", "20"}));
    ASSERT_EQ(geometry(d(), w).x, 10);
    click(w, 500, 400, 2);  // the demo centres its window on a middle press
    const int cx = (kScreenW - demo::kWidth) / 2, cy = (kScreenH - demo::kHeight) / 2;
    EXPECT_TRUE(saw("centred " + std::to_string(cx) + " " + std::to_string(cy)));
    const auto deadline = Clock::now() + 10s;
    while (geometry(d(), w).x != cx && Clock::now() < deadline) std::this_thread::sleep_for(20ms);
    EXPECT_EQ(geometry(d(), w).x, cx);
    EXPECT_EQ(geometry(d(), w).y, cy);
}

TEST_F(DemoTest, TypedTextAndEditingKeysReachTheFocusedTextBox) {
    const ::Window w = start_main();
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(xdotool(x.display_name(), {"windowfocus", "--sync", id(w)}));
    // Kanji on keys of their own first: xdotool's remapping of a key for a moment can be
    // missed by a program under load.
    ASSERT_TRUE(bind_characters(d(), "abc名前X"));
    ASSERT_TRUE(xdotool(x.display_name(), {"type", "--delay", "20", "abc名前"}));
    EXPECT_EQ(wait_for_image(w, expected_demo([](demo::Scene& s) { s.box.insert("abc名前"); })), "");
    ASSERT_TRUE(xdotool(x.display_name(), {"key", "--delay", "20", "BackSpace", "Home", "Right", "Delete", "End", "Left"}));
    ASSERT_TRUE(xdotool(x.display_name(), {"type", "--delay", "20", "X"}));
    // abc名前 -> abc名 -> caret after a -> b deleted: ac名 -> caret before 名 -> acX名
    const auto want = expected_demo([](demo::Scene& s) {
        s.box.insert("abc名前");
        s.box.backspace();
        s.box.caret_home();
        s.box.caret_right();
        s.box.erase_forward();
        s.box.caret_end();
        s.box.caret_left();
        s.box.insert("X");
    });
    EXPECT_EQ(wait_for_image(w, want), "");
    EXPECT_EQ(close_and_read_text(w), "acX名");
}

TEST_F(DemoTest, MessageBoxIsAnsweredByKeysAndByTheMouse) {
    const ::Window w = start_main();
    ASSERT_NE(w, 0u);
    const auto look = toolkit::layout_message_box("続けますか？", "確認", toolkit::MessageStyle::YesNoQuestion);
    const auto centre = [&](int button) {
        const toolkit::Rect& r = look.buttons[static_cast<std::size_t>(button)].box;
        return std::vector<std::string>{std::to_string(r.x + r.w / 2), std::to_string(r.y + r.h / 2)};
    };
    struct Case {
        const char* how;
        std::function<void(::Window box)> answer;
        const char* expected;
    };
    const std::string disp = x.display_name();
    const Case cases[] = {
        {"Return", [&](::Window) { xdotool(disp, {"key", "Return"}); }, "answer yes"},
        {"Escape", [&](::Window) { xdotool(disp, {"key", "Escape"}); }, "answer no"},
        {"Tab, Return", [&](::Window) { xdotool(disp, {"key", "--delay", "30", "Tab", "Return"}); }, "answer no"},
        {"click はい", [&](::Window b) {
             xdotool(disp, {"mousemove", "--window", id(b), centre(0)[0], centre(0)[1], "click", "1"});
         }, "answer yes"},
        {"click いいえ", [&](::Window b) {
             xdotool(disp, {"mousemove", "--window", id(b), centre(1)[0], centre(1)[1], "click", "1"});
         }, "answer no"},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        click(w, demo::kAsk.x + 10, demo::kAsk.y + 10);
        const auto box = wait_for_window(d(), "確認", 20s);
        ASSERT_TRUE(box);
        const Geometry g = geometry(d(), *box), owner = geometry(d(), w);
        EXPECT_EQ(g.width, look.width);
        EXPECT_EQ(g.height, look.height);
        EXPECT_LE(std::abs((g.x + g.width / 2) - (owner.x + owner.width / 2)), 1);
        EXPECT_LE(std::abs((g.y + g.height / 2) - (owner.y + owner.height / 2)), 1);
        EXPECT_TRUE(eventually([&] { return input_focus(d()) == *box; })) << "the box takes the keyboard";
        ::Window transient_for = 0;
        EXPECT_TRUE(XGetTransientForHint(d(), *box, &transient_for) && transient_for == w);
        EXPECT_EQ(atom_property(d(), *box, "_NET_WM_WINDOW_TYPE"), std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"});
        EXPECT_EQ(wait_for_image(*box, toolkit::paint_message_box(look, look.default_button, -1)), "");
        c.answer(*box);
        EXPECT_TRUE(wait_for_no_window(d(), "確認", 20s));
        expected.push_back(c.expected);
        // The answers so far, in order.
        std::vector<std::string> answers;
        const auto deadline = Clock::now() + 10s;
        do {
            answers.clear();
            for (const std::string& l : read_lines(out))
                if (l.rfind("answer", 0) == 0) answers.push_back(l);
        } while (answers.size() < expected.size() && Clock::now() < deadline);
        EXPECT_EQ(answers, expected);
    }
    EXPECT_TRUE(eventually([&] { return input_focus(d()) == w; })) << "the keyboard goes back to the owner";
}

TEST_F(DemoTest, WhileABoxIsOpenTheOwnerTakesNoInputAndTimersWait) {
    const ::Window w = start_main();
    ASSERT_NE(w, 0u);
    click(w, demo::kAsk.x + 10, demo::kAsk.y + 10, 3);  // the OK box; the demo arms a 30 ms timer first
    const auto box = wait_for_window(d(), "お知らせ", 20s);
    ASSERT_TRUE(box);
    // Input for the owner meanwhile: a press, a close request, typing with the owner focused.
    click(w, 500, 400);
    request_close(d(), w);
    ASSERT_TRUE(xdotool(x.display_name(), {"windowfocus", id(w)}));
    ASSERT_TRUE(xdotool(x.display_name(), {"type", "qq"}));
    EXPECT_FALSE(logged("probe tick")) << "a timer ran while the box was open";
    ASSERT_TRUE(xdotool(x.display_name(), {"key", "Return"}));  // keys go to the box, whichever has the focus
    ASSERT_TRUE(saw("answer ok"));
    ASSERT_TRUE(saw("probe tick"));
    EXPECT_GT(position("probe tick"), position("answer ok"));
    EXPECT_FALSE(logged("down 1 500 400"));
    EXPECT_FALSE(logged("close"));
    // The owner works again, and nothing typed meanwhile reached its text box.
    click(w, 600, 450);
    EXPECT_TRUE(saw("down 1 600 450"));
    EXPECT_EQ(close_and_read_text(w), "");
}

TEST_F(DemoTest, SplashIsBorderlessOutOfTheTaskbarAndCentred) {
    start("splash");
    const auto w = wait_for_window(d(), demo::kSplashCaption, 30s);
    ASSERT_TRUE(w) << stderr_text();
    ASSERT_TRUE(saw("splash shown"));
    const Geometry g = geometry(d(), *w);
    EXPECT_EQ(g.width, 606);
    EXPECT_EQ(g.height, 372);
    EXPECT_EQ(g.x, (kScreenW - 606) / 2);
    EXPECT_EQ(g.y, (kScreenH - 372) / 2);
    const auto motif = property(d(), *w, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 3u);
    EXPECT_TRUE(motif[0] & 2u);
    EXPECT_EQ(motif[2], 0u) << "no decorations";
    EXPECT_EQ(atom_property(d(), *w, "_NET_WM_WINDOW_TYPE"), std::vector<std::string>{"_NET_WM_WINDOW_TYPE_SPLASH"});
    const auto state = atom_property(d(), *w, "_NET_WM_STATE");
    EXPECT_NE(std::find(state.begin(), state.end(), "_NET_WM_STATE_SKIP_TASKBAR"), state.end());
    EXPECT_EQ(wait_for_image(*w, demo::splash_picture()), "");
}

TEST_F(DemoTest, BoxWithoutOwnerIsCentredOnTheScreenAndAnswered) {
    start("box");
    const auto box = wait_for_window(d(), "Demo Error", 30s);
    ASSERT_TRUE(box) << stderr_text();
    const Geometry g = geometry(d(), *box);
    EXPECT_LE(std::abs(g.x + g.width / 2 - kScreenW / 2), 1);
    EXPECT_LE(std::abs(g.y + g.height / 2 - kScreenH / 2), 1);
    const auto look = toolkit::layout_message_box("起動できません。\nThe program cannot start.", "Demo Error",
                                                  toolkit::MessageStyle::Ok);
    EXPECT_EQ(look.lines.size(), 2u);
    EXPECT_EQ(wait_for_image(*box, toolkit::paint_message_box(look, 0, -1)), "");
    ASSERT_TRUE(xdotool(x.display_name(), {"key", "Return"}));
    EXPECT_EQ(program->wait_exit(20s), std::optional<int>(2));
    EXPECT_TRUE(logged("answer ok"));
}

// With a window manager the frame counts: the outer window is what gets centred, and the
// box is centred over its owner's outer window. Needs openbox; skipped without it.
TEST_F(DemoTest, UnderAWindowManagerTheOuterWindowIsCentred) {
    const auto wm = start_openbox(d(), x.display_name(), tmp.path() / "wm-home");
    if (!wm) GTEST_SKIP() << "openbox cannot run here";
    const ::Window w = start_main();
    ASSERT_NE(w, 0u);
    // Left, right, top, bottom.
    const auto frame_of = [&](::Window c) { return property(d(), c, "_NET_FRAME_EXTENTS"); };
    ASSERT_TRUE(eventually([&] { return frame_of(w).size() == 4; }));
    const auto f = frame_of(w);
    ASSERT_GT(f[2], 0u) << "the manager gave the window no title bar";
    const auto outer = [&](::Window c) {
        const Geometry g = geometry(d(), c);
        const auto e = frame_of(c);
        return Geometry{g.x - static_cast<int>(e[0]), g.y - static_cast<int>(e[2]),
                        g.width + static_cast<int>(e[0] + e[1]), g.height + static_cast<int>(e[2] + e[3])};
    };
    const Geometry o = outer(w);
    EXPECT_EQ(o.x, (kScreenW - o.width) / 2);
    EXPECT_EQ(o.y, (kScreenH - o.height) / 2);

    click(w, demo::kAsk.x + 10, demo::kAsk.y + 10);
    const auto box = wait_for_window(d(), "確認", 20s);
    ASSERT_TRUE(box);
    ASSERT_TRUE(eventually([&] { return frame_of(*box).size() == 4; }));
    const Geometry b = outer(*box);
    EXPECT_LE(std::abs((b.x + b.width / 2) - (o.x + o.width / 2)), 1);
    EXPECT_LE(std::abs((b.y + b.height / 2) - (o.y + o.height / 2)), 1);
    ASSERT_TRUE(xdotool(x.display_name(), {"key", "Return"}));
    EXPECT_TRUE(saw("answer yes"));
}

// Text and focus events as SDL delivers them from an input method, into the toolkit's box:
// a commit at a focus change names no window (id 0), and belongs to the box that has the
// focus; text of a window not ours is dropped; losing the focus takes the composition into
// the box and turns text input off until the focus is back, and the input method's copy of
// that composition adds nothing.
TEST(SdlInput, TextForNoWindowReachesTheFocusedBoxAndFocusLossKeepsTheComposition) {
    Xvfb x;
    const char* old_display = std::getenv("DISPLAY");
    const std::string display_before = old_display ? old_display : "";
    setenv("DISPLAY", x.display_name().c_str(), 1);
    auto backend = toolkit::SdlBackend::create();
    if (display_before.empty()) unsetenv("DISPLAY");
    else setenv("DISPLAY", display_before.c_str(), 1);
    toolkit::Ui ui(*backend);
    toolkit::Window w(ui, toolkit::WindowKind::Main, "sdl input", 200, 60);
    toolkit::TextBox box;
    box.box = {10, 10, 150, 30};
    box.visible = true;
    w.text_box = &box;
    backend->show(w);
    w.set_focus(&box);
    ASSERT_TRUE(SDL_IsTextInputActive());
    Uint32 id = 1;
    while (SDL_GetWindowFromID(id) && std::string(SDL_GetWindowTitle(SDL_GetWindowFromID(id))) != "sdl input") ++id;
    ASSERT_NE(SDL_GetWindowFromID(id), nullptr);
    backend->pump();  // what the window's creation brought
    const auto deliver = [&](Uint32 type, Uint32 window, const char* text) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_TEXTINPUT) {
            e.text.windowID = window;
            SDL_strlcpy(e.text.text, text, sizeof e.text.text);
        } else {
            e.edit.windowID = window;
            SDL_strlcpy(e.edit.text, text, sizeof e.edit.text);
            e.edit.start = -1;
        }
        SDL_PushEvent(&e);
        backend->pump();
    };
    const auto focus = [&](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = id;
        e.window.event = event;
        SDL_PushEvent(&e);
        backend->pump();
    };

    deliver(SDL_TEXTINPUT, 0, "a");
    deliver(SDL_TEXTINPUT, id, "b");
    deliver(SDL_TEXTINPUT, id + 100, "c");
    EXPECT_EQ(box.text(), "ab");
    deliver(SDL_TEXTEDITING, 0, "やまだ");
    EXPECT_EQ(box.shown_text(), "abやまだ");

    focus(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(box.text(), "abやまだ");
    EXPECT_EQ(box.preedit(), "");
    EXPECT_FALSE(SDL_IsTextInputActive());
    deliver(SDL_TEXTINPUT, 0, "やまだ");
    EXPECT_EQ(box.text(), "abやまだ");
    focus(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(SDL_IsTextInputActive());
    deliver(SDL_TEXTINPUT, id, "か");
    EXPECT_EQ(box.text(), "abやまだか");
    backend->unload(w);
}

TEST(NoDisplay, CreateFailsWithAClearMessage) {
    TempDir tmp;
    Process p({TOOLKIT_DEMO}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, tmp.path(), tmp.path() / "out",
              tmp.path() / "err");
    const auto status = p.wait_exit(30s);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 1);
    std::string errors;
    for (const std::string& l : read_lines(tmp.path() / "err")) errors += l + "\n";
    EXPECT_NE(errors.find("no display could be opened"), std::string::npos) << errors;
}

}  // namespace

namespace {

// Long messages (a file path and a reason, say) wrap inside the box instead of running off it.
TEST(MessageBoxLook, LinesWrapWithinTheBoxAndKeepEveryCharacter) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;  // empty: only check the wrapping
    };
    std::string kana;
    for (int i = 0; i < 60; ++i) kana += "あ";
    const std::string words = "The score file date/high.jan could not be read because it holds fewer than fifteen entries";
    const Case cases[] = {
        {"もう取れないよ！", {"もう取れないよ！"}},
        {"one\ntwo\r\nthree\n", {"one", "two", "three"}},
        {"a\n\nb", {"a", "", "b"}},
        {kana, {}},
        {words, {}},
    };
    toolkit::TextRenderer& text = toolkit::TextRenderer::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto look = toolkit::layout_message_box(c.text, "Sekuyado", toolkit::MessageStyle::Ok);
        if (!c.lines.empty()) {
            EXPECT_EQ(look.lines, c.lines);
        }
        std::string joined;
        for (const std::string& line : look.lines) {
            EXPECT_LE(look.text_x + text.measure(line, toolkit::kMessageFont), look.width - 12) << line;
            joined += line;
        }
        if (c.lines.empty()) {
            EXPECT_GT(look.lines.size(), 1u);
            // Nothing lost but the spaces the lines were broken at.
            std::string plain = c.text, got = joined;
            std::erase(plain, ' ');
            std::erase(got, ' ');
            EXPECT_EQ(got, plain);
        }
        // The buttons lie inside the box, below the text.
        for (const auto& b : look.buttons) {
            EXPECT_GE(b.box.y, look.text_y + look.line_height * static_cast<int>(look.lines.size()));
            EXPECT_LE(b.box.x + b.box.w, look.width);
            EXPECT_LE(b.box.y + b.box.h, look.height);
        }
    }
}

}  // namespace
