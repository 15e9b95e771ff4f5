/*
 * Starts the scale tweens of screen items and sees that their completions run. Pop, Grow, Shrink
 * and SetScale first kill the tweens on the item's transform, so two calls never fight over one
 * scale. For a null item the first three pass the completion to Later, which waits on the owner's
 * clock instead.
 */
#include "game/ui/ScreenPops.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace game::pops {

namespace tw = engine::tween;
using engine::tween::Ease;

namespace {
// Runs done on the owner's clock when there is no item to wait for.
void Later(engine::Component& owner, float after, std::function<void()> done) {
    if (!done) return;
    // The counter gives each wait its own name (PopDone1, PopDone2), so several can be pending on
    // one owner without sharing a name.
    static int serial = 0;
    owner.Invoke("PopDone" + std::to_string(++serial), after, std::move(done));
}
}  // namespace

void Pop(engine::Component& owner, engine::GameObject* item, float delay, std::function<void()> done, engine::Vec3 to) {
    // Waits as long as the tween would have taken: a delay of 0.2 gives 0.55 seconds.
    if (!item) return Later(owner, delay + kTime, std::move(done));
    item->SetActive(true);
    tw::Kill(item->transform());
    // Set at once and not when the delay ends, so the item stays invisible while it waits.
    item->transform()->SetLocalScale({0, 0, 0});
    auto t = tw::DOScale(item->transform(), to, kTime).SetDelay(delay).SetEase(Ease::OutBack);
    if (done) t.OnComplete(std::move(done));
}

void Grow(engine::Component& owner, engine::GameObject* item, engine::Vec3 to, float delay, std::function<void()> done) {
    if (!item) return Later(owner, delay + kTime, std::move(done));
    tw::Kill(item->transform());
    auto t = tw::DOScale(item->transform(), to, kTime).SetDelay(delay).SetEase(Ease::OutBack);
    if (done) t.OnComplete(std::move(done));
}

void Shrink(engine::Component& owner, engine::GameObject* item, std::function<void()> done, engine::Vec3 to) {
    if (!item) return Later(owner, kTime, std::move(done));
    tw::Kill(item->transform());
    auto t = tw::DOScale(item->transform(), to, kTime).SetEase(Ease::InBack);
    if (done) t.OnComplete(std::move(done));
}

void SetScale(engine::GameObject* item, engine::Vec3 s) {
    if (!item) return;
    tw::Kill(item->transform());
    item->transform()->SetLocalScale(s);
}

void SetActive(const engine::Ref<engine::GameObject>& item, bool on) {
    if (auto* go = item.Get()) go->SetActive(on);
}

}  // namespace game::pops
