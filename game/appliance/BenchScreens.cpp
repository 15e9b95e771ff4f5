/*
 * Keeps one pointer to the current screens in process state; it is null until Register is called
 * and is not owned.
 */
#include "game/appliance/BenchScreens.h"

#include "engine/core/ProcessState.h"

namespace game {

namespace {
struct Registered {
    BenchScreens* screens = nullptr;
};
BenchScreens*& Slot() { return engine::ProcessState::Of<Registered>("BenchScreens").screens; }
}  // namespace

BenchScreens* BenchScreens::Current() { return Slot(); }
void BenchScreens::Register(BenchScreens* screens) { Slot() = screens; }

}  // namespace game
