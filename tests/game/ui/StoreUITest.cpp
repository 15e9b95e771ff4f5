// The store on its real layout, the real tool and skin models and the shipped
// skin table: what a purchase charges, unlocks and wears, the roulette that
// reveals it, colour previews and the 300-coin video.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "UIFixture.h"
#include "engine/events/EventCenter.h"
#include "engine/prefab/Prefab.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/SettingsStore.h"
#include "game/base/ResourcesTool.h"
#include "game/flow/LevelServices.h"
#include "game/base/ConstantVar.h"
#include "game/tools/ToolComponents.h"
#include "game/tools/ToolController.h"
#include "game/ui/ScreenScene.h"
#include "game/ui/StoreUI.h"

namespace storetest {

using engine::SavedSettings;
using game::CurrencyController;
using game::StoreItem;
using game::StoreUI;
using game::ToolController;
using game::UIType;
using State = StoreUI::state;

// Runs the store with real models and saved settings. SetUp provides only the native layer, the
// ads controller and the model loader; a test then writes saved unlocks, calls Start and calls
// Open, in that order.
class StoreUITest : public uitest::UITest {
protected:
    void SetUp() override {
        native->answers = {{"internalIsVideoAdsReady", true}};
        game::NativeActivity::SetCurrent(native);
        game::RegisterToolComponents();
        game::ResourcesTool::SetModelLoader([](std::string_view path) { return engine::Prefab::Instantiate(path); });
        W().CreateObject(game::Platform::kObjectName)->AddComponent<game::Platform>();
        W().CreateObject("AdsController")->AddComponent<game::AdsController>();
    }
    void TearDown() override {
        // The loader and the native layer are set outside the world, so they are cleared here
        // before another test runs.
        game::ResourcesTool::SetModelLoader(nullptr);
        game::NativeActivity::SetCurrent(nullptr);
    }
    // The tool controller and the screens, as the start scene makes them; call
    // after setting saved state.
    void Start(int coins) {
        CurrencyController::SetMoney(coins);
        engine::GameObject* tc = W().CreateObject("ToolController");
        // The controller sleeps while swatches and icons are added, so they are there when it
        // wakes.
        tc->SetActive(false);
        tools = tc->AddComponent<ToolController>();
        game::LevelServices::AddPaintSwatches(*tools);
        game::LevelServices::AddSkinIcons(*tools);
        tc->SetActive(true);
        // The screens come after the controller, and the store is fetched at once, which also
        // builds it before the first frame.
        game::ScreenScene::Build(W());
        manager = game::UIManager::Instance();
        store = game::GetScreen<StoreUI>(UIType::StoreUI);
        ASSERT_NE(store, nullptr);
        app.StepFrames(1);
    }
    void Open() {
        manager->OpenUI(UIType::StoreUI);
        app.StepFrames(2);
        ASSERT_EQ(store->uiState, game::UIState::active);
    }
    static void UnlockColorsBut(std::initializer_list<int> locked) {
        // Colour 0 is not written: it is the one selected from the start. Each of 1 to 7 gets an
        // explicit 1 for owned or 0 for locked, so a later call fully replaces an earlier one.
        for (int i = 1; i < 8; ++i)
            SavedSettings::SetInt("PaintColorData : " + std::to_string(i),
                                  std::find(locked.begin(), locked.end(), i) == locked.end() ? 1 : 0);
    }
    static void UnlockSkinsBut(std::initializer_list<int> locked) {
        // Skin 101 is worn by default and needs no entry; 102 to 108 get 1 for owned and -1 for
        // locked.
        for (int id = 102; id <= 108; ++id)
            SavedSettings::SetInt("ToolSkinData-1-" + std::to_string(id),
                                  std::find(locked.begin(), locked.end(), id) == locked.end() ? 1 : -1);
    }
    bool LockShown(int cell) {
        StoreItem* c = store->CellAt(cell);
        // A cell that does not exist reads as having no lock shown, the same as an unlocked one.
        return c && c->lockItem->ActiveSelf();
    }
    int Events(const std::string& key) {
        // Counts native log calls whose second argument is the key. The number of arguments is
        // tested before they are indexed, and std::get throws if that argument is not a string.
        int n = 0;
        for (auto& c : native->calls)
            if (c.method == "flurryLogEventMap" && c.args.size() == 3 && std::get<std::string>(c.args[1]) == key) ++n;
        return n;
    }
    std::string EventValue(const std::string& key) {
        // With several matching calls the last one wins; none gives an empty string.
        std::string v;
        for (auto& c : native->calls)
            if (c.method == "flurryLogEventMap" && c.args.size() == 3 && std::get<std::string>(c.args[1]) == key)
                v = std::get<std::string>(c.args[2]);
        return v;
    }
    // Steps until the roulette ends, writing down each newly highlighted cell
    // (a locked cell whose lock mark is hidden) and the frames it took.
    int RunRoulette(const std::vector<int>& lockedCells, std::vector<int>& highlights) {
        int frames = 0, lit = -1;
        while (store->RouletteRunning() && frames < 600) {
            app.StepFrames(1);
            ++frames;
            // The frame that ends the roulette also unlocks the prize for good; counting its
            // hidden mark would add a false highlight.
            if (!store->RouletteRunning()) break;
            int now = -1;
            for (int c : lockedCells)
                if (!LockShown(c)) {
                    EXPECT_EQ(now, -1) << "two cells lit at once";
                    now = c;
                }
            // Only a change is recorded, so a highlight held for several frames counts once. A
            // frame with nothing lit resets lit, and the same cell lit again after it would be
            // recorded anew.
            if (now != lit && now != -1) highlights.push_back(now);
            lit = now;
        }
        return frames;
    }

    std::shared_ptr<rbtest::RecordingNative> native = std::make_shared<rbtest::RecordingNative>();
    ToolController* tools = nullptr;
    StoreUI* store = nullptr;
};

// Short coins or nothing locked, on either page: each on a fresh store.
class StoreRefusalTest : public StoreUITest, public ::testing::WithParamInterface<int> {};

TEST_P(StoreRefusalTest, NothingIsChargedOrUnlocked) {
    // Cases 0 and 1 have 599 coins, one short of the first price; 2 and 3 have 5000 but nothing
    // left to buy. Odd numbers use the colour page, even ones the skin page.
    const int which = GetParam();
    const bool allUnlocked = which >= 2;
    const State page = which % 2 ? State::Color : State::ScrewDriver;
    const int coins = allUnlocked ? 5000 : 599;
    if (allUnlocked) {
        UnlockSkinsBut({});
        UnlockColorsBut({});
    }
    Start(coins);
    Open();
    if (page == State::Color) store->ClickColorBtn(0);
    EXPECT_FALSE(store->UnlockEnabled());
    EXPECT_EQ(store->unlockBtnBg->color, store->unlockBtnDisableColor);
    const int lockedBefore = tools->GetScrewDriverLockedCount() + tools->GetColorLockedCount();
    store->ClickUnlock(0);
    // 150 frames are 2.5 seconds, longer than the two-second roulette, so a delayed charge or
    // unlock would show.
    app.StepFrames(150);
    EXPECT_EQ(CurrencyController::GetMoney(), coins);
    EXPECT_EQ(tools->GetScrewDriverLockedCount() + tools->GetColorLockedCount(), lockedBefore);
    EXPECT_FALSE(store->IsStopOption());
    EXPECT_EQ(Events("Screwdriver_Shop") + Events("Color_Shop"), 0);
    // With everything bought the price still reads the next step, as the tool controller prices it.
    if (allUnlocked) {
        // A price starts at 600 and rises 100 with each purchase on its page: 600 + 7 x 100 =
        // 1300.
        EXPECT_EQ(store->unlockMoneyText->text, "1300");
    }
}

std::string RefusalName(const ::testing::TestParamInfo<int>& info) {
    // The order matches the parameter values 0 to 3, which index this array directly; a further
    // value needs a further name.
    static const char* names[] = {"SkinsWith599Coins", "ColoursWith599Coins", "EverySkinBought", "EveryColourBought"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(ShortCoinsOrNothingLocked, StoreRefusalTest, ::testing::Values(0, 1, 2, 3), RefusalName);

TEST_F(StoreUITest, ASkinPurchaseChargesOnceAndWearsThePrizeBeforeTheRouletteShowsIt) {
    Start(1000);
    Open();
    EXPECT_EQ(store->currState, State::ScrewDriver);
    EXPECT_TRUE(store->UnlockEnabled());
    EXPECT_EQ(store->unlockMoneyText->text, "600");
    // Saved before paying: afterwards the prize is no longer in the locked list, and its cell
    // could not be followed.
    const std::vector<int> lockedBefore = tools->GetLockedDriverIDs();
    ASSERT_EQ(lockedBefore.size(), 7u);
    std::vector<int> lockedCells;
    for (int id : lockedBefore) lockedCells.push_back(store->screwDriverItemIndexDic.at(id));

    store->ClickUnlock(0);
    // Paid and owned at once, before any reveal.
    EXPECT_EQ(CurrencyController::GetMoney(), 400);
    EXPECT_EQ(SavedSettings::GetInt("Money", 0), 400);
    ASSERT_EQ(tools->GetScrewDriverLockedCount(), 6);
    // The test does not know the prize in advance and finds it as the one formerly locked skin
    // that is now owned.
    int prize = -1;
    for (int id : lockedBefore)
        if (tools->IsToolSkinUnLock(id)) prize = id;
    EXPECT_EQ(tools->GetCurrToolSkinID(1), prize) << "tool 1 wears the prize from the moment it is paid";
    EXPECT_EQ(SavedSettings::GetInt("ToolSkinData-1", 0), prize);
    EXPECT_EQ(SavedSettings::GetInt("ToolSkinData-1-" + std::to_string(prize), 0), 1);
    EXPECT_EQ(Events("Screwdriver_Shop"), 1);
    EXPECT_EQ(EventValue("Screwdriver_Shop"), "times");
    EXPECT_EQ(EventValue("Screwdriver_Total"), "1");
    EXPECT_EQ(store->unlockMoneyText->text, "700") << "the next price is 100 more";
    EXPECT_TRUE(store->RouletteRunning());

    // Nothing else is taken while the roulette runs.
    store->ClickUnlock(0);
    // Let through, these taps would change page, wear the first cell's skin, leave the store or
    // start a video.
    store->ClickColorBtn(0);
    store->ClickStoreItem(0);
    store->ClickBackBtn(0);
    store->ClickAdBtn(0);
    EXPECT_EQ(CurrencyController::GetMoney(), 400);
    EXPECT_EQ(store->currState, State::ScrewDriver);
    EXPECT_EQ(tools->GetCurrToolSkinID(1), prize);

    std::vector<int> lit;
    const int frames = RunRoulette(lockedCells, lit);
    ASSERT_EQ(lit.size(), 16u) << "sixteen highlights";
    for (size_t i = 1; i < lit.size(); ++i) EXPECT_NE(lit[i], lit[i - 1]) << "the same cell twice in a row at " << i;
    // 14 x 0.1 s + 2 x 0.3 s at 60 frames a second.
    EXPECT_NEAR(frames, 120, 4);
    const int prizeCell = store->screwDriverItemIndexDic.at(prize);
    // All the other locks are back after the roulette has hidden them in passing.
    for (int c : lockedCells) EXPECT_EQ(LockShown(c), c != prizeCell) << "cell " << c;
    EXPECT_TRUE(store->CellAt(prizeCell)->selectMark->ActiveSelf());
    EXPECT_FALSE(store->CellAt(0)->selectMark->ActiveSelf());
    EXPECT_TRUE(store->screwDriverDic.at(prize)->ActiveSelf());
    EXPECT_FALSE(store->screwDriverDic.at(101)->ActiveSelf());
    EXPECT_FALSE(store->IsStopOption());
    EXPECT_FALSE(store->UnlockEnabled()) << "400 coins do not reach 700";
    EXPECT_EQ(Events("Screwdriver_Shop"), 1) << "charged exactly once";
}

TEST_F(StoreUITest, WithTwoLockedColoursTheRouletteAlternatesAndEndsOnThePrize) {
    UnlockColorsBut({2, 6});
    Start(5000);
    Open();
    store->ClickColorBtn(0);
    // Five of the seven colours are owned, so the price is 600 + 5 x 100 = 1100 and 5000 becomes
    // 3900.
    EXPECT_EQ(store->unlockMoneyText->text, "1100");
    store->ClickUnlock(0);
    EXPECT_EQ(CurrencyController::GetMoney(), 3900);
    ASSERT_EQ(tools->GetColorLockedCount(), 1);
    // Exactly one is still locked, as checked above, so if 2 is not the prize it is 6.
    const int prize = tools->IsPaintColorUnlock(2) ? 2 : 6;
    EXPECT_EQ(SavedSettings::GetInt("PaintColorData : " + std::to_string(prize), 0), 1);
    EXPECT_EQ(Events("Color_Shop"), 1);
    std::vector<int> lit;
    RunRoulette({2, 6}, lit);
    ASSERT_EQ(lit.size(), 16u);
    // With two cells and no immediate repeat, the highlights can only alternate: even entries show
    // one cell, odd entries the other.
    for (size_t i = 0; i < lit.size(); ++i) EXPECT_EQ(lit[i], i % 2 ? lit[1] : lit[0]);
    EXPECT_NE(lit[0], lit[1]);
    EXPECT_EQ(LockShown(prize), false);
    EXPECT_EQ(LockShown(prize == 2 ? 6 : 2), true);
    EXPECT_EQ(store->currSelectColorIndex, prize) << "the prize is previewed";
    EXPECT_TRUE(store->CellAt(prize)->selectMark->ActiveSelf());
}

TEST_F(StoreUITest, WithOneLockedItemTheUnlockRevealsItAtOnce) {
    UnlockColorsBut({5});
    UnlockSkinsBut({104});
    Start(5000);
    Open();
    store->ClickUnlock(0);
    EXPECT_FALSE(store->RouletteRunning());
    EXPECT_FALSE(store->IsStopOption());
    // Six skins are owned, so the seventh costs 600 + 6 x 100 = 1200. No frame is stepped between
    // the tap and these checks: the reveal happens inside the click.
    EXPECT_EQ(CurrencyController::GetMoney(), 5000 - 1200);
    EXPECT_TRUE(tools->IsToolSkinUnLock(104));
    EXPECT_EQ(tools->GetCurrToolSkinID(1), 104);
    const int cell = store->screwDriverItemIndexDic.at(104);
    EXPECT_FALSE(LockShown(cell));
    EXPECT_TRUE(store->CellAt(cell)->selectMark->ActiveSelf());
    EXPECT_FALSE(store->CellAt(0)->selectMark->ActiveSelf());
    EXPECT_TRUE(store->screwDriverDic.at(104)->ActiveSelf());

    store->ClickColorBtn(0);
    store->ClickUnlock(0);
    EXPECT_FALSE(store->RouletteRunning());
    // Colours keep a purchase count of their own: six are owned, so this one also costs 1200 and
    // 2600 remain.
    EXPECT_EQ(CurrencyController::GetMoney(), 5000 - 1200 - 1200);
    EXPECT_TRUE(tools->IsPaintColorUnlock(5));
    EXPECT_FALSE(LockShown(5));
    EXPECT_EQ(store->currSelectColorIndex, 5);
    EXPECT_EQ(store->unlockMoneyText->text, "1300") << "the next price shows although nothing is left";
    EXPECT_FALSE(store->UnlockEnabled());
}

TEST_F(StoreUITest, AColourTapIsAPreviewOnlyAndResetsOnReopening) {
    // Only colours 0 and 3 are owned, which gives one cell to tap and several that must refuse.
    UnlockColorsBut({1, 2, 4, 5, 6, 7});
    Start(0);
    Open();
    store->ClickColorBtn(0);
    ASSERT_EQ(store->currState, State::Color);
    EXPECT_TRUE(store->sprayGunRoot->ActiveSelf());
    EXPECT_FALSE(store->screwDriverRoot->ActiveSelf());
    store->ClickStoreItem(5);  // locked: nothing
    EXPECT_EQ(store->currSelectColorIndex, 0);
    store->ClickStoreItem(3);
    EXPECT_EQ(store->currSelectColorIndex, 3);
    EXPECT_TRUE(store->CellAt(3)->selectMark->ActiveSelf());
    EXPECT_FALSE(store->CellAt(0)->selectMark->ActiveSelf());
    EXPECT_EQ(store->CellAt(3)->buttonListner->onClick, nullptr) << "the selected cell takes no tap";
    EXPECT_NE(store->CellAt(0)->buttonListner->onClick, nullptr);
    // The same material is kept for the check after reopening, where it must be back to colour 0.
    engine::Material* tank = store->sprayGunMeshRenderer->GetMaterial();
    EXPECT_EQ(tank->GetColor("_Color"), tools->GetPaintColor(3));
    EXPECT_FALSE(SavedSettings::HasKey("ToolSkinData-1")) << "a preview saves nothing";

    // Home is a full screen, so opening it closes the store and the next Open is a real reopening.
    manager->OpenUI(UIType::MainUI);
    app.StepFrames(2);
    Open();
    EXPECT_EQ(store->currState, State::ScrewDriver) << "the skin page opens first";
    EXPECT_EQ(store->currSelectColorIndex, 0);
    store->ClickColorBtn(0);
    EXPECT_TRUE(store->CellAt(0)->selectMark->ActiveSelf());
    EXPECT_FALSE(store->CellAt(3)->selectMark->ActiveSelf());
    EXPECT_EQ(tank->GetColor("_Color"), tools->GetPaintColor(0));
}

TEST_F(StoreUITest, TappingAnOwnedSkinWearsAndSavesIt) {
    UnlockSkinsBut({102, 104, 105, 106, 107, 108});
    Start(0);
    Open();
    const int cell = store->screwDriverItemIndexDic.at(103);
    EXPECT_TRUE(store->CellAt(0)->selectMark->ActiveSelf());
    EXPECT_EQ(store->CellAt(0)->buttonListner->onClick, nullptr);
    store->ClickStoreItem(store->screwDriverItemIndexDic.at(102));  // locked: nothing
    EXPECT_EQ(tools->GetCurrToolSkinID(1), 101);
    store->ClickStoreItem(cell);
    EXPECT_EQ(tools->GetCurrToolSkinID(1), 103);
    EXPECT_EQ(SavedSettings::GetInt("ToolSkinData-1", 0), 103);
    EXPECT_TRUE(store->CellAt(cell)->selectMark->ActiveSelf());
    EXPECT_FALSE(store->CellAt(0)->selectMark->ActiveSelf());
    // The selected cell gives up its tap handler, and the cell left behind gets its own back.
    EXPECT_NE(store->CellAt(0)->buttonListner->onClick, nullptr);
    EXPECT_TRUE(store->CellAt(0)->button->interactable);
    EXPECT_FALSE(store->CellAt(cell)->button->interactable);
    EXPECT_TRUE(store->screwDriverDic.at(103)->ActiveSelf());
    EXPECT_FALSE(store->screwDriverDic.at(101)->ActiveSelf());
    // Each skin has its own picture in its cell.
    std::set<std::string> pictures;
    for (int i = 0; i < 8; ++i) pictures.insert(tools->GetToolSkinItemSprite(store->CellAt(i)->toolSkinID));
    // A set drops duplicates, so two skins sharing a picture would leave fewer than eight entries.
    EXPECT_EQ(pictures.size(), 8u);
    EXPECT_EQ(pictures.count(""), 0u);
}

TEST_F(StoreUITest, TheVideoPays300StoredBeforeTheCoinsFly) {
    Start(100);
    Open();
    ASSERT_TRUE(store->isVideoAdReady);
    store->ClickAdBtn(0);
    EXPECT_TRUE(store->IsStopOption());
    EXPECT_NE(std::find(native->Methods().begin(), native->Methods().end(), "internalShowVideoAds"), native->Methods().end());
    // Plays the part of the native side reporting a finished video: 100 + 300 = 400 at once,
    // before the coins have flown.
    game::AdsController::FinishRewardVideoAd();
    EXPECT_EQ(CurrencyController::GetMoney(), 400) << "stored the moment the video pays";
    EXPECT_EQ(SavedSettings::GetInt("Money", 0), 400);
    EXPECT_TRUE(store->IsStopOption()) << "input waits for the coins";
    app.StepFrames(5);
    EXPECT_GT(store->adRewardItem->transform()->LocalScale().x, 0.0f) << "the +300 badge pops up";
    ASSERT_TRUE(app.RunUntil([&] { return !store->IsStopOption(); }, 600));
    EXPECT_EQ(CurrencyController::GetMoney(), 400) << "paid once";
    EXPECT_FALSE(store->UnlockEnabled()) << "400 do not reach 600";
    // A reward for another purpose pays nothing here.
    engine::EventCenter::Broadcast(game::ConstantVar::Messenger::OnFinishVideoAd, game::RewardVideoAdType::MoneyX3);
    EXPECT_EQ(CurrencyController::GetMoney(), 400);
    // A store reward that arrives after the store has closed pays nothing.
    manager->OpenUI(UIType::MainUI);
    app.StepFrames(2);
    engine::EventCenter::Broadcast(game::ConstantVar::Messenger::OnFinishVideoAd,
                                   game::RewardVideoAdType::Skin_GetMoney);
    EXPECT_EQ(CurrencyController::GetMoney(), 400);
}

TEST_F(StoreUITest, TheHomeBadgeWeighsTheCheaperNextUnlockAgainstTheCoins) {
    // The coins are set against the cheaper of the next skin and colour price. Both start at 600,
    // which 600 pays and 599 does not; a page with everything bought drops out, and with both
    // bought there is no price, whatever the coins.
    struct Case {
        const char* what;
        int coins;
        bool allColours, allSkins;
        bool shown;
    } cases[] = {
        {"1250 coins, both 600", 1250, false, false, true},
        {"exactly 600", 600, false, false, true},
        {"599", 599, false, false, false},
        {"colours all bought: skins at 600", 600, true, false, true},
        {"everything bought", 99999, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both arms name the list type because a bare brace list cannot be an operand of the
        // conditional operator.
        UnlockColorsBut(c.allColours ? std::initializer_list<int>{} : std::initializer_list<int>{1, 2, 3, 4, 5, 6, 7});
        UnlockSkinsBut(c.allSkins ? std::initializer_list<int>{}
                                  : std::initializer_list<int>{102, 103, 104, 105, 106, 107, 108});
        // The screens are built only in the first pass; later passes change only the controller,
        // the unlocks and the coins.
        if (!tools) {
            Start(c.coins);
            game::ScreenScene::WireServices(W());
        }
        // A fresh controller reads the saved unlocks.
        W().DestroyImmediate(tools->gameObject());
        // The old controller was destroyed at once, so that a single one exists when the price is
        // asked for.
        engine::GameObject* tc = W().CreateObject("ToolController2");
        tc->SetActive(false);
        tools = tc->AddComponent<ToolController>();
        game::LevelServices::AddPaintSwatches(*tools);
        tc->SetActive(true);
        // Start sets the coins in the first pass only, so each pass sets them here.
        CurrencyController::SetMoney(c.coins);
        auto price = game::ScreenServices::Get().nextStorePrice();
        ASSERT_EQ(price.has_value(), !(c.allColours && c.allSkins));
        // The price is tested before it is read, so an absent price counts as no badge.
        EXPECT_EQ(price && CurrencyController::GetMoney() >= *price, c.shown);
    }
}

}  // namespace storetest
