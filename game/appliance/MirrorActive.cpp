/*
 * Holds two lists of objects in opposite active states, following one source object at start and
 * in each LateUpdate.
 */
#include "game/appliance/MirrorActive.h"

#include "engine/core/GameObject.h"

namespace game {

void MirrorActive::RemapReferences(const engine::CloneMap& map) {
    source = map.Remap(source);
    for (auto* list : {&activeWith, &activeWithout})
        for (auto& r : *list) r = map.Remap(r);
}

void MirrorActive::Apply() {
    engine::GameObject* s = source.Get();
    // A missing source counts as inactive, so the activeWithout list is shown.
    const bool on = s && s->ActiveInHierarchy();
    for (auto& r : activeWith)
        if (engine::GameObject* o = r.Get(); o && o->ActiveSelf() != on) o->SetActive(on);
    for (auto& r : activeWithout)
        if (engine::GameObject* o = r.Get(); o && o->ActiveSelf() == on) o->SetActive(!on);
}

}  // namespace game
