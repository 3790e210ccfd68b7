#pragma once
// The toolkit demo's main window, built the same way on any backend: the demo program
// shows it through SDL, and the tests build it again on the headless backend to know to
// the pixel what the real window must show.

#include <functional>
#include <string>

#include "toolkit/window.h"

namespace demo {

inline constexpr const char* kCaption = "Toolkit Demo";
inline constexpr const char* kSplashCaption = "Demo Splash";
inline constexpr int kWidth = 792, kHeight = 545;
inline constexpr int kTicks = 3;  // the start-up timer stops itself after these

// Where things are, in client pixels of the main window.
inline constexpr toolkit::Rect kPattern{40, 40, 200, 120};  // bordered: client at +1,+1
inline constexpr toolkit::Rect kAsk{300, 40, 120, 40};      // left click: yes/no box, right: OK box
inline constexpr toolkit::Rect kEntry{40, 300, 360, 60};    // holds the text box

toolkit::Image background_picture();
toolkit::Image splash_picture();
toolkit::Image icon_picture();

class Scene {
public:
    // `log` gets one line per event the demo's handlers saw.
    Scene(toolkit::Ui& ui, std::function<void(const std::string&)> log);
    ~Scene();

    toolkit::Window main;
    toolkit::Surface pattern;
    toolkit::Surface ask;
    toolkit::Surface entry;
    toolkit::Label label;
    toolkit::Label ask_label;
    toolkit::TextBox box;
    toolkit::Timer ticker{100};
    toolkit::Timer probe{30};  // armed just before a message box opens
    int ticks = 0;

    // Focuses the text box and starts the ticker (after the window is shown).
    void start();

private:
    toolkit::Ui& ui_;
    std::function<void(const std::string&)> log_;
};

}  // namespace demo
