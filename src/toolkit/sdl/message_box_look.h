#pragma once
// The look of our modal message box, apart from any window: where its text, icon and
// buttons go for a given message, and the picture of the box in a given state. The SDL
// backend shows this picture in a window of its own and feeds it the mouse and keys.

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/image.h"
#include "toolkit/text.h"
#include "toolkit/window.h"

namespace toolkit {

struct MessageBoxButton {
    Rect box;
    std::string caption;
    Answer answer;
};

struct MessageBoxLook {
    int width = 0, height = 0;
    std::vector<std::string> lines;  // the message, wrapped
    int text_x = 0, text_y = 0, line_height = 0;
    bool question_icon = false;
    Rect icon;                       // 32 x 32, when question_icon
    std::vector<MessageBoxButton> buttons;
    int default_button = 0;          // focused at first, taken by Return
    Answer escape_answer = Answer::Ok;

    // The button under (x,y), or -1.
    int button_at(int x, int y) const;
};

inline const Font kMessageFont{Face::Gothic, 10.0, false};
inline constexpr Color kDialogFace = rgb(0xD4, 0xD0, 0xC8);

// Lays the box out for `text` (line breaks kept, long lines wrapped) in `style`; the box is
// at least wide enough for `caption` to fit in a title bar. Throws FontError without fonts.
MessageBoxLook layout_message_box(std::string_view text, std::string_view caption, MessageStyle style);

// The box's client area with button `focused` (-1: none) carrying the focus frame and button
// `pressed` (-1: none) drawn pushed in.
Image paint_message_box(const MessageBoxLook& look, int focused, int pressed);

}  // namespace toolkit
