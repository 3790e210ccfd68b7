#pragma once
// The face of a right-hand button, shared by its normal look (on the background) and its
// pressed look (on the strip of pressed buttons): blue frame, chequered pale blue field,
// navy crescent at the left edge and the caption.

#include "toolkit/image.h"

namespace art {

struct ButtonSpec {
    const char* caption;
    int y;       // top of the button's band on the window
    int height;  // 40, or 52 for the exit button
};

// The eight buttons from top to bottom.
extern const ButtonSpec kButtons[8];
constexpr int kButtonX = 710, kButtonWidth = 79;

// Draws the blue frame and the face of button `index` with the frame's top-left corner at
// (x,y): a (kButtonWidth - 10) x (height - 10) block.
void draw_button_face(toolkit::Image& img, int x, int y, int index);

}  // namespace art
