#pragma once
// The appliance model as the level progression drives it, over a Group on the
// workbench. Also installs the level progression's loading and feedback hooks.
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "game/progress/LevelController.h"

namespace engine {
class GameObject;
}

namespace game {

class Group;

class GroupModel : public ApplianceModel {
public:
    explicit GroupModel(Group* group);

    void SetBonus() override;
    void Init() override;
    void SetVisible(bool visible) override;
    void OnStart() override;
    // The microwave's fly-out show when the model has one, else play starts at once.
    void PlayShowAnimation() override;
    int PartIconType(PartType type) const override;
    bool IsChangeColorState() const override;
    void Destroy() override;

    Group* GetGroup() const { return group_.Get(); }

    // Loads the appliance prefab at a resource path; none, with the error logged, when it cannot.
    static std::unique_ptr<ApplianceModel> Load(const std::string& prefabPath);
    // The level progression loads appliances through Load and, when one is
    // finished, settles the HUD, plays the success effect and vibrates once.
    // Keeps the other hooks as they are.
    static void InstallLevelHooks();

private:
    engine::Ref<Group> group_;
};

}  // namespace game
