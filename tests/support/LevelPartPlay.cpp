/*
 * Supports play tests in two ways: it drives a level part from loading to success, and it measures
 * on the screen what a pose shows. The driving loop asks the player which item is listening and
 * leaves the gesture to the caller's step, while the phase text names where an item stands. For
 * poses, world bounds and HUD rectangles are both reduced to pixel boxes with y growing upward,
 * which the Expect functions compare with the screen and with each other.
 */
#include "tests/support/LevelPartPlay.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/HeadlessApp.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/appliance/Group.h"
#include "game/appliance/GroupModel.h"
#include "game/appliance/ItemBase.h"
#include "game/mechanics/DragMoveCap.h"
#include "game/progress/LevelController.h"
#include "game/ui/GameUI.h"
#include "game/ui/UIManager.h"
#include "tests/support/AppliancePlayer.h"

namespace rbtest {

game::Group* LoadLevelPart(game::UIManager& ui, int levelPart) {
    game::LevelController::Init();
    game::LevelController::LoadAppliance(levelPart, false);
    auto* model = dynamic_cast<game::GroupModel*>(game::LevelController::GetCurrAppliance());
    // The cast gives null both when no appliance was loaded and when it is not a group model; the
    // HUD is not opened in either case.
    if (!model) return nullptr;
    game::Group* group = model->GetGroup();
    ui.OpenUI(game::UIType::GameUI);
    game::LevelController::ActiveAppliance();
    return group;
}

std::string PhaseOf(const game::ItemBase& item) { return item.Name() + (item.isPart02 ? "-back" : ""); }

std::string MidPhaseText(game::Group& group) {
    std::string out = "\nmid-phase:";
    for (auto* item : group.gameObject()->GetComponentsInChildren<game::ItemBase>(true))
        if (item->isPart01 || item->isPart02 || item->IsSubscribed())
            out += "\n  " + item->Name() + (item->isPart01 ? " opening" : " closing") +
                   (item->isStartSuccess ? " started" : " waiting") + (item->IsSubscribed() ? " listening" : "");
    return out;
}

// The budget counts from the frames already run, so calls can follow one another on the same app.
// It is checked only between steps, so a long gesture may overrun it. The step must run frames or
// change what listens, otherwise the loop cannot end by the budget.
void PlayListening(engine::HeadlessApp& app, const game::Group& group, const AppliancePlayer& player, long maxFrames,
                   const std::function<void(game::ItemBase*)>& step) {
    const long until = app.FramesRun() + maxFrames;
    while (!group.isSuccess && app.FramesRun() < until && !::testing::Test::HasFatalFailure()) {
        game::ItemBase* next = player.Listening();
        if (!next) {
            app.StepFrames(5);
            continue;
        }
        step(next);
    }
}

// Compares with the previous phase only, so A, B, A yields three names. With prefix "m-", a
// seventh phase "Lid" gives "m-07-Lid"; from ten on no zero is added.
std::optional<std::string> PhaseNames::Next(const std::string& phase) {
    if (phase == last_) return std::nullopt;
    last_ = phase;
    ++count_;
    return prefix_ + (count_ < 10 ? "0" : "") + std::to_string(count_) + "-" + phase;
}

// Compares first touches only: with worked A, B, A and mustWork B, A, B is found at 1 and A at 0,
// which fails although A comes again later. A missing name ends the check at once, while a wrong
// order is noted and the check goes on.
void ExpectWorkedInOrder(const std::vector<std::string>& worked, const std::vector<std::string>& mustWork,
                         const std::function<std::string()>& describe) {
    size_t last = 0;
    for (const std::string& name : mustWork) {
        auto it = std::find(worked.begin(), worked.end(), name);
        ASSERT_NE(it, worked.end()) << name << " is never worked\n" << describe();
        const auto at = static_cast<size_t>(it - worked.begin());
        EXPECT_GE(at, last) << name << " is worked out of order\n" << describe();
        last = at;
    }
}

bool SuccessScreenOpened(const game::UIManager& ui) {
    const auto& o = ui.OpenedUI();
    return std::find(o.begin(), o.end(), game::UIType::SuccessUI_LevelPart) != o.end();
}

void ExpectNoWarnings(const engine::LogCapture& log) {
    for (auto& l : log.Lines(engine::LogLevel::Warning)) ADD_FAILURE() << l;
}

// The empty box starts with its minimum above its maximum, so the first point sets all four edges.
void ScreenBox::Add(float x, float y) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
}

ScreenBox PartScreenBox(const engine::Camera& camera, const engine::GameObject& part, bool sceneLayerOnly) {
    ScreenBox b;
    for (auto* r : part.GetComponentsInChildren<engine::MeshRenderer>(false)) {
        if (!r->Enabled() || !r->gameObject()->ActiveInHierarchy()) continue;
        if (sceneLayerOnly && r->gameObject()->Layer() != 0) continue;
        const engine::Bounds wb = r->WorldBounds();
        // The bits of k pick the corner: k = 5 takes max x, min y, max z. All eight are projected
        // because any of them may be outermost once the camera is turned. The result encloses the
        // bounds, so it can be larger than the visible mesh.
        for (int k = 0; k < 8; ++k) {
            const engine::Vec3 c((k & 1) ? wb.Max().x : wb.Min().x, (k & 2) ? wb.Max().y : wb.Min().y,
                                 (k & 4) ? wb.Max().z : wb.Min().z);
            const engine::Vec3 s = camera.WorldToScreenPoint(c);
            b.Add(s.x, s.y);
        }
    }
    return b;
}

std::optional<ScreenBox> HudScreenBox(const game::GameUI& hud, const std::string& path) {
    engine::GameObject* go = hud.gameObject()->FindChild(path);
    if (!go || !go->ActiveInHierarchy()) return std::nullopt;
    auto* rt = go->GetComponent<engine::ui::RectTransform>();
    if (!rt) return std::nullopt;
    engine::Vec3 corners[4];
    // The corners are used as pixels directly, without a camera projection.
    rt->GetWorldCorners(corners);
    ScreenBox b;
    for (auto& c : corners) b.Add(c.x, c.y);
    return b;
}

void ExpectFramedClearOfHud(const ScreenBox& part, const game::GameUI& hud, int width, int height, const std::string& what) {
    EXPECT_GE(part.x0, 0.0f) << what << " runs off the left edge";
    EXPECT_LE(part.x1, static_cast<float>(width)) << what << " runs off the right edge";
    EXPECT_GE(part.y0, 0.0f) << what << " runs off the bottom";
    EXPECT_LE(part.y1, static_cast<float>(height)) << what << " runs off the top";
    for (const char* element : {"TopUI/OperationLineBg", "Trash"}) {
        // A hidden or missing element yields no box and is skipped. Boxes that merely share an
        // edge do not count as meeting.
        if (auto b = HudScreenBox(hud, element)) {
            EXPECT_FALSE(part.Meets(*b)) << what << " lies under " << element << ": part (" << part.x0 << ", " << part.y0
                                         << ")-(" << part.x1 << ", " << part.y1 << "), hud (" << b->x0 << ", " << b->y0
                                         << ")-(" << b->x1 << ", " << b->y1 << ")";
        }
    }
}

ScreenBox PoseScreenBox(const engine::Camera& camera, const AppliancePlayer& player, game::ItemBase& item,
                        PoseRule rule) {
    // A 40 by 40 pixel square round the grip stands in for the whole cover: a grip at (300, 500)
    // gives (280, 480) to (320, 520). Other items, and covers still in their opening phase, are
    // measured by their renderers.
    if (auto* cap = dynamic_cast<game::DragMoveCap*>(&item); cap && item.isPart02 && rule.coverByGrip) {
        const engine::Vec3 grip = camera.WorldToScreenPoint(player.CapCentre(cap));
        ScreenBox b;
        b.Add(grip.x - 20, grip.y - 20);
        b.Add(grip.x + 20, grip.y + 20);
        return b;
    }
    return PartScreenBox(camera, *item.gameObject(), rule.sceneLayerOnly);
}

// On a 1080 by 2340 screen the part may be up to 972 pixels wide and 1755 tall.
void ExpectRoomAround(const ScreenBox& part, int width, int height, const std::string& what) {
    EXPECT_LE(part.x1 - part.x0, 0.9f * static_cast<float>(width))
        << what << " fills the screen's width: no room round it";
    EXPECT_LE(part.y1 - part.y0, 0.75f * static_cast<float>(height))
        << what << " fills the screen's height: no room round it";
}

}  // namespace rbtest
