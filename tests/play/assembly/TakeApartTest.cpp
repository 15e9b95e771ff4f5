// Takes the test appliance (its prefab) apart down to four stages of broken parts and puts
// it back together, by taps on the screen, frame by frame.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/prefab/ComponentRegistry.h"
#include "engine/prefab/Prefab.h"
#include "game/appliance/ApplianceComponents.h"
#include "game/base/CommondCenter.h"
#include "game/progress/LevelController.h"
#include "tests/fixtures/appliance/Workbench.h"
#include "tests/support/PlayTest.h"

using namespace rbtest;
using game::PartType;
using engine::Vec3;
using Steps = std::vector<std::vector<int>>;

namespace {

// The test appliance as authored in its prefab, with its parts and screws by name.
struct LoadedAppliance {
    engine::GameObject* root = nullptr;
    game::Group* group = nullptr;
    std::map<std::string, TapPart*> parts;
    std::map<std::string, TapScrew*> screws;
};

LoadedAppliance LoadTestAppliance(engine::World& world) {
    game::RegisterApplianceComponents();
    engine::ComponentRegistry::Register<TapPart>("TapPart");
    engine::ComponentRegistry::Register<TapScrew>("TapScrew");
    const std::string file = std::string(RB_SOURCE_DIR) + "/tests/fixtures/appliance/TestAppliance.json";
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    auto prefab = engine::Prefab::Parse(text.str(), file, "TestAppliance");
    LoadedAppliance m;
    EXPECT_TRUE(prefab && prefab->ProblemCount() == 0) << file;
    if (!prefab) return m;
    m.root = prefab->Instantiate(world);
    m.group = m.root->GetComponent<game::Group>();
    for (TapPart* p : m.root->GetComponentsInChildren<TapPart>()) m.parts[p->Name()] = p;
    for (TapScrew* s : m.root->GetComponentsInChildren<TapScrew>()) m.screws[s->Name()] = s;
    return m;
}

class TakeApartTest : public PlayTest {
protected:
    TakeApartTest() {
        bench.emplace(GetWorld());
        model = LoadTestAppliance(GetWorld());
        SetStages({{PartType::Part06, PartType::Part07}, {PartType::Part08}, {PartType::Part09}, {PartType::Part10}});
    }
    ~TakeApartTest() override { bench.reset(); }

    game::ItemBase* Item(const std::string& name) {
        if (model.parts.count(name)) return model.parts[name];
        return model.screws.at(name);
    }

    // Exactly these items listen to touches, each once.
    void ExpectListening(std::set<std::string> names) {
        for (auto& [n, p] : model.parts)
            EXPECT_EQ(game::CommondCenter::SubscriptionCount(p), names.count(n) ? 1 : 0) << n;
        for (auto& [n, s] : model.screws)
            EXPECT_EQ(game::CommondCenter::SubscriptionCount(s), names.count(n) ? 1 : 0) << n;
    }

    // Waits for the item to be ready (camera moves take a second), then taps it.
    void TapItem(const std::string& name) {
        game::ItemBase* item = Item(name);
        ASSERT_TRUE(RunUntil([item] { return item->IsSubscribed() && item->gameObject()->ActiveInHierarchy() &&
                                             (!dynamic_cast<game::Part*>(item) || item->isStartSuccess); },
                             240))
            << name << " never became ready";
        engine::Vec2 p = bench->ScreenOf(item->gameObject());
        Tap(p.x, p.y);
    }
    void TapAll(std::initializer_list<const char*> names) {
        for (const char* n : names) TapItem(n);
    }

    std::optional<Workbench> bench;
    LoadedAppliance model;
};

TEST_F(TakeApartTest, DownToEveryStageAndBackToTheSuccessSequence) {
    engine::LogCapture log;
    game::Group* g = model.group;
    g->Init();
    EXPECT_EQ(g->currStepList, (Steps{{1}, {2}, {3, 4}}));
    g->OnStart();
    EXPECT_TRUE(log.Contains("QZRLOG : start step 0 : 1"));
    ExpectListening({"S1"});

    // Stage 1: two broken parts deep inside A and B.
    TapAll({"S1", "S2"});
    ExpectListening({"A"});
    TapItem("A");
    EXPECT_TRUE(log.Contains("QZRLOG : start step 1 : 2"));
    ExpectListening({"SB"});
    TapAll({"SB", "B"});
    EXPECT_TRUE(log.Contains("QZRLOG : start step 2 : 3 4"));
    ExpectListening({"C1", "C2"});
    TapItem("C1");
    EXPECT_EQ(game::LevelController::State().currProgress, 0);
    ExpectListening({"C2"});
    TapItem("C2");

    // Stage 2 lies inside B, which is still open: it continues there.
    EXPECT_EQ(game::LevelController::State().currProgress, 1);
    EXPECT_EQ(g->currStepList, (Steps{{1}, {2}, {5}}));
    EXPECT_TRUE(log.Contains("QZRLOG : start step 2 : 5"));
    ExpectListening({"D"});
    TapItem("D");

    // Stage 3 lies under F: B and A go back first.
    EXPECT_EQ(game::LevelController::State().currProgress, 2);
    EXPECT_EQ(g->currStepList, (Steps{{1}, {2}}));
    ExpectListening({"B"});
    TapItem("B");
    ExpectListening({"SB"});
    TapItem("SB");
    EXPECT_EQ(g->currStepList, (Steps{{1}}));
    ExpectListening({"A"});
    TapAll({"A", "S1"});
    ExpectListening({"S2"});
    TapItem("S2");
    EXPECT_EQ(g->currStepList, (Steps{{7}, {8}}));
    EXPECT_TRUE(log.Contains("QZRLOG : start step 0 : 7"));
    EXPECT_FALSE(g->isSuccess);

    // F needs a camera move before its screw listens.
    ExpectListening({});
    TapAll({"SF", "F", "E"});
    EXPECT_EQ(game::LevelController::State().currProgress, 3);
    TapAll({"F", "SF"});
    EXPECT_NEAR(bench->cameraObject->transform()->EulerAngles().z, 330.0f, 0.1f);

    // Stage 4 reopens A: its screws come out again, although they were put back before.
    EXPECT_EQ(g->currStepList, (Steps{{1}, {6}}));
    ExpectListening({});
    TapItem("S1");
    EXPECT_EQ(model.screws["S1"]->tapCount, 3);
    TapAll({"S2", "A", "G"});
    EXPECT_EQ(game::LevelController::State().currProgress, 4);
    EXPECT_EQ(game::LevelController::GetCurrBrokenPart(), nullptr);
    TapAll({"A", "S1", "S2"});

    // Success: the camera returns to the game view, then the success screen opens.
    EXPECT_TRUE(g->isSuccess);
    EXPECT_TRUE(g->currStepList.empty());
    EXPECT_FALSE(bench->overlay->isShowSceneMask);
    ExpectListening({});
    EXPECT_TRUE(bench->ui->OpenedUI().empty());
    ASSERT_TRUE(RunUntil([&] { return !bench->ui->OpenedUI().empty(); }, 120));
    EXPECT_EQ(bench->ui->OpenedUI().front(), game::UIType::SuccessUI_LevelPart);
    EXPECT_TRUE(bench->mainCamera->IsAt(bench->mainCamera->successCameraPos, bench->mainCamera->successCameraEul));
    EXPECT_TRUE(log.Contains("QZRLOG : group success : TestAppliance"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    for (const char* n : {"C1", "C2", "D", "E", "G"}) EXPECT_EQ(model.parts[n]->tapCount, 1) << n;
}

}  // namespace
