// A screen of 200 elements and 500 letters of text: processor time to lay it
// out and build its batched draw list, and the draw calls it takes. The
// baseline gives every element its own texture, as a canvas without an atlas
// would: one draw call per element.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

using namespace engine;
using namespace engine::ui;

namespace {
// Builds the whole screen once, before timing. Both variants have the same layout and differ in
// nothing but the textures of the images.
struct Screen {
    World world;
    explicit Screen(bool ownTextures) {
        // The size is set before the canvas is made and laid out, as the scaler and layout depend
        // on it.
        world.screenWidth = 1080;
        world.screenHeight = 2340;
        GameObject* root = world.CreateObject("Canvas");
        root->AddComponent<RectTransform>();
        root->AddComponent<CanvasScaler>();
        root->AddComponent<Canvas>();
        auto sprite = Sprites::Get("UI/Button");
        // 190 images in a 10 x 19 grid, then 10 labels of 50 letters each.
        for (int i = 0; i < 190; ++i) {
            GameObject* go = world.CreateObject("I" + std::to_string(i), root->transform());
            auto* rt = go->AddComponent<RectTransform>();
            rt->sizeDelta = Vec2(60, 60);
            // The columns run from x = -300 to 294 and the rows from y = -600 to 588, in steps of
            // 66, leaving 6 units between the 60-unit images.
            rt->SetAnchoredPosition({-300 + (i % 10) * 66.0f, -600 + (i / 10) * 66.0f});
            auto* img = go->AddComponent<Image>();
            if (ownTextures) {
                // Copies the sprite before changing its texture, since the original is shared.
                // With a texture of its own, an image cannot be drawn in one call with its
                // neighbour.
                auto s = std::make_shared<Sprite>(*sprite);
                s->texture = std::make_shared<Texture>(4, 4);
                img->SetSprite(s);
            } else {
                img->SetSprite(sprite);
            }
            // Takes the three types in turn, so the draw list has to build the geometry of each
            // kind.
            img->type = i % 3 == 0 ? Image::Type::Sliced : i % 3 == 1 ? Image::Type::Filled : Image::Type::Simple;
            img->fillMethod = Image::FillMethod::Radial360;
            img->fillAmount = 0.6f;
        }
        for (int i = 0; i < 10; ++i) {
            GameObject* go = world.CreateObject("T" + std::to_string(i), root->transform());
            auto* rt = go->AddComponent<RectTransform>();
            rt->sizeDelta = Vec2(600, 60);
            // The labels are 60 high and 60 apart, so they touch without overlapping.
            rt->SetAnchoredPosition({0, 300 + i * 60.0f});
            auto* t = go->AddComponent<Text>();
            t->fontSize = 28;
            t->text = "LEVEL " + std::to_string(i + 1) + " +1250 $ 75% Réparé, très bien!!";
            // The size is in bytes, and an accented letter takes two in UTF-8. The text is 42 or
            // 43 bytes long, so this adds dots and cuts no letter in half.
            t->text.resize(50, '.');
            t->outline = i % 2 == 0;
        }
        // A first layout outside the clock, so the timed passes do not include first-time work.
        world.GetSystem<UISystem>().Layout();
    }
};

// Times layout and list building on the processor alone; nothing is sent to a GPU. The list is
// kept across passes, so its storage can be used again, and the counters describe the list of the
// last pass.
void Run(benchmark::State& state, bool ownTextures) {
    Screen screen(ownTextures);
    UISystem& ui = screen.world.GetSystem<UISystem>();
    UIDrawList list;
    for (auto _ : state) {
        ui.Layout();
        ui.BuildDrawList(list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["draw_calls"] = static_cast<double>(list.batches.size());
    state.counters["elements"] = list.elementCount;
    state.counters["vertices"] = static_cast<double>(list.vertices.size());
}
}  // namespace

static void BM_ScreenBatched(benchmark::State& s) { Run(s, false); }
static void BM_ScreenOneTexturePerElement(benchmark::State& s) { Run(s, true); }
BENCHMARK(BM_ScreenBatched)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenOneTexturePerElement)->Unit(benchmark::kMicrosecond);
