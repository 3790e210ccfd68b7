#pragma once
// The game's pictures. They are drawn at build time by make_pictures and travel inside
// the executable; loading one is a copy of its pixels.

#include "toolkit/image.h"

namespace pictures {

enum class Picture {
    Splash,           // 608 x 373, the splash window
    Background,       // 822 x 549, the main window's surround, board field, buttons and counter well
    TilesNormal,      // 351 x 214, the tile sheet
    TilesHighlight,   // 351 x 212, the tile sheet with light yellow faces
    PressedButtons,   // 79 x 332, the pressed looks of the eight right-hand buttons
    LevelPanel,       // 174 x 308
    GameOver,         // 689 x 430
    ScoreTable,       // 689 x 430
    Congratulations,  // 689 x 430
    Icon,             // 32 x 32, alpha in the top byte of each pixel
};

constexpr int kPictureCount = 10;

// The picture's pixels as 0x00RRGGBB (the icon as 0xAARRGGBB).
toolkit::Image load(Picture p);

// Gives the memory behind the built-in pictures back to the system once they are loaded;
// a later load still works.
void release_memory();

}  // namespace pictures
