/*
 * Ties component classes to the text names under which the engine's registry can find them. One
 * plain function makes all the calls, and it has to run before anything looks up one of these
 * names.
 */
#include "game/presentation/PresentationComponents.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/prefab/ComponentRegistry.h"
#include "game/presentation/EffectController.h"
#include "game/presentation/EnvironmentController.h"
#include "game/presentation/FitCameraFOV.h"
#include "game/presentation/GuidePanel.h"
#include "game/presentation/MainCamera.h"
#include "game/presentation/SenseManager.h"

namespace game {

void RegisterPresentationComponents() {
    using engine::ComponentRegistry;
    // The string is independent of the class name: renaming the class leaves it as it is, while
    // changing the string breaks data that still uses the old name.
    ComponentRegistry::Register<MainCamera>("MainCamera");
    ComponentRegistry::Register<FitCameraFOV>("FitCameraFOV");
    ComponentRegistry::Register<SenseManager>("SenseManager");
    ComponentRegistry::Register<EffectController>("EffectController");
    ComponentRegistry::Register<GuidePanel>("GuidePanel");
    ComponentRegistry::Register<EnvironmentController>("EnvironmentController");
    ComponentRegistry::Register<GuideRotateItem>("GuideRotateItem");
    ComponentRegistry::Register<GuideArrow>("GuideArrow");
    ComponentRegistry::Register<GuideClickItem>("GuideClickItem");
    ComponentRegistry::Register<GestureItem>("GestureItem");
    // The effect prefabs are made of emitters; registering again is harmless.
    ComponentRegistry::Register<engine::anim::ParticleSystem>("ParticleSystem");
}

}  // namespace game
