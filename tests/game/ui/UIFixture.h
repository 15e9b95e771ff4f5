/*
 * Lets tests drive the real screen manager and read back what it did. The constructor sets the
 * content folder and installs a hook that supplies fake appliance models; Build must run before
 * manager, common or Screen are used. The recording screens' handlers run the SuccessBaseUI logic
 * first and then add a line such as "open Main" to the fixture's log. Step moves the game time,
 * and loads counts the models made.
 */
#pragma once
// A headless world with the screen manager, recording screens in every slot
// asked for, the overlay, the real tables and a private saved store.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/HeadlessApp.h"
#include "engine/resources/Resources.h"
#include "game/progress/LevelController.h"
#include "game/platform/AdsController.h"
#include "game/ui/CommonUI.h"
#include "game/ui/CurrencyController.h"
#include "game/ui/ScreenServices.h"
#include "game/ui/SuccessBaseUI.h"
#include "game/ui/UIManager.h"
#include "tests/support/PlatformTestKit.h"

namespace uitest {

// A screen that writes what happens to it into a shared log.
class RecordingScreen : public engine::ComponentOf<RecordingScreen, game::SuccessBaseUI> {
public:
    std::vector<std::string>* log = nullptr;
    std::string name;
    void OnActive() override {
        SuccessBaseUI::OnActive();
        gameObject()->SetActive(true);
        log->push_back("open " + name);
    }
    void OnInactive() override {
        SuccessBaseUI::OnInactive();
        gameObject()->SetActive(false);
        log->push_back("close " + name);
    }
    void OnFreeze() override {
        SuccessBaseUI::OnFreeze();
        log->push_back("freeze " + name);
    }
    void OnUnFreeze() override {
        SuccessBaseUI::OnUnFreeze();
        log->push_back("unfreeze " + name);
    }
};

// Constructing a model is what counts as a load; the other methods do nothing or return a fixed
// value. The counter belongs to the fixture and must outlive the model.
struct FakeModel : game::ApplianceModel {
    int* loads;
    explicit FakeModel(int* l) : loads(l) { ++*loads; }
    void SetBonus() override {}
    void Init() override {}
    void SetVisible(bool) override {}
    void OnStart() override {}
    int PartIconType(game::PartType) const override { return 0; }
    bool IsChangeColorState() const override { return false; }
    void Destroy() override {}
};

class UITest : public ::testing::Test {
protected:
    UITest() {
        engine::Resources::SetContentRoot(std::string(RB_SOURCE_DIR) + "/content");
        game::LevelController::Hooks h;
        h.loadAppliance = [this](const std::string&) { return std::make_unique<FakeModel>(&loads); };
        game::LevelController::SetHooks(std::move(h));
    }

    engine::World& W() { return app.GetWorld(); }

    // Creates the manager with recording screens in the given slots.
    void Build(std::initializer_list<std::pair<game::UIType, bool>> screens, bool withCommon = true) {
        engine::GameObject* ads = W().CreateObject("AdsController");
        ads->AddComponent<game::AdsController>();
        if (withCommon) {
            engine::GameObject* c = W().CreateObject("Common");
            common = c->AddComponent<game::CommonUI>();
        }
        engine::GameObject* root = W().CreateObject("UI");
        // Inactive while the slots are filled, so that the manager and its screens become active
        // only at SetActive(true) below, when uiArr and commonUI are already set.
        root->SetActive(false);
        manager = root->AddComponent<game::UIManager>();
        for (auto [type, hideOthers] : screens) {
            engine::GameObject* go = W().CreateObject("Screen", root->transform());
            auto* s = go->AddComponent<RecordingScreen>();
            s->log = &log;
            s->name = Name(type);
            s->isHideOthers = hideOthers;
            manager->uiArr[static_cast<int>(type)] = go;
            screensByType[static_cast<int>(type)] = s;
        }
        // Stays null when withCommon is false, so a test can run the manager without the overlay.
        manager->commonUI = common;
        root->SetActive(true);
    }
    RecordingScreen* Screen(game::UIType t) { return screensByType[static_cast<int>(t)]; }

    static std::string Name(game::UIType t) {
        // Indexed by the value of UIType, so the strings must keep the order of that enum, and a
        // new type needs its name at the same position.
        static const char* names[] = {"Main",  "Game",     "Upgrade", "Store",  "LevelPart", "GetAppliance",
                                      "Level", "Key",      "Lucky",   "Before", "After",     "Rate",
                                      "Quit",  "Loading",  "Settings"};
        return names[static_cast<int>(t)];
    }
    void SetProgress(int level, int levelPart) {
        // Init comes first, so the values written below are not replaced by what it loads.
        game::LevelController::Init();
        game::LevelController::State().currLevel = level;
        game::LevelController::State().currLevelPart = levelPart;
    }
    // Converts at 60 frames per second. Adding 0.5 rounds to the nearest frame, so 1.05 s gives 63
    // frames even if the float product lands just below 63.
    void Step(float seconds) { app.StepFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // Declared before app, so it is constructed first and destroyed after the world is gone.
    rbtest::PlatformSlate slate;
    engine::HeadlessApp app;
    game::UIManager* manager = nullptr;
    game::CommonUI* common = nullptr;
    // Slots that Build was not given stay null, and Screen returns null for them.
    RecordingScreen* screensByType[game::kUITypeCount] = {};
    std::vector<std::string> log;
    int loads = 0;
};

}  // namespace uitest
