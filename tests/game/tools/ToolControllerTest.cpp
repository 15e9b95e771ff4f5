/*
 * Runs a ToolController in a stepped game world and checks skins, colours, prices and tool
 * movement, both through its getters and in the saved settings behind them. Tests that need a
 * given saved skin, model loader or switch set it up before Start, because the controller takes
 * these in while starting. Time passes when Frames steps the world, which drives late skin
 * loading, shrinking and shaking. Purchases are followed through the analytics calls recorded by
 * the native side, which ShopEvents reads and clears.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/store/SettingsStore.h"
#include "game/base/ConstantVar.h"
#include "game/devtools/TestController.h"
#include "tests/game/tools/ToolFixture.h"

using namespace rbtest;
using engine::SavedSettings;
using engine::Vec3;
using game::SavedKeys;
using game::ToolController;
using Page = ToolController::StorePage;

namespace {

class ToolControllerTest : public ToolControllerFixture {
protected:
    // Steps are a fixed 1/60 s, so the counts below are times: 5 frames are about 0.08 s, 30 are
    // half a second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(1.0f / 60);
    }
    // Returns the Shop events since the previous call as "key=value" strings. Reading empties the
    // whole record, calls of other kinds included, so take anything else you need from it first.
    std::vector<std::string> ShopEvents() {
        std::vector<std::string> out;
        // The method name is tested before the arguments are touched, because std::get throws when
        // an argument holds another type.
        for (auto& c : native->calls)
            if (c.method == "flurryLogEventMap" && std::get<std::string>(c.args[0]) == "Shop")
                out.push_back(std::get<std::string>(c.args[1]) + "=" + std::get<std::string>(c.args[2]));
        native->calls.clear();
        return out;
    }
};

TEST_F(ToolControllerTest, FreshInstallHasOnlyTheFirstSkinAndColourUnlockedAndSaved) {
    ToolController* c = Start();
    for (int tool : game::DataManager::GetToolIDList()) {
        const auto& skins = c->GetToolSkinIDs(tool);
        ASSERT_FALSE(skins.empty()) << tool;
        EXPECT_EQ(c->GetCurrToolSkinID(tool), skins.front()) << tool;
        for (size_t i = 0; i < skins.size(); ++i) {
            EXPECT_EQ(c->IsToolSkinUnLock(skins[i]), i == 0) << skins[i];
            // The default of -1 tells a key that was never written from a saved 0: a locked skin
            // leaves no entry in the store.
            EXPECT_EQ(SavedSettings::GetInt(SavedKeys::ToolSkinUnlocked(tool, skins[i]), -1), i == 0 ? 1 : -1);
        }
    }
    EXPECT_EQ(SavedSettings::GetInt(SavedKeys::PaintColor(0), 0), 1);
    EXPECT_EQ(c->GetLockedColorIDs(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(c->GetCurrUnlockMoney(Page::Color), 600);
    EXPECT_EQ(c->GetCurrUnlockMoney(Page::ScrewDriver), 600);
    // The 8 are the paint colours: colour 0, which is free, and the locked 1 to 7.
    EXPECT_EQ(c->GetStoreItemCount(), c->GetToolCount(1) + 8);
    // Skins are ordered by their position in the store.
    EXPECT_EQ(c->GetToolSkinIDs(1), (std::vector<int>{101, 102, 103, 104, 105, 106, 107, 108}));
    // The index counts from zero, so 2 picks the third skin, 103.
    EXPECT_EQ(c->GetToolSkinID(1, 2), 103);
}

TEST_F(ToolControllerTest, PricesRiseWithEveryUnlockAndShopEventsCountBeyondTheDefaults) {
    ToolController* c = Start();
    // Throws away whatever starting up recorded, so the next call shows just the unlock under
    // test.
    ShopEvents();
    c->UnlockPaintColor(3);
    // Two colours are unlocked by now, 0 and 3, but the total is 1 because the free one is left
    // out.
    EXPECT_EQ(ShopEvents(), (std::vector<std::string>{"Color_Total=1"}));
    EXPECT_EQ(c->GetCurrUnlockMoney(Page::Color), 700);
    c->UnlockToolSkin(1, 105);
    EXPECT_EQ(ShopEvents(), (std::vector<std::string>{"Screwdriver_Total=1"}));
    EXPECT_EQ(c->GetCurrUnlockMoney(Page::ScrewDriver), 700);
    // Colours 0 and 3 are unlocked a second time here and must not raise the price again. Seven
    // colours beyond the free one give 600 + 7 * 100 = 1300.
    for (int i = 0; i < 8; ++i) c->UnlockPaintColor(i);
    EXPECT_EQ(c->GetCurrUnlockMoney(Page::Color), 1300);
    EXPECT_EQ(c->GetColorLockedCount(), 0);
    EXPECT_EQ(c->GetLockedDriverIDs(), (std::vector<int>{102, 103, 104, 106, 107, 108}));
    std::set<int> drawn;
    // With six ids left, 200 even draws leave practically no chance of missing one. Comparing the
    // whole set also catches a draw of 101 or 105, which are already unlocked.
    for (int i = 0; i < 200; ++i) drawn.insert(c->GetRandomID_LockedDriver());
    EXPECT_EQ(drawn, (std::set<int>{102, 103, 104, 106, 107, 108}));

    // Unlocks and the worn skin survive a restart.
    c->ChangeCurrSkinID(1, 105);
    ReopenAndStart();
    // Fetched again so that the checks read the controller of the restarted game, not the pointer
    // taken before it.
    c = ToolController::Instance();
    EXPECT_TRUE(c->IsToolSkinUnLock(105));
    EXPECT_TRUE(c->IsPaintColorUnlock(7));
    EXPECT_EQ(c->GetCurrToolSkinID(1), 105);
    EXPECT_EQ(c->GetCurrUnlockMoney(Page::ScrewDriver), 700);
}

TEST_F(ToolControllerTest, SavedCurrentSkinIsTakenEvenWhenLockedButAForeignValueFallsBackToTheFirstSkin) {
    struct Case {
        int saved;
        int expected;
    } cases[] = {
        {104, 104},  // locked, yet worn as saved
        {201, 101},  // the crowbar's skin
        {-5, 101},   // damaged
        {999, 101},  // a skin that no longer exists
    };
    for (const Case& k : cases) {
        SavedSettings::SetInt(SavedKeys::ToolSkinSelected(1), k.saved);
        // Capturing begins before Start, since the message about a bad saved skin is logged while
        // the controller starts.
        engine::LogCapture log;
        ToolController* c = Start();
        EXPECT_EQ(c->GetCurrToolSkinID(1), k.expected) << k.saved;
        // The message must appear exactly when the saved value is replaced, so the locked 104 is
        // accepted silently.
        EXPECT_EQ(log.Contains("not a skin of tool 1"), k.saved != k.expected) << k.saved;
        // The skin worn is a child of the screwdriver, and only that one.
        game::ToolBase* driver = c->FindTool(1);
        int worn = 0;
        for (int id : c->GetToolSkinIDs(1)) {
            bool on = c->toolSkinDic[id].transform()->Parent() == driver->transform();
            worn += on;
            EXPECT_EQ(on, id == k.expected) << k.saved << " " << id;
        }
        EXPECT_EQ(worn, 1);
        // Matters most for the saved 201: falling back must not leave the crowbar's skin hanging
        // on the screwdriver.
        EXPECT_NE(c->toolSkinDic[201].transform()->Parent(), driver->transform());
    }
}

// Only the skins worn now are loaded at start; the others load one a frame
// after the first, or at once when asked for, and one whose model fails
// leaves its tool's list, as a default that fails does at start.
TEST_F(ToolControllerTest, SkinsNotWornLoadOneAFrameOrWhenAskedAndOnesThatFailLeaveTheList) {
    // These two paths belong to skins 101 and 105. The first fails during Start, the second not
    // until its turn to load comes.
    const std::set<std::string> failing = {"Tool/Skin/ScrewDriver/Skin01", "Tool/Skin/ScrewDriver/Skin05"};
    game::ResourcesTool::SetModelLoader([this, failing](std::string_view path) -> engine::GameObject* {
        if (failing.count(std::string(path))) return nullptr;
        return MakeToolModel(world, path);
    });
    // Wearing 103 keeps the worn skin apart from the first one that loads, 102, so Start has to
    // load both.
    SavedSettings::SetInt(SavedKeys::ToolSkinSelected(1), 103);
    ToolController* c = Start();
    // Lists the ids that have a model, in the order of toolSkinDic. The comparisons below expect
    // that order to be ascending.
    auto loaded = [&] {
        std::vector<int> ids;
        for (auto& [id, item] : c->toolSkinDic)
            if (item.gameObject) ids.push_back(id);
        return ids;
    };
    EXPECT_EQ(loaded(), (std::vector<int>{102, 103, 201, 301, 401, 501, 601, 701}))
        << "each tool's first skin that loads, and the worn one";
    EXPECT_EQ(c->GetCurrToolSkinID(1), 103);
    EXPECT_TRUE(c->IsToolSkinUnLock(102)) << "the first skin that loads is the free one";
    // 101 has already failed and is gone, while 105 is still listed because nothing has tried to
    // load it yet.
    EXPECT_EQ(c->GetToolSkinIDs(1), (std::vector<int>{102, 103, 104, 105, 106, 107, 108}));

    EXPECT_NE(c->SkinObject(107), nullptr) << "asked for: loaded at once";
    Frames(1);
    EXPECT_EQ(loaded().size(), 9u) << "the first frame loads none";
    Frames(1);
    EXPECT_EQ(loaded().size(), 10u) << "then one a frame";
    // After ten loaded skins, two good ones and the failing 105 remain, so eight frames are more
    // than enough. The end count is 12: six for the screwdriver and one for each of the six other
    // tools.
    Frames(8);
    EXPECT_EQ(loaded(), (std::vector<int>{102, 103, 104, 106, 107, 108, 201, 301, 401, 501, 601, 701}));
    EXPECT_EQ(c->GetToolSkinIDs(1), (std::vector<int>{102, 103, 104, 106, 107, 108}));
    game::ToolBase* driver = c->FindTool(1);
    for (int id : c->GetToolSkinIDs(1)) {
        engine::Transform* t = c->toolSkinDic[id].transform();
        EXPECT_EQ(t->Parent(), id == 103 ? driver->transform() : c->toolSkinRoot->transform()) << id;
        EXPECT_EQ(t->gameObject()->ActiveSelf(), id == 103) << id;
    }
    EXPECT_NE(c->toolSkinDic[104].animator.Get(), nullptr) << "an animated bit found when loaded late";
}

TEST_F(ToolControllerTest, SkinsOfToolsFiveSixSevenAreTurnedAndOthersAreNot) {
    ToolController* c = Start();
    const std::pair<int, Vec3> cases[] = {
        {1, {0, 0, 0}}, {2, {0, 0, 0}}, {4, {0, 0, 0}}, {5, {90, 0, 0}}, {6, {0, 0, 90}}, {7, {0, 0, 180}}};
    for (auto& [tool, eul] : cases) {
        engine::Transform* skin = c->toolSkinDic[c->GetCurrToolSkinID(tool)].transform();
        // Compared by the angle between them, because a quaternion and its negation are the same
        // rotation and could differ in every component.
        EXPECT_LT(engine::math::Angle(skin->LocalRotation(), engine::math::Euler(eul)), 0.01f) << tool;
        EXPECT_TRUE(skin->gameObject()->ActiveSelf());
    }
    // Changing the skin puts the old one back under the skin root, inactive.
    engine::Transform* old = c->toolSkinDic[101].transform();
    // 102 has not been unlocked here: changing the skin does not ask for that, and the choice is
    // saved at once.
    c->ChangeCurrSkinID(1, 102);
    EXPECT_FALSE(old->gameObject()->ActiveSelf());
    EXPECT_EQ(old->Parent(), c->toolSkinRoot->transform());
    EXPECT_EQ(SavedSettings::GetInt(SavedKeys::ToolSkinSelected(1), 0), 102);
}

TEST_F(ToolControllerTest, HidingIsTrackedPerToolSoFetchingAnotherToolNeverStrandsIt) {
    ToolController* c = Start();
    game::ToolBase* driver = c->GetTool(1, Vec3(1, 2, 3), engine::math::Euler(0, 90, 0), 1.0f);
    ASSERT_NE(driver, nullptr);
    EXPECT_TRUE(driver->gameObject()->ActiveInHierarchy());
    EXPECT_EQ(driver->transform()->Position(), Vec3(1, 2, 3));
    c->HideTool(1);
    // Short enough that the shrink is still running when the next tool is fetched.
    Frames(5);
    // Another tool fetched while the screwdriver shrinks: the screwdriver still goes.
    game::ToolBase* bar = c->GetTool(2, Vec3(0), engine::Quat(1, 0, 0, 0), 0.5f);
    Frames(30);
    EXPECT_FALSE(driver->gameObject()->ActiveSelf());
    EXPECT_TRUE(bar->gameObject()->ActiveSelf());
    EXPECT_EQ(bar->transform()->LocalScale(), Vec3(0.5f));

    // The same tool fetched while it shrinks stays, at the scale asked for.
    c->HideTool(2);
    Frames(5);
    // Fetching has to cancel the running shrink as well as restore the scale, or the crowbar would
    // still vanish during the next 30 frames.
    c->GetTool(2, Vec3(0), engine::Quat(1, 0, 0, 0), 0.5f);
    Frames(30);
    EXPECT_TRUE(bar->gameObject()->ActiveSelf());
    EXPECT_EQ(bar->transform()->LocalScale(), Vec3(0.5f));

    // A non-positive scale leaves the scale alone.
    bar->transform()->SetLocalScale(Vec3(0.3f));
    c->GetTool(2, Vec3(0), engine::Quat(1, 0, 0, 0), 0);
    EXPECT_EQ(bar->transform()->LocalScale(), Vec3(0.3f));
}

TEST_F(ToolControllerTest, UnknownToolIdIsLoggedAndGivesNone) {
    ToolController* c = Start();
    engine::LogCapture log;
    EXPECT_EQ(c->GetTool(42, Vec3(0), engine::Quat(1, 0, 0, 0), 1), nullptr);
    c->HideTool(42);
    EXPECT_TRUE(log.Contains("toolDic dones't contains : 42"));
}

TEST_F(ToolControllerTest, ScrewDriverPicksUpTheWornSkinsAnimationAndRestsIt) {
    ToolController* c = Start();
    // The cast gives null both for a missing tool and for one of another type, so the assertion
    // below covers both.
    auto* driver = dynamic_cast<game::ScrewDriver*>(c->GetTool(1, Vec3(0), engine::Quat(1, 0, 0, 0), 1));
    ASSERT_NE(driver, nullptr);
    EXPECT_FALSE(driver->isAnima);
    driver->StartShake();  // nothing to shake: harmless
    c->ChangeCurrSkinID(1, 102);
    // The tool is fetched again after the change, before its animation is looked at.
    c->GetTool(1, Vec3(0), engine::Quat(1, 0, 0, 0), 1);
    ASSERT_TRUE(driver->isAnima);
    game::ToolAnimator* a = driver->anima.Get();
    // The animator stays disabled at rest and is expected to be so again after StopShake.
    EXPECT_FALSE(a->Enabled());
    driver->StartShake();
    Frames(7);
    // Euler (0, -90, 0) is the rest pose. Mid-shake the bit must be over 1 degree away from it,
    // and soon after stopping it must be back.
    EXPECT_GT(engine::math::Angle(a->transform()->LocalRotation(), engine::math::Euler(0, -90, 0)), 1.0f);
    driver->StopShake();
    Frames(3);
    EXPECT_LT(engine::math::Angle(a->transform()->LocalRotation(), engine::math::Euler(0, -90, 0)), 0.01f);
    EXPECT_FALSE(a->Enabled());
}

TEST_F(ToolControllerTest, UnlockAllSwitchUnlocksAndSavesEverything) {
    auto* tc = world.CreateObject("TestController")->AddComponent<game::TestController>();
    // Set before Start, so the switch is already on when the controller sets up its unlocks.
    tc->isUnlockAllSkin = true;
    ToolController* c = Start();
    EXPECT_EQ(c->GetScrewDriverLockedCount(), 0);
    EXPECT_EQ(c->GetColorLockedCount(), 0);
    // Reads the store as well, since the counts above would also pass if the unlocks were held in
    // memory alone.
    EXPECT_EQ(SavedSettings::GetInt(SavedKeys::PaintColor(5), 0), 1);
    EXPECT_EQ(SavedSettings::GetInt(SavedKeys::ToolSkinUnlocked(1, 108), 0), 1);
}

}  // namespace
