#include "game/appliance/BenchScreens.h"

namespace game {

namespace {
BenchScreens* gScreens = nullptr;
}  // namespace

BenchScreens* BenchScreens::Current() { return gScreens; }
void BenchScreens::Register(BenchScreens* screens) { gScreens = screens; }

}  // namespace game
