#include "game/devtools/TestController.h"

namespace game {

void TestController::Awake() {
    MSingleton::Awake();
    if (IsRegisteredInstance()) DevSwitches::SetSource(this);
}

void TestController::OnDestroy() {
    if (IsRegisteredInstance()) DevSwitches::SetSource(nullptr);
    MSingleton::OnDestroy();
}

}  // namespace game
