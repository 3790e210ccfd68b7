// The music channel sends exactly the platform's command strings and keeps its reply buffer
// the way the game's loop relies on.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <optional>

#include "sound/music_channel.h"
#include "sound/recording.h"

namespace {

using sound::MusicChannel;
using sound::RecordingDevice;
using Strings = std::vector<std::string>;

// Answers the mode query from a script: a text written as the device would (zero-ended),
// or nothing for a failed query. Other commands succeed.
void script_status(RecordingDevice& device, std::deque<std::optional<std::string>>& answers) {
    device.set_answer([&answers](std::string_view command, char* reply, std::size_t size) {
        if (command != "status bgm mode") return true;
        if (answers.empty()) return false;
        const auto answer = answers.front();
        answers.pop_front();
        if (!answer) return false;
        if (answer->size() + 1 > size) return false;
        std::memcpy(reply, answer->c_str(), answer->size() + 1);
        return true;
    });
}

TEST(MusicChannel, PlaymusicOpensTheFileUnderBgmThenPlaysIt) {
    for (const std::string file : {"unhappy.mid", "sekuyado.mid", "my music/help.mid"}) {
        RecordingDevice device;
        MusicChannel channel(device);
        channel.playmusic(file);
        EXPECT_EQ(device.commands(), (Strings{"open \"" + file + "\" alias bgm", "play bgm"}));
        for (const auto& sent : device.sent()) {
            EXPECT_FALSE(sent.has_reply) << sent.command;
            EXPECT_EQ(sent.reply_size, 0u) << sent.command;
        }
    }
}

TEST(MusicChannel, StopmusicSendsStopThenCloseEvenWhenBothFail) {
    RecordingDevice device;  // nothing open: every command fails
    MusicChannel channel(device);
    channel.stopmusic();
    EXPECT_EQ(device.commands(), (Strings{"stop bgm", "close bgm"}));
    for (const auto& sent : device.sent()) {
        EXPECT_FALSE(sent.result);
        EXPECT_FALSE(sent.has_reply);
    }
}

TEST(MusicChannel, SwitchingPiecesIsStopCloseOpenPlay) {
    RecordingDevice device;
    MusicChannel channel(device);
    channel.stopmusic();
    channel.playmusic("clear.mid");
    EXPECT_EQ(device.commands(), (Strings{"stop bgm", "close bgm", "open \"clear.mid\" alias bgm", "play bgm"}));
}

TEST(MusicChannel, ReplyBufferStartsEmpty) {
    RecordingDevice device;
    MusicChannel channel(device);
    const char* buffer = channel.reply_buffer();
    for (std::size_t i = 0; i < MusicChannel::kReplyBufferSize; ++i) ASSERT_EQ(buffer[i], '\0') << i;
}

TEST(MusicChannel, LoopTickRestartsOnlyWhenTheAnswerBeginsWithStopped) {
    struct Case {
        std::optional<std::string> answer;
        bool restarts;
    };
    const Case cases[] = {
        {"stopped", true},   {"stoppedish", true}, {"playing", false}, {"stop", false},
        {"Stopped", false},  {"paused", false},    {"", false},        {std::nullopt, false},
    };
    for (const Case& c : cases) {
        RecordingDevice device;
        std::deque<std::optional<std::string>> answers{c.answer};
        script_status(device, answers);
        MusicChannel channel(device);
        channel.loop_tick();
        Strings expected{"status bgm mode"};
        if (c.restarts) expected.push_back("play bgm from 0");
        EXPECT_EQ(device.commands(), expected) << (c.answer ? *c.answer : "(failed)");
        // The query goes with the reply buffer and its size; nothing else does.
        ASSERT_FALSE(device.sent().empty());
        EXPECT_TRUE(device.sent()[0].has_reply);
        EXPECT_EQ(device.sent()[0].reply_size, MusicChannel::kReplySizeSent);
        if (c.restarts) {
            EXPECT_FALSE(device.sent()[1].has_reply);
        }
    }
}

TEST(MusicChannel, AFailedQueryKeepsTheLastAnswer) {
    // A query that fails leaves the old "stopped" in place, so every tick restarts again;
    // a later "playing" overwrites it and the restarts end.
    RecordingDevice device;
    std::deque<std::optional<std::string>> answers{"stopped", std::nullopt, std::nullopt, "playing", std::nullopt};
    script_status(device, answers);
    MusicChannel channel(device);
    std::vector<bool> restarted;
    for (int tick = 0; tick < 5; ++tick) {
        device.clear();
        channel.loop_tick();
        restarted.push_back(device.commands().size() == 2);
    }
    EXPECT_EQ(restarted, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_STREQ(channel.reply_buffer(), "playing");
}

TEST(MusicChannel, AShorterAnswerIsWrittenOverTheStartOfTheOldOne) {
    RecordingDevice device;
    std::deque<std::optional<std::string>> answers{"playing", "stop"};
    script_status(device, answers);
    MusicChannel channel(device);
    channel.loop_tick();
    channel.loop_tick();
    const char* b = channel.reply_buffer();
    EXPECT_EQ(std::string(b, 8), std::string("stop\0ng\0", 8));
}

}  // namespace
