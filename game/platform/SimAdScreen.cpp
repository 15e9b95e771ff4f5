/*
 * Puts the simulated ad, banner and toasts on a canvas and keeps them in step with the simulation.
 * Build makes the canvas and attaches the component, Awake creates the panels and labels under it,
 * and LateUpdate then copies what Screen() reports into them. State flows one way, since nothing
 * about the ad is remembered here; only the close button talks back, through CloseEarly. The
 * simulation is held weakly, so its owner must keep it alive.
 */
#include "game/platform/SimAdScreen.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/base/ConstantVar.h"
#include "game/platform/DesktopNativeSim.h"

namespace game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace ui = engine::ui;

// The layer is copied from the parent, so the whole tree ends up on the UI layer that Build gives
// the canvas.
ui::RectTransform* Rect(GameObject* parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size) {
    GameObject* go = parent->GetWorld()->CreateObject(name, parent->transform());
    go->SetLayer(parent->Layer());
    auto* rt = go->AddComponent<ui::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(pos);
    return rt;
}

// takesTouches decides whether the panel stops a touch or lets it through. Only the ad panel and
// its close button pass true; the cross drawn on that button passes false, so a tap on it reaches
// the button.
ui::Image* Panel(GameObject* parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size,
                 const char* sprite, Color color, bool takesTouches) {
    auto* img = Rect(parent, name, anchorMin, anchorMax, pos, size)->gameObject()->AddComponent<ui::Image>();
    img->SetSprite(sprite);
    img->type = ui::Image::Type::Sliced;
    img->color = color;
    img->raycastTarget = takesTouches;
    return img;
}

ui::Text* Label(GameObject* parent, const char* name, Vec2 pos, Vec2 size, int fontSize, Color color) {
    auto* t = Rect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size)->gameObject()->AddComponent<ui::Text>();
    t->fontName = "DejaVuSans-Bold";
    t->fontSize = fontSize;
    t->alignment = ui::TextAnchor::MiddleCenter;
    t->color = color;
    t->raycastTarget = false;
    return t;
}

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kStretchMin{0, 0}, kStretchMax{1, 1};

}  // namespace

SimAdScreen* SimAdScreen::Build(engine::World& world, std::shared_ptr<DesktopNativeSim> sim) {
    GameObject* canvas = world.CreateObject(kObjectName);
    // Set before SimAdScreen is added, because Awake copies this layer to each child.
    canvas->SetLayer(ConstantVar::Layer::UI);
    canvas->AddComponent<ui::RectTransform>();
    canvas->AddComponent<ui::Canvas>()->sortingOrder = kSortingOrder;
    canvas->AddComponent<ui::CanvasScaler>();
    return canvas->AddComponent<SimAdScreen>(std::move(sim));
}

void SimAdScreen::Awake() {
    GameObject* root = gameObject();
    // Banner and toasts only show; the game beneath keeps its touches. A playing ad covers them.
    ui::Image* banner = Panel(root, "Banner", {0, 0}, {1, 0}, {0, 50}, {0, 100}, "UI/Panel", Color(0.82f, 0.84f, 0.88f, 1), false);
    banner_ = banner->gameObject();
    Label(banner->gameObject(), "Text", {0, 0}, {600, 60}, 30, Color(0.3f, 0.32f, 0.38f, 1))->text = "banner ad";
    ui::Image* toast = Panel(root, "Toast", {0.5f, 0}, {0.5f, 0}, {0, 240}, {600, 80}, "UI/Panel", Color(0.1f, 0.1f, 0.12f, 0.85f), false);
    toast_ = toast->gameObject();
    toastText_ = Label(toast->gameObject(), "Text", {0, 0}, {580, 70}, 28, Color::White());
    // The ad: a full-screen panel that swallows touches, as the ad's own activity would.
    ui::Image* ad = Panel(root, "Ad", kStretchMin, kStretchMax, {0, 0}, {0, 0}, "UI/Panel", Color(0.06f, 0.07f, 0.1f, 0.94f), true);
    ad_ = ad->gameObject();
    GameObject* adGo = ad->gameObject();
    caption_ = Label(adGo, "Caption", {0, 260}, {640, 80}, 44, Color::White());
    Panel(adGo, "Dial", kCentre, kCentre, {0, 0}, {240, 240}, "UI/Circle", Color(1.0f, 0.74f, 0.18f, 1), false);
    countdown_ = Label(adGo, "Countdown", {0, 0}, {240, 240}, 110, Color(0.12f, 0.1f, 0.08f, 1));
    Label(adGo, "Note", {0, -240}, {640, 60}, 28, Color(0.75f, 0.78f, 0.85f, 1))->text = "simulated ad - the phone shows it";
    ui::Image* close = Panel(adGo, "Close", {1, 1}, {1, 1}, {-70, -70}, {84, 84}, "UI/Button", Color::White(), true);
    Panel(close->gameObject(), "Cross", kCentre, kCentre, {0, 0}, {48, 48}, "UI/Cross", Color(0.85f, 0.15f, 0.12f, 1), false);
    // The listener holds a weak pointer, so the button does not prolong the simulation's life and
    // a press after its end does nothing.
    std::weak_ptr<DesktopNativeSim> sim = sim_;
    close->gameObject()->AddComponent<ui::Button>()->AddListener([sim](int) {
        if (auto s = sim.lock()) s->CloseEarly();
    });

    // Applies the current state at once, so unused panels need not wait for the first LateUpdate
    // to be hidden.
    Refresh();
}

void SimAdScreen::LateUpdate() { Refresh(); }

void SimAdScreen::Refresh() {
    std::shared_ptr<DesktopNativeSim> sim = sim_.lock();
    const SimScreen shown = sim ? sim->Screen() : SimScreen{};
    const bool adUp = shown.kind != SimScreen::Kind::None;
    // SetActive is called only when the state differs, so an unchanged screen costs a comparison
    // and no reactivation.
    if (GameObject* ad = ad_.Get(); ad && ad->ActiveSelf() != adUp) ad->SetActive(adUp);
    if (adUp) {
        if (auto* c = caption_.Get()) c->SetText(shown.caption);
        // Rounded up, so the countdown reads 5 at 4.2 s and still 1 at 0.3 s; 0 appears only when
        // no time is left.
        if (auto* n = countdown_.Get()) n->SetText(std::to_string(static_cast<int>(std::ceil(shown.secondsLeft))));
    }
    if (GameObject* b = banner_.Get(); b && b->ActiveSelf() != shown.bannerShown) b->SetActive(shown.bannerShown);
    const bool toastUp = !shown.toast.empty();
    if (GameObject* t = toast_.Get(); t && t->ActiveSelf() != toastUp) t->SetActive(toastUp);
    // An empty toast hides the panel and leaves the old text in it, to be overwritten by the next
    // toast.
    if (auto* t = toastText_.Get(); t && toastUp) t->SetText(shown.toast);
}

}  // namespace game
