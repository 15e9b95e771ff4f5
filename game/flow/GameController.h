#pragma once
// Start-up: decides and applies the device's quality tier, then starts the
// first level part and the loading screen 0.2 s later.
#include <optional>

#include "engine/core/Component.h"
#include "game/flow/QualityTier.h"

namespace game {

class GameController : public engine::ComponentOf<GameController> {
public:
    using Quality = game::Quality;

    static constexpr float kStartGameDelay = 0.2f;

    int shadowResolution = 0;

    // What start-up decided for the process; the process reset renews it.
    struct StateData {
        bool isFirstOpen = true;
        Quality currQualityState = Quality::VeryGood;
        bool isChangeNoReflectionMaterial = false;
        // The graphics memory the renderer reports (the desktop can set it by option).
        long long graphicsMemoryMb = 2048;
    };
    static StateData& State();

    static bool IsFirstOpen() { return State().isFirstOpen; }
    // The home screen's start button.
    static void PlayGame() { State().isFirstOpen = false; }
    // Hides the native splash and shows the banner.
    static void HideFakeLoading();

    // Device facts from the bridge, the renderer and the screen; then decides and applies.
    void SetQualityState();
    // Reports the tier once per installation and sets the renderer's shadows.
    static void SetQuality(Quality quality);
    void StartGame();

    // The graphics memory the renderer reports (the desktop can set it by option).
    static void SetGraphicsMemoryMb(long long mb) { State().graphicsMemoryMb = mb; }

protected:
    void Start() override;

private:
};

}  // namespace game
