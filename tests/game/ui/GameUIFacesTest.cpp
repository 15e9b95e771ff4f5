// The HUD's faces the repair mechanics call: the done button, the colour face
// with its video-locked colours, the sticker face, and the key bubble.
#include <map>

#include "UIFixture.h"
#include "engine/core/Log.h"
#include "engine/events/EventCenter.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/base/ConstantVar.h"
#include "game/platform/NativeActivity.h"
#include "game/platform/Platform.h"
#include "game/tools/ToolController.h"
#include "game/ui/GameUI.h"
#include "game/ui/ScreenScene.h"
#include "game/ui/ScreenTweens.h"

namespace {
using game::GameUI;
using game::UIType;
using engine::Vec3;

// A painting part as the HUD sees it: stamps raise the coverage; past 85 %
// each stamp asks for the done button, as the painting part will.
struct FakePaint : game::PaintPart {
    // Stamp calls through this pointer without a check, so a test sets it before the first stamp
    // that takes the coverage to 85 %.
    GameUI* hud = nullptr;
    float coverage = 0;
    std::vector<int> chosen;
    int done = 0;
    // Coverage adds up over calls, and the done button is asked for while the sum is at least 0.85
    // and below 0.95. Stamps of 0.84, 0.02 and 0.02 give 0.84, 0.86 and 0.88: no request, then two
    // requests in a row.
    void Stamp(float by) {
        coverage += by;
        if (coverage >= 0.85f && coverage < 0.95f) hud->ShowDoneBtn(this);
    }
    void SelectColor(int index) override { chosen.push_back(index); }
    void ClickDoneBtn() override { ++done; }
};

// A sticker part: the picture previews on the part's half of the screen.
struct FakeSticker : game::StickerPart {
    int stamps = 0, finished = 0;
    bool previewing = false;
    // The assignment is also the return value, so the answer the HUD gets and the state the
    // release looks at cannot differ. A drag to y 400 gives false, one to y 900 gives true.
    bool OnDragSticker(const Vec3& p) override { return previewing = p.y > 640; }
    // A stamp counts when the last drag ended on the part. The flag is not cleared here; the next
    // drag sets it anew.
    void OnPointUpSticker() override {
        if (previewing) ++stamps;
    }
    void HideBottomItem() override { ++finished; }
};

// Builds the screens over a recording native layer and real platform, ads and tool components,
// then opens the HUD when a test calls Open. Tests set progress and held keys before Open, because
// the HUD decides on the key bubble as it opens.
class GameUIFacesTest : public uitest::UITest {
protected:
    // The recorder becomes the current native activity before Platform and AdsController are
    // added, so that whatever they ask on creation already finds the video answer.
    void SetUp() override {
        native->answers = {{"internalIsVideoAdsReady", videoReady}};
        game::NativeActivity::SetCurrent(native);
        W().CreateObject(game::Platform::kObjectName)->AddComponent<game::Platform>();
        W().CreateObject("AdsController")->AddComponent<game::AdsController>();
        engine::GameObject* tc = W().CreateObject("ToolController");
        // The object stays inactive until the texture array has one entry per paint colour, so the
        // controller does not come to life with an empty array.
        tc->SetActive(false);
        tools = tc->AddComponent<game::ToolController>();
        for (int i = 0; i < game::ToolController::paintColorCount; ++i)
            tools->paintTextureArr.push_back(std::make_shared<engine::Texture>(2, 2, engine::TextureFormat::RGBA32, false));
        tc->SetActive(true);
        game::ScreenScene::Build(W());
        manager = game::UIManager::Instance();
        app.StepFrames(1);
    }
    void TearDown() override {
        // The current activity is static and would outlive the test; clearing it keeps the next
        // test from talking to this one's recorder.
        game::NativeActivity::SetCurrent(nullptr);
    }
    // Opens the HUD through the manager and runs half a second, so that its entry animations are
    // over before a test touches it. A test may call it again after leaving for another screen.
    void Open() {
        manager->OpenUI(UIType::GameUI);
        hud = manager->gameUI.Get();
        ASSERT_NE(hud, nullptr);
        Step(0.5f);
    }
    float DoneX() { return game::uib::AnchorPos(hud->doneBtnItem.Get()).x; }
    // Leaves the lowest locked colour in id and returns true. When none is locked it returns false
    // with id equal to kColorCount, which is no valid index, so callers assert the result before
    // they use it.
    bool LockedColor(int& id) {
        for (id = 0; id < GameUI::kColorCount; ++id)
            if (!tools->IsPaintColorUnlock(id)) return true;
        return false;
    }
    GameUI* hud = nullptr;
    game::ToolController* tools = nullptr;
    // Read once in SetUp. Changing it in a test body has no effect; a test that needs another
    // answer writes to native->answers and lets the HUD ask again.
    bool videoReady = true;
    // Shared with NativeActivity, so the test can change the answers and read the recorded calls
    // while the game uses the same object.
    std::shared_ptr<rbtest::RecordingNative> native = std::make_shared<rbtest::RecordingNative>();
};

// Walks the coverage from 0.84 to 0.88 and presses the button in each phase: hidden, sliding, and
// fully out. A press counts in the last phase alone.
TEST_F(GameUIFacesTest, TheDoneButtonComesOutPast85PercentAndFinishesThePartEarly) {
    Open();
    FakePaint paint;
    paint.hud = hud;
    // The hidden place is the resting x plus the move offset, so the button travels sideways and
    // DoneX alone tells where it is.
    const float out = hud->doneItemOriPos.x + hud->doneItemMoveOffset;
    EXPECT_FLOAT_EQ(DoneX(), out) << "off the screen at the start";
    paint.Stamp(0.84f);
    Step(0.5f);
    EXPECT_FALSE(hud->isShowDoneBtn);
    // At 0.84 the part has not yet asked for the button, so the HUD must take this press without
    // reaching for a part.
    hud->ClickDoneBtn(0);
    EXPECT_EQ(paint.done, 0) << "not out: nothing to press";
    // This brings the sum to 0.86, and ShowDoneBtn starts the slide. The press right after it
    // comes before a frame has run and must be dropped.
    paint.Stamp(0.02f);
    hud->ClickDoneBtn(0);
    EXPECT_EQ(paint.done, 0) << "still sliding";
    Step(0.5f);
    EXPECT_TRUE(hud->isShowDoneBtn);
    EXPECT_FLOAT_EQ(DoneX(), hud->doneItemOriPos.x);
    paint.Stamp(0.02f);  // each stamp restarts the slide
    Step(0.5f);
    // Goes through the button itself and not the handler, which also proves the wiring. The flag
    // falls at once, while the button needs the following half second to get back off the screen.
    hud->doneBtn->Click();
    EXPECT_EQ(paint.done, 1);
    EXPECT_FALSE(hud->isShowDoneBtn);
    Step(0.5f);
    EXPECT_FLOAT_EQ(DoneX(), out);
    // A part finishing takes the button back in.
    paint.Stamp(0.0f);
    // The empty stamp left the coverage at 0.88, still inside the window, so the button was asked
    // for again and comes out during this step.
    Step(0.5f);
    hud->OnFinish(game::PartIconType::painter);
    EXPECT_FALSE(hud->isShowDoneBtn);
}

// Follows one locked colour through its states: no video ready, video playing, a reward meant for
// something else, its own reward, and at last a normal choice. The order matters, since each stage
// starts from what the one before left behind.
TEST_F(GameUIFacesTest, EightColoursWhereALockedOneIsUnlockedByAVideoButNotChosen) {
    Open();
    ASSERT_EQ(hud->colorItemArr.size(), 8u);
    int locked = -1;
    ASSERT_TRUE(LockedColor(locked));
    EXPECT_TRUE(hud->colorItemArr[static_cast<size_t>(locked)].adItem->ActiveSelf()) << "a video badge on the locked one";
    EXPECT_FALSE(hud->colorItemArr[0].adItem->ActiveSelf());
    FakePaint paint;
    paint.hud = hud;
    int shown = 0;
    // The counter shows that the callback runs exactly once, after the face has come up.
    hud->ShowSelectColor(&paint, [&] { ++shown; });
    EXPECT_TRUE(hud->chooseColorItem->ActiveSelf());
    EXPECT_FALSE(hud->choosePartsItem->ActiveSelf());
    Step(0.5f);
    EXPECT_EQ(shown, 1);
    // No video ready: the locked colour does nothing.
    native->answers["internalIsVideoAdsReady"] = false;
    // Called by hand so that the loading badges follow the changed answer at once, without waiting
    // for the HUD to notice it.
    hud->InitVideoAd();
    EXPECT_TRUE(hud->colorItemArr[static_cast<size_t>(locked)].adLoadItem->ActiveSelf()) << "waiting for a video";
    EXPECT_FALSE(hud->colorItemArr[0].adLoadItem->ActiveSelf()) << "an unlocked colour needs no video";
    hud->ClickChooseColorBtn(locked);
    EXPECT_TRUE(paint.chosen.empty());
    EXPECT_FALSE(tools->IsPaintColorUnlock(locked));
    // A refused tap must not leave the HUD's input lock set, or no later tap would get through.
    EXPECT_FALSE(hud->stopOperation);
    // With a video: watched, the colour unlocks but is not chosen.
    native->answers["internalIsVideoAdsReady"] = true;
    // This time InitVideoAd is not called: the HUD has to find out by itself, within these 1.2
    // seconds, that a video is ready.
    Step(1.2f);
    EXPECT_FALSE(hud->colorItemArr[static_cast<size_t>(locked)].adLoadItem->ActiveSelf());
    hud->ClickChooseColorBtn(locked);
    EXPECT_TRUE(hud->stopOperation) << "while the video plays";
    // The finish event is broadcast by hand, first with a different reward type. The HUD has to
    // compare the type, because the same message serves the other screens' videos.
    engine::EventCenter::Broadcast(game::ConstantVar::Messenger::OnFinishVideoAd, game::RewardVideoAdType::MoneyX3);
    EXPECT_FALSE(tools->IsPaintColorUnlock(locked)) << "another screen's reward";
    engine::EventCenter::Broadcast(game::ConstantVar::Messenger::OnFinishVideoAd, game::RewardVideoAdType::PaintColor);
    EXPECT_TRUE(tools->IsPaintColorUnlock(locked));
    {
        // The shop counts the unlock by video as one more time, not by colour index.
        std::vector<std::string> sent;
        // The size test stands before the two std::get calls, so a recorded call with fewer
        // arguments is skipped and not read past its end.
        for (auto& c : native->calls)
            if (c.method == "flurryLogEventMap" && c.args.size() == 3 && std::get<std::string>(c.args[1]) == "Color_Video")
                sent.push_back(std::get<std::string>(c.args[2]));
        // Comparing the whole list also catches an event sent twice, which a search for one match
        // would miss.
        EXPECT_EQ(sent, std::vector<std::string>{"times"});
    }
    EXPECT_FALSE(hud->colorItemArr[static_cast<size_t>(locked)].adItem->ActiveSelf());
    EXPECT_TRUE(paint.chosen.empty()) << "unlocked, not chosen";
    // An index of -1 stands for no colour chosen yet.
    EXPECT_EQ(hud->selectIndex, -1);
    // Tapped now, it paints, and the face goes down.
    hud->ClickChooseColorBtn(locked);
    EXPECT_EQ(paint.chosen, std::vector<int>{locked});
    EXPECT_EQ(hud->selectIndex, locked);
    EXPECT_TRUE(hud->colorItemArr[static_cast<size_t>(locked)].markItem->ActiveSelf());
    Step(0.5f);
    // The hidden panel sits 530 units below its resting place, so a drop of more than 500 means it
    // has practically arrived.
    EXPECT_LT(game::uib::AnchorPos(hud->bottomItem.Get()).y, hud->bottomItemOriPos.y - 500);
}

// The shelved parts are 3D models drawn over the interface: they leave with the shelf
// face and come back on it once the colour is chosen.
TEST_F(GameUIFacesTest, PartsOnTheShelfHideWhileTheColoursAreUpAndComeBackWithTheShelf) {
    Open();
    engine::GameObject* part = W().CreateObject("ShelvedPlate");
    part->SetLayer(game::ConstantVar::Layer::FrontItem);
    // The part starts hidden and the shelf's callback turns it on. That it is active after the
    // step shows the callback ran.
    part->SetActive(false);
    engine::Ref<engine::GameObject> ref(part);
    hud->GetItemScreenPosition([ref] { ref->SetActive(true); });
    // Tells the HUD which object lies on the shelf. GetItemScreenPosition hands out a slot but is
    // given no object, so this call is what lets the HUD hide the part later.
    hud->OnShelved(part);
    Step(0.5f);
    ASSERT_TRUE(part->ActiveSelf());
    FakePaint paint;
    paint.hud = hud;
    // The callback is optional here; null stands for no work to do once the colours are up.
    hud->ShowSelectColor(&paint, nullptr);
    // Checked before a frame runs: the part has to go the moment the colours are asked for, not at
    // the end of the slide.
    EXPECT_FALSE(part->ActiveSelf()) << "not over the colours";
    EXPECT_EQ(hud->HiddenShelfCount(), 1);
    Step(0.5f);
    hud->ClickChooseColorBtn(0);
    ASSERT_EQ(paint.chosen, std::vector<int>{0});
    // The return takes two phases. In the first half second the colour face goes down and the
    // shelf face replaces it; in the second the shelf rises and the part is shown again.
    Step(0.5f);  // the colours go down
    EXPECT_TRUE(hud->choosePartsItem->ActiveSelf()) << "the shelf comes back up for the part still on it";
    Step(0.5f);
    EXPECT_TRUE(part->ActiveSelf());
    EXPECT_EQ(hud->HiddenShelfCount(), 0);
    EXPECT_NEAR(game::uib::AnchorPos(hud->bottomItem.Get()).y, hud->bottomItemOriPos.y, 1.0f);
}

// The counterpart of the test above. The same full second that brings the shelf back for a waiting
// part must leave the panel down when nothing was shelved.
TEST_F(GameUIFacesTest, WithNothingOnTheShelfTheColoursGoDownForGood) {
    Open();
    FakePaint paint;
    paint.hud = hud;
    hud->ShowSelectColor(&paint, nullptr);
    Step(0.5f);
    hud->ClickChooseColorBtn(0);
    Step(1.0f);
    EXPECT_LT(game::uib::AnchorPos(hud->bottomItem.Get()).y, hud->bottomItemOriPos.y - 500);
}

TEST_F(GameUIFacesTest, TheStickerIsDraggedWithAPreviewAndNextFinishesThePart) {
    Open();
    FakeSticker sticker;
    hud->ShowStickItem(&sticker);
    Step(0.5f);
    EXPECT_TRUE(hud->chooseStickerItem->ActiveSelf());
    engine::GameObject* pic = hud->stickerItem.Get();
    ASSERT_NE(pic, nullptr);
    // Remembered before the drag, because releasing the picture has to bring it back to exactly
    // this local position.
    const Vec3 rest = pic->transform()->LocalPosition();
    hud->OnPointDownSticker(pic);
    // The height of 400 is below the fake part's limit of 640, so the part reports no preview. The
    // later drag to 900 passes the limit.
    hud->OnDragSticker({300, 400, 0});
    EXPECT_NEAR(pic->transform()->Position().x, 300, 0.5f) << "under the finger";
    EXPECT_FLOAT_EQ(hud->stickerItemImage->color.a, 1) << "off the part: the picture shows";
    hud->OnDragSticker({300, 900, 0});
    EXPECT_FLOAT_EQ(hud->stickerItemImage->color.a, 0.01f) << "on the part the preview stands in";
    // The last drag was on the part, so the release makes one stamp. The picture's place and full
    // opacity are back in the same call, with no frame in between.
    hud->OnPointUpSticker();
    EXPECT_EQ(sticker.stamps, 1);
    EXPECT_EQ(pic->transform()->LocalPosition(), rest);
    EXPECT_FLOAT_EQ(hud->stickerItemImage->color.a, 1);
    hud->stickUINextBtn->Click();
    EXPECT_EQ(sticker.finished, 1);
    // A second press must not finish the part again, since the count would then reach 2.
    hud->stickUINextBtn->Click();
    EXPECT_EQ(sticker.finished, 1) << "Next once";
}

// One row of the table: the progress to set, the keys already held when the HUD opens, and whether
// a bubble is expected.
struct KeyCase {
    int level, levelPart, keysHeld;
    bool bubble;
};

class GameUIKeyTest : public GameUIFacesTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(GameUIKeyTest, ABubbleOnLevelsWithAKeyIsCreditedOnlyAtTheFinish) {
    const KeyCase c = GetParam();
    // Keys and progress are put in place before Open, because the checks right after it expect the
    // bubble to be decided already.
    game::CurrencyController::EarnKey(c.keysHeld);
    SetProgress(c.level, c.levelPart);
    Open();
    engine::GameObject* bubble = hud->keyBubble.Get();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->ActiveSelf(), c.bubble);
    EXPECT_EQ(hud->isShowKey, c.bubble);
    if (!c.bubble) {
        // The click handler is called directly, as there is no visible bubble to press. Neither it
        // nor the finish may add a key.
        hud->ClickKey(0);
        hud->FinishGroup();
        EXPECT_EQ(game::CurrencyController::GetKey(), c.keysHeld) << "no bubble, no key";
        return;
    }
    // It wanders along the edges, inside the bounds.
    Step(4.0f);
    const Vec3 p = bubble->transform()->LocalPosition();
    EXPECT_GE(p.x, hud->minPosX - 1);
    EXPECT_LE(p.x, hud->maxPosX + 1);
    EXPECT_GE(p.y, hud->minPosY - 1);
    EXPECT_LE(p.y, hud->maxPosY + 1);
    EXPECT_GT(hud->moveToIndex, 0);
    bubble->GetComponent<game::ButtonListener>()->Click();
    EXPECT_TRUE(hud->isGetKey);
    Step(2.0f);
    EXPECT_FALSE(bubble->ActiveSelf()) << "flown to the panel";
    EXPECT_EQ(game::CurrencyController::GetKey(), c.keysHeld) << "nothing before the appliance is finished";
    hud->FinishGroup();
    // The total stops at three. Holding 0 gives 1, holding 2 gives 3, and holding 3 stays at 3.
    EXPECT_EQ(game::CurrencyController::GetKey(), std::min(c.keysHeld + 1, 3));
    // The row that starts with no key gives this check its edge: a second credit would show 2 in
    // place of 1. With 2 or 3 held the limit would hide it.
    hud->FinishGroup();
    EXPECT_EQ(game::CurrencyController::GetKey(), std::min(c.keysHeld + 1, 3)) << "once";
}

INSTANTIATE_TEST_SUITE_P(Levels, GameUIKeyTest,
                         ::testing::Values(KeyCase{1, 0, 0, false}, KeyCase{2, 1, 0, false}, KeyCase{2, 0, 0, true},
                                           KeyCase{3, 2, 2, true}, KeyCase{2, 0, 3, true}),
                         [](const auto& info) {
                             // Test names must be unique and made of letters and digits. Level 2
                             // part 0 occurs with 0 and with 3 keys, so the held keys belong in
                             // the name, as in Level2Part0Holding3.
                             const KeyCase& c = info.param;
                             return "Level" + std::to_string(c.level) + "Part" + std::to_string(c.levelPart) + "Holding" +
                                    std::to_string(c.keysHeld);
                         });

// Tapped, the key fades and flies to its panel; meanwhile a touch at its place
// reaches what lies beneath. Settled at the finish, it takes no touch either.
TEST_F(GameUIFacesTest, OnlyTheWanderingKeyBubbleTakesTouches) {
    auto& ui = W().GetSystem<engine::ui::UISystem>();
    // Casts at the bubble's centre, the midpoint of two opposite corners: corners at (100, 200)
    // and (180, 280) give (140, 240). A hit may be on a child graphic, so the parents are climbed
    // until the bubble or the root is reached.
    auto takesTouchAt = [&](engine::GameObject* bubble) {
        engine::Vec3 c[4];
        bubble->GetComponent<engine::ui::RectTransform>()->GetWorldCorners(c);
        for (auto* hit : ui.RaycastAll({(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f}))
            for (engine::Transform* t = hit->gameObject()->transform(); t; t = t->Parent())
                if (t->gameObject() == bubble) return true;
        return false;
    };
    // Both ways of leaving run in one scene, so the second pass also shows that the first did not
    // leave the bubble deaf to touches.
    for (bool tapped : {true, false}) {
        SetProgress(2, 0);
        Open();
        engine::GameObject* bubble = hud->keyBubble.Get();
        ASSERT_NE(bubble, nullptr);
        Step(0.5f);
        ASSERT_TRUE(takesTouchAt(bubble)) << "wandering, it is there to be tapped";
        if (tapped) {
            bubble->GetComponent<game::ButtonListener>()->Click();
            ASSERT_TRUE(hud->isGetKey);
            int frames = 0;
            // Goes frame by frame, so that a single touchable frame in the flight is caught. The
            // limit of 200 frames, a little over three seconds, ends the loop if the bubble never
            // hides.
            for (; bubble->ActiveSelf() && frames < 200; ++frames) {
                Step(1.0f / 60);
                ASSERT_FALSE(takesTouchAt(bubble)) << "in flight, frame " << frames;
            }
            // Guards against an empty pass: a bubble that vanished at once would leave the loop
            // with nothing checked.
            EXPECT_GT(frames, 30) << "it did fly";
        } else {
            hud->FinishGroup();
            Step(0.1f);
            EXPECT_FALSE(takesTouchAt(bubble)) << "leaving at the finish";
        }
        // Leaving for the main screen closes the HUD, so the next Open is a real opening with a
        // new bubble.
        manager->OpenUI(UIType::MainUI);
    }
    SetProgress(3, 2);
    Open();
    Step(0.5f);
    EXPECT_TRUE(takesTouchAt(hud->keyBubble.Get())) << "the next level part's bubble is tappable again";
}

// A key tapped in one level part and never settled does not carry into the next.
TEST_F(GameUIFacesTest, ATappedKeyLeftUnsettledIsForgottenWhenTheHudOpensAgain) {
    SetProgress(2, 0);
    Open();
    // The tap happens, but the HUD is left without FinishGroup, so the key is still pending when
    // the screen closes.
    hud->keyBubble->GetComponent<game::ButtonListener>()->Click();
    EXPECT_TRUE(hud->isGetKey);
    manager->OpenUI(UIType::MainUI);
    // Level 2 part 1 has no bubble of its own, so a key credited at this finish could only come
    // from the earlier tap.
    SetProgress(2, 1);
    Open();
    EXPECT_FALSE(hud->isGetKey);
    hud->FinishGroup();
    EXPECT_EQ(game::CurrencyController::GetKey(), 0);
}

}  // namespace
