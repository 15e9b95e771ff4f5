#pragma once
// The 3D preview of an appliance on the success screens: the model stands
// before a camera of its own on the preview layer, lit by a light of its
// own, and the camera draws into a texture that a screen's raw image shows.
// The model is display only: it neither shows in the main scene, nor casts
// shadows into it, nor catches rays.
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Texture.h"
#include "game/base/MSingleton.h"

namespace game {

class Group;

class UI3DItemController : public MSingleton<UI3DItemController> {
public:
    // Where one appliance stands in the new-appliance preview, and its size;
    // bonusScale sizes it on the spinning bonus stand.
    struct ApplianceFit {
        int applianceID = 0;
        engine::Vec3 position{0, -0.6f, 1.9f};
        float scale = 1.0f;
        float bonusScale = 1.0f;
        static void DeclareFields(engine::reflect::RecordBuilder<ApplianceFit>& f);
    };

    UI3DItemController();

    engine::Ref<Group> currAppliance;
    engine::Vec3 currAppliancePos{0, -0.6f, 1.9f};
    engine::Vec3 currApplianceEul{0, 180, 0};
    engine::Vec3 currApplianceScale{1, 1, 1};
    engine::Vec3 currBonusAppliancePos{0, -0.212f, 1.3f};
    engine::Vec3 currBonusApplianceEul{0, 180, 0};
    engine::Vec3 currBonusApplianceScale{1, 1, 1};
    engine::Ref<engine::GameObject> bonusAppRoot;  // spins the bonus preview
    engine::Ref<engine::GameObject> turnRoot;      // turns the new-appliance preview slowly (its RotateItem)
    engine::Ref<engine::Camera> previewCamera;
    engine::Ref<engine::Light> previewLight;
    // The preview list: every appliance that can be shown. An id it does not
    // hold is a set-up fault: nothing is shown and the error names the id.
    std::vector<ApplianceFit> applianceFits;
    int textureSize = 512;
    float bonusTurnSpeed = -100.0f;  // degrees per second

    // Replaces the preview by appliance id's model; false (logged, nothing
    // shown) when the appliance is not in the preview list or has no model.
    bool ShowAppliance(int applianceID, bool isBonus);
    // The preview list's entry of an appliance, or null.
    const ApplianceFit* FitOf(int applianceID) const;
    // Hides the preview until the next ShowAppliance; the model is kept.
    void HideAppliance();
    bool IsShown() const;
    // What the preview camera draws into.
    const std::shared_ptr<engine::RenderTexture>& PreviewTexture() const { return texture_; }
    // Matches the picture to the pixels it covers on screen, so it is sharp on
    // large screens and cheap on small ones (64-texel steps, 128 to 1024).
    void FitTextureTo(float pixels);

    static void DeclareFields(engine::reflect::RecordBuilder<UI3DItemController>& f);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetStageOn(bool on);
    void ClearModel();
    void Place(engine::GameObject* model, int applianceID, bool isBonus);
    void MakeTexture(int size);

    std::shared_ptr<engine::RenderTexture> texture_;
};

}  // namespace game
