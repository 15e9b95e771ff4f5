#pragma once
// The game's particle effects: one shared instance of each, loaded inactive
// under effectRoot at start and borrowed by callers. Plays the appliance
// success effect and the finish-part effect itself.
#include <map>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflect.h"
#include "game/base/MSingleton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game {

class EffectController : public MSingleton<EffectController> {
public:
    enum class EffectType {
        removeDust = 0,
        removeRust = 1,
        polishing = 2,
        painter = 3,
        screw = 4,
        refrigeratorSuccess = 5,
        airConditionerSuccess = 6,
        mircowaveOvenSuccess = 7,
        audioSuccess = 8,
        televisionSuccess = 9,
        washingMachineSuccess = 10,
        finishPart = 11,
    };
    static constexpr int kEffectCount = 12;
    static constexpr float kSuccessShowTime = 5.0f;
    static constexpr float kFinishPartShowTime = 2.0f;

    engine::Ref<engine::GameObject> effectRoot;  // parent of the loaded effects; this object without one
    std::map<EffectType, engine::Ref<engine::GameObject>> effectDic;
    engine::Ref<engine::GameObject> successEffect;

    // The resource path of each effect.
    static const char* PathOf(EffectType type);
    // The shared instance; none when its resource could not be loaded.
    engine::GameObject* GetEffect(EffectType type) const;
    void Success();
    void ShowFinishPartEffect(const engine::Vec3& pos, float scale, const engine::Vec3& eul);

    static void DeclareFields(engine::reflect::RecordBuilder<EffectController>& b) {
        b.Field("effectRoot", &EffectController::effectRoot).Field("successEffect", &EffectController::successEffect);
    }

protected:
    void Start() override;
};

}  // namespace game
