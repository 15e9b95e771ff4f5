#include "engine/platform/Application.h"

#include "engine/core/Log.h"

namespace engine {

void Application::Quit() {
    if (World* world = World::CurrentOrNull())
        world->GetSystem<Application>().RequestQuit();
    else
        Log::Warning("application: quit asked for with no world running");
}

bool Application::QuitRequested(const World& world) {
    const Application* app = world.FindSystem<Application>();
    return app && app->IsQuitRequested();
}

void Application::RequestQuit() {
    if (quitRequested_) return;
    quitRequested_ = true;
    Log::Info("application: quit requested; the loop stops after this frame");
}

}  // namespace engine
