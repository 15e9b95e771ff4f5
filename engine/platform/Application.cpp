/*
 * Records a request to quit and passes focus and quit events to registered handlers. Requesting a
 * quit only sets a flag that the loop polls; quit handlers run separately, when NotifyQuitting is
 * called. Both handler kinds share one list and one id sequence, so a single removal function
 * serves both.
 */
#include "engine/platform/Application.h"

#include <algorithm>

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

int Application::AddFocusHandler(std::function<void(bool)> handler) {
    handlers_.push_back({nextId_, std::move(handler), nullptr});
    return nextId_++;
}

int Application::AddQuitHandler(std::function<void()> handler) {
    handlers_.push_back({nextId_, nullptr, std::move(handler)});
    return nextId_++;
}

void Application::RemoveHandler(int id) {
    std::erase_if(handlers_, [id](const Handler& h) { return h.id == id; });
}

void Application::NotifyFocus(bool hasFocus) {
    // The first report passes even if it matches the initial value, since nothing was known
    // before. State is updated ahead of the handlers, so HasFocus already gives the new value
    // inside them.
    if (focusKnown_ && hasFocus == hasFocus_) return;
    focusKnown_ = true;
    hasFocus_ = hasFocus;
    Log::Info("application: focus {}", hasFocus ? "gained" : "lost");
    Run([hasFocus](const Handler& h) {
        if (h.focus) h.focus(hasFocus);
    });
}

void Application::NotifyQuitting() {
    if (quitNotified_) return;
    // Set before the handlers run, so a nested call returns at once.
    quitNotified_ = true;
    Run([](const Handler& h) {
        if (h.quit) h.quit();
    });
}

void Application::Run(const std::function<void(const Handler&)>& call) {
    // A handler may add or remove handlers: those removed meanwhile are skipped.
    std::vector<int> ids;
    // Handlers added during the run are absent from this snapshot and wait for the next event.
    for (const Handler& h : handlers_) ids.push_back(h.id);
    for (int id : ids) {
        auto it = std::find_if(handlers_.begin(), handlers_.end(), [id](const Handler& h) { return h.id == id; });
        if (it == handlers_.end()) continue;
        // The copy also keeps the callable alive if the list is reallocated during the call.
        const Handler h = *it;  // the handler may remove itself
        call(h);
    }
}

}  // namespace engine
