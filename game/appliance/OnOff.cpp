/*
 * Reports a fastener's opening and closing to its node's part once the base class has handled the
 * event, so the part can start the next fastener or carry on itself.
 */
#include "game/appliance/OnOff.h"

#include "engine/core/Log.h"
#include "game/appliance/Part.h"
#include "game/appliance/PartNode.h"

namespace game {

namespace {
Part* PartOf(const OnOff& onOff) {
    Part* part = onOff.mNode ? onOff.mNode->mPart.Get() : nullptr;
    if (!part) engine::Log::Error("fastener '{}' has no part to report to", onOff.Name());
    return part;
}
}  // namespace

void OnOff::OnOpened() {
    ItemBase::OnOpened();
    if (Part* part = PartOf(*this)) part->OnOffOpened(this);
}

void OnOff::OnFinished() {
    ItemBase::OnFinished();
    if (Part* part = PartOf(*this)) part->OnOffFinished(this);
}

}  // namespace game
