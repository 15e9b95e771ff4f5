/*
 * Checks both ends of an appliance's course: how Init dresses it (body colour, bonus look, display
 * copy) and what follows when the last part is back (success behaviour, screen, rating offer,
 * saved position). Flags for colour, bonus and display sit partly in the group and partly in the
 * shared level state, and must be set before Init, which reads them. The success tests then play
 * the appliance to its end and step frames until the delayed results appear.
 */
#include <memory>

#include "engine/render/MeshRenderer.h"
#include "game/appliance/ApplianceBase.h"
#include "game/appliance/GroupModel.h"
#include "game/data/DataManager.h"
#include "tests/game/appliance/AssemblyFixture.h"

using namespace rbtest;
using game::PartType;
using engine::Color;
using engine::Vec3;
using LC = game::LevelController;

namespace {

// Counts its calls, so a test can tell that each hook ran once and which came first.
class Behaviour : public engine::ComponentOf<Behaviour, game::ApplianceBase> {
public:
    int success = 0, afterDestroy = 0;
    void DoSuccessBehaviour() override { ++success; }
    void AfterDestroy() override { ++afterDestroy; }
};

// Body -> A (Part02) -> B (Part05, broken, repaired by a tap), with a body renderer.
class SetUpTest : public AssemblyTest {
protected:
    SetUpTest() : b(GetWorld(), "Appliance") {
        a = b.AddPart("A", 1, PartType::Part02, {0, 0, -1}, {4, 4, 0.2f});
        inner = b.AddPart("B", 2, PartType::Part05, {0, 0, 1}, {1, 1, 1}, true);
        b.Tree({{0, 1}, {1, 1}, {2, 0}});
        // The body has a material of its own in the authored colour, and its renderer is listed
        // with the group as one to recolour.
        body = b.root->AddComponent<engine::MeshRenderer>(std::make_shared<engine::Material>("Standard"));
        body->GetMaterial()->SetMainColor(kAuthored);
        b.group->changeColorRenderer.emplace_back(body);
        b.group->changeToColor = kAlternative;
        SetStages({{PartType::Part05}});
    }
    // Sets the flag for every listed appliance id, so a test need not know which id the current
    // appliance has.
    void SetApplianceColourFlag(bool on) {
        for (int id : game::DataManager::GetApplianceIDList()) LC::State().appChangeColorDataDic[id] = on;
    }
    Color BodyColour() { return body->GetMaterial()->GetMainColor(); }
    // Takes A off, repairs B and puts A back. A wait that times out ends just that TapWhenReady
    // call, so the later taps are still tried.
    void PlayToTheEnd() {
        b.group->OnStart();
        TapWhenReady(a);
        TapWhenReady(inner);
        TapWhenReady(a);
    }

    // Three different colours, so the colour read back tells which source won.
    static constexpr Color kAuthored{0.2f, 0.3f, 0.4f, 1};
    static constexpr Color kAlternative{1, 0, 0, 1};
    static constexpr Color kNormal{0, 1, 0, 1};
    ApplianceBuilder b;
    TapPart* a;
    TapPart* inner;
    engine::MeshRenderer* body;
};

TEST_F(SetUpTest, BodyColourFollowsTheFlagsTheBonusLookAndTheUnchangedParts) {
    struct Case {
        const char* name;
        bool flag, bonus, unchangedPartBroken;
        Color normal;
        Color expected;
        bool changeState;
    };
    const Case cases[] = {
        {"alternative", true, false, false, kNormal, kAlternative, true},
        {"normal colour", false, false, false, kNormal, kNormal, true},
        {"normal alpha 0 keeps the material", false, false, false, {0, 1, 0, 0}, kAuthored, true},
        {"a broken unchanged part suppresses it", true, false, true, {0, 1, 0, 0}, kAuthored, false},
        {"bonus look", true, true, false, kNormal, kAuthored, false},
    };
    for (const Case& c : cases) {
        // The round before may have painted the material, and three rows expect to find the
        // authored colour.
        body->GetMaterial()->SetMainColor(kAuthored);
        SetStages({{PartType::Part05}});
        SetApplianceColourFlag(c.flag);
        b.group->isBonus = c.bonus;
        b.group->normalColor = c.normal;
        // Part05 is the broken part of the stage and Part09 is not in it, so the choice between
        // them turns the suppression on or off.
        b.group->unChangeColorPartType = {c.unchangedPartBroken ? PartType::Part05 : PartType::Part09};
        b.group->Init();
        EXPECT_EQ(BodyColour(), c.expected) << c.name;
        EXPECT_EQ(b.group->IsChangeColorState(), c.changeState) << c.name;
    }
}

TEST_F(SetUpTest, DisplayCopyShowsNeitherColourNorGuidesAndSwapsItsDisplayObjects) {
    engine::GameObject* hidden = GetWorld().CreateObject("OnlyInPlay", b.root->transform());
    engine::GameObject* shown = GetWorld().CreateObject("OnlyOnDisplay", b.root->transform());
    shown->SetActive(false);
    b.group->uiItemDisableItemArr.emplace_back(hidden);
    b.group->uiItemEnableItemArr.emplace_back(shown);
    SetApplianceColourFlag(true);
    // With alpha 0 the normal colour is not applied, so a display copy that ignores the flag has
    // to keep the authored colour.
    b.group->normalColor = Color(0, 1, 0, 0);
    // Level 1's first level part guides Part04.
    a->partType = PartType::Part04;
    b.group->Init();
    EXPECT_TRUE(a->isGuide);
    // The first Init set the guide and may have painted the body. Both are put back by hand so
    // that the checks below speak for the display Init alone.
    a->isGuide = false;
    body->GetMaterial()->SetMainColor(kAuthored);
    LC::State().isUIItem = true;
    b.group->Init();
    EXPECT_FALSE(LC::IsBroken(PartType::Part05)) << "nothing counts as broken while it is set up";
    // isUIItem belongs to the shared level state, not to this group, so it is switched off once
    // Init has read it. What Init decided stays with the group.
    LC::State().isUIItem = false;
    EXPECT_EQ(BodyColour(), kAuthored);
    EXPECT_FALSE(b.group->isChangeColor);
    EXPECT_FALSE(b.group->IsChangeColorState());
    EXPECT_FALSE(hidden->ActiveSelf());
    EXPECT_TRUE(shown->ActiveSelf());
    EXPECT_FALSE(a->isGuide) << "a display copy shows no guides";
}

TEST_F(SetUpTest, BonusLookSwapsObjectsAndMaterials) {
    engine::GameObject* bonusOnly = GetWorld().CreateObject("Ribbon", b.root->transform());
    bonusOnly->SetActive(false);
    engine::GameObject* normalOnly = GetWorld().CreateObject("Sticker", b.root->transform());
    auto bonusMat = std::make_shared<engine::Material>("Standard");
    b.group->bonusItemArr.emplace_back(bonusOnly);
    b.group->bonusItemArr.emplace_back(nullptr);  // an empty slot is skipped
    b.group->unBonusItemArr.emplace_back(normalOnly);
    // The order is renderer, bonus material, normal material. The last is read here, before
    // SetBonus replaces it.
    b.group->bonusRenderer.push_back({body, bonusMat, body->SharedMaterial()});
    b.group->SetBonus();
    EXPECT_TRUE(b.group->isBonus);
    EXPECT_TRUE(bonusOnly->ActiveSelf());
    EXPECT_FALSE(normalOnly->ActiveSelf());
    EXPECT_EQ(body->SharedMaterial(), bonusMat);
}

TEST_F(SetUpTest, SuccessRunsTheBehaviourThenOpensTheSuccessScreenAndOffersTheRating) {
    auto* behaviour = b.root->AddComponent<Behaviour>();
    b.group->applianceBase = behaviour;
    SetStages({{PartType::Part05}});
    game::GroupModel::InstallLevelHooks();
    LC::State().currLevel = 2;
    b.group->Init();
    EXPECT_FALSE(behaviour->Enabled()) << "idle until the appliance is repaired";
    // Init saw the appliance at the origin, so the end must bring it back there and not to y 0.5.
    b.root->transform()->SetPosition({0, 0.5f, 0});  // the appliance was moved meanwhile
    PlayToTheEnd();
    EXPECT_TRUE(b.group->isSuccess);
    ASSERT_TRUE(RunUntil([&] { return behaviour->success == 1; }, 120));
    EXPECT_TRUE(behaviour->Enabled());
    EXPECT_TRUE(bench->hud->isGroupFinished);
    EXPECT_NEAR(glm::length(b.root->transform()->Position()), 0.0f, 1e-3f) << "back at its set-up pose";
    // The screen has to open between 170 and 190 frames after the success behaviour was seen.
    // Checking both sides catches one that comes too early as well as one that does not come.
    StepFrames(170);
    EXPECT_EQ(behaviour->afterDestroy, 0);
    EXPECT_TRUE(bench->ui->OpenedUI().empty());
    StepFrames(20);
    EXPECT_EQ(behaviour->afterDestroy, 1);
    ASSERT_EQ(bench->ui->OpenedUI().size(), 1u);
    EXPECT_EQ(bench->ui->OpenedUI()[0], game::UIType::SuccessUI_LevelPart);
    // FinishGroup moved on to level 2, index 1: no rating offer there.
    EXPECT_EQ(LC::State().currLevelPart, 1);
    EXPECT_FALSE(LC::State().isOpenRate);
}

TEST_F(SetUpTest, RatingIsOfferedOnlyAtTheStartOfLevelsTwoFourAndSixUntilRated) {
    struct Case {
        int level, part;  // before the finish; level 1 has three parts, level 2 four
        bool rated, offered;
    };
    // The position moves on first, and the offer is judged from the new one. Level 1 index 2 leads
    // to level 2 index 0, which is offered. Level 2 index 3 leads to level 3 index 0, and level 2
    // index 0 to index 1; neither is offered. The rated row starts like the first but gets no
    // offer.
    for (const Case& c : {Case{1, 2, false, true}, Case{2, 3, false, false}, Case{1, 2, true, false},
                          Case{2, 0, false, false}}) {
        ApplianceBuilder m(GetWorld(), "Appliance2");
        // The fixture's own A is 4 high and centred on y 0, so it ends at y 2. P at y 3 is clear
        // of it and the tap can reach it.
        TapPart* part = m.AddPart("P", 1, PartType::Part05, {0, 3, 1}, {1, 1, 1}, true);
        m.Tree({{0, 1}, {1, 0}});
        SetStages({{PartType::Part05}});
        LC::State().currLevel = c.level;
        LC::State().currLevelPart = c.part;
        LC::State().isSubmitRate = c.rated;
        m.group->Init();
        m.group->OnStart();
        TapOn(part);
        // Screens from earlier rounds may still be in the list, so the wait looks for growth and
        // not for a first entry.
        size_t opened = bench->ui->OpenedUI().size();
        ASSERT_TRUE(RunUntil([&] { return bench->ui->OpenedUI().size() > opened; }, 120));
        // The loop itself does not reset isOpenRate, so the second row also shows that the true
        // from the first does not last.
        EXPECT_EQ(LC::State().isOpenRate, c.offered) << c.level << "/" << c.part << (c.rated ? " rated" : "");
        GetWorld().Destroy(m.root);
        StepFrames(1);
    }
}

TEST_F(SetUpTest, BonusLevelOpensTheAfterBonusScreenAndKeepsTheColourFlag) {
    b.group->SetBonus();
    SetStages({{PartType::Part05}});
    LC::State().isBonusLevel = true;
    LC::State().currBonusLevelPartID = 4001;
    // Switched on before play, so that the last check can show that finishing a bonus level leaves
    // the flag on for each id.
    SetApplianceColourFlag(true);
    b.group->Init();
    PlayToTheEnd();
    ASSERT_TRUE(RunUntil([&] { return !bench->ui->OpenedUI().empty(); }, 120));
    EXPECT_EQ(bench->ui->OpenedUI()[0], game::UIType::SuccessUI_AfterBonus);
    EXPECT_EQ(LC::State().currLevel, 1) << "a bonus level never moves the saved position";
    for (auto& [id, on] : LC::State().appChangeColorDataDic) EXPECT_TRUE(on) << id;
}

}  // namespace
