#pragma once
// The real backend: SDL2 windows drawn through their window surface, SDL's event queue
// driving the toolkit's dispatcher, and our own modal message box.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "toolkit/window.h"

struct SDL_Window;
union SDL_Event;

namespace toolkit {

class SdlBackend : public Backend {
public:
    // Opens the display. Throws std::runtime_error with a message for the player when no
    // display can be opened.
    static std::unique_ptr<SdlBackend> create();
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // The event loop: waits for input or the next due timer, never spinning. Returns the
    // status of the toolkit::ProgramEnd that a handler throws.
    int run(Ui& ui);

    void show(Window& window) override;
    void unload(Window& window) override;
    void present(Window& window) override;
    void center(Window& window) override;
    void pump() override;
    Answer message_box(Window* owner, std::string_view text, std::string_view caption, MessageStyle style) override;
    std::uint64_t now_ms() override;
    void text_input(Window& window, TextBox* box) override;
    std::optional<std::pair<int, int>> pointer_position(Window& window) override;

private:
    SdlBackend() = default;
    SDL_Window* native(const Window& window) const;
    Window* window_for(std::uint32_t window_id) const;
    void dispatch(const SDL_Event& event);
    void close_all_main_windows();

    std::map<const Window*, SDL_Window*> windows_;
    Ui* ui_ = nullptr;
};

}  // namespace toolkit
