// The game started headless from its start scene, the way repair-bench starts it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/render/Light.h"
#include "game/flow/StartScene.h"
#include "game/platform/AdsController.h"
#include "game/platform/DesktopNativeSim.h"
#include "tests/support/PlatformTestKit.h"
#include "tests/support/PlayTest.h"

using namespace game;

namespace {

class StartupPlayTest : public rbtest::PlayTest {};

// Follows one run from device facts to a paid reward. By its numbers the phone would be Middle,
// but XT1662 with memory 3500 is set to Poor, which gives Low shadows.
TEST_F(StartupPlayTest, TheSimulatedPhoneStartsTheGameAndPlaysARewardedVideo) {
    DesktopSimSettings settings;
    settings.model = "XT1662";
    settings.memoryMb = 3500;
    settings.apiLevel = 29;
    settings.videoSeconds = 2.0f;
    auto sim = std::make_shared<DesktopNativeSim>(settings);
    // The bridge and the graphics memory must be in place before the scene is built, because
    // startup decides the tier from them.
    NativeActivity::SetCurrent(sim);
    GameController::SetGraphicsMemoryMb(1024);
    int started = 0;
    std::vector<RewardVideoAdType> rewards;
    // Listeners are added before the build so that an early event cannot be missed. A counter,
    // unlike a flag, also reveals a second start.
    engine::EventCenter::AddListener("OnStartGame", this, [&] { ++started; });
    engine::EventCenter::AddListener<RewardVideoAdType>("OnFinishVideoAd", this,
                                                        [&](RewardVideoAdType t) { rewards.push_back(t); });
    engine::LogCapture log;
    StartScene::Build(GetWorld());
    ASSERT_TRUE(RunUntil([&] { return started == 1; }, 60));
    EXPECT_TRUE(log.Contains("QZRLOG : Poor_XT1662_29_3500_1024"));
    EXPECT_TRUE(log.Contains("QZRLOG : load appliance : ")) << "the current level part's appliance is loaded";
    EXPECT_EQ(engine::QualitySettings::Current().shadowResolution, engine::ShadowResolution::Low);
    auto* light = GetWorld().Find("Directional Light")->GetComponent<engine::Light>();
    // The value -1 means the light has no size of its own, so its shadow map follows the quality
    // setting, as the next check confirms.
    EXPECT_EQ(light->shadowCustomResolution, -1);
    EXPECT_EQ(light->EffectiveShadowMapSize(), engine::QualitySettings::ShadowMapSize(engine::ShadowResolution::Low));

    // A screen asks for a video; the player watches the placeholder to its end.
    AdsController::ShowRewardVideoAd(RewardVideoAdType::UpgradeEnvironment);
    EXPECT_EQ(sim->Screen().kind, SimScreen::Kind::RewardedVideo);
    // The video is set to 2 seconds. Partway through there must be no reward yet; it may only
    // arrive once the video has ended.
    StepFrames(60);
    EXPECT_TRUE(rewards.empty());
    ASSERT_TRUE(RunUntil([&] { return !rewards.empty(); }, 120));
    EXPECT_EQ(rewards, std::vector<RewardVideoAdType>{RewardVideoAdType::UpgradeEnvironment});
    EXPECT_EQ(sim->Screen().kind, SimScreen::Kind::None);
    // Keeps running well past the reward to show that neither the reward nor the start event is
    // raised a second time.
    StepFrames(200);
    EXPECT_EQ(rewards.size(), 1u);
    EXPECT_EQ(started, 1);
}

TEST_F(StartupPlayTest, WithoutANativeLayerTheGameStartsOnFallbacks) {
    int started = 0;
    engine::EventCenter::AddListener("OnStartGame", this, [&] { ++started; });
    engine::LogCapture log;
    StartScene::Build(GetWorld());
    ASSERT_TRUE(RunUntil([&] { return started == 1; }, 60));
    // The line is built from tier, model, API level, memory and graphics memory. The model is
    // empty without a bridge, hence the two underscores in a row. Memory 400 is what makes the
    // tier VeryPoor, and that tier turns shadows off.
    EXPECT_TRUE(log.Contains("QZRLOG : VeryPoor__30_400_2048"));
    EXPECT_EQ(engine::QualitySettings::Current().shadows, engine::ShadowQuality::Disable);
    AdsController::ShowRewardVideoAd(RewardVideoAdType::MoneyX3);
    EXPECT_FALSE(AdsController::IsRewardVideoPending()) << "no video is ever ready";
}

// The code is -1 when the program could not be started or did not exit normally. No case expects
// -1, so both show up as failures.
struct ProgramRun {
    int code;
    std::string output;
};

// The arguments are pasted into a shell command, so one that contains a space needs its own
// quotes. Error output is merged into the same pipe because the option errors are checked there
// too. The content folder is a relative path, so the tests must run from the directory that holds
// it.
ProgramRun RepairBench(const std::string& args) {
    std::string cmd = std::string(RB_BINARY_DIR) + "/app/repair-bench --content content " + args + " 2>&1";
    ProgramRun r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    // Appends exactly n bytes, as the buffer has no terminating zero. Reading to the end before
    // pclose keeps the program from blocking on a full pipe while it is being waited for.
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
    int status = pclose(p);
    // pclose returns a wait status and not the exit code, and WEXITSTATUS has a meaning only after
    // a normal exit.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Runs the built program once per row. Accepted options must exit with 0 and wrong ones with 2,
// and each listed fragment has to appear in the output.
TEST(StartupCommandLineTest, PlatformOptions) {
    rbtest::TempDir data;
    // The temporary directory is shared by all rows and must last until the events file has been
    // read after the loop.
    const std::string common = "--headless --data-dir " + data.Path().string() + " ";
    struct Case {
        std::string args;
        int code;
        std::vector<std::string> fragments;
    } cases[] = {
        {"--frames 30", 0, {"no native layer", "QZRLOG : VeryPoor__30_400_2048", "shadows off"}},
        {"--frames 30 --platform sim --sim-model Pixel --sim-api 28 --gpu-memory 4096",
         0,
         {"desktop simulation", "QZRLOG : VeryGood_Pixel_28_4096_4096"}},
        {"--frames 150 --platform sim --sim-request-video LuckyBox --sim-video-seconds 0.5 --sim-analytics " +
             data.File("events.jsonl"),
         0,
         {"ad placeholder: Rewarded video", "video ads callback : rewarded", "OnFinishVideoAd: LuckyBox rewarded"}},
        {"--frames 150 --platform sim --sim-video skip --sim-request-video Bonus --sim-video-seconds 0.5",
         0,
         {"video ads skipped callback : skipped"}},
        {"--frames 3 --platform phone", 2, {"option --platform: 'phone' is not none or sim"}},
        {"--frames 3 --sim-video ok", 2, {"option --sim-video needs --platform sim"}},
        {"--frames 3 --platform sim --sim-video maybe", 2, {"option --sim-video: 'maybe' is not ok, skip, fail or none"}},
        {"--frames 3 --platform sim --sim-memory lots", 2, {"option --sim-memory: 'lots' is not a memory size"}},
        {"--frames 3 --platform sim --sim-request-video Coins", 2, {"'Coins' is not a reward"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ProgramRun r = RepairBench(common + c.args);
        EXPECT_EQ(r.code, c.code) << r.output;
        for (const std::string& f : c.fragments) EXPECT_NE(r.output.find(f), std::string::npos) << f << "\n" << r.output;
        // Looks for the word in the arguments, not in the expected output. Only the row with a
        // skipped video matches, although the error text for 'maybe' also contains it.
        if (c.args.find("skip") != std::string::npos) {
            EXPECT_EQ(r.output.find("OnFinishVideoAd:"), std::string::npos) << "a skipped video pays nothing";
        }
    }
    // Only the LuckyBox row names this file. Its video plays to the end, so the success event must
    // have been written by now.
    std::ifstream events(data.File("events.jsonl"));
    std::string all((std::istreambuf_iterator<char>(events)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("\"key\":\"Ads_VideoPlaySuccess\",\"time\""), std::string::npos) << all;
}

}  // namespace
