/*
 * Builds the main window with its surfaces, controls, handlers and timers, resets it for a game,
 * and runs the start-up. start_up shows the splash, constructs Form1, calls Form_Load and only
 * then swaps the splash for the main window. The constructor loads the pictures once, while
 * Form_Load runs again whenever retry_or_new returns to a blank board. Panels stay attached
 * throughout; moving them into the client area or beyond its right edge shows or hides them.
 * Handlers and label lists hold pointers into the form, so it must stay at one address.
 */
#include "window/form1.h"

#include "files/replace_file.h"
#include "pictures/pictures.h"

namespace window {

using pictures::Picture;
using toolkit::Surface;

namespace {

// A surface holding a picture at its top-left corner, clipped to the surface.
void put_picture(Surface& surface, Picture picture) {
    const toolkit::Image image = pictures::load(picture);
    toolkit::blit(surface.image(), 0, 0, image, 0, 0, image.width(), image.height());
}

toolkit::Font font(toolkit::Face face, double points, bool bold = false) { return {face, points, bold}; }

}  // namespace

// Cells run row by row, 17 to a row. Cell 18 is column 1, row 1, so its corner is (28 + 39, 30 +
// 51) = (67, 81).
Point cell_place(int cell) { return {28 + 39 * (cell % 17), 30 + 51 * (cell / 17)}; }
// The sheets hold nine images to a row without a margin: image 10 is at (39, 51).
Point sheet_place(int image) { return {39 * (image % 9), 51 * (image / 9)}; }

Form1::Form1(Services services)
    : Picture1(351, 214, 840, 0),
      Picture2(351, 212, 840, 220),
      Picture3(193, 145, 840, 440),
      Picture4(761, 481, 1040, 0),
      Picture5(174, 308, 840, 0, true),
      Picture6(793, 545, 1810, 0),
      Picture7(79, 332, 1200, 440),
      Picture8(689, 430, 840, 18, true),
      Picture9(689, 430, 840, 0, true),
      Picture10(689, 430, 840, 0, true),
      Picture11(689, 430, 872, 232, true),
      services_(std::move(services)),
      window_(std::make_unique<toolkit::Window>(services_.ui, toolkit::WindowKind::Main, kTitle, kClientWidth,
                                                kClientHeight)) {
    // window_ can be built from services_.ui because services_ is declared before it in the class,
    // and members are initialized in declaration order.
    toolkit::Window& form = *window_;
    form.icon = pictures::load(Picture::Icon);
    put_picture(Picture1, Picture::TilesNormal);
    put_picture(Picture2, Picture::TilesHighlight);
    put_picture(Picture5, Picture::LevelPanel);
    put_picture(Picture6, Picture::Background);
    put_picture(Picture7, Picture::PressedButtons);
    put_picture(Picture8, Picture::GameOver);
    put_picture(Picture9, Picture::ScoreTable);
    put_picture(Picture10, Picture::Congratulations);
    Picture11.set_background(toolkit::kBlack);
    Picture11.font = font(toolkit::Face::Gothic, 9);

    // Bottom to top: when two panels are up at once, the one opened later lies over the
    // game-over panel.
    for (Surface* panel : {&Picture8, &Picture10, &Picture9, &Picture5, &Picture11}) {
        panel->attach(&form);
        // The order of children is the stacking order, so the order of the loop's list matters.
        form.children.push_back(panel);
        panel->refresh();
    }

    // The tick's y of 65 matches tick_top for the beginner level, which is the starting value of
    // level.
    Label1 = {"レ", {8, 65, 17, 25}, font(toolkit::Face::PGothic, 15.75, true), toolkit::kBlack};
    Picture5.labels.push_back(&Label1);

    // The score table: beginner on the left, intermediate in the middle, advanced on the right.
    static constexpr const char* kRanks[5] = {"１．", "２．", "３．", "４．", "５．"};
    for (int i = 0; i < 15; ++i) {
        // Entries are grouped by level code, five to a level. Entry 7 gives level 1 and place 2,
        // so it is the third advanced row, at y = 168 + 64 = 232.
        const int lv = i / 5, place = i % 5;
        // Level codes don't follow difficulty: advanced is 1 but belongs in the right column, so
        // the code can't be used as the column index.
        const int column = lv == kBeginner ? 0 : lv == kIntermediate ? 1 : 2;
        static constexpr int kRankX[3] = {8, 240, 464}, kNameX[3] = {40, 272, 496}, kValueX[3] = {136, 376, 616};
        const int y = 168 + 32 * place;
        const auto gothic12 = font(toolkit::Face::Gothic, 12);
        Label2[i] = {kRanks[place], {kRankX[column], y, 33, 25}, gothic12, toolkit::kWhite};
        Label3[i] = {"", {kNameX[column], y, 113, 25}, font(toolkit::Face::PGothic, 12), toolkit::kWhite};
        Label4[i] = {"", {kValueX[column], y, 57, 17}, gothic12, toolkit::kWhite, toolkit::Align::Right};
    }
    for (auto* array : {&Label2, &Label3, &Label4})
        for (auto& label : *array) Picture9.labels.push_back(&label);

    Label5 = {"Your Name", {184, 216, 129, 33}, font(toolkit::Face::Gothic, 20.25), toolkit::kWhite};
    Label5.visible = false;
    Picture10.labels.push_back(&Label5);
    Text1.box = {328, 214, 209, 36};
    Text1.font = font(toolkit::Face::Gothic, 20.25);
    Picture10.text_box = &Text1;

    // Press and release drop their coordinates, because both act on target, which the last mouse
    // move set.
    form.on_mouse_move = [this](int, double x, double y) { Form_MouseMove(x, y); };
    form.on_mouse_down = [this](int button, double, double) { Form_MouseDown(button); };
    form.on_mouse_up = [this](int button, double, double) { Form_MouseUp(button); };
    form.on_close_request = [this] {
        Form_QueryUnload();
        Form_Unload();
        services_.ui.end_program(0);
    };
    Picture5.on_mouse_down = [this](int, double x, double y) { Picture5_MouseDown(x, y); };
    Picture9.on_mouse_down = [this](int, double x, double y) { Picture9_MouseDown(x, y); };
    Picture10.on_mouse_down = [this](int, double x, double y) { Picture10_MouseDown(x, y); };
    Picture11.on_mouse_move = [this](int, double x, double y) { Picture11_MouseMove(x, y); };
    Picture11.on_mouse_down = [this](int, double x, double y) { Picture11_MouseDown(x, y); };

    Timer1.on_tick = [this] { Timer1_Timer(); };
    Timer2.on_tick = [this] { Timer2_Timer(); };
    services_.ui.add_timer(Timer1);
    services_.ui.add_timer(Timer2);
}

// The Ui was given these timers, which are members of the form, so they are taken out before they
// are destroyed.
Form1::~Form1() {
    services_.ui.remove_timer(Timer1);
    services_.ui.remove_timer(Timer2);
}

// Serves both the first load and each reset. level is left alone, so the chosen level carries over
// to the next game; score is left too, and stat sets it to zero.
void Form1::Form_Load() {
    services_.ui.backend().center(*window_);
    firstkind = board::kNoPick;
    secondkind = board::kNoPick;
    screen = 0;
    hold = 0;
    elapsed = 0;
    taken = 0;
    readscores();
    // Every cell gets the blank tile on the composing surfaces first, then one copy brings the
    // finished picture to the window. The board array itself is not changed here.
    for (int n = 0; n < board::kCells; ++n) compose_cell(kBlankTile, n);
    show_background();
}

void Form1::Form_QueryUnload() { services_.music.stopmusic(); }
void Form1::Form_Unload() { services_.music.stopmusic(); }

void Form1::Timer2_Timer() { services_.music.loop_tick(); }

void Form1::fatal(const std::string& message) {
    // An error can come while the form is still loading behind the splash; the box then has no
    // owner, as the main window isn't on screen yet.
    toolkit::Window* owner = window_->shown_on_screen ? window_.get() : nullptr;
    services_.ui.message_box(owner, message, kTitle, toolkit::MessageStyle::Ok);
    services_.ui.end_program(1);
}

std::unique_ptr<Form1> start_up(Services services) {
    // These references are taken before services is moved into the form. They stay valid because
    // the Ui lives outside the struct.
    toolkit::Ui& ui = services.ui;
    toolkit::Backend& backend = ui.backend();

    // Form2, the splash: shown and painted while the main window loads.
    toolkit::Window splash(ui, toolkit::WindowKind::Splash, kTitle, 606, 372);
    put_picture(splash, Picture::Splash);
    splash.refresh();
    backend.center(splash);
    backend.show(splash);
    backend.present(splash);
    // Loading below runs without returning to an event loop, so pending events are handled here to
    // let the splash appear.
    backend.pump();

    // Everything printed needs the two fonts: a missing one ends the game now (FontError),
    // not at the first print in the middle of a game.
    toolkit::TextRenderer::instance();
    // The temporary files of writes killed part of the way, once per run.
    files::remove_stale_temporaries(kScoreFile);
    board::remove_stale_deal_temporaries(kDealFile);
    auto form = std::make_unique<Form1>(std::move(services));
    try {
        // A score file that can't be read ends the program from here by an exception, before the
        // main window is ever shown.
        form->Form_Load();
    } catch (...) {
        backend.unload(splash);  // the program ends: take the splash off the screen first
        throw;
    }

    // put_picture has copied the sheets and panels onto their surfaces by now, so drawing them no
    // longer needs the loaded pictures.
    pictures::release_memory();
    backend.unload(splash);
    backend.show(form->window());
    backend.present(form->window());
    return form;
}

}  // namespace window
