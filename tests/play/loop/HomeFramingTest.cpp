// The home screen in the real start scene shows each appliance whole and clear of its
// controls and the overlay's, in the game view it returns to after a level part and in
// the workshop view it opens on; the upgrade screen over the workshop view leaves it clear
// too. On a small phone, a tall phone and a tablet.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "LoopFixture.h"
#include "engine/core/Log.h"
#include "game/appliance/Group.h"
#include "tests/support/BenchPlayTest.h"
#include "tests/support/LevelPartPlay.h"
#include "tests/support/StepShots.h"

namespace {
using game::UIType;

struct ApplianceCase {
    const char* name;
    int levelPart;
};
constexpr ApplianceCase kAppliances[] = {{"microwave", 4001},      {"airconditioner", 5001}, {"television", 3001},
                                         {"washingmachine", 1001}, {"refrigerator", 6001},   {"speaker", 2001}};

// Everything the home screen and the overlay (its coin counter and the banner's strip, named
// within the overlay) draw over the scene, shown or not: the badges come and go with the coins.
constexpr const char* kControls[] = {
    "Canvas/MainUI/StartBtnItem/StartBtn",       "Canvas/MainUI/StoreBtnItem/StoreBtn",
    "Canvas/MainUI/StoreBtnItem/Tip",            "Canvas/MainUI/UpgradeBtnItem/UpgradeBtn",
    "Canvas/MainUI/UpgradeBtnItem/Tip",          "Canvas/MainUI/SettingsBtnItem/SettingsBtn",
    "Canvas/MainUI/LevelTittle",                 "Canvas/MainUI/LevelItem",
    "MoneyItem",                                 "BannerBg"};
constexpr const char* kUpgradeControls[] = {
    "Canvas/UpgradeUI/Title",           "Canvas/UpgradeUI/Hint",           "Canvas/UpgradeUI/UpgradeBtnItem0",
    "Canvas/UpgradeUI/UpgradeBtnItem1", "Canvas/UpgradeUI/UpgradeBtnItem2", "Canvas/UpgradeUI/BackBtnItem",
    "MoneyItem",                        "BannerBg"};

class HomeFramingTest : public looptest::LoopTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    HomeFramingTest() : LoopTest(looptest::SizedApp(GetParam().first, GetParam().second)) {}
    std::string Size() const { return rbtest::ScreenSizeText(GetParam()); }

    rbtest::ScreenBox ControlBox(const char* path) {
        rbtest::ScreenBox b;
        engine::GameObject* go = std::string_view(path).starts_with("Canvas/")
                                     ? GetWorld().Find(path)
                                     : Manager()->commonUI->gameObject()->FindChild(path);
        EXPECT_NE(go, nullptr) << path;
        if (!go) return b;
        engine::Vec3 c[4];
        go->GetComponent<engine::ui::RectTransform>()->GetWorldCorners(c);
        for (auto& p : c) b.Add(p.x, p.y);
        return b;
    }
    // The appliance on the bench lies whole on the screen and under none of the controls.
    template <size_t N>
    void ExpectClear(const std::string& what, const char* const (&controls)[N]) {
        auto* model = dynamic_cast<game::GroupModel*>(game::LevelController::GetCurrAppliance());
        ASSERT_TRUE(model && model->GetGroup());
        const auto [w, h] = GetParam();
        const rbtest::ScreenBox box =
            rbtest::PartScreenBox(*game::MainCamera::InstanceOrNull()->mCamera, *model->GetGroup()->gameObject(), true);
        const std::string where = "(" + std::to_string(box.x0) + ", " + std::to_string(box.y0) + ")-(" +
                                  std::to_string(box.x1) + ", " + std::to_string(box.y1) + ")";
        EXPECT_TRUE(box.x0 >= 0 && box.y0 >= 0 && box.x1 <= w && box.y1 <= h) << what << " runs off the screen: " << where;
        for (const char* control : controls) {
            const rbtest::ScreenBox c = ControlBox(control);
            EXPECT_FALSE(box.Meets(c)) << what << " " << where << " lies under " << control << " (" << c.x0 << ", "
                                       << c.y0 << ")-(" << c.x1 << ", " << c.y1 << ")";
        }
    }
    // The two yaws the workshop view opens at: the near end of its swing in the room as it
    // starts, and the authored middle once the furniture track brings the centring sofa.
    struct WorkshopYaw {
        std::string name;
        float yaw;
    };
    static std::vector<WorkshopYaw> WorkshopYaws() {
        game::MainCamera* cam = game::MainCamera::InstanceOrNull();
        return {{"swing-end", cam->minRotOffsetY}, {"centred", cam->sceneCameraEul.y}};
    }
    void TurnTo(float yaw) {
        game::MainCamera* cam = game::MainCamera::InstanceOrNull();
        cam->targetEul = engine::Vec3(cam->sceneCameraEul.x, yaw, 0);  // where the swing rests
        cam->CameraTransform()->SetPositionAndRotation(cam->sceneCameraPos, engine::math::Euler(cam->targetEul));
        StepFrames(2);
    }
    rbtest::StepShots shots_;
};

TEST_P(HomeFramingTest, EveryApplianceStandsClearOfTheHomeControls) {
    engine::LogCapture log;
    Launch();
    shots_.Enable(GetWorld());
    ASSERT_TRUE(WaitFor(UIType::MainUI, 400));
    game::MainCamera* cam = game::MainCamera::InstanceOrNull();
    ASSERT_NE(cam, nullptr);
    for (const ApplianceCase& c : kAppliances) {
        SCOPED_TRACE(c.name);
        game::LevelController::LoadAppliance(c.levelPart, false);
        StepFrames(3);
        // The workshop view the game opens on: the appliance stands whole on the workbench,
        // between the level's progress and the buttons.
        cam->ChangeToSceneViewImmediately();
        for (const WorkshopYaw& view : WorkshopYaws()) {
            TurnTo(view.yaw);
            shots_.Shot("home-" + Size() + "-" + c.name + "-" + view.name);
            ExpectClear(Size() + " " + c.name + " in the workshop view, " + view.name, kControls);
        }
        // The game view the success chain comes home in, clear of everything.
        cam->ChangeToGameView(nullptr);
        ASSERT_TRUE(RunUntil([&] { return cam->IsAt(cam->successCameraPos, cam->successCameraEul); }, 200));
        StepFrames(2);
        shots_.Shot("home-" + Size() + "-" + c.name + "-game");
        ExpectClear(Size() + " " + c.name + " in the game view", kControls);
    }
    // The upgrade screen turns the camera to the workshop view before it opens.
    StepFrames(30);
    Press("Canvas/MainUI/UpgradeBtnItem/UpgradeBtn");
    ASSERT_TRUE(WaitFor(UIType::UpgradeUI, 600));
    for (const ApplianceCase& c : kAppliances) {
        SCOPED_TRACE(c.name);
        game::LevelController::LoadAppliance(c.levelPart, false);
        for (const WorkshopYaw& view : WorkshopYaws()) {
            TurnTo(view.yaw);
            shots_.Shot("upgrade-" + Size() + "-" + c.name + "-" + view.name);
            ExpectClear(Size() + " " + c.name + " under the upgrade screen, " + view.name, kUpgradeControls);
        }
    }
    rbtest::ExpectNoWarnings(log);
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, HomeFramingTest, rbtest::PoseScreens(), rbtest::ScreenSizeName);

}  // namespace
