#pragma once
// A panel of push buttons of which two are broken: the tool is steered onto a
// broken button, holding pulls it out, it is carried into the HUD's bin; after
// the last one the new buttons are dragged from the parts shelf into the gaps.
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/appliance/Part.h"
#include "game/mechanics/ApplianceSpace.h"

namespace game {

class GuidePanel;
class ToolBase;

class Button : public engine::ComponentOf<Button, Part> {
public:
    enum class state { empty = 0, pullOut = 1, move = 2, empty_good = 3, drag_good = 4 };
    static constexpr float kGripDistance = 0.04f;  // tool to button, and a new button to its gap
    static constexpr float kPullDistance = 0.05f;  // how far a held button comes out
    static constexpr float kPulledOutDistance = 0.1f;
    // Where the steering hint's loops sit, in interface units from their rest.
    static inline const engine::Vec3 kFreeMoveGuideOffset{0, 150, 0};

    Button() = default;

    bool isPointDown = false;
    engine::Ref<ToolBase> currTool;
    state currState = state::empty;
    std::vector<engine::Ref<engine::GameObject>> goodBtns;
    std::vector<engine::Ref<engine::GameObject>> badBtns;
    engine::Vec3 startToolScreenPosition{0};
    std::vector<int> currBtnIndexList;
    std::vector<int> currEmptyBtnIndexList;
    std::vector<engine::Vec3> uiItemPosList;
    std::vector<engine::Vec3> itemOriPosList;  // appliance space
    std::vector<engine::Ref<engine::Collider>> goodBtnColliders;
    std::vector<int> resetGoodBtnIndexList;
    int currDragBtnIndex = -1;
    float pullOutTime = 2;
    engine::Vec3 pullOutOriPosition{0};
    float timer = 0;
    engine::Vec3 uiScale{0.85f, 0.85f, 0.85f};
    int buttonlayer = 0;
    engine::Vec3 toolPosition{0};
    engine::Vec3 toolEuler{0};
    engine::Vec3 toolScale{0.7f, 0.7f, 0.7f};
    std::vector<engine::Vec3> goodItemOriPosList;  // appliance space
    float checkTrashScreenDistance = 70;
    engine::Vec2 toolMoveMinScreenPos{90, 260};
    engine::Vec2 toolMoveMaxScreenPos{590, 1060};
    std::shared_ptr<engine::Material> normalMaterial;
    std::shared_ptr<engine::Material> badMaterial;
    std::vector<engine::Ref<engine::MeshRenderer>> badButtonRendererArr;
    bool isVibrate = false;

    void Init() override;
    void OnPointDown(const engine::Vec3& pos) override;
    void OnPointUp(const engine::Vec3& pos) override;
    void OnDrag(const engine::Vec3& pos) override;
    void OnStart() override;
    void ResetPhase() override;
    void TestPassPart() override;

    // The panel place of button i, wherever the appliance stands now.
    engine::Vec3 ButtonHome(int i) const;
    // The box the tool and a carried button stay in, in this screen's pixels.
    engine::Vec2 MoveMin() const { return moveMin_; }
    engine::Vec2 MoveMax() const { return moveMax_; }
    int ButtonCount() const { return static_cast<int>(goodBtns.size()); }

    static void DeclareFields(engine::reflect::RecordBuilder<Button>& b) {
        b.Base<Part>()
            .Field("goodBtns", &Button::goodBtns)
            .Field("badBtns", &Button::badBtns)
            .Field("goodBtnColliders", &Button::goodBtnColliders)
            .Field("pullOutTime", &Button::pullOutTime)
            .Field("uiScale", &Button::uiScale)
            .Field("toolPosition", &Button::toolPosition)
            .Field("toolEuler", &Button::toolEuler)
            .Field("toolScale", &Button::toolScale)
            .Field("checkTrashScreenDistance", &Button::checkTrashScreenDistance)
            .Field("toolMoveMinScreenPos", &Button::toolMoveMinScreenPos)
            .Field("toolMoveMaxScreenPos", &Button::toolMoveMaxScreenPos)
            .Field("badButtonRendererArr", &Button::badButtonRendererArr);
    }

private:
    GuidePanel* Guides() const;
    engine::Vec3 Clamped(const engine::Vec3& s) const;
    void StartReplacing();
    void StopVibrate();
    void KeepToolOn(const engine::GameObject* btn);
    ApplianceSpace space_;
    engine::Vec2 moveMin_{90, 260};
    engine::Vec2 moveMax_{590, 1060};
    bool broken_ = false;
};

}  // namespace game

RB_ENUM_NAMES(game::Button::state, {"empty", game::Button::state::empty}, {"pullOut", game::Button::state::pullOut},
              {"move", game::Button::state::move}, {"empty_good", game::Button::state::empty_good},
              {"drag_good", game::Button::state::drag_good})
