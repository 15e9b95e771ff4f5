#include "game/devtools/TestController.h"

#include "engine/core/ProcessState.h"

#include "engine/core/Log.h"
#include "game/devtools/DevSwitchText.h"

namespace game {

TestController::StartState& TestController::StartupSwitches() {
    return engine::ProcessState::Of<StartState>("TestController.start");
}

void TestController::SetStart(std::string switchFile, std::vector<std::string> assignments) {
    StartupSwitches() = StartState{std::move(switchFile), std::move(assignments)};
    if (TestController* t = InstanceOrNull()) t->ApplyStart();
}

void TestController::ApplyStart() {
    const StartState& s = StartupSwitches();
    std::vector<std::string> lines;
    std::string error;
    // The start-up checked both already; a file changed since is still reported.
    if (!DevSwitchText::ReadFile(s.switchFile, lines, error)) engine::Log::Error("developer switches: {}", error);
    lines.insert(lines.end(), s.assignments.begin(), s.assignments.end());
    for (const std::string& a : lines) {
        if (!DevSwitchText::Apply(*this, a, error))
            engine::Log::Error("developer switches: {}", error);
        else
            engine::Log::Info("developer switch {}", a);
    }
}

void TestController::Awake() {
    MSingleton::Awake();
    if (!IsRegisteredInstance()) return;
    ApplyStart();
    DevSwitches::SetSource(this);
}

void TestController::OnDestroy() {
    // Also when the instance was forgotten first (tests): never leave the game reading a dead record.
    if (DevSwitches::IsSource(this)) DevSwitches::SetSource(nullptr);
    MSingleton::OnDestroy();
}

}  // namespace game
