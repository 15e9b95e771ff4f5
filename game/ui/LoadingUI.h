#pragma once
// The first screen: loads the game scene in the background behind a bar that
// moves smoothly (shown value 0.1 + 0.9 x target), then opens the home screen
// and the banner.
#include "engine/reflect/Reflect.h"
#include <functional>
#include <memory>

#include "engine/schedule/Routine.h"
#include "engine/ui/Selectable.h"
#include "game/ui/BaseUI.h"

namespace game {

// A scene load spread over frames: progress 0..0.9 while loading, held at 0.9
// until activation is allowed, then done.
class SceneLoadOperation {
public:
    virtual ~SceneLoadOperation() = default;
    virtual float Progress() const = 0;
    virtual bool IsDone() const = 0;
    virtual void AllowActivation() = 0;
};

class LoadingUI : public engine::ComponentOf<LoadingUI, BaseUI> {
public:
    static void DeclareFields(engine::reflect::RecordBuilder<LoadingUI>& f);
    static constexpr float kBarSpeed = 0.5f;

    engine::Ref<engine::ui::Slider> slider;
    float targetValue = 0.0f;
    std::shared_ptr<SceneLoadOperation> ao;

    struct StateData {
        // Starts the game scene's load; set by the start scene.
        std::function<std::shared_ptr<SceneLoadOperation>()> loadGameScene;
    };
    static StateData& State();

    static float BarValue(float target) { return 0.1f + 0.9f * target; }
    void UpdateSlider();
    float ShownValue() const;

    void OnActive() override;
    void OnInactive() override;

private:
    engine::Routine Loading();
};

}  // namespace game
