#pragma once
// What the desktop stand-in for the native layer shows: a full-screen
// placeholder while an ad plays, with its caption, a countdown and a close
// cross; the banner strip; toasts. It draws above every screen and, like an ad
// on a phone, takes every touch while it is up.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class World;
namespace ui {
class Text;
}
}  // namespace engine

namespace game {

class DesktopNativeSim;

class SimAdScreen : public engine::ComponentOf<SimAdScreen> {
public:
    SimAdScreen() = default;
    explicit SimAdScreen(std::shared_ptr<DesktopNativeSim> sim) : sim_(std::move(sim)) {}
    static constexpr const char* kObjectName = "SimAdCanvas";
    static constexpr int kSortingOrder = 1000;  // above the screens and their overlay

    // Builds the placeholder's canvas for the simulation.
    static SimAdScreen* Build(engine::World& world, std::shared_ptr<DesktopNativeSim> sim);

    // The full-screen ad placeholder (for tests and screenshots).
    engine::GameObject* AdPanel() const { return ad_.Get(); }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void Refresh();

    std::weak_ptr<DesktopNativeSim> sim_;
    engine::Ref<engine::GameObject> ad_, banner_, toast_;
    engine::Ref<engine::ui::Text> caption_, countdown_, toastText_;
};

}  // namespace game
