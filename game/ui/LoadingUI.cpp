/*
 * Drives the loading screen from one routine. OnActive resets the bar, obtains the load operation
 * from the shared StateData and starts Loading, which moves targetValue towards the load's
 * progress, fills the bar, and then lets the scene activate. The canvas scaler is switched to
 * Expand for this screen and put back before the home screen opens.
 */
#include "game/ui/LoadingUI.h"

#include <algorithm>

#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/platform/AdsController.h"
#include "game/platform/Platform.h"
#include "game/ui/CommonUI.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
// Stands in when no loader is set: done at once.
class NoLoad : public SceneLoadOperation {
public:
    // 0.9 is past the 0.7 that Loading waits for, so the bar goes straight to its final fill.
    float Progress() const override { return allowed_ ? 1.0f : 0.9f; }
    bool IsDone() const override { return allowed_; }
    void AllowActivation() override { allowed_ = true; }
private:
    bool allowed_ = false;
};

engine::ui::CanvasScaler* Scaler() {
    UIManager* m = UIManager::InstanceOrNull();
    return m ? m->canvasScaler.Get() : nullptr;
}
}  // namespace

LoadingUI::StateData& LoadingUI::State() { return engine::ProcessState::Of<StateData>("LoadingUI"); }

void LoadingUI::UpdateSlider() {
    if (auto* s = slider.Get()) s->SetValue(BarValue(targetValue), false);
}

// Without a slider this gives the value the bar would have shown.
float LoadingUI::ShownValue() const { return slider ? slider->Value() : BarValue(targetValue); }

void LoadingUI::OnActive() {
    BaseUI::OnActive();
    if (auto* s = Scaler()) s->screenMatchMode = engine::ui::CanvasScaler::MatchMode::Expand;
    gameObject()->SetActive(true);
    // The splash shows no coins.
    if (UIManager* m = UIManager::InstanceOrNull())
        if (CommonUI* c = m->commonUI.Get()) c->HideMoneyItemImmediately();
    targetValue = 0.0f;
    UpdateSlider();
    auto& load = State().loadGameScene;
    ao = load ? load() : nullptr;
    // Covers both an unset loader and one that returns null, since Loading uses ao without
    // checking it.
    if (!ao) ao = std::make_shared<NoLoad>();
    StartRoutine(Loading());
}

engine::Routine LoadingUI::Loading() {
    co_await engine::WaitSeconds(0.2f);
    Platform::HideFakeLoading();
    const float speed = kBarSpeed;
    while (ao->Progress() < 0.7f) {
        // The bar moves only while it is behind the load, so it can pass the real progress by at
        // most one frame's step.
        if (targetValue < ao->Progress()) {
            targetValue += speed * engine::Time::DeltaTime();
            UpdateSlider();
        }
        co_await engine::NextFrame();
    }
    // Fills the rest at the same speed whatever the load reports; at 0.5 per second, going from
    // 0.7 to 1 takes about 0.6 seconds.
    while (targetValue < 1.0f) {
        targetValue = std::min(1.0f, targetValue + speed * engine::Time::DeltaTime());
        UpdateSlider();
        co_await engine::NextFrame();
    }
    // Must come before the wait on IsDone, because the operation holds at 0.9 until activation is
    // allowed.
    ao->AllowActivation();
    while (!ao->IsDone()) co_await engine::NextFrame();
    if (auto* s = Scaler()) s->screenMatchMode = engine::ui::CanvasScaler::MatchMode::MatchWidthOrHeight;
    co_await engine::NextFrame();
    if (UIManager* m = UIManager::InstanceOrNull()) m->OpenUI(UIType::MainUI);
    if (AdsController* ads = AdsController::InstanceOrNull()) ads->ShowBanner();
}

void LoadingUI::OnInactive() {
    BaseUI::OnInactive();
    gameObject()->SetActive(false);
}

}  // namespace game
