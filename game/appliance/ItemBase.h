#pragma once
// The life cycle shared by parts, fasteners and tools: started (opening),
// opened, started again for closing, finished. An item listens to touches
// exactly while it is in its opening or closing phase.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"
#include "game/base/Commond.h"

namespace engine {
class Transform;
}

namespace game {

class ItemBase : public engine::Component, public Commond {
public:
    ItemBase() = default;
    ~ItemBase() override;

    engine::Vec3 startMousePos{0, 0, 0};
    bool isPart01 = false;  // opening phase
    bool isPart02 = false;  // closing phase
    bool isFinish = false;
    bool isOpened = false;
    bool isStartSuccess = false;
    bool isFinishSuccess = false;

    virtual void Init();
    void OnPointDown(const engine::Vec3& pos) override;
    void OnPointUp(const engine::Vec3& pos) override;
    void OnDrag(const engine::Vec3& pos) override;
    virtual void OnStart();
    virtual void OnOpened();
    virtual void OnStartClosed();
    virtual void OnFinished();
    virtual void OnUpdatePart01() {}
    void OnUpdate() override {}

    bool IsFinish() const { return isFinish; }
    bool IsOpened() const { return isOpened; }
    bool IsSubscribed() const { return subscribed_; }

    // Back to idle before a new stage takes the item apart again: phase flags
    // cleared and handlers unsubscribed. Kinds with their own phase state extend it.
    virtual void ResetPhase();

    // Pops a tool in: scale from zero back to its own scale.
    void DoToolAppearAnima(engine::Transform* tool);

    static void DeclareFields(engine::reflect::RecordBuilder<ItemBase>& b) {
        b.Field("startMousePos", &ItemBase::startMousePos)
            .Field("isPart01", &ItemBase::isPart01)
            .Field("isPart02", &ItemBase::isPart02)
            .Field("isFinish", &ItemBase::isFinish)
            .Field("isOpened", &ItemBase::isOpened)
            .Field("isStartSuccess", &ItemBase::isStartSuccess)
            .Field("isFinishSuccess", &ItemBase::isFinishSuccess);
    }

protected:
    // Subscription is idempotent: an item re-entering a phase start never
    // ends up with its handlers registered twice.
    void Subscribe();
    void Unsubscribe();
    void OnDestroy() override;

private:
    bool subscribed_ = false;
};

}  // namespace game
