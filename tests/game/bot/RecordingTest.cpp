// The recording's fields survive any text, and a recorder's file reads back
// as the run it wrote: its header, its events by frame and its digests.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/HeadlessApp.h"
#include "engine/store/SettingsStore.h"
#include "game/bot/Recording.h"
#include "tests/support/PlayTest.h"

namespace {

TEST(RecordingFieldTest, AnyTextRoundTrips) {
    // The empty text and the lone "%" are the hard cases. An escaped field may hold no blank, tab
    // or line break and may not be empty, yet it must still turn back into the same text.
    for (const std::string text : {"", "plain", "two words", "100%", "%", "tab\there", "line\nbreak", "ü"}) {
        const std::string field = game::EscapeField(text);
        EXPECT_EQ(field.find_first_of(" \t\n"), std::string::npos) << field;
        EXPECT_FALSE(field.empty());
        EXPECT_EQ(game::UnescapeField(field), text) << field;
    }
}

class RecorderTest : public rbtest::PlayTest {};

TEST_F(RecorderTest, WritesTheRunAsItWentAndReadsItBack) {
    rbtest::TempDir dir;
    engine::SavedSettings::SetInt("Money", 150);
    engine::SavedSettings::SetString("Name", "two words");
    game::Recording header;
    header.seed = 7;
    header.frameTime = 1.0f / 30.0f;
    header.width = 720;
    header.height = 1280;
    header.args = {"--platform", "sim", "--dev", "isNoGuide=true"};
    // The saved values are copied here, before the run, so the header keeps Money at 150 although
    // the run later sets it to 175.
    header.saved = engine::SettingsStore::Default().Entries();
    header.devSwitches = "# a comment\nisNoGuide=true\n";
    const std::string path = dir.File("run.rec");
    auto& recorder = GetWorld().GetSystem<game::InputRecorder>();
    ASSERT_TRUE(recorder.Start(header, path));
    StepFrames(2);
    Tap(100.5f, 200.25f, 2);  // down in frame 2, up in frame 4
    Back();
    GetInput().QueueKeyUp('d');
    StepFrames(1);
    // Frames 0 to 6 have run by now, so this placement and the Money change below both fall in
    // frame 7, the last of the 8.
    recorder.NotePlacement(6);
    engine::SavedSettings::SetInt("Money", 175);
    StepFrames(1);
    recorder.Finish();

    std::string error;
    auto r = game::Recording::Read(path, error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->seed, 7u);
    // Compared with EXPECT_EQ and not within a tolerance: 1/30 has no exact binary form, so a file
    // that rounded it would fail here.
    EXPECT_EQ(r->frameTime, 1.0f / 30.0f) << "the frame time reads back to the same bits";
    EXPECT_EQ(r->width, 720);
    EXPECT_EQ(r->args, header.args);
    // Each value carries its type as a prefix, "i:" for an int and "s:" for a string.
    EXPECT_EQ(r->saved, (std::vector<std::pair<std::string, std::string>>{{"Money", "i:150"}, {"Name", "s:two words"}}));
    EXPECT_EQ(r->devSwitches, header.devSwitches);
    ASSERT_EQ(r->events.size(), 4u);
    using T = engine::InputEvent::Type;
    EXPECT_EQ(r->events[0].type, T::PointerDown);
    EXPECT_EQ(r->events[0].frame, 2);
    EXPECT_EQ(r->events[0].position, engine::Vec2(100.5f, 200.25f));
    EXPECT_EQ(r->events[1].type, T::PointerUp);
    EXPECT_EQ(r->events[1].frame, 4);
    EXPECT_EQ(r->events[2].type, T::Back);
    EXPECT_EQ(r->events[2].frame, 5);
    EXPECT_EQ(r->events[3].type, T::KeyUp);
    EXPECT_EQ(r->events[3].key, 'd');
    ASSERT_EQ(r->placements.size(), 1u);
    EXPECT_EQ(r->placements[0].frame, 7);
    EXPECT_EQ(r->placements[0].applianceID, 6);
    EXPECT_EQ(r->frames, 8);
    ASSERT_EQ(r->digests.size(), 8u);
    // One digest per frame: index 6 was taken with Money at 150, index 7 with 175.
    EXPECT_NE(r->digests[6], r->digests[7]) << "a saved change shows in that frame's digest";
    // Nothing is saved after Finish, so the live state must still give the digest that closed the
    // file.
    EXPECT_EQ(r->finalDigest, game::SavedStateDigest());
}

}  // namespace
