#pragma once
// What the screens need from scene services owned by other modules (camera,
// sound and vibration, store prices, upgrade states). The
// start scene wires each to its owner; until then the defaults keep the
// flow whole: camera moves finish at once, settings go straight to the store.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct ScreenServices {
    enum class CameraView { game, scene, partOfScene };

    std::function<CameraView()> cameraView;
    std::function<void(std::function<void()>)> changeToGameView;
    std::function<void(std::function<void()>)> changeToSceneView;
    std::function<void()> sceneViewImmediately;
    // The camera takes touch commands (workshop rotation) or not.
    std::function<void(bool)> cameraListen;

    std::function<void(const std::string&)> playSound;
    std::function<void()> vibrate;
    std::function<bool()> isSoundOn;
    std::function<bool()> isHapticOn;
    std::function<void()> setSound;   // flips and saves
    std::function<void()> setHaptic;  // flips and saves

    // The cheaper of the next paint colour and the next screwdriver skin; none when all are bought.
    std::function<std::optional<int>()> nextStorePrice;
    // The upgrade buttons' states (money 0, noneMoney 1, maxLevel 2, ad 3).
    std::function<std::vector<int>()> upgradeStates;

    // Play has not been started in this run yet (the workshop's back button stays in the scene view).
    std::function<bool()> isFirstOpen;

    // The home screen starts play (start-up stops treating the run as a first open).
    std::function<void()> playGame;

    // A developer switch set by the home screen's developer panel (NAME=VALUE); false when refused.
    std::function<bool(const std::string&)> setDevSwitch;

    // The upgrade screen's developer test button buys the next test upgrade level.
    std::function<void()> upgradeTest;

    // The application is asked to end (quit dialog).
    std::function<void()> quitApplication;

    // Stand-ins until the start scene wires the real services; the process
    // reset brings the stand-ins back.
    static ScreenServices& Get();

    // Conveniences that fall back when a service is missing.
    static void PlaySound(const std::string& name);
    static void Vibrate();
    static CameraView View();
};

}  // namespace game
