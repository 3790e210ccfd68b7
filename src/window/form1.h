#pragma once
// The game's main window: its play variables, picture surfaces, controls and timers, and
// every procedure and event handler of the game. The procedures keep the game's own names
// (stat, herp, keisan, omedetou, tezumari, tezumarini, tatetumeni, tumezao, tyukyu,
// joukyuu) and work on the play variables without arguments, like the original design.
// Their bodies live beside the part of the game they belong to:
//   window/form1.cpp         construction, Load (start-up and reset), shutdown, splash
//   window/board_view.cpp    the board view operations and settling on the surfaces
//   window/play.cpp          pointer targets, picks, taking a pair, second-pick checks, stat
//   window/buttons.cpp       the right-hand buttons and their actions
//   window/level_counter.cpp level panel, counter box, beginner clock
//   window/beginner_end.cpp  the remaining-pair scan's two users
//   scores/score_panels.cpp  score file, congratulations and score-table panels
//   help/help.cpp            help menu and pages

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "board/board.h"
#include "sound/music_channel.h"
#include "toolkit/window.h"

namespace window {

using i16 = std::int16_t;

// The data files, relative to the working directory.
inline constexpr const char* kScoreFile = "date/high.jan";
inline constexpr const char* kDealFile = "date/kari.jan";
inline constexpr const char* kTitle = "Sekuyado";

// `PointerTarget` values beyond the cells.
inline constexpr i16 kNothing = 136;
inline constexpr i16 kStartButton = 137;
inline constexpr i16 kGiveUpButton = 138;
inline constexpr i16 kRetryButton = 139;
inline constexpr i16 kNewButton = 140;
inline constexpr i16 kLevelButton = 141;
inline constexpr i16 kScoreButton = 142;
inline constexpr i16 kHelpButton = 143;
inline constexpr i16 kExitButton = 144;

// `Level` codes (not in the order of difficulty).
inline constexpr i16 kBeginner = 0;
inline constexpr i16 kAdvanced = 1;
inline constexpr i16 kIntermediate = 2;

// Sheet images beyond the 34 kinds.
inline constexpr int kEmptyImage = 34;
inline constexpr int kBlankTile = 35;

// Where panels are shown and hidden.
inline constexpr int kPanelX = 16, kPanelY = 18;
inline constexpr int kLevelPanelX = 272, kLevelPanelY = 80;
inline constexpr int kHiddenX = 832;

// The main window's client size: holds everything the player uses (x 0..788, y 0..515)
// and the whole background picture.
inline constexpr int kClientWidth = 792, kClientHeight = 545;

// The right-hand buttons: their band on the window (x 710..788), the strip of their pressed
// look in Picture7, and the screens in which they act.
struct Button {
    i16 id;
    int top, height;  // the band is y top .. top + height - 1
    int strip_y;      // the pressed look's strip in Picture7
    unsigned screens; // bit s set: acts in screen s
};
inline constexpr int kButtonLeft = 710, kButtonRight = 788, kButtonWidth = 79;
inline constexpr unsigned in_screens(std::initializer_list<int> list) {
    unsigned mask = 0;
    for (int s : list) mask |= 1u << s;
    return mask;
}
inline constexpr std::array<Button, 8> kButtons{{
    {kStartButton, 23, 40, 0, in_screens({0, 2})},
    {kGiveUpButton, 72, 40, 40, in_screens({1})},
    {kRetryButton, 121, 40, 80, in_screens({1, 7})},
    {kNewButton, 170, 40, 120, in_screens({1, 7})},
    {kLevelButton, 219, 40, 160, in_screens({0, 2})},
    {kScoreButton, 268, 40, 200, in_screens({0, 1, 2})},
    {kHelpButton, 317, 40, 240, in_screens({0, 1, 2})},
    {kExitButton, 395, 52, 280, 0xFFFFu},
}};
// The button `id` if it acts in `screen`, else nullptr.
const Button* acting_button(int id, int screen);

struct Point {
    int x, y;
};
Point cell_place(int cell);    // top-left of a cell on the window, Picture6 and Picture4
Point sheet_place(int image);  // top-left of a sheet image on Picture1 and Picture2

// The things outside the window that the game uses.
struct Services {
    toolkit::Ui& ui;
    sound::MusicChannel& music;
    sound::EffectPlayer& effects;
    // The system clock as the random generator is reseeded from it: seconds since midnight.
    std::function<double()> clock_seconds;
};

class Form1 : private board::SettleCanvas {
public:
    explicit Form1(Services services);
    ~Form1() override;

    toolkit::Window& window() { return *window_; }

    // ---- Play variables (16-bit, like every value of the game) ----
    board::Board board{};
    i16 firstkind = board::kNoPick, firstcell = 0;
    i16 secondkind = board::kNoPick, secondcell = 0;
    i16 taken = 0, score = 0, elapsed = 0;
    i16 level = kBeginner, screen = 0, hold = 0, levelreturn = 0;
    i16 target = kNothing;
    // The score table as last read from or written to its file.
    std::array<std::string, 15> hinames{};
    std::array<i16, 15> hivalues{};

    // ---- Surfaces ----
    toolkit::Surface Picture1;   // tile sheet, normal look
    toolkit::Surface Picture2;   // tile sheet, highlighted look
    toolkit::Surface Picture3;   // the first pick's normal look
    toolkit::Surface Picture4;   // highlighted look of every cell
    toolkit::Surface Picture5;   // level panel
    toolkit::Surface Picture6;   // background picture; boards are composed on it
    toolkit::Surface Picture7;   // pressed looks of the right-hand buttons
    toolkit::Surface Picture8;   // game-over panel
    toolkit::Surface Picture9;   // score-table panel
    toolkit::Surface Picture10;  // congratulations panel
    toolkit::Surface Picture11;  // help panel

    // ---- Controls ----
    toolkit::Label Label1;                     // the tick on the level panel
    std::array<toolkit::Label, 15> Label2{};   // rank captions of the score table
    std::array<toolkit::Label, 15> Label3{};   // names
    std::array<toolkit::Label, 15> Label4{};   // values
    toolkit::Label Label5;                     // "Your Name"
    toolkit::TextBox Text1;                    // the name box
    toolkit::Timer Timer1{1000};               // the beginner clock
    toolkit::Timer Timer2{100};                // the music loop

    // ---- Events of the main window ----
    void Form_Load();  // also the reset
    void Form_MouseMove(double x, double y);
    void Form_MouseDown(int button);
    void Form_MouseUp(int button);
    void Form_QueryUnload();
    void Form_Unload();
    void Picture5_MouseDown(double x, double y);
    void Picture9_MouseDown(double x, double y);
    void Picture10_MouseDown(double x, double y);
    void Picture11_MouseMove(double x, double y);
    void Picture11_MouseDown(double x, double y);
    void Timer1_Timer();
    void Timer2_Timer();

    // ---- Procedures ----
    void stat();
    void tyukyu();
    void joukyuu();
    void keisan();
    void tatetumeni();
    void tumezao();
    void tezumarini();
    void tezumari();
    void omedetou();
    void herp();
    void showlevelpanel();
    void showcounter(int value);
    void clearcounter();
    void readscores();
    void writescores();
    void playwave(const char* file) { services_.effects.playwave(file); }

    // The value of entry i, read from its value label.
    int entry_value(int i) const;
    // Whether the current level's result beats the level's fifth entry.
    bool result_qualifies() const;
    int level_result() const;

    // ---- Board view ----
    void compose_cell(int image, int cell);
    void show_background();
    void highlight_cell(int cell);
    void save_first_pick(int cell);
    void restore_first_pick(int cell);
    void empty_cell(int cell);

private:
    // Settling moves cell images within the window's image and within Picture4.
    void copy_within(board::Layer layer, int sx, int sy, int w, int h, int dx, int dy) override;
    void draw_empty(board::Layer layer, int x, int y) override;
    void refresh_window() override;

    void new_deal();
    void replay();
    void accept_second_pick();
    void take_pair();
    void press_look();
    void show_normal_look(const Button& b);
    void give_up();
    void retry_or_new(bool retry);
    void open_score_table();
    void open_help();
    void close_help();
    void draw_help_page(int item);
    void print_menu(int highlighted);
    [[noreturn]] void fatal(const std::string& message);

    toolkit::Surface& layer_surface(board::Layer layer);

    Services services_;
    std::unique_ptr<toolkit::Window> window_;
    board::ClockRandom random_;
};

// Start-up: the splash (Form2) is shown while the main window loads, then the main window.
// Ends the program (toolkit::ProgramEnd) when the score file cannot be read.
std::unique_ptr<Form1> start_up(Services services);

}  // namespace window
