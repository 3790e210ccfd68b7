// Sekuyado: picks the real backend and audio, starts the game and runs its event loop.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>
#include <new>
#include <thread>

#include "sound/lazy_audio.h"
#include "sound/music_channel.h"
#include "toolkit/sdl/sdl_backend.h"
#include "toolkit/text.h"
#include "window/form1.h"

namespace {

// The system clock as the deal reseeds its generator from it: seconds since local midnight.
double seconds_since_midnight() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const double fraction = duration<double>(now.time_since_epoch()).count() - static_cast<double>(t);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

// Ends the game on a failure that nothing in it handles, as it ends on a file it cannot
// read: a message box, then a failing status. The message goes to stderr first, which needs
// no memory; by now what the game held has been given back, so the box can usually be drawn.
int give_up(toolkit::SdlBackend& backend, const char* message) {
    std::fprintf(stderr, "sekuyado: %s\n", message);
    try {
        backend.message_box(nullptr, message, window::kTitle, toolkit::MessageStyle::Ok);
    } catch (const std::exception&) {
    }
    return 1;
}

}  // namespace

int main() {
    // Loading the fonts (fontconfig's configuration and cache, the two faces) takes longer
    // than opening the display: do it meanwhile. A failure is reported when the game first
    // prints, on the main thread.
    std::jthread warm_fonts([] {
        try {
            toolkit::TextRenderer::instance();
        } catch (const std::exception&) {
            // Loaded again on the main thread, which reports the failure.
        }
    });
    std::unique_ptr<toolkit::SdlBackend> backend;
    try {
        backend = toolkit::SdlBackend::create();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sekuyado: %s\n", e.what());
        return 1;
    }
    try {
        toolkit::Ui ui(*backend);
        sound::LazyAudio audio;
        sound::MusicChannel music(audio);
        auto game = window::start_up({ui, music, audio, seconds_since_midnight});
        return backend->run(ui);
    } catch (const toolkit::ProgramEnd& end) {
        return end.status;
    } catch (const toolkit::FontError& e) {
        // The game cannot print without its fonts; the message box falls back to the
        // platform's plain one.
        std::fprintf(stderr, "sekuyado: %s\n", e.what());
        backend->message_box(nullptr, e.what(), window::kTitle, toolkit::MessageStyle::Ok);
        return 1;
    } catch (const std::bad_alloc&) {
        return give_up(*backend, "Not enough memory: the game has to end.");
    } catch (const std::exception& e) {
        return give_up(*backend, e.what());
    }
}
