/*
 * Plays the game unattended through simulated touches. Run looks at the top screen again and
 * again, hands a ready level screen to PlayLevelPart and answers the others from a table of
 * presses keyed by screen type. Waiting is measured in frames against limits, so a run that stops
 * making progress ends with an error that says where. A run succeeds only at rest, with the next
 * level part on the bench or the home screen settled.
 */
#include "game/bot/AutoPlayer.h"

#include <fmt/format.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/appliance/BenchScreens.h"
#include "game/appliance/Group.h"
#include "game/appliance/GroupModel.h"
#include "game/bot/FrameDriver.h"
#include "game/bot/PartPlayer.h"
#include "game/bot/ScreenPresses.h"
#include "game/presentation/MainCamera.h"
#include "game/progress/LevelController.h"
#include "game/tools/ToolController.h"
#include "game/ui/BaseUI.h"
#include "game/ui/CurrencyController.h"
#include "game/ui/CommonUI.h"
#include "game/ui/GameUI.h"
#include "game/ui/UIManager.h"

namespace game {
namespace {

// The cast gives null both for no appliance and for one that is not a GroupModel.
Group* BenchGroup() {
    auto* model = dynamic_cast<GroupModel*>(LevelController::GetCurrAppliance());
    return model ? model->GetGroup() : nullptr;
}

// The key floating over the level, tapped as soon as it has popped in: a player
// collects it, and a bubble left to drift would sit on the next touch. Once
// tapped it flies to its panel without taking touches, so play goes straight on.
void CollectKey(FrameDriver& frames) {
    auto* hud = dynamic_cast<GameUI*>(BenchScreens::CurrentHud());
    if (!hud || !hud->keyBubbleBtn) return;
    engine::GameObject* bubble = hud->keyBubble.Get();
    if (!hud->isShowKey || hud->isGetKey || hud->stopOperation) return;
    // A scale just short of 1 counts as popped in, so rounding cannot hold the tap back.
    if (!bubble || !bubble->ActiveInHierarchy() || bubble->transform()->LocalScale().x < 0.99f) return;
    engine::GameObject* btn = hud->keyBubbleBtn->gameObject();
    engine::Vec3 c[4];
    btn->GetComponent<engine::ui::RectTransform>()->GetWorldCorners(c);
    // Corners 0 and 2 are opposite, so their average is the centre: (100, 200) and (180, 280) give
    // (140, 240).
    const engine::Vec2 at((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
    auto hits = frames.GetWorld().GetSystem<engine::ui::UISystem>().RaycastAll(at);
    if (hits.empty()) return;
    // Taps only when the frontmost hit is the button or something inside it, hence the walk up the
    // parents. If another graphic covers the centre, nothing is tapped and the next call tries
    // again.
    for (engine::Transform* t = hits.front()->gameObject()->transform(); t; t = t->Parent())
        if (t->gameObject() == btn) {
            engine::Log::Info("autoplay: the level collects its key");
            frames.Tap(at);
            return;
        }
}

// The workshop opens two ways: the home screen's button (pressed only while
// its badge shows) and the end of the success chain after every finished
// level, affordable or not. The log says which, so a run's count adds up.
void LogWorkshopOpening(UIType from, const std::string& pressed) {
    if (from == UIType::MainUI && pressed == "workshop") {
        engine::Log::Info("autoplay: the workshop opens from the home screen's badge");
        return;
    }
    // Part index 0 means the counter has already moved on to the next level, so the finished one
    // is one lower: with level 5 current, the log names level 4.
    if (LevelController::GetCurrLevelPartIndex() == 0) {
        engine::Log::Info("autoplay: the workshop opens: level {} is complete and the success chain ends there",
                          LevelController::GetCurrLevel() - 1);
        return;
    }
    engine::Log::Info("autoplay: the workshop opens after {} (pressed {})", ScreenName(from), pressed);
}

}  // namespace

AutoPlayer::AutoPlayer(FrameDriver& frames, AutoPlaySettings settings) : frames_(frames), settings_(settings) {}

std::string HoldingsText() {
    std::string text = fmt::format("coins {}, keys {}", CurrencyController::GetMoney(), CurrencyController::GetKey());
    ToolController* tools = ToolController::InstanceOrNull();
    // Without a tool controller the text stops at coins and keys.
    if (!tools) return text;
    constexpr int kScrewDriver = 1;
    const int skins = static_cast<int>(tools->GetToolSkinIDs(kScrewDriver).size());
    // The store's items are the screwdriver skins plus the colours, so the colours are what
    // remains. With 20 items, 12 of them skins, there are 8 colours; with 3 locked the text reads
    // "colours 5 of 8".
    const int colours = tools->GetStoreItemCount() - tools->GetToolCount(kScrewDriver);
    return text + fmt::format(", skins {} of {} (wearing {}), colours {} of {}", skins - tools->GetScrewDriverLockedCount(),
                              skins, tools->GetCurrToolSkinID(kScrewDriver), colours - tools->GetColorLockedCount(), colours);
}

// Moves progress to the level and part where the appliance first appears, taking the first
// matching entry. The error is written only when no entry matches.
bool PlaceAppliance(int applianceID, std::string& error) {
    LevelController::Init();
    for (const auto& u : LevelController::State().applianceUnlockDataList) {
        if (u.applianceID != applianceID) continue;
        LevelController::SetFreeLevel(u.firstLevel, u.firstLevelPart);
        engine::Log::Info("autoplay: starting at appliance {}: level {}, level part {}", u.applianceID, u.firstLevel,
                          u.firstLevelPart);
        return true;
    }
    error = fmt::format("no level brings appliance {}", applianceID);
    return false;
}

// Run checks the group and the camera before calling this; neither is checked again here.
bool AutoPlayer::PlayLevelPart(std::string& error) {
    Group* group = BenchGroup();
    MainCamera* cam = MainCamera::InstanceOrNull();
    // Read before play starts, so the messages name this part even if progress moves on meanwhile.
    const int id = LevelController::GetCurrLevelPart();
    PartPlayer player(frames_, cam->mCamera.Get(), cam->frontCamera.Get(), group);
    std::string failure;
    player.beforeGesture = [this] { CollectKey(frames_); };
    // Only a fatal message is kept for the final error; others are logged as warnings and play
    // continues.
    player.onFailure = [&](const std::string& message, bool fatal) {
        if (fatal)
            failure = message;
        else
            engine::Log::Warning("autoplay: level part {}: {}", id, message);
    };
    const long start = frames_.FramesRun();
    const bool done = player.PlayToSuccess(settings_.partFrameLimit);
    if (!done) {
        // The most specific reason wins: a reported failure, then a quit game, and the frame limit
        // only when neither applies.
        const std::string why = !failure.empty() ? failure
                                : frames_.Stopped()
                                    ? std::string("the game quit")
                                    : fmt::format("it did not finish within {} frames", settings_.partFrameLimit);
        const std::string step = player.Step().empty()
                                     ? std::string("before its first gesture (no part took touches)")
                                     : fmt::format("at step '{}' on part {}", player.Step(), player.StepPart());
        error = fmt::format("level part {} stopped {}: {} (frame {}; worked: {})", id, step, why, frames_.FramesRun(),
                            player.WorkedText());
        return false;
    }
    // Raised only on success and before the callback, so the callback sees a count that includes
    // this part.
    ++played_;
    engine::Log::Info("autoplay: level part {} done ({} of {}) in {} frames, at frame {}", id, played_,
                      settings_.levelParts, frames_.FramesRun() - start, frames_.FramesRun());
    if (onLevelPart) onLevelPart(played_, id);
    return true;
}

AutoPlayResult AutoPlayer::Run() {
    AutoPlayResult result;
    // Fills in the shared result and returns it, so a failed run still reports how many parts it
    // played.
    auto fail = [&](std::string error) {
        result.ok = false;
        result.played = played_;
        result.error = std::move(error);
        return result;
    };
    const auto& table = ScreenPresses();
    // Appliance 0 asks for no particular start, so placement counts as done from the outset.
    bool placed = settings_.applianceID == 0;
    bool haveTop = false, workshopVisited = false, storeVisited = false;
    UIType lastTop = UIType::MainUI;
    std::set<std::string> taken;
    long waitingSince = frames_.FramesRun();
    std::string lastPressed = "nothing";
    // The clock restarts on a new top screen, a finished part or a press, so the limits measure
    // time without progress, not the length of the run.
    auto waited = [&] { return frames_.FramesRun() - waitingSince; };
    while (true) {
        if (frames_.Stopped())
            return fail(fmt::format("the game stopped at frame {} after {} level parts", frames_.FramesRun(), played_));
        UIManager* manager = UIManager::InstanceOrNull();
        UIType top;
        if (!manager || !manager->TopType(top) || !manager->TopUI()) {
            if (waited() > settings_.screenFrameLimit)
                return fail(fmt::format("no screen came up within {} frames", settings_.screenFrameLimit));
            frames_.StepFrames(5);
            continue;
        }
        // haveTop makes the first screen count as new even when it is MainUI, the value lastTop
        // starts with. Clearing taken lets the new screen begin with nothing marked.
        if (!haveTop || top != lastTop) {
            if (top == UIType::UpgradeUI) LogWorkshopOpening(haveTop ? lastTop : top, lastPressed);
            haveTop = true;
            lastTop = top;
            taken.clear();
            waitingSince = frames_.FramesRun();
        }
        if (top == UIType::GameUI) {
            Group* group = BenchGroup();
            if (group && !group->isSuccess && MainCamera::InstanceOrNull()) {
                if (played_ >= settings_.levelParts) break;  // at rest: the next level part is on the bench
                std::string error;
                if (!PlayLevelPart(error)) return fail(error);
                // A finished part reopens the workshop and the store for one more visit.
                workshopVisited = false;
                storeVisited = false;
                waitingSince = frames_.FramesRun();
                continue;
            }
            // The success show, or the appliance still arriving.
            if (waited() > settings_.partFrameLimit)
                return fail(fmt::format("the level screen waited {} frames with no appliance to play", waited()));
            // This branch has its own limit, as the continue skips the general check at the end of
            // the loop.
            frames_.StepFrames(5);
            continue;
        }
        BaseUI* screen = manager->TopUI();
        // Home counts as settled only when the screen accepts input and no fade is playing. The
        // quota is checked before placement, so a run that has played enough ends without moving
        // progress.
        if (top == UIType::MainUI && !screen->IsStopOption()) {
            CommonUI* overlay = UIManager::Overlay();
            const bool settled = !overlay || !overlay->IsPlayFade();
            if (settled && played_ >= settings_.levelParts) break;  // at rest at home
            if (settled && !placed) {
                std::string error;
                if (onPlace) onPlace(settings_.applianceID);
                if (!PlaceAppliance(settings_.applianceID, error)) return fail(error);
                // Set once, so later returns to the home screen do not jump back to the starting
                // appliance.
                placed = true;
                frames_.StepFrames(30);
                continue;
            }
        }
        ScreenVisit visit{frames_, *screen, top, taken, workshopVisited, storeVisited, {}};
        bool pressed = false;
        // A table entry takes precedence. A screen without one gets its close or continue button
        // pressed, and if it has neither, it is given 120 frames before the run fails.
        if (auto it = table.find(top); it != table.end()) {
            pressed = it->second(visit);
        } else if (engine::GameObject* on = visit.CloseOrContinue()) {
            pressed = visit.Press(on, on->Name());
        } else if (waited() > 120) {
            return fail(fmt::format("the bot does not know screen {} and it has no close or continue button "
                                    "(add it to the table in game/bot/ScreenPresses.cpp)",
                                    ScreenName(top)));
        }
        // After a press the screen gets 20 frames to react; otherwise it is looked at again after
        // 5. The name pressed is kept for the workshop log and the stuck message.
        if (pressed) {
            lastPressed = visit.pressed;
            waitingSince = frames_.FramesRun();
            frames_.StepFrames(20);
        } else {
            frames_.StepFrames(5);
        }
        if (waited() > settings_.screenFrameLimit)
            return fail(fmt::format("stuck on screen {} for {} frames after {} level parts (last pressed: {})",
                                    ScreenName(top), waited(), played_, lastPressed));
    }
    result.ok = true;
    result.played = played_;
    return result;
}

}  // namespace game
