// Takes the test appliance apart down to four stages of broken parts and puts
// it back together, by taps on the screen, frame by frame.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "game/appliance/CommondCenter.h"
#include "game/flow/LevelController.h"
#include "tests/fixtures/appliance/Workbench.h"
#include "tests/support/PlayTest.h"

using namespace rbtest;
using game::PartType;
using engine::Vec3;
using Steps = std::vector<std::vector<int>>;

namespace {

class TakeApartTest : public PlayTest {
protected:
    TakeApartTest() {
        bench.emplace(GetWorld());
        model.emplace(GetWorld(), "TestAppliance");
        auto& m = *model;
        // body -> A -> B -> {C1, C2, D}; A -> G; body -> F -> E
        m.AddPart("A", 1, PartType::Part02, {0, 0, -1}, {4, 4, 0.2f});
        m.AddScrew("A", "S1", {-1.5f, 1.5f, -1.3f});
        m.AddScrew("A", "S2", {1.5f, -1.5f, -1.3f});
        m.AddPart("B", 2, PartType::Part03, {0, 0, 0}, {3, 3, 0.2f});
        m.AddScrew("B", "SB", {0, 1.2f, -0.25f});
        m.AddPart("C1", 3, PartType::Part06, {-0.8f, 0, 1}, Vec3(0.6f), true);
        m.AddPart("C2", 4, PartType::Part07, {0.8f, 0, 1}, Vec3(0.6f), true);
        m.AddPart("D", 5, PartType::Part08, {0, -1, 1}, Vec3(0.6f), true);
        m.AddPart("G", 6, PartType::Part10, {1.8f, 1.8f, 0.5f}, Vec3(0.3f), true);
        game::Part* f = m.AddPart("F", 7, PartType::Part04, {0, 3.2f, -1}, {2, 1, 0.2f});
        m.AddScrew("F", "SF", {0.7f, 3.2f, -1.3f});
        m.AddPart("E", 8, PartType::Part09, {0, 3.2f, 0}, Vec3(0.5f), true);
        m.Tree({{0, 2}, {1, 2}, {2, 3}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 1}, {8, 0}});
        // F is worked from higher up and closed with the camera rolled by -30 degrees.
        f->cameraPos = Vec3(0, 1, -10);
        f->onCloseCameraPos = Vec3(0, 1, -10);
        f->onCloseCameraEul = Vec3(0, 0, -30);
        SetStages({{PartType::Part06, PartType::Part07}, {PartType::Part08}, {PartType::Part09}, {PartType::Part10}});
    }
    ~TakeApartTest() override {
        model.reset();
        bench.reset();
        game::LevelController::Reset();
    }

    game::ItemBase* Item(const std::string& name) {
        if (model->parts.count(name)) return model->parts[name];
        return model->screws.at(name);
    }

    // Exactly these items listen to touches, each once.
    void ExpectListening(std::set<std::string> names) {
        for (auto& [n, p] : model->parts)
            EXPECT_EQ(game::CommondCenter::SubscriptionCount(p), names.count(n) ? 1 : 0) << n;
        for (auto& [n, s] : model->screws)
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
    std::optional<ApplianceBuilder> model;
};

TEST_F(TakeApartTest, DownToEveryStageAndBackToTheSuccessSequence) {
    engine::LogCapture log;
    game::Group* g = model->group;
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
    EXPECT_EQ(game::LevelController::currProgress, 0);
    ExpectListening({"C2"});
    TapItem("C2");

    // Stage 2 lies inside B, which is still open: it continues there.
    EXPECT_EQ(game::LevelController::currProgress, 1);
    EXPECT_EQ(g->currStepList, (Steps{{1}, {2}, {5}}));
    EXPECT_TRUE(log.Contains("QZRLOG : start step 2 : 5"));
    ExpectListening({"D"});
    TapItem("D");

    // Stage 3 lies under F: B and A go back first.
    EXPECT_EQ(game::LevelController::currProgress, 2);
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
    EXPECT_EQ(game::LevelController::currProgress, 3);
    TapAll({"F", "SF"});
    EXPECT_NEAR(bench->cameraObject->transform()->EulerAngles().z, 330.0f, 0.1f);

    // Stage 4 reopens A: its screws come out again, although they were put back before.
    EXPECT_EQ(g->currStepList, (Steps{{1}, {6}}));
    ExpectListening({});
    TapItem("S1");
    EXPECT_EQ(model->screws["S1"]->tapCount, 3);
    TapAll({"S2", "A", "G"});
    EXPECT_EQ(game::LevelController::currProgress, 4);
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
    for (const char* n : {"C1", "C2", "D", "E", "G"}) EXPECT_EQ(model->parts[n]->tapCount, 1) << n;
}

}  // namespace
