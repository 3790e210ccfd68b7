// The score table's working copy in the labels, its file, the congratulations panel with the
// name entry, and the score-table panel.
#include <charconv>
#include <string>

#include "scores/high_score_file.h"
#include "window/form1.h"

namespace window {

// Fills the labels and the hinames/hivalues arrays from the file. From then on the labels are the
// working copy that ranking compares against.
void Form1::readscores() {
    scores::ReadResult read = scores::read_table(kScoreFile);
    if (!read.table) fatal(read.error);
    for (int i = 0; i < 15; ++i) {
        scores::Entry& entry = (*read.table)[static_cast<std::size_t>(i)];
        // Copied before the caption takes the string by move; the other way round would leave
        // hinames empty or unspecified.
        hinames[i] = entry.name;
        hivalues[i] = entry.value;
        Label3[i].caption = std::move(entry.name);
        Label4[i].caption = std::to_string(entry.value);
    }
    window_->surface_changed();
}

// Goes from the labels to the arrays and the file, so a caller changes the captions first.
void Form1::writescores() {
    scores::Table table;
    for (int i = 0; i < 15; ++i) {
        hinames[i] = Label3[i].caption;
        hivalues[i] = static_cast<i16>(entry_value(i));
        table[static_cast<std::size_t>(i)] = {hinames[i], hivalues[i]};
    }
    if (auto error = scores::write_table(kScoreFile, table)) fatal(*error);
}

// The value stays 0 when the caption does not start with a number or the number does not fit an
// int.
int Form1::entry_value(int i) const {
    const std::string& caption = Label4[i].caption;
    int value = 0;
    std::from_chars(caption.data(), caption.data() + caption.size(), value);
    return value;
}

int Form1::level_result() const {
    return level == kBeginner ? elapsed : level == kAdvanced ? taken : score;
}

bool Form1::result_qualifies() const {
    // The level's fifth row is the one to beat: level 1 looks at index 9.
    return scores::beats(level, level_result(), entry_value(level * 5 + 4));
}

void Form1::omedetou() {
    services_.music.stopmusic();
    services_.music.playmusic("clear.mid");
    screen = 4;
    Timer1.set_enabled(false);
    Picture10.move(kPanelX, kPanelY);
    // Without a qualifying result the panel still shows, but the name entry is not brought up.
    if (!result_qualifies()) return;
    Label5.visible = true;
    Text1.visible = true;
    Text1.caret_end();
    window_->set_focus(&Text1);
}

void Form1::Picture10_MouseDown(double x, double y) {
    if (x < 298 || x > 395 || y < 372 || y > 404) return;
    const int first = level * 5, last = first + 4;
    const int result = level_result();
    // Stops at the first row the result beats, or at last + 1 if there is none. A tie does not
    // beat, so a beginner result of 20 against 10, 20, 30, 40, 50 lands on the third row, below
    // the older 20.
    int k = first;
    while (k <= last && !scores::beats(level, result, entry_value(k))) ++k;
    if (k <= last) {
        // Runs from the bottom up so that each row is moved down before it is overwritten; the
        // fifth entry drops out.
        for (int j = last; j > k; --j) {
            Label4[j].caption = std::move(Label4[j - 1].caption);
            Label3[j].caption = std::move(Label3[j - 1].caption);
        }
        Label4[k].caption = std::to_string(result);
        // The name as the box shows it, a composition not yet committed included; as the
        // file will hold it, so that labels and file agree.
        Label3[k].caption = scores::storable_name(Text1.shown_text());
        // The new row stays yellow until a click in Picture9_MouseDown turns the labels white
        // again.
        Label2[k].color = Label3[k].color = Label4[k].color = toolkit::kYellow;
        writescores();
    }
    Picture10.move(kHiddenX, 0);
    Picture9.move(kPanelX, kPanelY);
    Label5.visible = false;
    // Losing the focus, the box keeps the name as it was shown, a composition included.
    Text1.visible = false;
    window_->set_focus(nullptr);
    window_->refresh();
}

void Form1::Picture9_MouseDown(double x, double y) {
    if (x < 297 || x > 395 || y < 391 || y > 425) return;
    if (screen == 5) {
        Picture9.move(kHiddenX, 0);
        // Tests hold before it is cleared below. The timer resumes only for the beginner level,
        // whose result is the elapsed time.
        if (hold == 1 && level == kBeginner) Timer1.set_enabled(true);
        screen = hold;
        hold = 0;
    } else if (screen == 4) {
        Picture9.move(kHiddenX, 0);
        clearcounter();
        Form_Load();
        services_.music.stopmusic();
        Timer2.set_enabled(false);
    } else {
        services_.music.stopmusic();
        Timer2.set_enabled(false);
        Picture9.move(kHiddenX, 0);
        clearcounter();
        Form_Load();
    }
    for (auto* labels : {&Label2, &Label3, &Label4})
        for (auto& label : *labels) label.color = toolkit::kWhite;
    window_->surface_changed();
}

}  // namespace window
