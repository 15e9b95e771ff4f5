/*
 * Builds a sample interface as one tree of objects below a single canvas and makes a tap on Play
 * change it. Two helpers put an image or a text on a rectangle that a third creates, and return
 * the component so the builder can adjust it or hang children on it. The progress bar and the
 * particle system exist before Play's listener is added, because the listener holds references to
 * both.
 */
#include "engine/demo/UIDemo.h"

#include <string>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine::ui {
namespace {
// Both anchors get the same point, so the rectangle hangs from one spot of its parent instead of
// stretching with it. The parent is dereferenced and must not be null.
RectTransform* MakeRect(World& w, const char* name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject* go = w.CreateObject(name, parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(pos);
    return rt;
}
// A sprite with a border makes the image Sliced. A caller that wants Filled sets the type on the
// returned image, after this choice.
Image* Img(World& w, const char* name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size, const char* sprite,
           Color c = Color::White()) {
    auto* img = MakeRect(w, name, parent, anchor, pos, size)->gameObject()->AddComponent<Image>();
    img->SetSprite(sprite);
    img->color = c;
    if (Sprites::Get(sprite)->HasBorder()) img->type = Image::Type::Sliced;
    return img;
}
// Labels are no raycast target, so a tap on a button's text is left for the button beneath it.
Text* Label(World& w, const char* name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size, const std::string& s, int fontSize,
            TextAnchor align = TextAnchor::MiddleCenter) {
    auto* t = MakeRect(w, name, parent, anchor, pos, size)->gameObject()->AddComponent<Text>();
    t->text = s;
    t->fontSize = fontSize;
    t->alignment = align;
    t->fontName = "DejaVuSans-Bold";
    t->raycastTarget = false;
    return t;
}
}  // namespace

GameObject* BuildUIDemo(World& w) {
    GameObject* canvasGo = w.CreateObject("DemoCanvas");
    canvasGo->SetLayer(5);
    canvasGo->AddComponent<RectTransform>();
    canvasGo->AddComponent<CanvasScaler>();
    canvasGo->AddComponent<Canvas>();

    // Coin counter at the top right.
    Image* counter = Img(w, "Coins", canvasGo, {1, 1}, {-150, -70}, {240, 80}, "UI/Panel", Color(0, 0, 0, 0.45f));
    Img(w, "Icon", counter->gameObject(), {0, 0.5f}, {40, 0}, {64, 64}, "UI/Coin");
    Text* coins = Label(w, "Count", counter->gameObject(), {0.5f, 0.5f}, {30, 0}, {150, 60}, "1250", 40, TextAnchor::MiddleRight);
    coins->outline = true;

    Image* panel = Img(w, "Panel", canvasGo, {0.5f, 0.5f}, {0, 60}, {620, 860}, "UI/Panel", Color(0.97f, 0.95f, 0.9f, 0.95f));
    GameObject* p = panel->gameObject();
    Label(w, "Title", p, {0.5f, 1}, {0, -70}, {560, 80}, "Réparation: 75% +$300", 40)->color = Color(0.2f, 0.22f, 0.28f);

    // Radial progress around a tick, and a horizontal bar.
    Img(w, "DialBack", p, {0.5f, 1}, {-150, -250}, {200, 200}, "UI/Circle", Color(0.85f, 0.85f, 0.85f));
    // The three circles share one centre. The 150-unit face on the 200-unit dial leaves a ring
    // (200 - 150) / 2 = 25 units wide.
    Image* dial = Img(w, "Dial", p, {0.5f, 1}, {-150, -250}, {200, 200}, "UI/Circle", Color(0.25f, 0.78f, 0.35f));
    dial->type = Image::Type::Filled;
    dial->fillMethod = Image::FillMethod::Radial360;
    dial->fillOrigin = 2;
    // Agrees with the 75% in the title, which is a plain string: change both together.
    dial->fillAmount = 0.75f;
    Img(w, "DialFace", p, {0.5f, 1}, {-150, -250}, {150, 150}, "UI/Circle", Color(0.97f, 0.95f, 0.9f));
    Img(w, "Tick", p, {0.5f, 1}, {-150, -250}, {100, 100}, "UI/Tick");
    Img(w, "Key", p, {0.5f, 1}, {120, -200}, {96, 96}, "UI/Key");
    Img(w, "Lock", p, {0.5f, 1}, {220, -200}, {96, 96}, "UI/Lock");
    Label(w, "Keys", p, {0.5f, 1}, {170, -300}, {220, 50}, "2/3", 36)->color = Color(0.2f, 0.22f, 0.28f);

    Img(w, "BarBack", p, {0.5f, 1}, {0, -420}, {520, 40}, "UI/BarBack");
    // The fill is 8 units smaller than its back both ways, leaving a 4-unit rim on each side.
    Image* bar = Img(w, "BarFill", p, {0.5f, 1}, {0, -420}, {512, 32}, "UI/BarFill", Color(1.0f, 0.7f, 0.15f));
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->fillAmount = 0.4f;

    // Part icons in a grid.
    auto* grid = MakeRect(w, "Parts", p, {0.5f, 1}, {0, -580}, {560, 200})->gameObject()->AddComponent<GridLayoutGroup>();
    // Five columns take 5 * 90 + 4 * 12 = 498 of the 560 units; ten icons make two rows, 2 * 90 +
    // 12 = 192 of 200.
    grid->cellSize = Vec2(90, 90);
    grid->spacing = Vec2(12, 12);
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 5;
    grid->childAlignment = GridLayoutGroup::Alignment::MiddleCenter;
    // The object's name is the path from its fourth character, so "UI/Icon_Screw" gives
    // Icon_Screw. Each entry must keep the three-character prefix.
    for (const char* icon : {"UI/Icon_Screw", "UI/Icon_Dust", "UI/Icon_Rust", "UI/Icon_Dent", "UI/Icon_Paint", "UI/Icon_Film",
                             "UI/Icon_Sticker", "UI/Icon_Button", "UI/Icon_Wire", "UI/Icon_Replace"})
        Img(w, icon + 3, grid->gameObject(), {0.5f, 0.5f}, {0, 0}, {90, 90}, icon);

    // Buttons with labels, and a pointing hand.
    Image* play = Img(w, "Play", p, {0.5f, 0}, {-140, 90}, {260, 110}, "UI/Button", Color(0.3f, 0.62f, 0.95f));
    Label(w, "Label", play->gameObject(), {0.5f, 0.5f}, {0, 6}, {240, 80}, "PLAY", 44)->outline = true;
    Image* store = Img(w, "Store", p, {0.5f, 0}, {150, 90}, {260, 110}, "UI/Button", Color(0.25f, 0.78f, 0.35f));
    Label(w, "Label", store->gameObject(), {0.5f, 0.5f}, {0, 6}, {240, 80}, "STORE", 44)->outline = true;
    store->gameObject()->AddComponent<Button>()->id = 2;
    Img(w, "Hand", canvasGo, {0.5f, 0.5f}, {-60, -420}, {128, 128}, "UI/Hand");

    // Coins bursting from the play button.
    GameObject* fx = MakeRect(w, "Burst", p, {0.5f, 0}, {-140, 150}, {10, 10})->gameObject();
    auto* ps = fx->AddComponent<anim::ParticleSystem>();
    ps->planar = true;
    ps->spread = 60;
    ps->startSpeed = Vec2(300, 700);
    ps->gravity = 900;
    ps->startSize = Vec2(30, 50);
    ps->endSize = 0.6f;
    ps->startLifetime = Vec2(1.0f, 1.6f);
    ps->rateOverTime = 25;
    ps->bursts = {{0, 20}};
    ps->startColor = Color(1, 0.85f, 0.3f, 1);
    ps->endColor = Color(1, 1, 1, 0);
    fx->AddComponent<anim::ParticleGraphic>()->spritePath = "UI/Star";

    auto* playButton = play->gameObject()->AddComponent<Button>();
    playButton->id = 1;
    // Each reference is tested on its own, so the particles still burst if the bar is gone, and
    // the other way round. The first tap takes the bar from 0.4 to 0.5.
    playButton->AddListener([bar = Ref<Image>(bar), ps = Ref<anim::ParticleSystem>(ps)](int) {
        if (bar) bar->SetFillAmount(bar->fillAmount + 0.1f);
        if (ps) ps->Emit(20);
    });
    return canvasGo;
}

}  // namespace engine::ui
