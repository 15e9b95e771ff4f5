#include "game/ui/ScreenScene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefab/Prefab.h"
#include "engine/prefab/RenderSections.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "game/base/ConstantVar.h"
#include "game/progress/LevelController.h"
#include "game/presentation/MainCamera.h"
#include "game/presentation/PresentationComponents.h"
#include "game/presentation/SenseManager.h"
#include "game/ui/CommonUI.h"
#include "game/ui/Dialogs.h"
#include "game/ui/LoadingUI.h"
#include "game/ui/MainUI.h"
#include "game/ui/ScreenFit.h"
#include "game/ui/ScreenServices.h"
#include "game/ui/SuccessUI_LevelPart.h"
#include "game/ui/UIManager.h"
#include "game/ui/UpgradeUI.h"
#include "game/tools/ToolController.h"
#include "game/ui/UIComponents.h"

namespace game {

using engine::GameObject;

namespace {

// Gives null when the prefab cannot be loaded; callers check the result and log it.
GameObject* Place(engine::World& world, const char* path, engine::Transform* parent = nullptr) {
    auto prefab = engine::Prefab::Load(path);
    return prefab ? prefab->Instantiate(world, parent) : nullptr;
}

// Each row pairs a layout path with the name of its UIType value. The row's position is also its
// drawing order, so moving a row changes which screen covers which, and a name that matches no
// UIType value is logged and left out of the build order.
constexpr const char* kScreens[][2] = {
    {"Screen/MainUI", "MainUI"},
    {"Screen/GameUI", "GameUI"},
    {"Screen/SuccessUI_LevelPart", "SuccessUI_LevelPart"},
    {"Screen/SuccessUI_LevelPart_GetAppliance", "SuccessUI_LevelPart_GetAppliance"},
    {"Screen/SuccessUI_KeyUI", "SuccessUI_KeyUI"},
    {"Screen/SuccessUI_LuckyBox", "SuccessUI_LuckyBox"},
    {"Screen/SuccessUI_Level", "SuccessUI_Level"},
    {"Screen/SuccessUI_BeforeBonus", "SuccessUI_BeforeBonus"},
    {"Screen/SuccessUI_AfterBonus", "SuccessUI_AfterBonus"},
    {"Screen/RateUI", "RateUI"},
    {"Screen/SettingsUI", "SettingsUI"},
    {"Screen/QuitUI", "QuitUI"},
    {"Screen/LoadingUI", "LoadingUI"},
    {"Screen/UpgradeUI", "UpgradeUI"},
    {"Screen/StoreUI", "StoreUI"},
};

// The table holds names, so the type is turned into its name first; -1 means the type has no row,
// and PlaceScreen then builds nothing.
int ScreenOrder(UIType type) {
    auto& names = engine::reflect::TypeOf<UIType>();
    const std::string name = names.EnumName(static_cast<int>(type));
    for (size_t i = 0; i < std::size(kScreens); ++i)
        if (name == kScreens[i][1]) return static_cast<int>(i);
    return -1;
}

// The loading screen and home first: the loading screen opens after a few frames.
std::vector<UIType> BuildOrder() {
    std::vector<UIType> order;
    for (auto& [path, name] : kScreens) {
        // Starts at -1 so that a name the lookup does not find fails the range check below.
        long long slot = -1;
        engine::reflect::TypeOf<UIType>().EnumValue(name, slot);
        if (slot < 0 || slot >= kUITypeCount) {
            engine::Log::Error("start scene: screen {} has no slot ({} is not a screen type)", path, name);
            continue;
        }
        order.push_back(static_cast<UIType>(slot));
    }
    // The first pass brings LoadingUI to the front, and the second starts one place later so that
    // it cannot displace it. Both are stable, so the others keep their table order: LoadingUI,
    // MainUI, GameUI, SuccessUI_LevelPart and so on.
    std::stable_partition(order.begin(), order.end(), [](UIType t) { return t == UIType::LoadingUI; });
    std::stable_partition(order.begin() + 1, order.end(), [](UIType t) { return t == UIType::MainUI; });
    return order;
}

// Places a screen's layout under the canvas among its neighbours in the order
// of kScreens (later ones draw above), without waking it: it is made under a
// hidden holder and moved across already hidden.
GameObject* PlaceScreen(engine::World& world, GameObject& canvas, UIType type) {
    const int order = ScreenOrder(type);
    if (order < 0) return nullptr;
    const char* path = kScreens[order][0];
    GameObject* holder = world.CreateObject("ScreenHolder");
    holder->SetActive(false);
    GameObject* screen = Place(world, path, holder->transform());
    if (!screen || !screen->GetComponent<BaseUI>()) {
        engine::Log::Error("start scene: screen {} missing or without its screen component", path);
        // Destroying the holder also takes the rejected screen under it, if one was made.
        world.Destroy(holder);
        return nullptr;
    }
    // The screen's own flag must be off before it leaves the hidden holder, or it would wake on
    // reaching an active canvas.
    screen->SetActive(false);
    // After the last built neighbour that comes before it.
    engine::Transform* parent = canvas.transform();
    // Screens are built out of table order, so the place is worked out from those already there.
    // With MainUI at index 0 and LoadingUI at 1, GameUI (row 1) finds only MainUI before it, gets
    // 1 and pushes LoadingUI to 2. With no earlier neighbour built it goes first, below the rest.
    int at = 0;
    if (auto* manager = canvas.GetComponent<UIManager>())
        for (int j = 0; j < order; ++j) {
            long long slot = -1;
            engine::reflect::TypeOf<UIType>().EnumValue(kScreens[j][1], slot);
            GameObject* before = slot >= 0 && slot < kUITypeCount ? manager->uiArr[slot].Get() : nullptr;
            // A sibling index means something only among children of the same parent, so a screen
            // that now hangs elsewhere is passed over.
            if (before && before->transform()->Parent() == parent)
                at = std::max(at, before->transform()->GetSiblingIndex() + 1);
        }
    screen->transform()->SetParent(parent, false);
    screen->transform()->SetSiblingIndex(at);
    world.Destroy(holder);
    return screen;
}

// The game scene's workshop room: the prefab is read in one frame, placed in
// the next and shown when the load may activate.
class RoomLoad : public SceneLoadOperation {
public:
    // The hook holds a pointer to this object, so the destructor has to remove it, and the world
    // must outlive the operation. Stepping starts with construction; nobody has to call Step.
    explicit RoomLoad(engine::World& w) : world_(w) { hook_ = w.AddHook(engine::FramePhase::LateUpdate, [this] { Step(); }); }
    ~RoomLoad() override {
        if (hook_) world_.RemoveHook(hook_);
    }
    // Reads 0, then 0.45 after the prefab is read and 0.9 after it is placed; 1 comes only with
    // activation.
    float Progress() const override { return done_ ? 1.0f : 0.45f * static_cast<float>(step_); }
    bool IsDone() const override { return done_; }
    void AllowActivation() override { allowed_ = true; }

private:
    void Step() {
        if (step_ == 0) {
            prefab_ = engine::Prefab::Load(kWorkshop);
            ++step_;
        } else if (step_ == 1) {
            // A prefab that failed to load still advances the step, so the operation finishes
            // without a room and the loading screen is not held up.
            if (prefab_) {
                room_ = prefab_->Instantiate(world_);
                room_->SetActive(false);
            }
            ++step_;
        } else if (allowed_ && !done_) {
            if (auto* r = room_.Get()) r->SetActive(true);
            done_ = true;
        }
    }
    static constexpr const char* kWorkshop = "Scene/Workshop";
    engine::World& world_;
    std::shared_ptr<const engine::Prefab> prefab_;
    engine::Ref<GameObject> room_;
    int hook_ = 0;
    int step_ = 0;
    bool allowed_ = false;
    bool done_ = false;
};

}  // namespace

// Component types are registered before any prefab that may use them is placed. Build registers
// them too, so neither function depends on the other having run. A missing prefab is logged and
// the rest goes on.
void ScreenScene::BuildCameras(engine::World& world) {
    RegisterUIComponents();
    RegisterPresentationComponents();
    engine::RegisterEngineComponents();
    if (!Place(world, "Scene/MainCamera")) engine::Log::Error("start scene: no main camera");
    if (!Place(world, "Scene/UI3DItem")) engine::Log::Error("start scene: no 3D preview stage");
}

GameObject* ScreenScene::Build(engine::World& world) {
    RegisterUIComponents();
    RegisterPresentationComponents();
    engine::RegisterEngineComponents();
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->SetLayer(ConstantVar::Layer::UI);
    // Kept inactive until the manager has its scaler, overlay and screen builder; activating it
    // earlier would wake the manager without them.
    canvas->SetActive(false);
    canvas->AddComponent<engine::ui::RectTransform>();
    canvas->AddComponent<engine::ui::Canvas>();
    auto* scaler = canvas->AddComponent<engine::ui::CanvasScaler>();
    // The overlay draws above every screen on its own canvas.
    GameObject* overlay = world.CreateObject("CommonCanvas");
    overlay->SetLayer(ConstantVar::Layer::UI);
    overlay->AddComponent<engine::ui::RectTransform>();
    overlay->AddComponent<engine::ui::Canvas>()->sortingOrder = 10;
    overlay->AddComponent<engine::ui::CanvasScaler>();
    // Hints sit over every screen and under the overlay's fades.
    GameObject* guides = Place(world, "Screen/GuidePanel", overlay->transform());
    if (!guides) engine::Log::Error("start scene: no guide panel (Screen/GuidePanel)");
    // Placed after the guide panel, so as the later sibling it draws above it.
    GameObject* commonGo = Place(world, "Screen/CommonUI", overlay->transform());
    auto* manager = canvas->AddComponent<UIManager>();
    manager->canvasScaler = scaler;
    manager->commonUI = commonGo ? commonGo->GetComponent<CommonUI>() : nullptr;
    // Both prefabs may be missing; the link is made only when the overlay and the panel exist.
    if (CommonUI* common = manager->commonUI.Get(); common && guides) common->guidePanel = guides->GetComponent<GuidePanel>();
    // A screen is laid out when first asked for, or in one of the loading
    // screen's idle frames: the first frame builds none of them.
    manager->SetScreenBuilder(
        [&world, canvasRef = engine::Ref<GameObject>(canvas)](UIType type) {
            GameObject* c = canvasRef.Get();
            return c ? PlaceScreen(world, *c, type) : nullptr;
        },
        BuildOrder());
    canvas->SetActive(true);
    return canvas;
}

void ScreenScene::WireServices(engine::World&) {
    auto& s = ScreenServices::Get();
    // Without a camera the answer is the scene view. Otherwise the state is converted by number,
    // so the camera's states must keep the values of CameraView: game 0, scene 1, partOfScene 2.
    s.cameraView = [] {
        MainCamera* cam = MainCamera::InstanceOrNull();
        if (!cam) return ScreenServices::CameraView::scene;
        return static_cast<ScreenServices::CameraView>(static_cast<int>(cam->CurrState()));
    };
    // With no camera to move, the completion runs at once; dropping it would leave the caller
    // waiting.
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
    // The states travel as plain numbers, so their values must stay in step with those listed at
    // the service's declaration. The list is empty when there is no upgrade screen.
    s.upgradeStates = [] {
        std::vector<int> out;
        if (auto* up = GetScreen<UpgradeUI>(UIType::UpgradeUI))
            for (UpgradeUI::UpgradeBtnState st : up->GetUpgradeState()) out.push_back(static_cast<int>(st));
        return out;
    };
    // The cheaper next unlock of the pages that still have something locked.
    s.nextStorePrice = [] {
        // A page's price counts only while it has something locked. With a colour at 500 and a
        // screwdriver at 300 the result is 300; with only colours locked it is 500. No value comes
        // back when all is unlocked or there is no tool controller.
        std::optional<int> best;
        ToolController* tools = ToolController::InstanceOrNull();
        if (!tools) return best;
        if (tools->GetColorLockedCount() > 0) best = tools->GetCurrUnlockMoney(ToolController::StorePage::Color);
        if (tools->GetScrewDriverLockedCount() > 0) {
            const int p = tools->GetCurrUnlockMoney(ToolController::StorePage::ScrewDriver);
            best = best ? std::min(*best, p) : p;
        }
        return best;
    };
    s.playSound = [](const std::string& name) {
        SenseManager* sense = SenseManager::InstanceOrNull();
        if (!sense) return;
        auto& names = engine::reflect::TypeOf<SenseManager::SoundType>();
        // Finds the sound by comparing names over the values 0 to 63. An unknown name plays
        // nothing, and a sound type numbered 64 or higher would not be found.
        for (int i = 0; i < 64; ++i)
            if (names.EnumName(i) == name) {
                sense->PlaySound(static_cast<SenseManager::SoundType>(i));
                return;
            }
    };
    s.vibrate = [] {
        if (SenseManager* sense = SenseManager::InstanceOrNull()) sense->Vibrate();
    };
    // Copies are taken before the members are replaced; calling through the members inside the new
    // functions would make them call themselves. They must hold callable functions, since an empty
    // one throws when called.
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

// The loader keeps a plain pointer, so the world must outlive its use. Each call makes a new
// RoomLoad, which begins stepping at once.
void ScreenScene::InstallGameSceneLoader(engine::World& world) {
    engine::World* w = &world;
    LoadingUI::State().loadGameScene = [w] { return std::make_shared<RoomLoad>(*w); };
}

}  // namespace game
