// The screens' finishing pieces: the 3D preview of a new appliance, the
// video button's shine, the turning lights and the animated wipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/appliance/Group.h"
#include "game/appliance/GroupModel.h"
#include "game/base/ConstantVar.h"
#include "game/data/DataManager.h"
#include "game/flow/StartScene.h"
#include "game/presentation/MainCamera.h"
#include "game/progress/LevelController.h"
#include "game/ui/ButtonBlink.h"
#include "game/ui/CommonUI.h"
#include "game/ui/CurrencyController.h"
#include "game/ui/LightBgItem.h"
#include "game/ui/RotateItem.h"
#include "game/ui/ScreenServices.h"
#include "game/ui/SuccessUI_LevelPart.h"
#include "game/ui/UI3DItemController.h"
#include "game/ui/UIManager.h"
#include "tests/support/PlayTest.h"

namespace {
using game::UIType;
using engine::Vec3;
// The previewed model, its camera and its light are all checked against this one layer. Each other
// camera must leave it out, or the model would also appear in the scene.
constexpr int kPreviewLayer = game::ConstantVar::Layer::UI3DItem;

// The real start scene, headless, waiting on the home screen.
class ScreenEffectsTest : public rbtest::PlayTest {
protected:
    // A fatal failure here keeps the test body from running, so the tests use the manager and the
    // preview without checking them again. The wait allows 900 frames, 15 seconds at 60 frames a
    // second, for the home screen to be on top and no longer report a stopped state.
    void SetUp() override {
        game::StartScene::Build(GetWorld());
        ASSERT_TRUE(RunUntil([&] { return IsTop(UIType::MainUI) && !Manager()->TopUI()->IsStopOption(); }, 900));
        preview = game::UI3DItemController::Instance();
        ASSERT_NE(preview, nullptr);
    }
    game::UIManager* Manager() { return game::UIManager::InstanceOrNull(); }
    // Where the new-appliance screen hands over: the level success screen after a finished level, else home.
    static UIType ChainEnd() {
        // The waits call this inside their condition, so the answer follows the progress index as
        // it stands on that frame, not as it stood when the continue button was clicked.
        return game::LevelController::GetCurrLevelPartIndex() == 0 ? UIType::SuccessUI_Level : UIType::MainUI;
    }
    // Returns false while there is no manager or no open screen, so it can be polled from the
    // first frame of a wait. The local is read only after TopType has reported success.
    bool IsTop(UIType t) {
        UIType top;
        return Manager() && Manager()->TopType(top) && top == t;
    }
    // Converts seconds to whole frames at 60 a second. The added half rounds to the nearest frame,
    // because the cast alone cuts off the fraction: a product of 41.9999 would give 41 frames
    // instead of 42.
    void Seconds(float s) { StepFrames(static_cast<int>(s * 60.0f + 0.5f)); }
    game::SuccessUI_LevelPart_GetAppliance* OpenNewAppliance(int id) {
        // OpenUI takes only the screen type, so the id travels through the shared level state and
        // has to be in place before the screen opens.
        game::LevelController::State().unlockNewApplianceID = id;
        Manager()->OpenUI(UIType::SuccessUI_LevelPart_GetAppliance);
        auto* s = game::GetScreen<game::SuccessUI_LevelPart_GetAppliance>(UIType::SuccessUI_LevelPart_GetAppliance);
        Seconds(1.5f);
        return s;
    }
    engine::ui::RawImage* Picture(game::SuccessUI_LevelPart_GetAppliance* s) {
        return s->applianceTextureItem->GetComponent<engine::ui::RawImage>();
    }
    // Set by SetUp once the scene is running. The fixture only borrows it and never deletes it.
    game::UI3DItemController* preview = nullptr;
};

// Follows a single preview from opening to closing: the picture and its texture, the model's
// set-up, which camera and light serve it, its turning, and finally the switch-off when the screen
// is left.
TEST_F(ScreenEffectsTest, TheNewApplianceTurnsInItsOwnPictureAndNowhereElse) {
    // Starts before the screen opens, so that warnings and errors raised while the model loads are
    // counted too.
    engine::LogCapture log;
    auto* screen = OpenNewAppliance(4);
    ASSERT_TRUE(preview->IsShown());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0)
        << testing::PrintToString(log.Lines(engine::LogLevel::Warning));
    engine::ui::RawImage* picture = Picture(screen);
    EXPECT_TRUE(picture->IsActiveAndEnabled());
    EXPECT_EQ(picture->texture(), preview->PreviewTexture());
    engine::Vec3 corners[4];
    picture->rectTransform()->GetWorldCorners(corners);
    // Corners 0 and 2 lie diagonally opposite each other, so the difference of their x values is
    // the width of the picture.
    const float pixels = corners[2].x - corners[0].x;
    EXPECT_GE(preview->PreviewTexture()->Width(), pixels) << "a texel for every pixel it covers";
    // Together with the check above this limits wasted texels: a picture 500 pixels wide accepts
    // texture widths from 500 to 563.
    EXPECT_LT(preview->PreviewTexture()->Width(), pixels + 64);
    EXPECT_FALSE(screen->placeholderItem->ActiveSelf());

    engine::GameObject* model = preview->currAppliance->gameObject();
    auto renderers = model->GetComponentsInChildren<engine::MeshRenderer>(true);
    // An empty list would let the loop below pass without having checked anything.
    ASSERT_FALSE(renderers.empty());
    for (auto* r : renderers) {
        EXPECT_EQ(r->gameObject()->Layer(), kPreviewLayer) << r->gameObject()->Name();
        EXPECT_FALSE(r->castShadows) << r->gameObject()->Name();
    }
    for (auto* c : model->GetComponentsInChildren<engine::Collider>(true)) EXPECT_FALSE(c->Enabled());
    // A ray straight at the model from its own camera finds nothing to touch.
    engine::Camera* cam = preview->previewCamera.Get();
    engine::RaycastHit hit;
    // The aim point lies 0.25 above the model's origin. The direction is normalised before the
    // cast, so the last argument of 10 is a plain length in world units.
    Vec3 from = cam->transform()->Position(), at = model->transform()->Position() + Vec3(0, 0.25f, 0);
    EXPECT_FALSE(engine::Physics::Raycast(from, glm::normalize(at - from), hit, 10.0f));

    auto& rs = GetWorld().GetSystem<engine::RenderSystem>();
    // Comparing the two booleans tests both directions at once: the preview camera must draw the
    // layer, and each other camera must not.
    for (engine::Camera* c : rs.Cameras())
        EXPECT_EQ(c->DrawsLayer(kPreviewLayer), c == cam) << c->gameObject()->Name();
    EXPECT_EQ(cam->targetTexture, preview->PreviewTexture());
    EXPECT_EQ(rs.LightFor(kPreviewLayer), preview->previewLight.Get());
    // The reverse also has to hold, or the preview light would take over the lighting of the
    // scene.
    EXPECT_NE(rs.LightFor(game::ConstantVar::Layer::Scene), preview->previewLight.Get());

    engine::Transform* turn = preview->turnRoot->transform();
    engine::Quat before = turn->LocalRotation();
    Seconds(1.0f);
    auto* spin = preview->turnRoot->GetComponent<game::RotateItem>();
    // Exactly one second has passed, so the angle turned equals the speed in degrees a second. The
    // measured angle has no sign while the speed may have one, hence the absolute value.
    EXPECT_NEAR(engine::math::Angle(before, turn->LocalRotation()), std::abs(spin->rotateSpeed), 1.0f);

    screen->ClickContinueBtn(0);
    ASSERT_TRUE(RunUntil([&] { return IsTop(ChainEnd()); }, 600));
    EXPECT_FALSE(preview->IsShown());
    EXPECT_FALSE(cam->Enabled()) << "no preview, no drawing";
}

// The value is written before the screen opens, because that is the one that must return. The
// round with Disable shows that closing does not simply switch shadows on.
TEST_F(ScreenEffectsTest, TheShadowSettingComesBackAsItWas) {
    for (auto q : {engine::ShadowQuality::All, engine::ShadowQuality::HardOnly, engine::ShadowQuality::Disable}) {
        engine::QualitySettings::Current().shadows = q;
        OpenNewAppliance(4);
        EXPECT_EQ(engine::QualitySettings::Current().shadows, engine::ShadowQuality::Disable);
        Manager()->OpenUI(UIType::MainUI);
        // Read straight after OpenUI with no frame stepped in between, so the setting has to be
        // restored during the change of screen itself and not by a later update.
        EXPECT_EQ(engine::QualitySettings::Current().shadows, q);
        EXPECT_FALSE(preview->IsShown());
        Seconds(0.5f);
    }
}

// A failed preview must not block the player. The error names the id, the placeholder takes the
// place of the picture, and the continue button still leads to the same next screen.
TEST_F(ScreenEffectsTest, AnApplianceWithoutAModelShowsThePlaceholderAndGoesOn) {
    engine::LogCapture log;
    auto* screen = OpenNewAppliance(9);
    EXPECT_TRUE(log.Contains("appliance 9", engine::LogLevel::Error));
    EXPECT_FALSE(preview->IsShown());
    EXPECT_FALSE(Picture(screen)->IsActiveAndEnabled());
    EXPECT_TRUE(screen->placeholderItem->ActiveInHierarchy());
    screen->ClickContinueBtn(0);
    EXPECT_TRUE(RunUntil([&] { return IsTop(ChainEnd()); }, 600));
}

// Where the shown model's drawn boxes fall in the preview camera's picture (0..1 both ways).
struct Framing {
    // The box starts inside out, so the first corner replaces both ends. If nothing is drawn it
    // stays that way and slips through the edge checks, but the centre and size checks fail: the
    // centre comes out as 0 and the width as -2e9.
    engine::Vec3 min{1e9f}, max{-1e9f};
    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
};
// Projects the corners of each renderer's world box rather than its vertices. The result is
// therefore at least as large as the visible model, and the margins tested with it err on the
// strict side.
Framing FrameOf(game::UI3DItemController* preview) {
    Framing f;
    engine::Camera* cam = preview->previewCamera.Get();
    for (auto* r : preview->currAppliance->gameObject()->GetComponentsInChildren<engine::MeshRenderer>()) {
        engine::Bounds b = r->WorldBounds();
        // A box without any size draws nothing, yet its centre would still stretch the frame.
        if (b.extents == Vec3(0)) continue;
        for (int c = 0; c < 8; ++c) {
            // The three low bits of c choose the side on x, y and z. For c = 5, binary 101, the
            // signs are +1, -1, +1, and the eight values together reach each corner once.
            Vec3 corner = b.center + b.extents * Vec3(c & 1 ? 1 : -1, c & 2 ? 1 : -1, c & 4 ? 1 : -1);
            // x and y are positions in the picture and z is the distance in front of the camera,
            // so the smallest z shows whether a part reaches behind it.
            Vec3 v = cam->WorldToViewportPoint(corner);
            f.min = glm::min(f.min, v);
            f.max = glm::max(f.max, v);
        }
    }
    return f;
}

// Every appliance of the catalogue stands whole in its picture, large enough
// to read, on the new-appliance stand (front and side on as it turns) and on
// the bonus stand.
TEST_F(ScreenEffectsTest, EveryApplianceIsFramedByItsOwnOffsets) {
    engine::LogCapture log;
    const auto ids = game::DataManager::GetApplianceIDList();
    ASSERT_GE(ids.size(), 5u);
    for (int id : ids) {
        SCOPED_TRACE("appliance " + std::to_string(id));
        // Checked before showing, because ShowAppliance refuses an id that has no entry in the
        // list.
        ASSERT_NE(preview->FitOf(id), nullptr) << "in the preview list";
        ASSERT_TRUE(preview->ShowAppliance(id, false));
        StepFrames(1);
        for (float turn : {0.0f, 90.0f}) {
            // The angle is set by hand and measured with no frame stepped in between, so the
            // stand's own spin cannot shift it.
            preview->turnRoot->transform()->SetLocalEulerAngles({0, turn, 0});
            Framing f = FrameOf(preview);
            RecordProperty("frame" + std::to_string(id) + "_" + std::to_string(int(turn)),
                           testing::PrintToString(std::vector<float>{f.min.x, f.max.x, f.min.y, f.max.y}));
            EXPECT_GE(f.min.x, 0.03f) << turn;
            EXPECT_LE(f.max.x, 0.97f) << turn;
            EXPECT_GE(f.min.y, 0.03f) << turn;
            EXPECT_LE(f.max.y, 0.97f) << turn;
            EXPECT_GT(f.min.z, 0.0f) << "in front of the camera";
            // The middle may be off by a tenth of the picture: a model reaching from 0.2 to 0.9
            // has its middle at 0.55 and passes.
            EXPECT_NEAR((f.min.x + f.max.x) * 0.5f, 0.5f, 0.1f) << turn << ": centred";
            if (turn == 0.0f) {
                // Only the larger side has to fill the picture, and only from the front, since a
                // body may be much narrower side on. A frame 0.75 wide and 0.5 high passes.
                EXPECT_GE(std::max(f.Width(), f.Height()), 0.7f) << "fills the picture";
                EXPECT_NEAR((f.min.y + f.max.y) * 0.5f, 0.5f, 0.08f) << "centred";
            }
        }
        ASSERT_TRUE(preview->ShowAppliance(id, true));
        StepFrames(1);
        Framing b = FrameOf(preview);
        RecordProperty("bonus" + std::to_string(id),
                       testing::PrintToString(std::vector<float>{b.min.x, b.max.x, b.min.y, b.max.y}));
        // The bonus view is checked for height alone. It has to stay between the top and bottom
        // edges and cover at least 0.3 of the picture, while its sides are not tested.
        EXPECT_GE(b.min.y, 0.0f);
        EXPECT_LE(b.max.y, 1.0f);
        EXPECT_GE(b.Height(), 0.3f);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << testing::PrintToString(log.Lines(engine::LogLevel::Error));
}

// Each appliance on the bench shows its alternative body colour when its flag
// is on and its own colour otherwise; its bonus look dresses the body in gold.
TEST_F(ScreenEffectsTest, EveryApplianceHasAColourVariantAndABonusLook) {
    auto& state = game::LevelController::State();
    for (int id : game::DataManager::GetApplianceIDList()) {
        SCOPED_TRACE("appliance " + std::to_string(id));
        const auto* pool = game::DataManager::GetApplianceLevelPartIDList(id);
        ASSERT_TRUE(pool && !pool->empty());
        // Both settings are tried, so a model stuck in either colour fails one of the two rounds.
        for (bool on : {true, false}) {
            game::Group* group = nullptr;
            // The first level part whose broken parts leave the body colour free.
            for (int levelPart : *pool) {
                // Off the bench first: loading over a repair in its colour state would flip the flag.
                if (state.currAppliance) state.currAppliance->Destroy();
                // Clears the handle as well, so that the load below finds no current appliance.
                state.currAppliance.reset();
                // The flag is set after the old appliance is gone and before the new one loads,
                // because the group takes its colour choice from it while loading.
                state.appChangeColorDataDic[id] = on;
                game::LevelController::LoadAppliance(levelPart, false);
                auto* model = dynamic_cast<game::GroupModel*>(game::LevelController::GetCurrAppliance());
                ASSERT_NE(model, nullptr);
                group = model->GetGroup();
                // Stops at the first usable level part. If none qualifies, group is left on the
                // last one tried and the assertion after the loop reports it.
                if (group->isChangeColorState) break;
            }
            ASSERT_TRUE(group->isChangeColorState) << "no level part of the pool lets the colour change";
            ASSERT_FALSE(group->changeColorRenderer.empty());
            EXPECT_EQ(group->isChangeColor, on);
            // With two equal colours the material check below could not tell which of them had
            // been applied.
            EXPECT_NE(group->changeToColor, group->normalColor);
            for (auto& r : group->changeColorRenderer) {
                ASSERT_TRUE(r) << "a body renderer the model names";
                for (engine::Material* m : r->GetMaterials())
                    EXPECT_EQ(m->GetMainColor(), on ? group->changeToColor : group->normalColor) << r->gameObject()->Name();
            }
        }
        ASSERT_TRUE(preview->ShowAppliance(id, true));
        game::Group* bonus = preview->currAppliance.Get();
        EXPECT_TRUE(bonus->isBonus);
        ASSERT_FALSE(bonus->bonusRenderer.empty());
        for (auto& b : bonus->bonusRenderer) {
            ASSERT_TRUE(b.renderer && b.bonusMaterial);
            // Compares the shared material itself, so a different material that merely looks the
            // same would fail.
            EXPECT_EQ(b.renderer->SharedMaterial(), b.bonusMaterial) << b.renderer->gameObject()->Name();
        }
    }
    preview->HideAppliance();
}

// Reaching each appliance's first level part from a fresh start: the level-part
// success screen fills its unlock to 100 %, and after the coins the
// new-appliance screen shows that appliance's model in the preview.
TEST_F(ScreenEffectsTest, EachUnlockOpensTheNewApplianceScreenWithItsModel) {
    auto& state = game::LevelController::State();
    game::LevelController::Init();
    // A copy, taken after Init has set up the progress, so that nothing the game does during the
    // loop can change the list being walked.
    const auto unlocks = state.applianceUnlockDataList;
    ASSERT_EQ(unlocks.size(), game::DataManager::GetApplianceIDList().size());
    // Begins at the second entry, because the loop has to step back to a level part that comes
    // before the unlock.
    for (size_t u = 1; u < unlocks.size(); ++u) {
        const auto& next = unlocks[u];
        SCOPED_TRACE("appliance " + std::to_string(next.applianceID));
        // The level part just before its first one.
        int level = next.firstLevel, part = next.firstLevelPart - 1;
        // Steps back across a level border. With firstLevel 3 and firstLevelPart 0, part becomes
        // -1, level drops to 2, and if that level has 5 parts the part becomes 4. The decrement
        // has to happen before the count is looked up.
        if (part < 0) part = game::DataManager::GetLevelPartCount(--level) - 1;
        state.currLevel = level;
        state.currLevelPart = part;
        // The progress is placed by hand, then finished through the game's own call before the
        // success screen opens, so the screen finds the level part already completed.
        game::LevelController::FinishGroup();
        Manager()->OpenUI(UIType::SuccessUI_LevelPart);
        auto* screen = game::GetScreen<game::SuccessUI_LevelPart>(UIType::SuccessUI_LevelPart);
        Seconds(2.0f);
        EXPECT_TRUE(screen->isNewAppliance);
        EXPECT_EQ(screen->percentText->text, "100%");
        screen->ClickCollectBtn(0);
        ASSERT_TRUE(RunUntil([&] { return IsTop(UIType::SuccessUI_LevelPart_GetAppliance); }, 600));
        // Here the game itself has to set the id, whereas OpenNewAppliance writes it directly.
        EXPECT_EQ(state.unlockNewApplianceID, next.applianceID);
        Seconds(1.5f);
        ASSERT_TRUE(preview->IsShown());
        const std::string path = game::DataManager::GetAppliancePrefabPath(next.applianceID);
        // The model carries the last piece of its prefab path: "a/b/Oven" gives "Oven". A path
        // without a slash also works, because npos + 1 wraps to 0 and keeps the whole string.
        EXPECT_EQ(preview->currAppliance->gameObject()->Name(), path.substr(path.rfind('/') + 1));
        auto* newScreen =
            game::GetScreen<game::SuccessUI_LevelPart_GetAppliance>(UIType::SuccessUI_LevelPart_GetAppliance);
        EXPECT_FALSE(newScreen->placeholderItem->ActiveSelf());
        newScreen->ClickContinueBtn(0);
        // Waits only until the screen has gone, whichever one follows. The next lines go home from
        // there, so each round starts from the same place.
        ASSERT_TRUE(RunUntil([&] { return !IsTop(UIType::SuccessUI_LevelPart_GetAppliance); }, 600));
        Manager()->OpenUI(UIType::MainUI);
        ASSERT_TRUE(RunUntil([&] { return IsTop(UIType::MainUI); }, 600));
    }
}

// The bonus preview stands on the spinning stand at its own size and turns
// about the stand's up axis at the stand's speed.
TEST_F(ScreenEffectsTest, TheBonusPreviewSpinsOnItsStand) {
    for (int id : game::DataManager::GetApplianceIDList()) {
        SCOPED_TRACE("appliance " + std::to_string(id));
        ASSERT_TRUE(preview->ShowAppliance(id, true));
        engine::Transform* model = preview->currAppliance->transform();
        engine::Transform* stand = preview->bonusAppRoot->transform();
        EXPECT_EQ(model->Parent(), stand);
        const float size = preview->FitOf(id)->bonusScale;
        // The size in the world is the stand's common scale times the appliance's own factor, for
        // example 0.8 * 1.25 = 1.0. Any further scale on a parent would show up here.
        EXPECT_NEAR(model->LossyScale().x, preview->currBonusApplianceScale.x * size, 1e-3f);
        const engine::Quat before = stand->LocalRotation();
        Seconds(0.5f);
        const engine::Quat after = stand->LocalRotation();
        // Half a second passes, so half the speed in degrees is expected.
        EXPECT_NEAR(engine::math::Angle(before, after), std::abs(preview->bonusTurnSpeed) * 0.5f, 1.0f);
        const engine::Vec3 up = stand->Up();
        // The product is the turn made between the two readings. A turn about an axis leaves that
        // axis in place, so the dot product stays at 1. An axis tipped by 5 degrees would give
        // about 0.996 and fail.
        EXPECT_NEAR(glm::dot(after * glm::inverse(before) * up, up), 1.0f, 1e-3f) << "turns about its up axis";
    }
    preview->HideAppliance();
}

// An id the preview list does not hold is a set-up fault: nothing shows, the error names the id.
TEST_F(ScreenEffectsTest, AnApplianceMissingFromThePreviewListShowsNothing) {
    // Something has to be on show first, so that the failed call below can be seen to clear it.
    ASSERT_TRUE(preview->ShowAppliance(4, false));
    preview->applianceFits.erase(std::remove_if(preview->applianceFits.begin(), preview->applianceFits.end(),
                                                [](const auto& f) { return f.applianceID == 5; }),
                                 preview->applianceFits.end());
    engine::LogCapture log;
    EXPECT_FALSE(preview->ShowAppliance(5, false));
    EXPECT_TRUE(log.Contains("appliance 5 is not in the preview list", engine::LogLevel::Error));
    EXPECT_FALSE(preview->IsShown());
    EXPECT_FALSE(preview->currAppliance) << "the earlier preview is gone too";
    EXPECT_FALSE(preview->previewCamera->Enabled());
}

// Asking for the same appliance in its bonus look must swap the model, not add a second one beside
// it. Hiding, unlike a failed request, keeps the model.
TEST_F(ScreenEffectsTest, AnotherPreviewReplacesTheFirst) {
    ASSERT_TRUE(preview->ShowAppliance(4, false));
    ASSERT_TRUE(preview->ShowAppliance(4, true));
    StepFrames(1);
    // Counted one frame after the second call, which gives a removal that completes at the end of
    // the frame time to take effect.
    EXPECT_EQ(preview->gameObject()->GetComponentsInChildren<game::Group>(true).size(), 1u);
    EXPECT_TRUE(preview->currAppliance->isBonus);
    preview->HideAppliance();
    EXPECT_FALSE(preview->IsShown());
    EXPECT_TRUE(preview->currAppliance) << "hidden, kept until the next preview";
}

// Follows the shine along the screen's timeline: off at opening, on after 1.8 seconds, and off
// again as soon as the reward is collected at 4.8 seconds.
TEST_F(ScreenEffectsTest, TheVideoButtonShinesUntilTheRewardIsTaken) {
    game::LevelController::FinishGroup();
    Manager()->OpenUI(UIType::SuccessUI_LevelPart);
    auto* screen = game::GetScreen<game::SuccessUI_LevelPart>(UIType::SuccessUI_LevelPart);
    game::ButtonBlink* blink = screen->buttonBlink.Get();
    ASSERT_NE(blink, nullptr);
    EXPECT_FALSE(blink->IsBlinking()) << "not while the button pops in";
    Seconds(1.8f);
    EXPECT_TRUE(blink->IsBlinking());
    Seconds(3.0f);  // the plain collect button has come
    screen->ClickCollectBtn(0);
    // No frame is stepped after the click, so the click itself has to stop the shine.
    EXPECT_FALSE(blink->IsBlinking());
    EXPECT_FALSE(blink->lightItem->gameObject()->ActiveSelf());
}

TEST_F(ScreenEffectsTest, TheWipeCoversTheScreenAtItsMidpointAndRunsBackOut) {
    game::CommonUI* common = Manager()->commonUI.Get();
    engine::Transform* wipe = common->fadeAnimaGmo->transform()->Find("Panel");
    ASSERT_NE(wipe, nullptr);
    // Neither value can be a real scale, so a callback that never runs leaves -1 behind and fails
    // the check for 1.
    float between = -1, cover = -1;
    // The scale is recorded inside the callback, at the moment a screen would be swapped. Reading
    // it after the wait would only show where the panel had got to by then.
    common->ShowFadeAnima([&] { between = wipe->LocalScale().y; }, nullptr);
    Seconds(0.7f);
    const float half = wipe->LocalScale().y;
    EXPECT_GT(half, 0.2f);
    EXPECT_LT(half, 0.8f);
    Seconds(0.75f);
    EXPECT_NEAR(between, 1.0f, 0.02f) << "the screen is covered when the callback runs";
    Seconds(0.65f);
    cover = wipe->LocalScale().y;
    EXPECT_GT(cover, 0.2f);
    EXPECT_LT(cover, 0.8f) << "on its way back out";
    Seconds(0.8f);
    EXPECT_FALSE(common->fadeAnimaGmo->ActiveSelf());
    EXPECT_FALSE(common->IsPlayFade());
}

// Plain components, without the scene.
class UIBehaviourTest : public ::testing::Test {
protected:
    // Each call makes an object with a RectTransform of the given size. A null parent places it at
    // the root of the world.
    engine::GameObject* Ui(const char* name, engine::Transform* parent, engine::Vec2 size) {
        engine::GameObject* go = app.GetWorld().CreateObject(name, parent);
        go->AddComponent<engine::ui::RectTransform>()->sizeDelta = size;
        return go;
    }
    void Seconds(float s) { app.StepFrames(static_cast<int>(s * 60.0f + 0.5f)); }
    // GoogleTest builds a new fixture for each test, so each one gets an empty world of its own.
    engine::HeadlessApp app;
};

TEST_F(UIBehaviourTest, BlinkSweepsTheShineAcrossAndStopsWhereItIs) {
    engine::GameObject* canvas = Ui("Canvas", nullptr, {720, 1280});
    canvas->AddComponent<engine::ui::Canvas>();
    engine::GameObject* item = Ui("AdBtnItem", canvas->transform(), {460, 140});
    engine::GameObject* button = Ui("AdBtn", item->transform(), {460, 140});
    engine::GameObject* shine = Ui("Shine", button->transform(), {110, 140});
    auto* streak = shine->AddComponent<game::BlinkShine>();
    shine->SetActive(false);
    auto* blink = button->AddComponent<game::ButtonBlink>();
    app.StepFrames(1);
    blink->StartBlink();
    EXPECT_TRUE(shine->ActiveSelf());
    // Half the streak plus half the button, 55 + 230 = 285, puts the streak just past the button's
    // edge, where no part of it overlaps.
    EXPECT_FLOAT_EQ(blink->startPos.x, -(55.0f + 230.0f));
    EXPECT_FLOAT_EQ(blink->endPos.x, 55.0f + 230.0f);
    // Out of sight at either end: the streak is cut to the button.
    engine::ui::UIMesh mesh;
    streak->PopulateMesh(mesh);
    EXPECT_TRUE(mesh.vertices.empty());
    float widest = 0, biggest = 0;
    // 120 frames are two seconds, the time within which the streak has to cross and the container
    // has to reach its largest size.
    for (int i = 0; i < 120; ++i) {
        app.StepFrames(1);
        const float x = shine->transform()->LocalPosition().x;
        mesh.Clear();
        streak->PopulateMesh(mesh);
        for (const auto& v : mesh.vertices) {
            // Vertices are relative to the streak, so adding its x gives the place on the button.
            // They must stay within 202 of the middle, 28 short of the button's edge.
            EXPECT_LE(std::abs(v.position.x + x), 230.0f - 28.0f) << "at " << x;
            EXPECT_LE(std::abs(v.position.y), 70.0f);
        }
        // Records the farthest place at which something is still drawn. At x = 210 the streak
        // covers 155 to 265, so the piece from 155 to 202 can still show.
        if (!mesh.vertices.empty()) widest = std::max(widest, std::abs(x));
        biggest = std::max(biggest, item->transform()->LocalScale().x);
    }
    EXPECT_GT(widest, 200.0f) << "the streak crosses the whole button";
    EXPECT_NEAR(biggest, 1.05f, 0.01f) << "the container pulses";
    blink->StopBlink_Scale();
    EXPECT_FALSE(shine->ActiveSelf());
    EXPECT_FALSE(blink->IsBlinking());
    // Stopping freezes the pulse at whatever size it had reached. A pulse still running would
    // change this value during the next half second.
    const float kept = item->transform()->LocalScale().x;
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(item->transform()->LocalScale().x, kept);
    blink->StartBlink();
    EXPECT_FLOAT_EQ(shine->transform()->LocalPosition().x, blink->startPos.x) << "a new start sweeps from the left";
    // A restart also puts the container back to full size, so repeated stops and starts cannot
    // build up a wrong scale.
    EXPECT_FLOAT_EQ(item->transform()->LocalScale().x, 1.0f);
}

TEST_F(UIBehaviourTest, LightsTurnAndBreatheSpinnersTurnSteadily) {
    engine::GameObject* rays = app.GetWorld().CreateObject("Rays");
    auto* light = rays->AddComponent<game::LightBgItem>();
    engine::GameObject* wheel = app.GetWorld().CreateObject("Wheel");
    // Its fields keep their defaults, so the angle checked at the end depends on the default speed
    // and axis.
    wheel->AddComponent<game::RotateItem>();
    // The extremes start beyond the expected range, so the first sample replaces both.
    float smallest = 10, largest = 0, turned = 0, last = 0;
    for (int i = 0; i < 60; ++i) {
        app.StepFrames(1);
        const float s = rays->transform()->LocalScale().x;
        smallest = std::min(smallest, s);
        largest = std::max(largest, s);
        const float z = rays->transform()->LocalEulerAngles().z;
        // Adds up signed steps, because the angle wraps round at 360: going from 10 to 350 counts
        // as -20, not +340.
        turned += engine::math::DeltaAngle(last, z);
        last = z;
    }
    EXPECT_NEAR(smallest, light->startScale, 0.01f);
    EXPECT_NEAR(largest, light->endScale, 0.01f);
    // Clockwise turns are negative, so the slow speed gives the upper bound. With speeds of -30
    // and -60 over one second, the sum has to lie between -61 and -29. The loop runs for one
    // second, so it must be adjusted if duration changes.
    EXPECT_LT(turned, light->minRotateSpeed * light->duration + 1.0f) << "clockwise, at least the slow speed";
    EXPECT_GT(turned, light->maxRotateSpeed * light->duration - 1.0f) << "and at most the fast one";
    Seconds(0.5f);  // 1.5 s at 180 degrees a second about z
    EXPECT_NEAR(wheel->transform()->LocalEulerAngles().z, 270.0f, 0.5f);
}

}  // namespace
