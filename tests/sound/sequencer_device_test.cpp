// The command device answers like the platform's sequencer: one alias, "bgm"; commands on a
// closed alias fail; an open on a taken alias fails; the mode query writes its answer.
#include <gtest/gtest.h>

#include <cstring>

#include "sound/command.h"
#include "sound/sequencer_device.h"

namespace {

using sound::Command;
using sound::SequencerDevice;

// Stands in for the real sequencer and writes down what it is asked, so tests can compare the
// calls as well as the answers. A test ends the piece by setting ended.
class FakeSequencer : public sound::Sequencer {
public:
    bool load_result = true;
    bool ended = false;
    std::vector<std::string> calls;

    bool load(const std::string& file) override {
        calls.push_back("load " + file);
        return load_result;
    }
    void unload() override { calls.push_back("unload"); }
    // Starting over takes the piece away from its end, as a real one would be. Pausing and
    // resuming leave ended as it is.
    void start() override {
        calls.push_back("start");
        ended = false;
    }
    void pause() override { calls.push_back("pause"); }
    void resume() override { calls.push_back("resume"); }
    // Not written to calls, so asking for the mode between commands does not disturb the lists the
    // tests compare.
    bool at_end() override { return ended; }
};

class SequencerDeviceTest : public ::testing::Test {
protected:
    // Declared before the device, because members are built in order and the device is constructed
    // with it.
    FakeSequencer sequencer;
    SequencerDevice device{sequencer};
    char reply[256];

    // The filler shows which bytes an answer wrote. It holds no zero either, so an answer has to
    // bring its own.
    void SetUp() override { std::memset(reply, '#', sizeof reply); }
    // Sends without a reply buffer, which suits every command but the mode query: that one fails
    // when it has nowhere to write.
    bool send(std::string_view command) { return device.send(command, nullptr, 0); }
    // The mode answer, or "(failed)".
    std::string mode() {
        // A buffer of its own, so that asking for the mode leaves the fixture's reply untouched.
        char buffer[256];
        std::memset(buffer, '#', sizeof buffer);
        if (!device.send("status bgm mode", buffer, 255)) return "(failed)";
        return buffer;
    }
};

TEST_F(SequencerDeviceTest, EveryCommandOnAClosedAliasFailsAndTouchesNothing) {
    for (const char* command : {"play bgm", "play bgm from 0", "stop bgm", "close bgm", "status bgm mode"}) {
        EXPECT_FALSE(device.send(command, reply, 255)) << command;
    }
    EXPECT_EQ(reply[0], '#');
    EXPECT_TRUE(sequencer.calls.empty());
}

TEST_F(SequencerDeviceTest, OpenPassesTheFileNameUnchanged) {
    EXPECT_TRUE(send("open \"some folder/sekuyado.mid\" alias bgm"));
    EXPECT_EQ(sequencer.calls, (std::vector<std::string>{"load some folder/sekuyado.mid"}));
}

TEST_F(SequencerDeviceTest, OpenWhileTheAliasIsTakenFails) {
    ASSERT_TRUE(send("open \"a.mid\" alias bgm"));
    ASSERT_TRUE(send("play bgm"));
    EXPECT_FALSE(send("open \"b.mid\" alias bgm"));
    // The refused open must not reach the sequencer at all: a load of b.mid, or an unload, would
    // cut off the piece that is playing.
    EXPECT_EQ(sequencer.calls, (std::vector<std::string>{"load a.mid", "start"}));
    EXPECT_EQ(mode(), "playing");  // the first piece plays on
    // Once closed, the alias is free again.
    ASSERT_TRUE(send("close bgm"));
    EXPECT_TRUE(send("open \"b.mid\" alias bgm"));
}

TEST_F(SequencerDeviceTest, AFileThatCannotBeLoadedLeavesTheAliasClosed) {
    sequencer.load_result = false;
    EXPECT_FALSE(send("open \"missing.mid\" alias bgm"));
    EXPECT_FALSE(send("play bgm"));
    EXPECT_EQ(mode(), "(failed)");
    EXPECT_FALSE(device.is_open());
}

// The steps run on one device, each from the state the last one left, so their order is part of
// the test and a row cannot be moved or removed alone.
TEST_F(SequencerDeviceTest, ModeFollowsThePieceThroughItsLife) {
    struct Step {
        const char* command;  // nullptr: the piece reaches its end
        const char* mode;
        const char* call;     // what the sequencer was asked, or ""
    };
    // "play bgm" has four outcomes here: start on a fresh piece, nothing while playing, nothing at
    // the end, and resume after a stop. "from 0" calls start whether the piece has ended or is
    // paused. Commands with nothing to do still succeed.
    const Step steps[] = {
        {"open \"x.mid\" alias bgm", "stopped", "load x.mid"},
        {"play bgm", "playing", "start"},
        {"play bgm", "playing", ""},  // already playing: nothing more
        {nullptr, "stopped", ""},
        {"play bgm", "stopped", ""},  // at the end, "play" leaves it there
        {"play bgm from 0", "playing", "start"},
        {"stop bgm", "stopped", "pause"},
        {"stop bgm", "stopped", ""},
        {"play bgm", "playing", "resume"},
        {"stop bgm", "stopped", "pause"},
        {"play bgm from 0", "playing", "start"},
        {"close bgm", "(failed)", "unload"},
    };
    for (const Step& step : steps) {
        // Emptied before each step, so a row lists just the call its own command causes.
        sequencer.calls.clear();
        if (step.command) {
            EXPECT_TRUE(send(step.command)) << step.command;
        } else {
            sequencer.ended = true;
        }
        const std::string label = step.command ? step.command : "(end)";
        EXPECT_EQ(mode(), step.mode) << label;
        // An empty string in the table means no call at all, so it has to become an empty list and
        // not a list holding one empty string.
        const std::vector<std::string> expected =
            *step.call ? std::vector<std::string>{step.call} : std::vector<std::string>{};
        EXPECT_EQ(sequencer.calls, expected) << label;
    }
}

TEST_F(SequencerDeviceTest, ModeAnswerIsZeroEndedOverTheStartOfTheBuffer) {
    ASSERT_TRUE(send("open \"x.mid\" alias bgm"));
    ASSERT_TRUE(send("play bgm"));
    ASSERT_TRUE(device.send("status bgm mode", reply, 255));
    // Seven letters, the zero and one untouched filler byte make nine. The length is given to both
    // strings because they would otherwise end at the zero inside.
    EXPECT_EQ(std::string(reply, 9), std::string("playing\0#", 9));
    // A buffer too small for the answer, or none, fails and is left alone.
    char small[4] = {'#', '#', '#', '#'};
    // "playing" needs 8 bytes with its zero and there are 4. The answer is refused whole, not cut
    // to fit.
    EXPECT_FALSE(device.send("status bgm mode", small, sizeof small));
    EXPECT_EQ(std::string(small, 4), "####");
    EXPECT_FALSE(device.send("status bgm mode", nullptr, 0));
}

TEST_F(SequencerDeviceTest, OtherAliasesAndUnknownCommandsFail) {
    ASSERT_TRUE(send("open \"x.mid\" alias bgm"));
    for (const char* command : {"play music", "stop other", "status bgm position", "open \"y.mid\" alias music",
                                "seek bgm to start", "pause bgm", "", "   "}) {
        EXPECT_FALSE(send(command)) << command;
    }
    // After eight refused commands the list still holds just the first load, and the piece is
    // still open and not yet started.
    EXPECT_EQ(sequencer.calls, (std::vector<std::string>{"load x.mid"}));
    EXPECT_EQ(mode(), "stopped");
}

TEST(ParseCommand, AcceptsTheCommandsInTheirUsualSpellings) {
    struct Case {
        const char* text;
        Command::Verb verb;
        const char* file;
        bool from_start;
    };
    // Words match in any case and with extra spaces around them. Quotes let a file name hold
    // spaces, and a name without spaces can do without them.
    const Case cases[] = {
        {"open \"unhappy.mid\" alias bgm", Command::Verb::Open, "unhappy.mid", false},
        {"OPEN \"a b.mid\"   ALIAS   BGM", Command::Verb::Open, "a b.mid", false},
        {"open help.mid alias bgm", Command::Verb::Open, "help.mid", false},
        {"play bgm", Command::Verb::Play, "", false},
        {"  Play  Bgm  ", Command::Verb::Play, "", false},
        {"play bgm from 0", Command::Verb::Play, "", true},
        {"stop bgm", Command::Verb::Stop, "", false},
        {"close bgm", Command::Verb::Close, "", false},
        {"status bgm mode", Command::Verb::StatusMode, "", false},
        {"STATUS bgm MODE", Command::Verb::StatusMode, "", false},
    };
    for (const Case& c : cases) {
        const auto parsed = sound::parse_command(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->verb, c.verb) << c.text;
        // The alias comes back in lower case even from "BGM" or "Bgm", so callers can compare it
        // directly.
        EXPECT_EQ(parsed->alias, "bgm") << c.text;
        EXPECT_EQ(parsed->file, c.file) << c.text;
        EXPECT_EQ(parsed->from_start, c.from_start) << c.text;
    }
}

TEST(ParseCommand, RefusesWhatTheChannelCannotCarryOut) {
    // Refusal covers more than broken text: "from 10", "wait" and "type sequencer" are well-formed
    // but ask for something not supported, so they fail instead of being half obeyed. Quotes are
    // accepted around the file name but not around a verb, and must be closed and hold something.
    for (const char* text : {"", "open", "open \"x.mid\"", "open \"x.mid\" alias", "open \"x.mid\" type sequencer alias bgm",
                             "open \"x.mid alias bgm", "open \"\" alias bgm", "open x\"y.mid alias bgm",
                             "play", "play bgm from", "play bgm from 10", "play bgm to 0", "play bgm wait",
                             "status bgm", "status bgm length", "stop bgm now", "\"play\" bgm", "close"}) {
        EXPECT_FALSE(sound::parse_command(text)) << text;
    }
}

}  // namespace
