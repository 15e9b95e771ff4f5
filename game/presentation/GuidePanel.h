#pragma once
// Tutorial hints on the interface: a hand tracing a figure-eight (rub
// anywhere), an arrow sliding along the drag to make, a hand tapping a point
// with ripples, and a finger rubbing to and fro. The panel shows one hint at a
// time; parts show and hide them at their own steps. Points handed in are 3D
// scene points unless said otherwise: the scene camera takes them to the
// screen, and the interface's space is screen pixels.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/base/MSingleton.h"

namespace engine {
class Transform;
}

namespace game {

class GuideItemBase : public engine::ComponentOf<GuideItemBase> {
public:
    virtual void StartMove() {}
    virtual void StartMove(const engine::Vec3&) {}
    virtual void StartMove(const engine::Vec3&, bool) {}
    virtual void StartMove(const engine::Vec3&, bool, bool) {}
    virtual void StartMove(const engine::Vec3&, const engine::Vec3&, bool) {}
    virtual void StopMove() {}

    static void DeclareFields(engine::reflect::RecordBuilder<GuideItemBase>&) {}

    // A scene point in the item's parent space, depth flattened to 0.
    engine::Vec3 SceneToLocal(const engine::Vec3& world) const;
    // A screen point (pixels from the bottom-left) in the item's parent space.
    engine::Vec3 ScreenToLocal(const engine::Vec3& screen) const;
};

// The figure-eight hand for free rubbing.
class GuideRotateItem : public engine::ComponentOf<GuideRotateItem, GuideItemBase> {
public:
    engine::Ref<engine::GameObject> gesture;  // the hand
    float radius = 60;
    engine::Vec3 center{0, 0, 0};
    float smoothness = 0.1f;
    std::vector<engine::Vec3> movePoint;
    std::vector<engine::Ref<engine::GameObject>> movePointTrans;
    engine::tween::Tween moveTween;
    int index = 0;
    float para = 1.1f;
    bool isInit = false;
    engine::Vec3 oriLocalPos{0, 0, 0};

    void StartMove() override;
    void StartMove(const engine::Vec3& pos) override;
    void StopMove() override;
    // Builds the path once: later starts reuse it.
    void Init();
    // Times the path has been built (tests).
    int PathBuilds() const { return builds_; }

    static void DeclareFields(engine::reflect::RecordBuilder<GuideRotateItem>& f);

private:
    void Begin(const engine::Vec3& offset);
    void MoveToPos();
    int builds_ = 0;
};

// The arrow along a drag: from one point to another, or across a point.
class GuideArrow : public engine::ComponentOf<GuideArrow, GuideItemBase> {
public:
    static constexpr float kLongOffset = 110;   // inset of a long arrow's ends
    static constexpr float kShortOffset = 20;   // inset of a short one's
    static constexpr float kLongRun = 220;      // runs longer than this take the long inset
    static constexpr float kMinRun = 40;        // shortest run the arrow slides along
    static constexpr float kMoveTime = 0.8f;

    engine::tween::Tween moveTween;

    void StartMove(const engine::Vec3& pos, bool isHorizontal) override { StartMove(pos, isHorizontal, false); }
    void StartMove(const engine::Vec3& pos, bool isHorizontal, bool isRevert) override;
    void StartMove(const engine::Vec3& pos0, const engine::Vec3& pos1, bool isToTrash) override;
    void StopMove() override;

    // Where a from/to arrow starts and ends, in its parent's space: the ends
    // are pulled in by the inset, never past each other.
    static void Run(const engine::Vec3& from, const engine::Vec3& to, engine::Vec3& start, engine::Vec3& end);
    // The Z turn that points the arrow's up axis along dir.
    static float Angle(const engine::Vec3& dir);

    static void DeclareFields(engine::reflect::RecordBuilder<GuideArrow>& f);

private:
    void Loop(const engine::Vec3& from, const engine::Vec3& to, float angle);
    void Vertical(const engine::Vec3& at, bool up);
};

// The tapping hand with its ripples.
class GuideClickItem : public engine::ComponentOf<GuideClickItem, GuideItemBase> {
public:
    std::vector<engine::tween::Tween> tweenList;
    engine::Ref<engine::ui::Image> tweenImage0, tweenImage1;  // the ripples
    engine::Ref<engine::GameObject> fingerItem;               // the ring, at the fingertip
    engine::Ref<engine::GameObject> handItem;
    engine::tween::Tween tween_hand;
    float times = 0;

    void StartMove(const engine::Vec3& pos) override;
    void StopMove() override;

    static void DeclareFields(engine::reflect::RecordBuilder<GuideClickItem>& f);

private:
    void PlayTween();
    void KillAll();
};

// A finger rubbing to and fro over a point.
class GestureItem : public engine::ComponentOf<GestureItem, GuideItemBase> {
public:
    engine::tween::Tween tween;

    void StartMove(const engine::Vec3& pos) override;
    void StopMove() override;

    static void DeclareFields(engine::reflect::RecordBuilder<GestureItem>& f);
};

class GuidePanel : public MSingleton<GuidePanel> {
public:
    enum class GuideType { freeMove = 0, Arrow = 1, clickItem = 2, rubItem = 3 };

    std::vector<engine::Ref<GuideItemBase>> guideArr;  // one item per type, in type order
    bool isShowGuide = false;

    // Each is dropped while a hint shows, whatever its type.
    void ShowGuide(GuideType type);
    void ShowGuide(GuideType type, const engine::Vec3& pos);
    void ShowGuide(GuideType type, const engine::Vec3& pos, bool isHorizontal);
    void ShowGuide(GuideType type, const engine::Vec3& pos, bool isHorizontal, bool isRevert);
    void ShowGuide(GuideType type, const engine::Vec3& pos0, const engine::Vec3& pos1, bool isToTrash);
    // Hides the hint of this type when it is the one showing; a hide of another
    // type leaves the shown hint, which its own hide still takes down.
    void HideGuide(GuideType type);
    // Takes down whatever shows (a level part that ends mid-hint).
    void HideAll();
    // The type showing; meaningful while isShowGuide.
    GuideType ShownType() const { return shown_; }

    // The panel in the scene, or none (scenes without an interface).
    static GuidePanel* Get() { return InstanceOrNull(); }

    static void DeclareFields(engine::reflect::RecordBuilder<GuidePanel>& f);

protected:
    void Awake() override;

private:
    GuideItemBase* Item(GuideType type) const;
    GuideItemBase* Begin(GuideType type);
    GuideType shown_ = GuideType::freeMove;
};

}  // namespace game

RB_ENUM_NAMES(game::GuidePanel::GuideType, {"freeMove", game::GuidePanel::GuideType::freeMove},
              {"Arrow", game::GuidePanel::GuideType::Arrow}, {"clickItem", game::GuidePanel::GuideType::clickItem},
              {"rubItem", game::GuidePanel::GuideType::rubItem})
