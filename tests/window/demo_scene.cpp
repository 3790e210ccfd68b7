/*
 * Paints computed test pictures and assembles one window from three child surfaces, two labels, a
 * text box and two timers. The constructor draws and links everything and registers the timers,
 * but nothing ticks until start() enables the ticker. After that the handlers drive the scene, and
 * each one reports through the log callback. The destructor still uses the Ui, so the Ui must
 * outlive the scene.
 */
#include "demo_scene.h"

namespace demo {

using toolkit::Color;
using toolkit::Image;
using toolkit::rgb;

namespace {

// Every pixel different from its neighbours, so that an offset or a swapped channel shows.
Color noise(int x, int y, unsigned salt) {
    // The casts come before the products, so overflow wraps as unsigned arithmetic. At (0,0) the
    // hash starts from the salt alone.
    unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u ^ salt;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h & 0xFFFFFFu;
}

// The casts drop the fraction: 59.9 is written as 59.
std::string point(int button, double x, double y) {
    return std::to_string(button) + " " + std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y));
}

}  // namespace

Image background_picture() {
    Image img(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            img.set(x, y, rgb(static_cast<unsigned>(x * 255 / kWidth), static_cast<unsigned>(y * 255 / kHeight),
                              static_cast<unsigned>((x ^ y) & 0xFF)));
    // The outermost rows and columns in colours of their own, to catch a cut-off edge.
    for (int x = 0; x < kWidth; ++x) {
        img.set(x, 0, rgb(255, 0, 0));
        img.set(x, kHeight - 1, rgb(0, 255, 0));
    }
    // Columns are painted after rows, so the corners take the column colours: (0,0) ends up blue,
    // not red.
    for (int y = 0; y < kHeight; ++y) {
        img.set(0, y, rgb(0, 0, 255));
        img.set(kWidth - 1, y, rgb(255, 255, 255));
    }
    return img;
}

Image splash_picture() {
    Image img(606, 372);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.set(x, y, noise(x, y, 0x51A5u));
    return img;
}

Image icon_picture() {
    Image img(32, 32, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int dx = x - 16, dy = y - 16;
            // The strict test keeps x from 2 to 30 on the middle row, so x * 8 peaks at 240 and
            // fits a byte. Pixels outside the disc keep alpha 0.
            if (dx * dx + dy * dy < 15 * 15) img.set(x, y, 0xFF000000u | rgb(200, static_cast<unsigned>(x * 8), 40));
        }
    return img;
}

// The pattern's border takes one pixel on each side, so its client area is 198x118 within the
// 200x120 of kPattern.
Scene::Scene(toolkit::Ui& ui, std::function<void(const std::string&)> log)
    : main(ui, toolkit::WindowKind::Main, kCaption, kWidth, kHeight),
      pattern(kPattern.w - 2, kPattern.h - 2, kPattern.x, kPattern.y, true),
      ask(kAsk.w, kAsk.h, kAsk.x, kAsk.y),
      entry(kEntry.w, kEntry.h, kEntry.x, kEntry.y),
      ui_(ui),
      log_(std::move(log)) {
    toolkit::blit(main.image(), 0, 0, background_picture(), 0, 0, kWidth, kHeight);
    main.refresh();
    main.icon = icon_picture();

    for (int y = 0; y < pattern.image().height(); ++y)
        for (int x = 0; x < pattern.image().width(); ++x) pattern.image().set(x, y, noise(x, y, 0xC0FFEEu));
    pattern.refresh();
    ask.set_background(rgb(0xD4, 0xD0, 0xC8));
    ask.refresh();
    entry.set_background(rgb(0x20, 0x40, 0x60));
    entry.refresh();

    label = {"ラベル Label 123", {460, 60, 200, 24}, {toolkit::Face::PGothic, 12, false}, toolkit::kWhite};
    // The window keeps a pointer to a member, and the handlers below capture this, so a scene must
    // stay at one address.
    main.labels.push_back(&label);
    ask_label = {"質問 Ask", {0, 10, kAsk.w, 20}, {toolkit::Face::Gothic, 10, false}, toolkit::kBlack,
                 toolkit::Align::Center};
    ask.labels.push_back(&ask_label);
    box.box = {10, 12, 340, 36};
    box.font = {toolkit::Face::Gothic, 20.25, false};
    box.visible = true;
    entry.text_box = &box;

    for (toolkit::Surface* s : {&pattern, &ask, &entry}) {
        s->attach(&main);
        main.children.push_back(s);
    }

    main.on_mouse_down = [this](int b, double x, double y) {
        log_("down " + point(b, x, y));
        // Buttons arrive as 1 for left, 2 for right and 4 for middle.
        if (b == 4) {
            ui_.backend().center(main);
            log_("centred " + std::to_string(main.screen_x) + " " + std::to_string(main.screen_y));
        }
    };
    main.on_mouse_up = [this](int b, double x, double y) { log_("up " + point(b, x, y)); };
    pattern.on_mouse_down = [this](int b, double x, double y) { log_("pattern down " + point(b, x, y)); };
    ask.on_mouse_down = [this](int b, double, double) {
        // Armed before message_box, which returns only with the answer, so the 30 ms run out while
        // the box is open. The order of the log lines then shows whether timers waited.
        probe.set_enabled(true);
        if (b == 1) {
            const auto a = ui_.message_box(&main, "続けますか？", "確認", toolkit::MessageStyle::YesNoQuestion);
            log_(a == toolkit::Answer::Yes ? "answer yes" : a == toolkit::Answer::No ? "answer no" : "answer ok");
        } else {
            const auto a = ui_.message_box(&main, "お知らせです。", "お知らせ", toolkit::MessageStyle::Ok);
            log_(a == toolkit::Answer::Ok ? "answer ok" : "answer other");
        }
    };
    main.on_close_request = [this] {
        log_("text " + box.text());
        log_("close");
        ui_.end_program(3);
    };

    ticker.on_tick = [this] {
        ++ticks;
        // ticks is already raised here, so the boxes start at x 614, 628 and 642.
        toolkit::fill_box(main.image(), 600 + 14 * ticks, 500, 609 + 14 * ticks, 509, toolkit::kBlack, toolkit::kYellow);
        main.refresh();
        if (ticks >= kTicks) ticker.set_enabled(false);
        log_("tick " + std::to_string(ticks));
    };
    probe.on_tick = [this] {
        // Makes the timer fire once per arming; the next press on ask arms it again.
        probe.set_enabled(false);
        log_("probe tick");
    };
    ui.add_timer(ticker);
    ui.add_timer(probe);
}

Scene::~Scene() {
    ui_.remove_timer(ticker);
    ui_.remove_timer(probe);
}

void Scene::start() {
    main.set_focus(&box);
    ticker.set_enabled(true);
}

}  // namespace demo
