// A small program on the real backend to try it and test it by hand or under Xvfb.
//   toolkit_demo          the demo window; every event its handlers see is printed
//   toolkit_demo splash   a splash window alone, until the program is killed
//   toolkit_demo box      a message box before any window, like a fatal start-up error
#include <cstdio>
#include <exception>
#include <string>

#include "demo_scene.h"
#include "toolkit/sdl/sdl_backend.h"

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "main";
    const auto log = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    try {
        auto backend = toolkit::SdlBackend::create();
        toolkit::Ui ui(*backend);
        if (mode == "splash") {
            toolkit::Window splash(ui, toolkit::WindowKind::Splash, demo::kSplashCaption, 606, 372);
            toolkit::blit(splash.image(), 0, 0, demo::splash_picture(), 0, 0, 606, 372);
            splash.refresh();
            backend->center(splash);
            backend->show(splash);
            backend->present(splash);
            backend->pump();
            log("splash shown");
            return backend->run(ui);
        }
        if (mode == "box") {
            const auto a = ui.message_box(nullptr, "起動できません。\nThe program cannot start.", "Demo Error",
                                          toolkit::MessageStyle::Ok);
            log(a == toolkit::Answer::Ok ? "answer ok" : "answer other");
            return 2;
        }
        demo::Scene scene(ui, log);
        backend->center(scene.main);
        backend->show(scene.main);
        backend->present(scene.main);
        scene.start();
        log("ready");
        return backend->run(ui);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "toolkit_demo: %s\n", e.what());
        return 1;
    }
}
