// The help: the menu with its hover highlight, and the five pages printed on the black
// help panel.
#include <span>
#include <variant>

#include "window/form1.h"

namespace window {

namespace {

// Both ends of a band are inclusive. The hover and click bands are kept apart because they can
// differ: the third title lights up down to y 210 but takes clicks only to 200.
struct MenuItem {
    const char* title;
    int y;
    int hover_bottom;  // the hover band: x 226..466, y .. hover_bottom
    int click_bottom;  // the click band: x 226..466, y .. click_bottom
    i16 page_screen;
};
// An item's index here also picks its page in kPages, so the two must stay in the same order. The
// bands do not overlap, so a point matches at most one item. Two items share screen 9, so the
// screen number alone does not tell which page is showing.
constexpr MenuItem kMenu[5] = {
    {"初級モードルール", 30, 60, 60, 8},
    {"中級モードルール", 100, 130, 130, 9},
    {"上級モードルール", 170, 210, 200, 9},
    {"ハイスコアの条件", 240, 270, 270, 10},
    {"そ     の     他", 310, 340, 340, 11},
};
constexpr int kMenuLeft = 226, kMenuRight = 466;

// The OK button that the help borrows from the congratulations panel.
constexpr toolkit::Rect kOkBlock{295, 369, 99, 35};
bool on_ok(double x, double y) { return x >= 298 && x <= 395 && y >= 372 && y <= 404; }

// One drawing step of a page: a line of text, or a tile image copied from a sheet.
struct Line {
    int y;
    const char* text;
};
// dx, dy is the place on the panel and sx, sy the corner of the picture in its sheet, in steps of
// 39 by 51: 195, 153 is column 5, row 3, counted from 0.
struct Tile {
    int dx, dy;
    bool highlighted;  // from Picture2 rather than Picture1
    int sx, sy;
};
struct GiveUpFace {
    int dx, dy;
};
using Step = std::variant<Line, Tile, GiveUpFace>;

// The two examples of the blocking rules share their row of five tiles.
#define SEKUYADO_BLOCKED_ROW                                                                          \
    Tile{50, 178, false, 0, 0}, Tile{89, 178, true, 195, 153}, Tile{128, 178, false, 39, 51},          \
        Tile{167, 178, false, 156, 51}, Tile{206, 178, false, 0, 0}

// Neighbouring tiles are 39 apart in the row (50, 89, 128) and 51 apart in the column (108, 159,
// 210), so they touch as on the board.
const Step kBeginnerPage[] = {
    Line{8, "［初級モードルール］"},
    Line{38, "   横あるいは縦の列にある同じ絵柄の牌を２枚づつ取っていきます。"},
    Line{68, "   下図の黄色い２枚の牌が取ることのできる例です。"},
    Tile{50, 108, true, 0, 0}, Tile{89, 108, false, 195, 0}, Tile{128, 108, false, 39, 51},
    Tile{167, 108, false, 156, 51}, Tile{206, 108, true, 0, 0},
    Tile{401, 108, true, 0, 0}, Tile{401, 159, false, 0, 153}, Tile{401, 210, true, 0, 0},
    Line{281, "   1枚目を左クリックし、条件にあった2枚目の牌を左クリックするとその2枚が消えます｡"},
    Line{311, "   1枚目に選択した牌のみ右クリックでキャンセル可能です。"},
    Line{341, "   牌を取った場所は空地にならずに、上あるいは右方向から牌が詰まってきます。"},
};

const Step kIntermediatePage[] = {
    Line{8, "［中級モードルール］"},
    Line{38, "   基本的には初級モードルールと同じですが、白、発、中が邪魔牌となり、たとえ縦・横"},
    Line{68, "   列で同じ絵柄の牌があったとしても、その２枚の牌の間に邪魔牌があった場合は取るこ"},
    Line{98, "   とができません。"},
    Line{128, "   下図では2枚の｢一萬｣の間に邪魔牌(黄色の牌)があるため、取ることができません。"},
    SEKUYADO_BLOCKED_ROW,
    Tile{401, 178, false, 0, 0}, Tile{401, 229, true, 234, 153}, Tile{401, 280, false, 0, 0},
};

// The row is the intermediate page's, but the column has another blocker: the picture at 0, 153
// instead of 234, 153.
const Step kAdvancedPage[] = {
    Line{8, "［上級モードルール］"},
    Line{38, "   基本的には初級モードルールと同じですが、いわゆる字牌(東、南、西、北、白、発、"},
    Line{68, "   中)が邪魔牌となり、たとえ縦・横列で同じ絵柄の牌があったとしても、その２枚の牌"},
    Line{98, "   の間に邪魔牌があった場合は取ることができません。"},
    Line{128, "   下図では2枚の｢一萬｣の間に邪魔牌(黄色の牌)があるため、取ることができません。"},
    SEKUYADO_BLOCKED_ROW,
    Tile{401, 178, false, 0, 0}, Tile{401, 229, true, 0, 153}, Tile{401, 280, false, 0, 0},
};
#undef SEKUYADO_BLOCKED_ROW

// The last line shares y 268 with the face; its leading blanks keep the words clear of the
// picture.
const Step kScoreConditionsPage[] = {
    Line{8, "［ハイスコアの条件］"},
    Line{58, "   初級モードはタイムアタックで、クリアした時間が短い方がハイスコアになります。"},
    Line{88, "   中級モードは時間に関係なく得点制です。取った得点の多い方がハイスコアです。"},
    Line{118, "   得点は同じ絵柄の２枚の牌ではさんだ牌の枚数が基本です。２枚の牌の間に１枚あれば"},
    Line{148, "   １点、２枚あれば２点となります。縦列で取った場合はボーナスで＋２０点、縦・横列"},
    Line{178, "   とも、一番端と端で取った場合はさらに１０点のボーナスです。"},
    Line{208, "   上級モードは時間に関係なく、取った枚数が多いほうがハイスコアとなります。"},
    Line{238, "   なお、上級モードでは、行き詰まった場合でもハイスコアを出したときは、必ず"},
    GiveUpFace{20, 268},
    Line{268, "              を押してください。"},
};

const Step kNotesPage[] = {
    Line{8, "［そ    の    他］"},
    Line{48, "   "},
    Line{88, "     "},
    Line{128, "   ○「Sekuyado」の著作権は Sekuyado の開発者たちにあります。"},
    Line{188, "   ○「Sekuyado」を使用したことによって発生したパソコンの不具合等については、一切責任"},
    Line{228, "     を負いかねますのでご了承ください。"},
    Line{288, "   ○感想・要望・バグ発見情報等、作者までメールをください。（辛口批評大歓迎）"},
    Line{328, "     連絡先：Sekuyado 開発者一同（このプロジェクトの課題一覧へどうぞ）"},
};

const std::span<const Step> kPages[5] = {kBeginnerPage, kIntermediatePage, kAdvancedPage, kScoreConditionsPage,
                                         kNotesPage};

// Source and target positions are the same, so the button lies where on_ok expects it on the help
// panel.
void copy_ok_block(toolkit::Surface& help, const toolkit::Surface& congratulations) {
    toolkit::blit(help.image(), kOkBlock.x, kOkBlock.y, congratulations.image(), kOkBlock.x, kOkBlock.y, kOkBlock.w,
                  kOkBlock.h);
}

}  // namespace

// Shows the menu over the current screen and keeps that screen's number in hold for close_help.
// From a game (1) the music and Timer1 stop first; from screen 2 the help music starts only after
// the form is redrawn, otherwise before the menu is shown.
void Form1::open_help() {
    toolkit::Window& form = *window_;
    const auto stop_game_music = [&] { services_.music.stopmusic(); };
    const auto start_help_music = [&] {
        services_.music.playmusic("help.mid");
        Timer2.set_enabled(true);
    };
    const auto show_menu = [&] {
        herp();
        Picture11.set_left(kPanelX);
        Picture11.set_top(kPanelY);
        Picture11.refresh();
        // screen must still be the one the help was opened from, as it selects the button; hence
        // it becomes 6 only at the end.
        show_normal_look(*acting_button(kHelpButton, screen));
    };
    const i16 from = screen;
    if (from == 1) stop_game_music();
    if (from != 2) start_help_music();
    show_menu();
    if (from == 1) Timer1.set_enabled(false);
    form.refresh();
    hold = from;
    if (from == 2) start_help_music();
    screen = 6;
}

// Draws over whatever the panel holds, so the way back from a page sets the background before
// calling this.
void Form1::herp() {
    copy_ok_block(Picture11, Picture10);
    print_menu(-1);
    Picture11.refresh();
}

// Reprints all five titles, which turns a title that was yellow before white again; -1 highlights
// none.
void Form1::print_menu(int highlighted) {
    for (int i = 0; i < 5; ++i) {
        Picture11.fore_color = i == highlighted ? toolkit::kYellow : toolkit::kWhite;
        Picture11.current_x = kMenuLeft;
        Picture11.current_y = kMenu[i].y;
        Picture11.font.points = 24;
        Picture11.print(kMenu[i].title);
    }
}

void Form1::Picture11_MouseMove(double x, double y) {
    // The pages use the same panel, so without this test a mouse move would print the menu over a
    // page.
    if (screen != 6) return;
    int highlighted = -1;
    if (x >= kMenuLeft && x <= kMenuRight) {
        for (int i = 0; i < 5; ++i)
            if (y >= kMenu[i].y && y <= kMenu[i].hover_bottom) highlighted = i;
    }
    print_menu(highlighted);
    Picture11.refresh();
}

void Form1::Picture11_MouseDown(double x, double y) {
    if (screen == 6) {
        // The button's x range lies within the menu's, but its rows start at 372, below the last
        // band's end at 340, so no click fits both.
        if (on_ok(x, y)) {
            close_help();
            return;
        }
        if (x < kMenuLeft || x > kMenuRight) return;
        for (int i = 0; i < 5; ++i) {
            if (y >= kMenu[i].y && y <= kMenu[i].click_bottom) {
                draw_help_page(i);
                return;
            }
        }
    } else if (screen >= 8 && screen <= 11) {
        // On a page only the OK button reacts, and it leads back to the menu; a second click there
        // closes the help.
        if (!on_ok(x, y)) return;
        Picture11.set_background(toolkit::kBlack);
        herp();
        screen = 6;
    }
}

// Undoes open_help according to hold. Only a return to a game restarts music and Timer2; for other
// screens both stay off here.
void Form1::close_help() {
    services_.music.stopmusic();
    Timer2.set_enabled(false);
    Picture11.set_left(kHiddenX);
    if (hold == 1) {
        // Back into a game: the game music starts again from its beginning at every level,
        // as the player heard it before opening the help; only a beginner game has a clock.
        if (level == kBeginner) Timer1.set_enabled(true);
        services_.music.playmusic("sekuyado.mid");
        Timer2.set_enabled(true);
    }
    Picture11.set_background(toolkit::kBlack);
    Picture11.refresh();
    // screen takes the value before hold is cleared; the other way round it would become 0.
    screen = hold;
    hold = 0;
}

// item must be 0 to 4, as it indexes both kPages and kMenu unchecked. Item 1, for example, draws
// kIntermediatePage and sets screen 9.
void Form1::draw_help_page(int item) {
    Picture11.set_background(toolkit::kBlack);
    copy_ok_block(Picture11, Picture10);
    Picture11.fore_color = toolkit::kWhite;
    Picture11.current_x = 0;
    Picture11.current_y = 8;
    Picture11.font.points = 12;
    // Steps are drawn in list order, so a later one lands on top. A new kind of step needs its own
    // branch here, or it is passed over silently.
    for (const Step& step : kPages[item]) {
        if (const auto* line = std::get_if<Line>(&step)) {
            Picture11.current_x = 0;
            Picture11.current_y = line->y;
            Picture11.print(line->text);
        } else if (const auto* tile = std::get_if<Tile>(&step)) {
            const toolkit::Surface& sheet = tile->highlighted ? Picture2 : Picture1;
            toolkit::blit(Picture11.image(), tile->dx, tile->dy, sheet.image(), tile->sx, tile->sy, 39, 51);
        } else if (const auto* face = std::get_if<GiveUpFace>(&step)) {
            toolkit::blit(Picture11.image(), face->dx, face->dy, Picture6.image(), kButtonLeft, 72, kButtonWidth, 40);
        }
    }
    // From here on Picture11_MouseMove ignores the panel and Picture11_MouseDown takes its page
    // branch, which accepts 8 to 11; a page with a number outside that range could not be left by
    // its OK button.
    screen = kMenu[item].page_screen;
    Picture11.refresh();
}

}  // namespace window
