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

    static inline bool isFirstOpen = true;
    int shadowResolution = 0;
    static inline Quality currQualityState = Quality::VeryGood;
    static inline bool isChangeNoReflectionMaterial = false;

    static bool IsFirstOpen() { return isFirstOpen; }
    // The home screen's start button.
    static void PlayGame() { isFirstOpen = false; }
    // Hides the native splash and shows the banner.
    static void HideFakeLoading();

    // Device facts from the bridge, the renderer and the screen; then decides and applies.
    void SetQualityState();
    // Reports the tier once per installation and sets the renderer's shadows.
    static void SetQuality(Quality quality);
    void StartGame();

    // The graphics memory the renderer reports (the desktop can set it by option).
    static void SetGraphicsMemoryMb(long long mb) { graphicsMemoryMb = mb; }

    static void ResetStatics();

protected:
    void Start() override;

private:
    static inline long long graphicsMemoryMb = 2048;
};

}  // namespace game
