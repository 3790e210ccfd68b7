#pragma once
// A whole game on the headless backend, in a working folder of its own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pictures/pictures.h"
#include "sound/music_channel.h"
#include "toolkit/headless/headless_backend.h"
#include "window/form1.h"

namespace gametest {

namespace fs = std::filesystem;
using window::i16;

// Records every command; answers the mode query with `mode`.
class RecordingDevice : public sound::CommandDevice {
public:
    std::vector<std::string> commands;
    std::string mode = "playing";
    bool send(std::string_view command, char* reply, std::size_t size) override {
        commands.emplace_back(command);
        if (command == "status bgm mode" && reply && size > mode.size()) {
            std::copy(mode.begin(), mode.end(), reply);
            reply[mode.size()] = '\0';
        }
        return true;
    }
};

class RecordingEffects : public sound::EffectPlayer {
public:
    std::vector<std::string> played;
    void playwave(std::string_view file) override { played.emplace_back(file); }
};

// The score file most tests start from: beginner 300..700 s, advanced 100..60 tiles,
// intermediate 500..100 points.
inline const char* kDefaultScores =
    "\"a\",300\r\n\"b\",400\r\n\"c\",500\r\n\"d\",600\r\n\"e\",700\r\n"
    "\"f\",100\r\n\"g\",90\r\n\"h\",80\r\n\"i\",70\r\n\"j\",60\r\n"
    "\"k\",500\r\n\"l\",400\r\n\"m\",300\r\n\"n\",200\r\n\"o\",100\r\n";

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_dir_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("sekuyado-game-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "date");
        fs::current_path(dir_);
        write_file("date/high.jan", kDefaultScores);
    }
    void TearDown() override {
        form.reset();
        fs::current_path(old_dir_);
        fs::remove_all(dir_);
    }

    static void write_file(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string read_file(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Starts the game; returns false when it ended during start-up (status in `ended`).
    bool start() {
        try {
            form = window::start_up({ui, music, effects, [this] { return clock += 0.01; }});
            return true;
        } catch (const toolkit::ProgramEnd& end) {
            ended = end.status;
            return false;
        }
    }

    // Input in window pixels, as the backend delivers it; returns the status if the
    // program ended.
    std::optional<int> guarded(const std::function<void()>& f) {
        try {
            f();
            ui.event_done();
        } catch (const toolkit::ProgramEnd& end) {
            ended = end.status;
            return end.status;
        }
        return std::nullopt;
    }
    void move(int x, int y) { guarded([&] { ui.pointer_move(form->window(), 0, x, y); }); }
    std::optional<int> press(int x, int y, int button = 1) {
        return guarded([&] {
            ui.pointer_move(form->window(), 0, x, y);
            ui.pointer_down(form->window(), button, x, y);
            ui.pointer_up(form->window(), button, x, y);
        });
    }
    std::optional<int> click_button(i16 id) {
        for (const auto& b : window::kButtons)
            if (b.id == id) return press(749, b.top + b.height / 2);
        return std::nullopt;
    }
    void click_cell(int cell, int button = 1) {
        const auto p = window::cell_place(cell);
        press(p.x + 19, p.y + 25, button);
    }
    // A click on a panel at its own pixel (px,py); the panel is shown at `panel`.
    std::optional<int> click_panel(const toolkit::Surface& panel, int px, int py, int button = 1) {
        const auto r = panel.client_rect();
        return press(r.x + px, r.y + py, button);
    }
    void tick(std::uint64_t ms) {
        guarded([&] { backend.advance(ui, ms); });
    }

    window::Form1& f() { return *form; }
    bool panel_shown(const toolkit::Surface& s) const { return s.left() < window::kClientWidth; }

    // The music commands sent since the last call.
    std::vector<std::string> take_commands() {
        auto out = std::move(device.commands);
        device.commands.clear();
        return out;
    }

    toolkit::HeadlessBackend backend;
    toolkit::Ui ui{backend};
    RecordingDevice device;
    sound::MusicChannel music{device};
    RecordingEffects effects;
    double clock = 1000.0;
    std::unique_ptr<window::Form1> form;
    std::optional<int> ended;

private:
    fs::path old_dir_, dir_;
};

// Whether the 39 x 51 block at `at` of `image` equals sheet image `m` of `sheet`.
inline bool cell_shows(const toolkit::Image& image, window::Point at, const toolkit::Image& sheet, int m) {
    const auto from = window::sheet_place(m);
    for (int y = 0; y < 51; ++y)
        for (int x = 0; x < 39; ++x)
            if (image.at(at.x + x, at.y + y) != sheet.at(from.x + x, from.y + y)) return false;
    return true;
}

}  // namespace gametest
