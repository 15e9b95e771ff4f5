/*
 * Gives interface tests a world whose first canvas is built in SetUp, short ways to add elements,
 * and taps that go through the interface system's own pointer calls. A test adds elements below
 * the canvas object, may change the screen size, and then taps; the world is stepped after the
 * press and again after the release.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"

// A world with one 720 x 1280 canvas and helpers that build elements on it
// and drive the pointer the way the platform does.
class UIFixture : public ::testing::Test {
protected:
    using Vec2 = engine::Vec2;
    void SetUp() override { canvas = MakeCanvas("Canvas", 0); }

    engine::ui::Canvas* MakeCanvas(const std::string& name, int order,
                                   engine::ui::CanvasScaler::MatchMode mode = engine::ui::CanvasScaler::MatchMode::MatchWidthOrHeight,
                                   float match = 0.0f) {
        engine::GameObject* go = world.CreateObject(name);
        go->AddComponent<engine::ui::RectTransform>();
        auto* scaler = go->AddComponent<engine::ui::CanvasScaler>();
        scaler->screenMatchMode = mode;
        scaler->matchWidthOrHeight = match;
        auto* c = go->AddComponent<engine::ui::Canvas>();
        c->sortingOrder = order;
        return c;
    }

    // An element with fixed size at a position relative to its parent's centre.
    engine::GameObject* Element(const std::string& name, engine::GameObject* parent, Vec2 pos, Vec2 size) {
        engine::GameObject* go = world.CreateObject(name, parent->transform());
        auto* rt = go->AddComponent<engine::ui::RectTransform>();
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(pos);
        return go;
    }
    engine::ui::Image* ImageAt(const std::string& name, engine::GameObject* parent, Vec2 pos, Vec2 size) {
        return Element(name, parent, pos, size)->AddComponent<engine::ui::Image>();
    }
    // The button shares its object with the image made first. That object is looked up by its full
    // path, so siblings need distinct names or the button could land on another one.
    engine::ui::Button* ButtonAt(const std::string& name, engine::GameObject* parent, Vec2 pos, Vec2 size, int id = 0) {
        ImageAt(name, parent, pos, size);
        auto* b = world.Find(PathOf(parent) + "/" + name)->AddComponent<engine::ui::Button>();
        b->id = id;
        return b;
    }
    // Walks up the parents and puts each name in front: Title below Panel below Canvas gives
    // "Canvas/Panel/Title".
    static std::string PathOf(engine::GameObject* go) {
        std::string p = go->Name();
        for (auto* t = go->transform()->Parent(); t; t = t->Parent()) p = t->gameObject()->Name() + "/" + p;
        return p;
    }

    // Lays out at once, so positions fit the new size without a world step.
    void Screen(int w, int h) {
        world.screenWidth = w;
        world.screenHeight = h;
        ui().Layout();
    }
    engine::ui::UISystem& ui() { return world.GetSystem<engine::ui::UISystem>(); }
    // A tap at a point given in canvas units from the canvas centre.
    void Tap(Vec2 canvasPoint) { TapScreen(canvas->CanvasToScreen(canvasPoint)); }
    // The step in between puts press and release in different frames; the last step lets the
    // release take effect before the test goes on.
    void TapScreen(Vec2 screen) {
        ui().PointerDown(screen);
        world.Step(1.0f / 60);
        ui().PointerUp(screen);
        world.Step(1.0f / 60);
    }

    engine::World world;
    // Null until SetUp runs. Tap converts through this canvas, so a point on another canvas needs
    // TapScreen.
    engine::ui::Canvas* canvas = nullptr;
};
