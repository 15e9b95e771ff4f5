/*
 * Runs the store screen, where coins buy a random locked screwdriver skin or paint colour, owned
 * ones are picked from a grid, and a separate camera draws a 3D preview over the interface. The
 * first OnActive builds the cell pool and the stage; each page change then refills the grid for
 * currState. Clicks pass through ClickStoreItem or ClickUnlock to the ToolController, which holds
 * what is unlocked and which skin is worn. stopOperation blocks input while a purchase, an ad
 * reward or the exit plays out, and OnActive clears it. OnInactive unhooks the buttons and returns
 * the cells to the pool.
 */
#include "game/ui/StoreUI.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/events/EventCenter.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/base/ConstantVar.h"
#include "game/base/ResourcesTool.h"
#include "game/base/UtilityTool.h"
#include "game/data/DataManager.h"
#include "game/platform/FlurryManager.h"
#include "game/tools/ToolController.h"
#include "game/ui/CommonUI.h"
#include "game/ui/CurrencyController.h"
#include "game/ui/ScreenServices.h"
#include "game/ui/UIManager.h"

namespace game {

namespace tw = engine::tween;
using engine::GameObject;
using engine::Vec3;
using engine::tween::Ease;

namespace {

constexpr int kScrewDriver = ToolController::screwDriverToolID;
// Seconds the preview takes to shrink from full size once the player goes back.
constexpr float kLeaveTime = 0.2f;

// Ease-out that overshoots its target and settles. It gives 0 at t = 0 and 1 at t = 1; halfway, u
// is -0.5, so the result is 1 - 0.338 + 0.425, about 1.09.
float OutBack(float t) {
    constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
    const float u = t - 1.0f;
    return 1.0f + c3 * u * u * u + c1 * u * u;
}

ToolController::StorePage Page(StoreUI::state s) {
    return s == StoreUI::state::Color ? ToolController::StorePage::Color : ToolController::StorePage::ScrewDriver;
}

void SetShown(const engine::Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.Get()) g->SetActive(on);
}

// Sprite and colour change together, so a reused image does not keep the colour of its former
// state. A null image is skipped, which lets callers pass optional references straight in.
void Tint(engine::ui::Image* img, const std::string& sprite, const engine::Color& c) {
    if (!img) return;
    img->SetSprite(sprite);
    img->color = c;
}

// Store models draw over the interface, away from the room's shadows.
void MakeDisplayOnly(GameObject* go) {
    // Skin holders and the spray gun are already inactive when this runs, so both the layer change
    // and the renderer search have to reach inactive children.
    UtilityTool::SetLayer(go, ConstantVar::Layer::UI, true);
    for (auto* r : go->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        r->castShadows = false;
        r->receiveShadows = false;
    }
}

}  // namespace

// One cell serves both pages: SpawnStoreItem shows colorImage for a paint and itemImage for a
// skin, and hides the other.
void StoreItem::DeclareFields(engine::reflect::RecordBuilder<StoreItem>& f) {
    f.Field("bgImage", &StoreItem::bgImage)
        .Field("selectMark", &StoreItem::selectMark)
        .Field("colorImage", &StoreItem::colorImage)
        .Field("buttonListner", &StoreItem::buttonListner)
        .Field("itemImage", &StoreItem::itemImage)
        .Field("lockItem", &StoreItem::lockItem, "shown while locked; the roulette's highlight hides it")
        .Field("button", &StoreItem::button, "pressed tint only");
}

// The strings match the member names exactly, odd spellings included. The stage, its camera, the
// pedestal and the model roots are not declared here because BuildStage creates them at run time.
void StoreUI::DeclareFields(engine::reflect::RecordBuilder<StoreUI>& f) {
    using S = StoreUI;
    f.Base<BaseUI>()
        .Field("storeItemPrefab", &S::storeItemPrefab, "one grid cell (a StoreItem), kept hidden")
        .Field("storeItemRoot", &S::storeItemRoot)
        .Field("screwDriverTittle", &S::screwDriverTittle)
        .Field("colorTittle", &S::colorTittle)
        .Field("selectTittleColor", &S::selectTittleColor)
        .Field("unselectTittleColor", &S::unselectTittleColor)
        .Field("screwDriverOptionImage", &S::screwDriverOptionImage)
        .Field("colorOptionImage", &S::colorOptionImage)
        .Field("selectOptionSprite", &S::selectOptionSprite)
        .Field("unselectOptionSprite", &S::unselectOptionSprite)
        .Field("selectOptionColor", &S::selectOptionColor)
        .Field("unselectOptionColor", &S::unselectOptionColor)
        .Field("screwDriverOptionBtn", &S::screwDriverOptionBtn)
        .Field("colorOptionBtn", &S::colorOptionBtn)
        .Field("selectSkinItemBgSprite", &S::selectSkinItemBgSprite)
        .Field("unselectSkinItemBgSprite", &S::unselectSkinItemBgSprite)
        .Field("selectColorBgSprite", &S::selectColorBgSprite)
        .Field("selectSkinItemBgColor", &S::selectSkinItemBgColor)
        .Field("unselectSkinItemBgColor", &S::unselectSkinItemBgColor)
        .Field("selectColorBgColor", &S::selectColorBgColor)
        .Field("backBtn", &S::backBtn)
        .Field("unlockBtn", &S::unlockBtn)
        .Field("adBtn", &S::adBtn)
        .Field("unlockBtnBg", &S::unlockBtnBg)
        .Field("unlockBtnMoney", &S::unlockBtnMoney)
        .Field("unlockBtnEnableSprite", &S::unlockBtnEnableSprite)
        .Field("unlockBtnDisableSprite", &S::unlockBtnDisableSprite)
        .Field("unlockBtnEnableColor", &S::unlockBtnEnableColor)
        .Field("unlockBtnDisableColor", &S::unlockBtnDisableColor)
        .Field("unlcokBtnMoneyEnableSprite", &S::unlcokBtnMoneyEnableSprite)
        .Field("unlockBtnMoneyDisableSprite", &S::unlockBtnMoneyDisableSprite)
        .Field("unlockBtnMoneyEnableColor", &S::unlockBtnMoneyEnableColor)
        .Field("unlockBtnMoneyDisableColor", &S::unlockBtnMoneyDisableColor)
        .Field("unlockMoneyText", &S::unlockMoneyText)
        .Field("adBtnBlink", &S::adBtnBlink)
        .Field("adRewardItem", &S::adRewardItem, "the +300 badge that pops up after the video")
        .Field("modelSpot", &S::modelSpot, "the part of the screen the 3D model fills")
        .Field("unlockBtnScr", &S::unlockBtnScr, "takes presses only while an unlock is affordable")
        .Field("sprayGunModelPath", &S::sprayGunModelPath)
        .Field("sprayGunPaintPart", &S::sprayGunPaintPart, "child of the spray gun model tinted with the paint")
        .Field("cameraFieldOfView", &S::cameraFieldOfView)
        .Field("modelDepth", &S::modelDepth, "metres in front of the store camera")
        .Field("modelHeight", &S::modelHeight, "model height that fills the spot")
        .Field("turnSpeed", &S::turnSpeed, "degrees per second");
}

// May be null, so callers test the result; BuildStage relies on Init having done so.
ToolController* StoreUI::Tools() const { return ToolController::InstanceOrNull(); }

// Takes a grid position, not a skin ID. Anything out of range gives null, so -1 can stand for "no
// cell" and the selection helpers below simply skip it.
StoreItem* StoreUI::CellAt(int position) const {
    return position >= 0 && position < static_cast<int>(activeItems.size()) ? activeItems[position].Get() : nullptr;
}

// The callbacks capture this, so OnInactive calls this with false to drop them when the screen
// closes. Buttons that are not assigned are passed over.
void StoreUI::Wire(bool on) {
    auto set = [on](const engine::Ref<ButtonListener>& b, std::function<void(int)> fn) {
        if (ButtonListener* l = b.Get()) l->onClick = on ? std::move(fn) : nullptr;
    };
    set(screwDriverOptionBtn, [this](int id) { ClickScrewDriverBtn(id); });
    set(colorOptionBtn, [this](int id) { ClickColorBtn(id); });
    set(backBtn, [this](int id) { ClickBackBtn(id); });
    set(unlockBtn, [this](int id) { ClickUnlock(id); });
    set(adBtn, [this](int id) { ClickAdBtn(id); });
}

// Removing the callback is what makes a cell ignore presses. Locked and selected cells are left
// without one, and so are cells waiting in the pool.
void StoreUI::WireCell(StoreItem* cell, bool on) {
    if (!cell) return;
    if (ButtonListener* l = cell->buttonListner.Get()) {
        if (on)
            l->onClick = [this](int id) { ClickStoreItem(id); };
        else
            l->onClick = nullptr;
    }
}

void StoreUI::OnActive() {
    BaseUI::OnActive();
    gameObject()->SetActive(true);
    Wire(true);
    // Init has to come before ChangeToState, which takes its cells from the pool and its models
    // from the stage built there.
    Init();
    // OnInactive switches the stage off, so later openings, where Init returns at once, must
    // switch it back on.
    if (GameObject* s = stage_.Get()) s->SetActive(true);
    appear_ = 0.0f;
    leaving_ = false;
    // The colour preview starts over at every opening.
    currSelectColorIndex = 0;
    // Sets currState, which InitUnlockBtn below reads to choose the price and the count of locked
    // items.
    ChangeToState(state::ScrewDriver);
    InitVideoAd();
    InitUnlockBtn();
    // Going back, or closing in the middle of a roulette or reward, leaves this set, so each
    // opening has to release it.
    stopOperation = false;
    if (ButtonBlink* b = adBtnBlink.Get()) b->StartBlink();
    // Removed first so that a listener left from an earlier opening cannot make one video pay
    // twice.
    engine::EventCenter::RemoveListener(ConstantVar::Messenger::OnFinishVideoAd, this);
    engine::EventCenter::AddListener<RewardVideoAdType>(ConstantVar::Messenger::OnFinishVideoAd, this,
                                                        [this](RewardVideoAdType t) { FinishVideoAd(t); });
    if (GameObject* r = adRewardItem.Get()) {
        // A tween still running would overwrite the zero scale that keeps the badge hidden until a
        // video has been watched.
        tw::Kill(r->transform());
        r->transform()->SetLocalScale(Vec3(0));
    }
    if (CommonUI* c = UIManager::Overlay()) c->ShowMoneyImmediately();
    if (isVideoAdReady) AdsController::RecordVideoADAppearFlurry(RewardVideoAdType::Skin_GetMoney);
    // With appear_ at 0 the stage starts at its smallest scale; Update grows it after the fade has
    // ended.
    PlaceStage();
}

// Does its work once. Without a tool controller it returns before isInit is set, so the next
// opening tries again; a missing prefab or root is not retried, because the flag is already set by
// then.
void StoreUI::Init() {
    if (isInit) return;
    ToolController* tools = Tools();
    if (!tools) {
        engine::Log::Error("StoreUI: no tool controller; the store has nothing to show");
        return;
    }
    isInit = true;
    GameObject* prefab = storeItemPrefab.Get();
    GameObject* root = storeItemRoot.Get();
    if (!prefab || !root) {
        engine::Log::Error("StoreUI '{}': {} missing; the grid stays empty", gameObject()->Name(),
                           !prefab ? "storeItemPrefab" : "storeItemRoot");
    } else {
        prefab->SetActive(false);
        // One pool covers both pages, so it is sized for the larger. With 9 colours and 12 skins,
        // for example, 12 cells are made and the colour page leaves 3 of them hidden.
        const int count = std::max(kColorCount, tools->GetToolCount(kScrewDriver));
        for (int i = 0; i < count; ++i) {
            GameObject* copy = engine::Instantiate(prefab, root->transform());
            copy->SetName("StoreItem" + std::to_string(i));
            copy->transform()->SetLocalScale(Vec3(1));
            copy->SetActive(false);
            auto* cell = copy->GetComponent<StoreItem>();
            if (!cell) {
                engine::Log::Error("StoreUI '{}': storeItemPrefab has no StoreItem", gameObject()->Name());
                engine::Destroy(copy);
                // The other copies come from the same prefab and would fail in the same way.
                break;
            }
            despawnItems.push_back(cell);
        }
        // Cells are taken from the back. Copies 0, 1, 2 become 2, 1, 0 here, so the first one
        // taken is cell 0 and the grid fills in the order of the children under the root.
        std::reverse(despawnItems.begin(), despawnItems.end());
    }
    BuildStage();
}

// Called from Init after its check for a tool controller, which the skin loop below uses without
// testing again. The order matters: the layer pass at the end covers just the objects that exist
// by then.
void StoreUI::BuildStage() {
    engine::World* world = gameObject()->GetWorld();
    GameObject* stage = world->CreateObject("StoreStage");
    stage_ = stage;
    // Far below the room, so nothing of the workshop stands in its way.
    stage->transform()->SetPosition({0, -60, 0});
    auto* cam = stage->AddComponent<engine::Camera>();
    cam->fieldOfView = cameraFieldOfView;
    // modelDepth has to stay between these two planes, or the preview is clipped away.
    cam->nearClipPlane = 0.05f;
    cam->farClipPlane = 20.0f;
    // Clearing depth alone keeps the interface already on screen while stopping its depth values
    // from hiding the models.
    cam->clearFlags = engine::CameraClearFlags::Depth;
    // The mask has a single bit set, so the camera ignores anything outside the UI layer. That is
    // why MakeDisplayOnly has to move the whole stage to it.
    cam->cullingMask = 1 << ConstantVar::Layer::UI;
    cam->depth = 50;
    // Over the interface, which draws at 100.
    cam->overlayOrder = 150;
    storeCamera = cam;

    GameObject* turn = world->CreateObject("Stand", stage->transform());
    turn_ = turn;
    // This parent carries the position and scale set by PlaceStage, so pedestal, skins and spray
    // gun move and grow together while keeping their own offsets.
    turn->transform()->SetLocalPosition({0, 0, modelDepth});

    // Pedestal: a low bevelled disc with a darker rim.
    GameObject* base = world->CreateObject("ScrewDriverBase", turn->transform());
    screwDriverBase = base;
    // Offsets follow modelHeight to keep the composition in proportion. At a height of 0.25 the
    // pedestal sits 0.09 below the centre and the skins 0.03 above it.
    base->transform()->SetLocalPosition({0, -0.36f * modelHeight, 0});
    base->transform()->SetLocalEulerAngles({12, 0, 0});
    auto addDisc = [&](const char* name, float radius, float height, float y, engine::Color c, float metal) {
        GameObject* go = world->CreateObject(name, base->transform());
        go->transform()->SetLocalPosition({0, y, 0});
        go->AddComponent<engine::MeshFilter>()->sharedMesh = engine::MeshPrimitives::Cylinder(radius, height, 48);
        auto mat = std::make_shared<engine::Material>("Standard");
        mat->SetMainColor(c);
        mat->SetFloat("_Metallic", metal);
        mat->SetFloat("_Glossiness", 0.55f);
        go->AddComponent<engine::MeshRenderer>(mat);
    };
    addDisc("Rim", 0.078f, 0.016f, -0.008f, {0.30f, 0.45f, 0.72f, 1}, 0.3f);
    // Its radius is 0.008 smaller than the rim's, which leaves a ring of the darker colour showing
    // around it.
    addDisc("Top", 0.07f, 0.008f, 0.003f, {0.88f, 0.92f, 0.98f, 1}, 0.1f);

    GameObject* skins = world->CreateObject("ScrewDriverRoot", turn->transform());
    screwDriverRoot = skins;
    skins->transform()->SetLocalPosition({0, 0.12f * modelHeight, 0});
    skins->transform()->SetLocalEulerAngles({10, 0, 30});
    // Models are loaded once for the whole list and then switched on and off. A skin that fails to
    // load gets no entry in screwDriverDic, and ShowSkinModel does nothing for it.
    for (int skinID : Tools()->GetToolSkinIDs(kScrewDriver)) {
        ToolSkinData* skin = DataManager::GetToolSkin(skinID);
        ToolData* tool = skin ? DataManager::GetToolData(skin->toolID) : nullptr;
        if (!skin || !tool) {
            engine::Log::Error("StoreUI: skin {} or its tool is missing from the tables", skinID);
            continue;
        }
        GameObject* model = ResourcesTool::LoadItem(tool->skinPath + skin->prefabName);
        if (!model) continue;
        // The screwdriver stands on its tip's axis, centred on the spot.
        GameObject* holder = world->CreateObject("Skin" + std::to_string(skinID), skins->transform());
        // The holder takes the rotation, the visibility and the pop scaling, so the model below it
        // keeps its own reset transform and offset.
        holder->transform()->SetLocalEulerAngles({-90, 0, 0});
        model->transform()->SetParent(holder->transform(), false);
        UtilityTool::ResetTransform(model->transform());
        // Has to follow ResetTransform, which would otherwise wipe the offset.
        model->transform()->SetLocalPosition({0, 0, 0.11f});
        holder->SetActive(false);
        screwDriverDic[skinID] = holder;
    }

    GameObject* gun = world->CreateObject("SprayGunRoot", turn->transform());
    sprayGunRoot = gun;
    gun->transform()->SetLocalEulerAngles({8, -60, 0});
    gun->transform()->SetLocalScale(Vec3(0.95f));
    if (GameObject* model = ResourcesTool::LoadItem(sprayGunModelPath)) {
        model->transform()->SetParent(gun->transform(), false);
        UtilityTool::ResetTransform(model->transform());
        model->transform()->SetLocalPosition({0, -0.02f, 0.02f});
        // Finds the part by object name among all the renderers; if several share the name, the
        // last one found gets the paint.
        for (auto* r : model->GetComponentsInChildren<engine::MeshRenderer>(true))
            if (r->gameObject()->Name() == sprayGunPaintPart) sprayGunMeshRenderer = r;
        if (!sprayGunMeshRenderer)
            engine::Log::Error("StoreUI: the spray gun model {} has no part '{}' to show the paint", sprayGunModelPath,
                               sprayGunPaintPart);
        GameObject* spray = world->CreateObject("Spray", model->transform());
        spray->transform()->SetLocalPosition({0, 0.05f, -0.12f});
        spray->transform()->SetLocalEulerAngles({-90, 0, 0});  // emitters spray along their +Y
        auto* ps = spray->AddComponent<engine::anim::ParticleSystem>();
        // A short cone of paint mist out of the nozzle.
        ps->startLifetime = {0.25f, 0.4f};
        ps->startSpeed = {0.35f, 0.55f};
        ps->startSize = {0.012f, 0.02f};
        ps->endSize = 3.0f;
        // Alpha runs down to zero, so the mist fades out instead of vanishing at the end of its
        // lifetime.
        ps->endColor = {1, 1, 1, 0};
        ps->spread = 12;
        // At 60 a second and at most 0.4 seconds of life, about 24 particles are alive at a time,
        // well under the cap of 60.
        ps->rateOverTime = 60;
        ps->maxParticles = 60;
        sprayGunPS = ps;
    }
    gun->SetActive(false);
    // Comes last so that the models, discs and particle object created above are all moved to the
    // layer the camera draws.
    MakeDisplayOnly(stage);
}

// The models stand in the middle of the spot, as tall as it allows.
void StoreUI::PlaceStage() {
    engine::Camera* cam = storeCamera.Get();
    GameObject* turn = turn_.Get();
    GameObject* spot = modelSpot.Get();
    if (!cam || !turn || !spot) return;
    auto* rt = spot->GetComponent<engine::ui::RectTransform>();
    if (!rt) return;
    // Corners 0 and 2 are diagonal, so they give both the centre and the size. They are used as
    // screen pixels: the height is divided by PixelHeight and the centre goes into
    // ScreenToWorldPoint.
    Vec3 c[4];
    rt->GetWorldCorners(c);
    const float screenH = static_cast<float>(cam->PixelHeight());
    if (screenH <= 0) return;
    const float cx = (c[0].x + c[2].x) * 0.5f, cy = (c[0].y + c[2].y) * 0.5f;
    const float spotH = std::abs(c[2].y - c[0].y), spotW = std::abs(c[2].x - c[0].x);
    // Height in world units that the camera sees at modelDepth. With depth 1 and a 60 degree field
    // of view it is 1.155. A spot 900 wide and 800 tall on a 1600 pixel screen is limited by width
    // to 675, or 0.42 of the screen, which is 0.487 units; a modelHeight of 0.25 then gives a fit
    // of about 1.95.
    const float viewH = 2.0f * modelDepth * std::tan(cameraFieldOfView * 0.5f * 3.14159265f / 180.0f);
    // Taller screens give the model more room, but not more than suits the width.
    const float fit = std::min(spotH, spotW * 0.75f) / screenH * viewH / modelHeight;
    turn->transform()->SetPosition(cam->ScreenToWorldPoint({cx, cy, modelDepth}));
    // appear_ runs linearly from 0 to 1 and is eased here. The ends are handled apart so a settled
    // preview has exactly the fitted size.
    const float grow = appear_ >= 1.0f ? 1.0f : appear_ <= 0.0f ? 0.0f : OutBack(appear_);
    // The floor keeps the scale from reaching zero, which would leave a transform that cannot be
    // inverted.
    turn->transform()->SetLocalScale(Vec3(std::max(fit * grow, 0.0001f)));
}

// Switches the whole page: tabs, preview and grid. It does not refresh the unlock button, so
// callers follow it with InitUnlockBtn.
void StoreUI::ChangeToState(state toState) {
    ToolController* tools = Tools();
    const bool skins = toState == state::ScrewDriver;
    if (auto* t = screwDriverTittle.Get()) t->color = skins ? selectTittleColor : unselectTittleColor;
    if (auto* t = colorTittle.Get()) t->color = skins ? unselectTittleColor : selectTittleColor;
    Tint(screwDriverOptionImage.Get(), skins ? selectOptionSprite : unselectOptionSprite,
         skins ? selectOptionColor : unselectOptionColor);
    Tint(colorOptionImage.Get(), skins ? unselectOptionSprite : selectOptionSprite,
         skins ? unselectOptionColor : selectOptionColor);
    SetShown(screwDriverBase, skins);
    SetShown(screwDriverRoot, skins);
    SetShown(sprayGunRoot, !skins);
    if (skins) {
        // All skins are hidden first because the one last shown may no longer be the one worn.
        for (auto& [id, model] : screwDriverDic) SetShown(model, false);
        if (tools) ShowSkinModel(tools->GetCurrToolSkinID(kScrewDriver), false);
    } else if (tools) {
        SetSprayColor(tools->GetPaintColor(currSelectColorIndex));
        // Played after sprayGunRoot has been shown above, as the emitter lives under that object.
        if (auto* ps = sprayGunPS.Get()) ps->Play();
    }
    // The cells must be back in the pool before the other page asks for them, and currState must
    // change before SpawnStoreItem reads it.
    DespawnStoreItem();
    currState = toState;
    SpawnStoreItem();
}

// Expects activeItems to be empty. Cells come from the pool with whatever the last page left on
// them, so both branches set the images, lock, mark, button and click afresh.
void StoreUI::SpawnStoreItem() {
    ToolController* tools = Tools();
    if (!tools) return;
    const int count = currState == state::Color ? kColorCount : tools->GetToolCount(kScrewDriver);
    // Maps skin ID to grid position and is filled on the skin page alone. Colours need no map,
    // since a paint's index is its position.
    screwDriverItemIndexDic.clear();
    const int worn = tools->GetCurrToolSkinID(kScrewDriver);
    for (int i = 0; i < count && !despawnItems.empty(); ++i) {
        engine::Ref<StoreItem> ref = despawnItems.back();
        despawnItems.pop_back();
        StoreItem* cell = ref.Get();
        if (!cell) continue;
        activeItems.push_back(ref);
        cell->gameObject()->SetActive(true);
        // The listener hands this number to ClickStoreItem, which uses it to look the cell up in
        // activeItems.
        if (ButtonListener* l = cell->buttonListner.Get()) l->id = i;
        if (currState == state::Color) {
            const bool unlocked = tools->IsPaintColorUnlock(i);
            const bool selected = i == currSelectColorIndex;
            if (auto* img = cell->colorImage.Get()) {
                img->gameObject()->SetActive(true);
                img->color = tools->GetPaintColor(i);
            }
            SetShown(cell->lockItem, !unlocked);
            if (auto* img = cell->itemImage.Get()) img->gameObject()->SetActive(false);
            SetShown(cell->selectMark, selected);
            WireCell(cell, unlocked && !selected);
            if (auto* b = cell->button.Get()) b->interactable = false;
            Tint(cell->bgImage.Get(), selectColorBgSprite, selectColorBgColor);
            // Clears the skin ID a cell may still carry from the other page.
            cell->toolSkinID = -1;
        } else {
            if (auto* img = cell->colorImage.Get()) img->gameObject()->SetActive(false);
            const int id = tools->GetToolSkinID(kScrewDriver, i);
            const bool selected = id == worn;
            const bool unlocked = tools->IsToolSkinUnLock(id);
            SetShown(cell->selectMark, selected);
            SetShown(cell->lockItem, !unlocked);
            if (auto* img = cell->itemImage.Get()) {
                img->gameObject()->SetActive(true);
                img->SetSprite(tools->GetToolSkinItemSprite(id));
                img->SetNativeSize();
            }
            if (auto* b = cell->button.Get()) b->interactable = unlocked && !selected;
            // Kept on the cell so that a click, or the end of the roulette, can get from a grid
            // position back to a skin.
            cell->toolSkinID = id;
            WireCell(cell, unlocked && !selected);
            Tint(cell->bgImage.Get(), selected ? selectSkinItemBgSprite : unselectSkinItemBgSprite,
                 selected ? selectSkinItemBgColor : unselectSkinItemBgColor);
            screwDriverItemIndexDic[id] = i;
        }
    }
}

// Walks backwards to restore the pool's order. If cells 0 and 1 were in use and the pool held 2,
// pushing 1 and then 0 gives 2, 1, 0 again, so cell 0 is next out.
void StoreUI::DespawnStoreItem() {
    for (auto it = activeItems.rbegin(); it != activeItems.rend(); ++it) {
        StoreItem* cell = it->Get();
        if (!cell) continue;
        // Stops a selection shake that could still be running, before the scale is put back for
        // the cell's next use.
        tw::Kill(cell->transform());
        cell->transform()->SetLocalScale(Vec3(1));
        cell->gameObject()->SetActive(false);
        WireCell(cell, false);
        despawnItems.push_back(*it);
    }
    activeItems.clear();
}

// Reports the state InitUnlockBtn last set; a missing button counts as disabled.
bool StoreUI::UnlockEnabled() const { return unlockBtnScr ? unlockBtnScr->interactable : false; }

// Stores the price of the current page in unlockMoneyCount, and ClickUnlock charges that stored
// value, so the price shown is the price paid. Has to run again whenever the page, the money or
// the number of locked items changes.
void StoreUI::InitUnlockBtn() {
    ToolController* tools = Tools();
    if (!tools) return;
    unlockMoneyCount = tools->GetCurrUnlockMoney(Page(currState));
    if (auto* t = unlockMoneyText.Get()) t->SetText(std::to_string(unlockMoneyCount));
    const int locked = currState == state::Color ? tools->GetColorLockedCount()
                                                 : static_cast<int>(tools->GetLockedDriverIDs().size());
    // Money equal to the price is enough: at a price of 500, 500 coins enable the button and 499
    // do not. With nothing left to unlock it stays off whatever the balance.
    const bool on = CurrencyController::GetMoney() >= unlockMoneyCount && locked > 0;
    Tint(unlockBtnBg.Get(), on ? unlockBtnEnableSprite : unlockBtnDisableSprite,
         on ? unlockBtnEnableColor : unlockBtnDisableColor);
    Tint(unlockBtnMoney.Get(), on ? unlcokBtnMoneyEnableSprite : unlockBtnMoneyDisableSprite,
         on ? unlockBtnMoneyEnableColor : unlockBtnMoneyDisableColor);
    if (auto* b = unlockBtnScr.Get()) b->interactable = on;
}

void StoreUI::ClickScrewDriverBtn(int) {
    if (stopOperation || currState == state::ScrewDriver) return;
    ChangeToState(state::ScrewDriver);
    InitUnlockBtn();
}

void StoreUI::ClickColorBtn(int) {
    if (stopOperation || currState == state::Color) return;
    ChangeToState(state::Color);
    InitUnlockBtn();
}

// Meant for unlocked skins: it makes a deselected cell clickable without asking whether it is
// locked, and leaves the lock icon alone, so a newly bought cell needs its lock hidden separately.
void StoreUI::SetSkinCellSelected(StoreItem* cell, bool selected) {
    if (!cell) return;
    if (auto* b = cell->button.Get()) b->interactable = !selected;
    WireCell(cell, !selected);
    SetShown(cell->selectMark, selected);
    Tint(cell->bgImage.Get(), selected ? selectSkinItemBgSprite : unselectSkinItemBgSprite,
         selected ? selectSkinItemBgColor : unselectSkinItemBgColor);
}

void StoreUI::SetColorCellSelected(StoreItem* cell, bool selected) {
    if (!cell) return;
    SetShown(cell->selectMark, selected);
    WireCell(cell, !selected);
    // Colour cells keep the engine button off: the tint would darken the swatch.
    if (auto* b = cell->button.Get()) b->interactable = false;
}

// The id is a grid position. Both pages test again that the item is unlocked and not already
// selected, so a stray click changes nothing.
void StoreUI::ClickStoreItem(int id) {
    if (stopOperation) return;
    ToolController* tools = Tools();
    StoreItem* cell = CellAt(id);
    if (!tools || !cell) return;
    if (currState == state::ScrewDriver) {
        // Read before ChangeCurrSkinID replaces it; the old ID is needed to deselect its cell and
        // hide its model.
        const int pre = tools->GetCurrToolSkinID(kScrewDriver);
        const int skin = cell->toolSkinID;
        if (skin == pre || !tools->IsToolSkinUnLock(skin)) return;
        if (auto it = screwDriverItemIndexDic.find(pre); it != screwDriverItemIndexDic.end())
            SetSkinCellSelected(CellAt(it->second), false);
        tools->ChangeCurrSkinID(kScrewDriver, skin);
        SetSkinCellSelected(cell, true);
        DoSelectItemAnima(cell);
        ChangeScrewDriver(pre, skin);
    } else {
        if (id == currSelectColorIndex || !tools->IsPaintColorUnlock(id)) return;
        // The old index has to be passed on before it is overwritten on the next line.
        ChangePaintColor(currSelectColorIndex, id);
        currSelectColorIndex = id;
    }
}

// Updates the cells and the spray gun but not currSelectColorIndex, which each caller sets
// afterwards. The choice is not passed to the ToolController, so it lasts as long as the store
// stays open.
void StoreUI::ChangePaintColor(int preIndex, int currIndex) {
    SetColorCellSelected(CellAt(preIndex), false);
    StoreItem* cell = CellAt(currIndex);
    SetColorCellSelected(cell, true);
    DoSelectItemAnima(cell);
    if (ToolController* tools = Tools()) SetSprayColor(tools->GetPaintColor(currIndex));
}

// The painted part and the mist share one colour, so they are set together; either may be missing
// if the model failed to load.
void StoreUI::SetSprayColor(const engine::Color& c) {
    if (auto* r = sprayGunMeshRenderer.Get())
        if (engine::Material* m = r->GetMaterial()) m->SetMainColor(c);
    if (auto* ps = sprayGunPS.Get()) ps->startColor = c;
}

void StoreUI::ShowSkinModel(int skinID, bool pop) {
    auto it = screwDriverDic.find(skinID);
    if (it == screwDriverDic.end() || !it->second) return;
    GameObject* model = it->second.Get();
    model->SetActive(true);
    // A pop from an earlier selection may still be running and would fight the scale set below.
    tw::Kill(model->transform());
    // Page changes show the worn skin at full size at once, because the stage as a whole already
    // has its own grow-in; picks and unlocks use the pop.
    if (!pop) {
        model->transform()->SetLocalScale(Vec3(1));
        return;
    }
    model->transform()->SetLocalScale(Vec3(0));
    tw::DOScale(model->transform(), 1.0f, kPopTime).SetEase(Ease::OutBack);
}

void StoreUI::ChangeScrewDriver(int preSkinId, int currSkinId) {
    // Hides the old model unless it is also the new one. An unknown ID, such as -1 for a missing
    // cell, finds nothing.
    if (auto it = screwDriverDic.find(preSkinId); it != screwDriverDic.end() && preSkinId != currSkinId)
        SetShown(it->second, false);
    ShowSkinModel(currSkinId, true);
}

void StoreUI::DoSelectItemAnima(StoreItem* item) {
    if (!item) return;
    engine::Transform* t = item->transform();
    tw::Kill(t);
    // Back to full size before shaking, because a shake cut short by the Kill above could leave
    // the cell slightly off, and repeated clicks would add up.
    t->SetLocalScale(Vec3(1));
    // The tween may finish after the cell is gone, so the callback goes through a Ref.
    engine::Ref<StoreItem> ref(item);
    tw::DOShakeScale(t, kPopTime, 0.15f, 10, 90, true).OnComplete([ref] {
        if (StoreItem* c = ref.Get()) c->transform()->SetLocalScale(Vec3(1));
    });
}

// Takes the coins, records the purchase, then shows it. The conditions behind the button's enabled
// state are tested again here, and a failed payment releases input and refreshes the button
// without unlocking anything.
void StoreUI::ClickUnlock(int) {
    if (stopOperation) return;
    ToolController* tools = Tools();
    if (!tools) return;
    const bool colors = currState == state::Color;
    const int locked = colors ? tools->GetColorLockedCount() : tools->GetScrewDriverLockedCount();
    if (locked <= 0 || CurrencyController::GetMoney() < unlockMoneyCount) return;
    ScreenServices::PlaySound("Button");
    stopOperation = true;
    if (!CurrencyController::CostMoney(unlockMoneyCount, true)) {
        stopOperation = false;
        InitUnlockBtn();
        return;
    }
    // The worn skin and its cell are noted before the purchase changes them, since the grid still
    // shows the old selection until the reveal.
    const int worn = tools->GetCurrToolSkinID(kScrewDriver);
    int current = 0;
    if (!colors)
        if (auto it = screwDriverItemIndexDic.find(worn); it != screwDriverItemIndexDic.end()) current = it->second;
    // Prize and locked list are both read before the unlock below. Afterwards the prize would no
    // longer count as locked and would drop out of the roulette.
    const int prize = colors ? tools->GetRandomID_LockedColor() : tools->GetRandomID_LockedDriver();
    // A colour ID is already a grid position. Skin IDs go through screwDriverItemIndexDic, and one
    // without a cell becomes -1, which CellAt turns into null.
    int prizeCell = prize;
    std::vector<int> lockedCells;
    if (colors) {
        lockedCells = tools->GetLockedColorIDs();
    } else {
        for (int id : tools->GetLockedDriverIDs())
            if (auto it = screwDriverItemIndexDic.find(id); it != screwDriverItemIndexDic.end())
                lockedCells.push_back(it->second);
        auto it = screwDriverItemIndexDic.find(prize);
        prizeCell = it == screwDriverItemIndexDic.end() ? -1 : it->second;
    }

    // Bought before anything is shown: the coins are gone, so the item is the player's.
    if (colors) {
        tools->UnlockPaintColor(prize);
        FlurryManager::RecordFlurry(FlurryManager::Shop::Color_Shop, -1);
    } else {
        tools->UnlockToolSkin(kScrewDriver, prize);
        tools->ChangeCurrSkinID(kScrewDriver, prize);
        FlurryManager::RecordFlurry(FlurryManager::Shop::Screwdriver_Shop, -1);
    }
    // Shows the next price and the new balance's effect right away. Even if the button comes on
    // again, stopOperation keeps it from buying during the roulette.
    InitUnlockBtn();

    // With a single candidate there is nothing to spin between, and the roulette needs at least
    // two cells, so the prize is revealed directly.
    if (locked == 1 || lockedCells.size() < 2) {
        if (StoreItem* cell = CellAt(prizeCell)) SetShown(cell->lockItem, false);
        if (colors) {
            ChangePaintColor(currSelectColorIndex, prizeCell);
            currSelectColorIndex = prizeCell;
        } else {
            // Uses the noted position, because the ToolController already reports the prize as
            // worn.
            SetSkinCellSelected(CellAt(current), false);
            SetSkinCellSelected(CellAt(prizeCell), true);
            ChangeScrewDriver(worn, prize);
            DoSelectItemAnima(CellAt(prizeCell));
        }
        ScreenServices::PlaySound("ChooseSkin");
        stopOperation = false;
        return;
    }
    // The list is moved into the routine's by-value parameter, so it stays valid across the waits
    // after this function has returned.
    StartRoutine(UnlockRandomCor(std::move(lockedCells), prizeCell, current));
}

// Moves an unlocked look from one locked cell to another and ends on the prize, which ClickUnlock
// has already recorded; stopping it early loses the show, not the item. Needs at least two
// positions in lockedItems. Tabs are blocked by stopOperation meanwhile, so currState and the grid
// positions hold until the end.
engine::Routine StoreUI::UnlockRandomCor(std::vector<int> lockedItems, int unlockIndex, int currSelectIndex) {
    rouletteRunning_ = true;
    stopOperation = true;
    // No cell yet: CellAt gives null for it, and the first step can choose from the full list.
    int highlight = -1;
    for (int step = 1; step <= kRouletteSteps; ++step) {
        if (StoreItem* cell = CellAt(highlight)) SetShown(cell->lockItem, true);
        std::vector<int> choices;
        // Leaves out the current cell so that the highlight visibly moves on each step. With cells
        // 2, 5 and 7 and the highlight on 5, the choice is between 2 and 7.
        for (int p : lockedItems)
            if (p != highlight) choices.push_back(p);
        highlight = choices[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(choices.size())))];
        if (StoreItem* cell = CellAt(highlight)) SetShown(cell->lockItem, false);
        ScreenServices::PlaySound("ChooseSkinRandom");
        const float t = static_cast<float>(step / (kRouletteSteps - 1));
        co_await engine::WaitSeconds(0.1f + (0.3f - 0.1f) * std::min(t, 1.0f));
    }
    // The last highlight is locked again before the prize is opened. In the other order, a
    // highlight that stopped on the prize would cover it with its lock.
    if (StoreItem* cell = CellAt(highlight)) SetShown(cell->lockItem, true);
    if (StoreItem* cell = CellAt(unlockIndex)) SetShown(cell->lockItem, false);
    if (currState == state::Color) {
        ChangePaintColor(currSelectColorIndex, unlockIndex);
        currSelectColorIndex = unlockIndex;
    } else {
        StoreItem* pre = CellAt(currSelectIndex);
        StoreItem* prize = CellAt(unlockIndex);
        SetSkinCellSelected(pre, false);
        SetSkinCellSelected(prize, true);
        // The model to hide comes from the old cell's stored skin ID, since the controller's worn
        // skin is already the prize.
        ChangeScrewDriver(pre ? pre->toolSkinID : -1, prize ? prize->toolSkinID : -1);
        DoSelectItemAnima(prize);
    }
    ScreenServices::PlaySound("ChooseSkin");
    stopOperation = false;
    rouletteRunning_ = false;
}

// Just starts the request; the payout arrives later through the OnFinishVideoAd event, which
// OnActive routes to FinishVideoAd.
void StoreUI::ClickAdBtn(int) {
    if (stopOperation || !isVideoAdReady) return;
    RequestVideoAd(RewardVideoAdType::Skin_GetMoney);
}

// Pays the coins, pops the badge, flies the coins from it to the counter and then hands input back
// in FinishAdReward. The event carries other reward types too, so those are turned away first.
void StoreUI::FinishVideoAd(RewardVideoAdType type) {
    if (type != RewardVideoAdType::Skin_GetMoney) return;
    BaseUI::FinishVideoAd(type);
    if (uiState != UIState::active) return;
    CurrencyController::EarnMoney(adRewardMoneyCount, false);
    // Held until FinishAdReward. A missing badge or overlay shortens the show, but both fallbacks
    // still lead there, otherwise the screen would stay blocked.
    stopOperation = true;
    GameObject* badge = adRewardItem.Get();
    // The callbacks run later, when the store may be closed or destroyed, so they hold a Ref and
    // check uiState again before going on.
    engine::Ref<StoreUI> self(this);
    auto fly = [self] {
        StoreUI* s = self.Get();
        if (!s || s->uiState != UIState::active) return;
        GameObject* b = s->adRewardItem.Get();
        Vec3 from = b ? b->transform()->Position() : s->transform()->Position();
        auto done = [self] {
            if (StoreUI* st = self.Get()) st->FinishAdReward();
        };
        if (CommonUI* c = UIManager::Overlay())
            c->PlayFlyAnima(from, adRewardMoneyCount, done);
        else
            done();
    };
    if (badge) {
        tw::Kill(badge->transform());
        badge->transform()->SetLocalScale(Vec3(0));
        tw::DOScale(badge->transform(), 1.0f, kPopTime).SetEase(Ease::OutBack).OnComplete(fly);
    } else {
        fly();
    }
}

void StoreUI::CheckVideoAd() {
    // Read before the base call, which may change it. Comparing the two values counts the moment a
    // video becomes ready, not each later check that finds it still ready.
    const bool was = isVideoAdReady;
    BaseUI::CheckVideoAd();
    // A video that turns up while the store is open is offered, and counted as offered.
    if (!was && isVideoAdReady && uiState == UIState::active)
        AdsController::RecordVideoADAppearFlurry(RewardVideoAdType::Skin_GetMoney);
}

void StoreUI::FinishAdReward() {
    if (uiState != UIState::active) return;
    stopOperation = false;
    if (GameObject* b = adRewardItem.Get()) {
        tw::Kill(b->transform());
        tw::DOScale(b->transform(), 0.0f, kPopTime).SetEase(Ease::InBack);
    }
    // The reward may have made the next unlock affordable, so the button is worked out again.
    InitUnlockBtn();
}

// Starts the shrink in Update and leaves stopOperation set, so a second press during the fade does
// nothing.
void StoreUI::ClickBackBtn(int) {
    if (stopOperation) return;
    stopOperation = true;
    leaving_ = true;
    if (auto* ps = sprayGunPS.Get()) ps->Stop(true);
    // Captures nothing from the store, so it does not depend on this screen when the fade calls
    // it. Without an overlay the main screen opens at once.
    auto home = [] {
        if (UIManager* m = UIManager::InstanceOrNull()) m->OpenUI(UIType::MainUI);
    };
    if (CommonUI* c = UIManager::Overlay())
        c->ShowFadeMask(home, nullptr);
    else
        home();
}

void StoreUI::Update() {
    if (uiState != UIState::active) return;
    CommonUI* overlay = UIManager::Overlay();
    const float dt = engine::Time::DeltaTime();
    // Leaving shrinks the preview at once, while growing waits for the fade to end. At 60 frames a
    // second each frame takes off 0.083, so a full preview is gone in 12 frames.
    if (leaving_)
        appear_ = std::max(0.0f, appear_ - dt / kLeaveTime);
    else if (!overlay || !overlay->IsPlayFade())
        appear_ = std::min(1.0f, appear_ + dt / kPopTime);
    // Multiplying on the right turns the skins about their own tilted Y axis, which keeps the lean
    // from BuildStage. It sits above the input check, so the model goes on turning during a
    // roulette or reward.
    if (GameObject* skins = screwDriverRoot.Get())
        skins->transform()->SetLocalRotation(skins->transform()->LocalRotation() *
                                             engine::math::Euler(0, turnSpeed * engine::Time::DeltaTime(), 0));
    if (stopOperation) return;
    // The back key is ignored during a fade, as it would start a second one.
    if (overlay && overlay->IsPlayFade()) return;
    auto* ui = gameObject()->GetWorld()->FindSystem<engine::ui::UISystem>();
    if (ui && ui->BackKeyReleasedThisFrame()) ClickBackBtn(0);
}

void StoreUI::LateUpdate() {
    // Placed each frame, after Update has moved appear_ on, so the preview also follows the spot
    // when the layout or screen shape changes.
    if (uiState == UIState::active) PlaceStage();
}

void StoreUI::OnInactive() {
    BaseUI::OnInactive();
    StopVideoChecks();
    // A roulette cut off here never reaches its own last lines, so its flag is reset below and
    // stopOperation by the next OnActive. It has to stop before the cells it works on go back to
    // the pool.
    StopAllRoutines();
    rouletteRunning_ = false;
    Wire(false);
    DespawnStoreItem();
    if (ButtonBlink* b = adBtnBlink.Get()) b->StopBlink_Scale();
    if (GameObject* r = adRewardItem.Get()) tw::Kill(r->transform());
    if (auto* ps = sprayGunPS.Get()) ps->Stop(true);
    // The stage is not a child of this object, so deactivating the screen would leave its camera
    // drawing.
    if (GameObject* s = stage_.Get()) s->SetActive(false);
    engine::EventCenter::RemoveAllListeners(this);
    gameObject()->SetActive(false);
}

}  // namespace game
