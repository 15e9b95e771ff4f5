#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/SdlApp.h"

namespace {
// Every case starts and ends with a fresh process: the reset runs before the
// fixture is made and after it is gone, so no case sees another's leftovers.
class FreshProcess : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { engine::ProcessState::ResetAll(); }
    void OnTestEnd(const ::testing::TestInfo&) override { engine::ProcessState::ResetAll(); }
};
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcess);
    // No display or sound card is needed: render off-screen, play into the void.
    // A caller's own choice (a real display while debugging) is kept.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Tests read what they expect from captured logs; keep the console for errors.
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    // Saved settings never reach the user's own folder, and runs never share them.
    std::string dataDir = (std::filesystem::temp_directory_path() / "rb-data-XXXXXX").string();
    bool ownDataDir = mkdtemp(dataDir.data()) != nullptr;
    if (ownDataDir) setenv("RB_DATA_DIR", dataDir.c_str(), 1);
    int result = RUN_ALL_TESTS();
    engine::ProcessState::ResetAll();  // closes saved settings before their folder goes
    // As the game does: no audio or GL driver thread is left running at exit.
    engine::audio::AudioDevice::Close();
    engine::SdlApp::ShutDown();
    if (ownDataDir) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    return result;
}
