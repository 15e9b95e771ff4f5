#include "game/ui/ScreenScene.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "game/data/ConstantVar.h"
#include "game/flow/LevelController.h"
#include "game/presentation/MainCamera.h"
#include "game/presentation/SenseManager.h"
#include "game/ui/CommonUI.h"
#include "game/ui/Dialogs.h"
#include "game/ui/LoadingUI.h"
#include "game/ui/MainUI.h"
#include "game/ui/ScreenFit.h"
#include "game/ui/ScreenServices.h"
#include "game/ui/SuccessUI_LevelPart.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiBuild.h"

namespace game {

using namespace uib;
using engine::GameObject;
using engine::Vec2;
using engine::ui::TextAnchor;

namespace {

constexpr Vec2 kTop{0.5f, 1.0f}, kBottom{0.5f, 0.0f}, kTopLeft{0, 1}, kTopRight{1, 1}, kBottomLeft{0, 0},
    kBottomRight{1, 0};

GameObject* ScreenRoot(GameObject* canvas, const char* name) {
    GameObject* go = Fill(canvas, name);
    return go;
}

GameObject* Backdrop(GameObject* screen, engine::Color c) {
    GameObject* bg = Fill(screen, "Backdrop");
    Img(bg, "", c);
    return bg;
}

// A centred window panel with a title ribbon; returns the window.
GameObject* Window(GameObject* screen, const std::string& title, Vec2 size) {
    GameObject* w = Rect(screen, "Window", {0, 0}, size);
    Img(Rect(w, "Shadow", {0, -10}, size), "UI/Panel", {0, 0, 0, 0.25f}, true);
    Img(w, "UI/Panel", Palette::Panel, true);
    GameObject* ribbon = Rect(w, "Ribbon", {0, size.y * 0.5f - 10}, {size.x * 0.78f, 96});
    Img(ribbon, "UI/Button", Palette::Blue, true);
    Label(Fill(ribbon, "Title"), title, 44, Palette::White, TextAnchor::MiddleCenter, true)->wrap = false;
    return w;
}

ButtonListener* CloseX(GameObject* window, Vec2 windowSize) {
    ButtonListener* b = Btn(window, "Close", {windowSize.x * 0.5f - 20, windowSize.y * 0.5f - 20}, {76, 76},
                            Palette::Red, "");
    Img(Rect(b->gameObject(), "X", {0, 0}, {40, 40}), "UI/Cross", Palette::White);
    return b;
}

void AddFit(GameObject* screen, GameObject* window) {
    screen->AddComponent<FitScale>()->windowTrans = {window->GetComponent<engine::ui::RectTransform>()};
}

MainUI* BuildMain(GameObject* canvas) {
    GameObject* s = ScreenRoot(canvas, "MainUI");
    auto* ui = s->AddComponent<MainUI>();
    // Title and level progress hang from the top edge.
    GameObject* title = Rect(s, "LevelTittle", {0, -200}, {600, 100}, kTop, kTop);
    ui->levelText = Label(title, "LEVEL 1", 76, Palette::White, TextAnchor::MiddleCenter, true);
    ui->levelTittleItem = title;
    GameObject* level = Rect(s, "LevelItem", {0, -300}, {620, 96}, kTop, kTop);
    Img(Rect(level, "Bar", {0, 0}, {470, 34}), "UI/BarBack", {0.15f, 0.18f, 0.26f, 0.65f}, true);
    GameObject* curr = Rect(level, "Curr", {-270, 0}, {92, 92});
    Img(curr, "UI/Circle", Palette::Orange);
    ui->currLevelText = Label(Fill(curr, "Num"), "1", 44, Palette::White, TextAnchor::MiddleCenter, true);
    GameObject* next = Rect(level, "Next", {270, 0}, {92, 92});
    Img(next, "UI/Circle", Palette::Grey);
    ui->nextLevelText = Label(Fill(next, "Num"), "2", 44, Palette::White, TextAnchor::MiddleCenter, true);
    for (int i = 0; i < 5; ++i) {
        GameObject* pip = Rect(level, "Pip" + std::to_string(i), {-160.0f + 80.0f * i, 0}, {46, 46});
        ui->levelPartArr.push_back(Img(pip, "UI/Circle", Palette::Grey));
    }
    ui->levelItem = level;
    // Play at the bottom centre.
    GameObject* play = Rect(s, "StartBtnItem", {0, 210}, {400, 140}, kBottom, kBottom);
    ui->startBtn = Btn(play, "StartBtn", {0, 0}, {400, 140}, Palette::Green, "PLAY", 64);
    ui->startBtnItem = play;
    // Store and upgrade sit above the play button on either side; settings at the top left.
    auto sideButton = [&](const char* name, Vec2 anchor, Vec2 pos, const char* caption, engine::Color c,
                          const char* icon, engine::Ref<GameObject>* tip) {
        GameObject* item = Rect(s, std::string(name) + "Item", pos, {170, 170}, anchor, anchor);
        ButtonListener* b = Btn(item, name, {0, 0}, {170, 170}, c, "");
        Img(Rect(b->gameObject(), "Icon", {0, 18}, {84, 84}), icon, Palette::White);
        Label(Rect(b->gameObject(), "Caption", {0, -52}, {170, 44}), caption, 30, Palette::White,
              TextAnchor::MiddleCenter, true);
        if (tip) {
            GameObject* badge = Rect(item, "Tip", {68, 68}, {54, 54});
            Img(badge, "UI/Circle", Palette::Red);
            Label(Fill(badge, "Mark"), "!", 36, Palette::White);
            *tip = badge;
        }
        return std::pair{item, b};
    };
    auto [storeItem, storeBtn] =
        sideButton("StoreBtn", kBottomLeft, {120, 420}, "STORE", Palette::Blue, "UI/Star", &ui->storeTip);
    auto [upItem, upBtn] =
        sideButton("UpgradeBtn", kBottomRight, {-120, 420}, "UPGRADE", Palette::Orange, "UI/ArrowUp", &ui->UpgradeTip);
    ui->storeBtnItem = storeItem;
    ui->storeBtn = storeBtn;
    ui->upgradeBtnItem = upItem;
    ui->upgradeBtn = upBtn;
    GameObject* settings = Rect(s, "SettingsBtnItem", {80, -80}, {100, 100}, kTopLeft, kTopLeft);
    ui->settingBtn = Btn(settings, "SettingsBtn", {0, 0}, {100, 100}, {0.35f, 0.40f, 0.52f, 1}, "\u2699", 56);
    ui->settingsBtnItem = settings;
    GameObject* soon = Rect(s, "ComingSoon", {0, 0}, {420, 110});
    Img(soon, "UI/Button", {0.10f, 0.12f, 0.18f, 0.85f}, true);
    Label(Fill(soon, "Text"), "Coming soon", 44, Palette::White);
    ui->comingSoonItem = soon;
    return ui;
}

LoadingUI* BuildLoading(GameObject* canvas) {
    GameObject* s = ScreenRoot(canvas, "LoadingUI");
    auto* ui = s->AddComponent<LoadingUI>();
    Backdrop(s, {0.16f, 0.36f, 0.62f, 1});
    Img(Rect(s, "Glow", {0, 120}, {700, 700}), "UI/Glow", {1, 1, 1, 0.35f});
    GameObject* logo = Rect(s, "Logo", {0, 120}, {520, 300});
    Img(logo, "UI/Panel", Palette::Panel, true);
    Label(Rect(logo, "Repair", {0, 50}, {500, 110}), "REPAIR", 92, Palette::Orange, TextAnchor::MiddleCenter, true);
    Label(Rect(logo, "Bench", {0, -50}, {500, 110}), "BENCH", 92, Palette::Blue, TextAnchor::MiddleCenter, true);
    Img(Rect(logo, "Screw", {220, 120}, {70, 70}), "UI/Icon_Screw", Palette::White);
    GameObject* bar = Rect(s, "Slider", {0, 240}, {560, 48}, kBottom, kBottom);
    Img(bar, "UI/BarBack", {0.08f, 0.14f, 0.26f, 0.8f}, true);
    auto* slider = bar->AddComponent<engine::ui::Slider>();
    slider->interactable = false;
    GameObject* area = Fill(bar, "Fill Area");
    GameObject* fill = Fill(area, "Fill");
    Img(fill, "UI/BarFill", Palette::Gold, true);
    slider->SetFillRect(fill->GetComponent<engine::ui::RectTransform>());
    ui->slider = slider;
    Label(Rect(s, "Loading", {0, 320}, {560, 60}, kBottom, kBottom), "Loading...", 36, Palette::White,
          TextAnchor::MiddleCenter, true);
    return ui;
}

SuccessUI_LevelPart* BuildLevelPart(GameObject* canvas) {
    GameObject* s = ScreenRoot(canvas, "SuccessUI_LevelPart");
    auto* ui = s->AddComponent<SuccessUI_LevelPart>();
    ui->uiBg = Backdrop(s, {0.16f, 0.24f, 0.42f, 0.92f})->GetComponent<engine::ui::Image>();
    GameObject* title = Rect(s, "Tittle", {0, -230}, {640, 130}, kTop, kTop);
    Img(title, "UI/Button", Palette::Orange, true);
    Label(Fill(title, "Text"), "REPAIRED!", 72, Palette::White, TextAnchor::MiddleCenter, true);
    ui->tittleItem = title;
    GameObject* app = Rect(s, "ApplianceItem", {0, 130}, {360, 360});
    Img(Rect(app, "Glow", {0, 0}, {560, 560}), "UI/Glow", {1, 0.9f, 0.5f, 0.45f});
    ui->applianceBg = Img(Rect(app, "ApplianceBg", {0, 0}, {300, 300}), "UI/Panel", {0.45f, 0.48f, 0.56f, 1}, true);
    GameObject* fillGo = Rect(app, "ApplianceImage", {0, 0}, {300, 300});
    auto* fill = Img(fillGo, "UI/Panel", Palette::Gold, false);
    fill->type = engine::ui::Image::Type::Filled;
    fill->fillMethod = engine::ui::Image::FillMethod::Vertical;
    ui->applianceImage = fill;
    Img(Rect(app, "Lock", {0, 20}, {110, 110}), "UI/Lock", {1, 1, 1, 0.9f});
    ui->percentText = Label(Rect(app, "Percent", {0, -80}, {300, 80}), "0%", 60, Palette::White,
                            TextAnchor::MiddleCenter, true);
    Label(Rect(app, "Caption", {0, -215}, {520, 60}), "NEW APPLIANCE", 36, Palette::White, TextAnchor::MiddleCenter, true);
    ui->applianceItem = app;
    GameObject* coinIcon = Rect(s, "MoneyIconItem", {0, 150}, {300, 300});
    Img(Rect(coinIcon, "Glow", {0, 0}, {560, 560}), "UI/Glow", {1, 0.9f, 0.4f, 0.5f});
    Img(Rect(coinIcon, "Coin", {0, 0}, {260, 260}), "UI/Coin", Palette::White);
    ui->moneyIconItem = coinIcon;
    GameObject* money = Rect(s, "MoneyItem", {0, -150}, {420, 110});
    Img(money, "UI/Button", {0, 0, 0, 0.3f}, true);
    Img(Rect(money, "Coin", {-140, 0}, {84, 84}), "UI/Coin", Palette::White);
    ui->moneyCountTextShadow = Label(Rect(money, "Shadow", {34, -4}, {280, 100}), "+0", 68, {0, 0, 0, 0.4f});
    ui->moneyCountText = Label(Rect(money, "Count", {30, 0}, {280, 100}), "+0", 68, Palette::Gold);
    ui->moneyItem = money;
    GameObject* ad = Rect(s, "AdBtnItem", {0, 330}, {460, 140}, kBottom, kBottom);
    ButtonListener* adBtn = Btn(ad, "AdBtn", {0, 0}, {460, 140}, Palette::Green, "");
    Img(Rect(adBtn->gameObject(), "Play", {-175, 0}, {56, 56}), "UI/ArrowRight", Palette::White);
    Label(Rect(adBtn->gameObject(), "Caption", {30, 0}, {360, 120}), "COLLECT x3", 46, Palette::White,
          TextAnchor::MiddleCenter, true)->wrap = false;
    GameObject* loading = Rect(adBtn->gameObject(), "AdLoading", {200, 50}, {60, 60});
    Img(loading, "UI/Circle", {0.2f, 0.2f, 0.2f, 0.85f});
    Label(Fill(loading, "Dots"), "...", 28, Palette::White);
    ui->adLoadItem = loading;
    ui->adBtn = adBtn;
    ui->adBtnItem = ad;
    GameObject* collect = Rect(s, "CollectBtnItem", {0, 180}, {320, 90}, kBottom, kBottom);
    ui->collectBtn = Btn(collect, "CollectBtn", {0, 0}, {320, 90}, {0.38f, 0.42f, 0.52f, 0.9f}, "No, thanks", 36);
    ui->collectBtnItem = collect;
    GameObject* test = Rect(s, "CollectBtnItem_Test", {0, 330}, {460, 140}, kBottom, kBottom);
    ui->collectBtn_Test = Btn(test, "CollectBtn_Test", {0, 0}, {460, 140}, Palette::Blue, "COLLECT", 50);
    test->SetActive(false);
    ui->collectBtnItem_Test = test;
    ButtonListener* x3 = Btn(s, "MoneyX3", {-90, -90}, {150, 80}, Palette::Red, "x3 dev", 28);
    x3->gameObject()->GetComponent<engine::ui::RectTransform>()->anchorMin = kTopRight;
    x3->gameObject()->GetComponent<engine::ui::RectTransform>()->anchorMax = kTopRight;
    x3->gameObject()->SetActive(false);
    ui->moneyX3 = x3;
    for (int id : {1, 2, 3, 4, 5, 6}) ui->applianceItemDataList.push_back({id, "UI/Panel", "UI/Panel"});
    return ui;
}

SuccessUI_LevelPart_GetAppliance* BuildGetAppliance(GameObject* canvas) {
    GameObject* s = ScreenRoot(canvas, "SuccessUI_LevelPart_GetAppliance");
    auto* ui = s->AddComponent<SuccessUI_LevelPart_GetAppliance>();
    Backdrop(s, {0.12f, 0.16f, 0.30f, 0.95f});
    GameObject* title = Rect(s, "Tittle", {0, -230}, {640, 130}, kTop, kTop);
    Img(title, "UI/Button", Palette::Orange, true);
    Label(Fill(title, "Text"), "NEW APPLIANCE!", 64, Palette::White, TextAnchor::MiddleCenter, true);
    ui->TittleItem = title;
    ui->upLineItem = Rect(s, "UpLine", {0, 330}, {560, 8});
    Img(ui->upLineItem.Get(), "", Palette::Gold);
    ui->downLineItem = Rect(s, "DownLine", {0, -230}, {560, 8});
    Img(ui->downLineItem.Get(), "", Palette::Gold);
    GameObject* light = Rect(s, "LightBg", {0, 50}, {620, 620});
    Img(light, "UI/Glow", {1, 0.92f, 0.55f, 0.8f});
    ui->applianceLightBgItem = light;
    GameObject* pic = Rect(s, "ApplianceTexture", {0, 50}, {380, 380});
    Img(pic, "UI/Panel", Palette::Panel, true);
    Img(Rect(pic, "Star", {0, 30}, {200, 200}), "UI/Star", Palette::Gold);
    ui->applianceNameText = Label(Rect(pic, "Name", {0, -130}, {360, 70}), "", 40, Palette::Ink);
    ui->applianceTextureItem = pic;
    GameObject* desc = Rect(s, "Desc", {0, -300}, {620, 90});
    Label(desc, "A new appliance arrives at your workshop!", 34, Palette::White, TextAnchor::MiddleCenter, true);
    ui->descItem = desc;
    GameObject* cont = Rect(s, "ContinueBtnItem", {0, 250}, {420, 130}, kBottom, kBottom);
    ui->continueBtn = Btn(cont, "ContinueBtn", {0, 0}, {420, 130}, Palette::Green, "CONTINUE", 52);
    ui->continueBtnItem = cont;
    return ui;
}

RateUI* BuildRate(GameObject* canvas) {
    GameObject* s = ScreenRoot(canvas, "RateUI");
    auto* ui = s->AddComponent<RateUI>();
    Backdrop(s, Palette::Backdrop);
    const Vec2 size{600, 520};
    auto window = [&](const char* title, const char* body) {
        GameObject* w = Window(s, title, size);
        Label(Rect(w, "Body", {0, 60}, {520, 180}), body, 38, Palette::Ink);
        ui->windowArr.push_back(w);
        AddFit(s, w);
        return w;
    };
    GameObject* w0 = window("Having fun?", "Do you like fixing things in your workshop?");
    ui->closeBtn01 = CloseX(w0, size);
    ui->win01_NotReallyBtn = Btn(w0, "NotReally", {-140, -150}, {240, 100}, Palette::Grey, "Not really", 34);
    ui->win01_LikeBtn = Btn(w0, "Like", {140, -150}, {240, 100}, Palette::Green, "Yes!", 40);
    GameObject* w1 = window("Rate us", "Tell other players with a rating.");
    for (int i = 0; i < 5; ++i) Img(Rect(w1, "Star" + std::to_string(i), {-200.0f + 100 * i, -20}, {86, 86}), "UI/Star", Palette::Gold);
    ui->closeBtn02 = CloseX(w1, size);
    ui->win02_SubmitBtn = Btn(w1, "Submit", {0, -160}, {320, 100}, Palette::Green, "RATE", 44);
    GameObject* w2 = window("Thank you!", "Your rating helps the workshop grow.");
    ui->closeBtn03 = CloseX(w2, size);
    ui->win03_OkBtn = Btn(w2, "Ok", {0, -150}, {280, 100}, Palette::Green, "OK", 44);
    return ui;
}

SettingsUI* BuildSettings(GameObject* canvas) {
    GameObject* s = ScreenRoot(canvas, "SettingsUI");
    auto* ui = s->AddComponent<SettingsUI>();
    Backdrop(s, Palette::Backdrop);
    const Vec2 size{600, 560};
    GameObject* w = Window(s, "Settings", size);
    ui->window = w;
    AddFit(s, w);
    auto row = [&](const char* name, const char* caption, float y, engine::Ref<ButtonListener>& btn,
                   engine::Ref<GameObject>& on, engine::Ref<GameObject>& off) {
        GameObject* label = Rect(w, std::string(name) + "Name", {-110, y}, {280, 80});
        ui->optionNameArr.push_back(Label(label, caption, 42, Palette::Ink, TextAnchor::MiddleLeft));
        ButtonListener* b = Btn(w, name, {150, y}, {200, 86}, {0.85f, 0.86f, 0.88f, 1}, "");
        GameObject* onGo = Fill(b->gameObject(), "Select");
        Img(onGo, "UI/Button", Palette::Green, true);
        Label(Fill(onGo, "Text"), "ON", 38, Palette::White, TextAnchor::MiddleCenter, true);
        GameObject* offGo = Fill(b->gameObject(), "Unselect");
        Img(offGo, "UI/Button", Palette::Grey, true);
        Label(Fill(offGo, "Text"), "OFF", 38, Palette::White, TextAnchor::MiddleCenter, true);
        btn = b;
        on = onGo;
        off = offGo;
    };
    row("SoundsBtn", "Sound", 90, ui->soundsBtn, ui->soundsSelectItem, ui->soundsUnselectItem);
    row("HapticBtn", "Vibration", -30, ui->hapticBtn, ui->hapticSelectItem, ui->hapticUnselectItem);
    GameObject* cont = Rect(w, "ContinueBtnItem", {0, -175}, {320, 100});
    ui->continueBtn = Btn(cont, "ContinueBtn", {0, 0}, {320, 100}, Palette::Green, "CONTINUE", 42);
    ui->continueBtnTrans = cont;
    return ui;
}

QuitUI* BuildQuit(GameObject* canvas) {
    GameObject* s = ScreenRoot(canvas, "QuitUI");
    auto* ui = s->AddComponent<QuitUI>();
    Backdrop(s, Palette::Backdrop);
    const Vec2 size{600, 480};
    GameObject* w = Window(s, "Quit?", size);
    Label(Rect(w, "Body", {0, 50}, {520, 160}), "Leave the workshop for now?", 40, Palette::Ink);
    ui->closeBtn = CloseX(w, size);
    ui->noBtn = Btn(w, "No", {-140, -130}, {240, 100}, Palette::Green, "Stay", 40);
    ui->yesBtn = Btn(w, "Yes", {140, -130}, {240, 100}, Palette::Red, "Quit", 40);
    ui->windowItem = w;
    AddFit(s, w);
    return ui;
}

CommonUI* BuildCommon(engine::World& world) {
    GameObject* canvasGo = world.CreateObject("CommonCanvas");
    canvasGo->SetLayer(ConstantVar::Layer::UI);
    canvasGo->AddComponent<engine::ui::RectTransform>();
    canvasGo->AddComponent<engine::ui::Canvas>()->sortingOrder = 10;
    canvasGo->AddComponent<engine::ui::CanvasScaler>();
    GameObject* root = Fill(canvasGo, "CommonUI");
    auto* c = root->AddComponent<CommonUI>();
    GameObject* money = Rect(root, "MoneyItem", {-150, -80}, {240, 76}, kTopRight, kTopRight);
    Img(money, "UI/Button", {0.10f, 0.12f, 0.20f, 0.7f}, true);
    GameObject* icon = Rect(money, "Icon", {-92, 0}, {76, 76});
    Img(icon, "UI/Coin", Palette::White);
    c->moneyCountText = Label(Rect(money, "Count", {24, 0}, {170, 70}), "0", 42, Palette::White,
                              TextAnchor::MiddleCenter, true);
    c->moneyItem = money;
    c->moneyItemIcon = icon;
    GameObject* coin = Rect(root, "FlyMoney", {0, 0}, {64, 64});
    Img(coin, "UI/Coin", Palette::White)->raycastTarget = false;
    c->flyMoneyPrefab = coin;
    GameObject* fade = Fill(root, "FadeMask");
    Img(fade, "", {0.05f, 0.06f, 0.10f, 1});
    fade->SetActive(false);
    c->fadeMask = fade->GetComponent<engine::ui::Image>();
    GameObject* wipe = Fill(root, "FadeAnima");
    wipe->GetComponent<engine::ui::RectTransform>()->pivot = {0.5f, 1.0f};
    Img(wipe, "", {0.98f, 0.62f, 0.18f, 1});
    Img(Rect(wipe, "Mark", {0, 0}, {240, 240}), "UI/Icon_Screw", {1, 1, 1, 0.9f});
    wipe->SetActive(false);
    c->fadeAnimaGmo = wipe;
    GameObject* block = Fill(root, "TransparentMask");
    block->AddComponent<engine::ui::InputBlocker>();
    block->SetActive(false);
    c->transparentMask = block;
    return c;
}

std::shared_ptr<engine::Material> Mat(engine::Color c) {
    auto m = std::make_shared<engine::Material>("Standard");
    m->SetColor("_Color", c);
    return m;
}

GameObject* Solid(engine::World& w, engine::Transform* parent, const char* name, std::shared_ptr<engine::Mesh> mesh,
                  engine::Vec3 pos, engine::Color c) {
    GameObject* go = w.CreateObject(name, parent);
    go->SetLayer(ConstantVar::Layer::Scene);
    go->transform()->SetLocalPosition(pos);
    go->AddComponent<engine::MeshFilter>(std::move(mesh));
    go->AddComponent<engine::MeshRenderer>(Mat(c));
    return go;
}

// The workshop room in pieces, one piece per frame, so the bar can move.
class RoomLoad : public SceneLoadOperation {
public:
    explicit RoomLoad(engine::World& w) : world_(w) { hook_ = w.AddHook(engine::FramePhase::LateUpdate, [this] { Step(); }); }
    ~RoomLoad() override {
        if (hook_) world_.RemoveHook(hook_);
    }
    float Progress() const override { return done_ ? 1.0f : 0.9f * static_cast<float>(step_) / kSteps; }
    bool IsDone() const override { return done_; }
    void AllowActivation() override { allowed_ = true; }

private:
    static constexpr int kSteps = 6;
    void Step() {
        using engine::MeshPrimitives;
        if (step_ < kSteps) {
            if (!room_) room_ = world_.CreateObject("Workshop");
            engine::Transform* r = room_->transform();
            switch (step_) {
                case 0: Solid(world_, r, "Floor", MeshPrimitives::Box({8, 0.2f, 8}), {0, -1.1f, 2}, {0.62f, 0.48f, 0.36f, 1}); break;
                case 1: Solid(world_, r, "BackWall", MeshPrimitives::Box({8, 6, 0.2f}), {0, 1.8f, 4.5f}, {0.76f, 0.83f, 0.86f, 1}); break;
                case 2: Solid(world_, r, "SideWall", MeshPrimitives::Box({0.2f, 6, 8}), {-3.6f, 1.8f, 2}, {0.70f, 0.78f, 0.82f, 1}); break;
                case 3: Solid(world_, r, "Workbench", MeshPrimitives::RoundedBox({3.2f, 0.18f, 1.8f}, 0.05f), {0, -0.1f, 0.6f}, {0.55f, 0.36f, 0.22f, 1}); break;
                case 4:
                    for (float x : {-1.4f, 1.4f})
                        Solid(world_, r, "Leg", MeshPrimitives::Box({0.15f, 0.9f, 0.15f}), {x, -0.6f, 0.6f}, {0.35f, 0.24f, 0.16f, 1});
                    break;
                case 5: Solid(world_, r, "Shelf", MeshPrimitives::Box({2.4f, 0.1f, 0.5f}), {1.2f, 1.8f, 4.2f}, {0.50f, 0.34f, 0.22f, 1}); break;
            }
            room_->SetActive(false);  // activates with the scene
            ++step_;
            return;
        }
        if (allowed_ && !done_) {
            room_->SetActive(true);
            done_ = true;
        }
    }
    engine::World& world_;
    GameObject* room_ = nullptr;
    int hook_ = 0;
    int step_ = 0;
    bool allowed_ = false;
    bool done_ = false;
};

}  // namespace

void ScreenScene::BuildCameras(engine::World& world) {
    GameObject* go = world.CreateObject("Main Camera");
    go->transform()->SetPosition({0, 1.45f, -3.1f});
    go->transform()->SetLocalEulerAngles({22, 0, 0});
    auto* cam = go->AddComponent<engine::Camera>();
    cam->backgroundColor = {0.58f, 0.72f, 0.80f, 1};
    cam->fieldOfView = 50;
    cam->cullingMask = ~(1 << ConstantVar::Layer::UI);
    auto* main = go->AddComponent<MainCamera>();
    main->mCamera = cam;
    main->sceneCameraPos = {0.4f, 1.9f, -3.4f};
    main->sceneCameraEul = {20, -8, 0};
}

GameObject* ScreenScene::Build(engine::World& world) {
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->SetLayer(ConstantVar::Layer::UI);
    canvas->SetActive(false);
    canvas->AddComponent<engine::ui::RectTransform>();
    canvas->AddComponent<engine::ui::Canvas>();
    auto* scaler = canvas->AddComponent<engine::ui::CanvasScaler>();
    CommonUI* common = BuildCommon(world);
    auto* manager = canvas->AddComponent<UIManager>();
    manager->canvasScaler = scaler;
    manager->commonUI = common;
    auto reg = [&](UIType t, BaseUI* ui) { manager->uiArr[static_cast<int>(t)] = ui->gameObject(); };
    reg(UIType::MainUI, BuildMain(canvas));
    reg(UIType::SuccessUI_LevelPart, BuildLevelPart(canvas));
    reg(UIType::SuccessUI_LevelPart_GetAppliance, BuildGetAppliance(canvas));
    reg(UIType::RateUI, BuildRate(canvas));
    reg(UIType::SettingsUI, BuildSettings(canvas));
    reg(UIType::QuitUI, BuildQuit(canvas));
    reg(UIType::LoadingUI, BuildLoading(canvas));
    canvas->SetActive(true);
    return canvas;
}

void ScreenScene::WireServices(engine::World&) {
    auto& s = ScreenServices::Get();
    s.cameraView = [] {
        MainCamera* cam = MainCamera::InstanceOrNull();
        if (!cam) return ScreenServices::CameraView::scene;
        return static_cast<ScreenServices::CameraView>(static_cast<int>(cam->CurrState()));
    };
    s.changeToGameView = [](std::function<void()> done) {
        if (MainCamera* cam = MainCamera::InstanceOrNull())
            cam->ChangeToGameView(std::move(done));
        else if (done)
            done();
    };
    s.changeToSceneView = [](std::function<void()> done) {
        if (MainCamera* cam = MainCamera::InstanceOrNull())
            cam->ChangeToSceneView(std::move(done));
        else if (done)
            done();
    };
    s.sceneViewImmediately = [] {
        if (MainCamera* cam = MainCamera::InstanceOrNull()) cam->ChangeToSceneViewImmediately();
    };
    s.playSound = [](const std::string& name) {
        SenseManager* sense = SenseManager::InstanceOrNull();
        if (!sense) return;
        auto& names = engine::reflect::TypeOf<SenseManager::SoundType>();
        for (int i = 0; i < 64; ++i)
            if (names.EnumName(i) == name) {
                sense->PlaySound(static_cast<SenseManager::SoundType>(i));
                return;
            }
    };
    s.vibrate = [] {
        if (SenseManager* sense = SenseManager::InstanceOrNull()) sense->Vibrate();
    };
    auto fallbackSound = s.isSoundOn, fallbackHaptic = s.isHapticOn;
    auto fallbackSetSound = s.setSound, fallbackSetHaptic = s.setHaptic;
    s.isSoundOn = [fallbackSound] {
        SenseManager* sense = SenseManager::InstanceOrNull();
        return sense ? sense->IsSoundOn() : fallbackSound();
    };
    s.isHapticOn = [fallbackHaptic] {
        SenseManager* sense = SenseManager::InstanceOrNull();
        return sense ? sense->IsHapticOn() : fallbackHaptic();
    };
    s.setSound = [fallbackSetSound] {
        if (SenseManager* sense = SenseManager::InstanceOrNull())
            sense->SetSound();
        else
            fallbackSetSound();
    };
    s.setHaptic = [fallbackSetHaptic] {
        if (SenseManager* sense = SenseManager::InstanceOrNull())
            sense->SetHaptic();
        else
            fallbackSetHaptic();
    };
}

void ScreenScene::InstallGameSceneLoader(engine::World& world) {
    engine::World* w = &world;
    LoadingUI::loadGameScene = [w] { return std::make_shared<RoomLoad>(*w); };
}

}  // namespace game
