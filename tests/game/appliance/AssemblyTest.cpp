/*
 * Plays appliances through a repair with simulated taps: covers and their screws come off, broken
 * parts are repaired, and the covers go back on. A builder adds parts and screws, lays out the
 * node tree, and the test names the stages; Init then turns the tree into a step list, and OnStart
 * makes the first items listen for touches. From there a completed item hands over to the next.
 * Camera and appliance moves, destruction in mid-move and faulty data are covered as well.
 */
#include "tests/game/appliance/AssemblyFixture.h"

#include "game/base/CommondCenter.h"

using namespace rbtest;
using game::PartType;
using engine::Vec3;

namespace {
std::vector<std::vector<int>> Steps(const game::Group* g) { return g->currStepList; }
}  // namespace

// Body -> A (two screws) -> B; B broken.
class TwoLevelTest : public AssemblyTest {
protected:
    TwoLevelTest() : b(GetWorld(), "Appliance") {
        a = b.AddPart("A", 1, PartType::Part02, {0, 0, -1}, {4, 4, 0.2f});
        s1 = b.AddScrew("A", "S1", {-1.5f, 1.5f, -1.3f});
        s2 = b.AddScrew("A", "S2", {1.5f, -1.5f, -1.3f});
        inner = b.AddPart("B", 2, PartType::Part05, {0, 0, 1}, {1, 1, 1}, true);
        // Each pair is a node id and its child count, listed depth first: 0 has one child (1),
        // which has one child (2), which has none.
        b.Tree({{0, 1}, {1, 1}, {2, 0}});
        SetStages({{PartType::Part05}});
    }
    ApplianceBuilder b;
    TapPart* a;
    TapPart* inner;
    TapScrew* s1;
    TapScrew* s2;
};

TEST_F(TwoLevelTest, BuildsTreeAndStepsOutermostFirst) {
    b.group->Init();
    ASSERT_NE(b.group->partNodeKey_TreeRoot, nullptr);
    EXPECT_EQ(b.group->partNodeKey_TreeRoot->subPartNodeIdList.size(), 1u);
    EXPECT_EQ(b.group->FindPartTypeNode(PartType::Part05)->parentPartNodeKey_Tree->partNodeID, 1);
    EXPECT_EQ(b.group->GetPart(PartType::Part02), a);
    // One inner list is one step: node 1 must be out of the way before node 2 can be reached.
    EXPECT_EQ(Steps(b.group), (std::vector<std::vector<int>>{{1}, {2}}));
    EXPECT_EQ(a->mNode->partNodeID, 1);
    // A screw has no node of its own; it carries that of the part it holds.
    EXPECT_EQ(s2->mNode, a->mNode);
}

// Screws listen one at a time in the order they were added, and the part follows when the last is
// out. On the way back the part goes in first, then S1 and S2, and the last screw is what finishes
// both A and the group.
TEST_F(TwoLevelTest, FastenersOpenBeforeThePartAndCloseAfterIt) {
    b.group->Init();
    b.group->OnStart();
    // Camera and appliance already in pose: the start takes effect at once.
    EXPECT_TRUE(s1->IsSubscribed());
    EXPECT_FALSE(s2->IsSubscribed());
    EXPECT_FALSE(a->IsSubscribed());
    EXPECT_TRUE(bench->overlay->isShowSceneMask);

    TapOn(s1);
    EXPECT_TRUE(s1->IsOpened());
    EXPECT_TRUE(s2->IsSubscribed());
    EXPECT_FALSE(a->IsSubscribed());
    TapOn(s2);
    EXPECT_TRUE(a->IsSubscribed());
    EXPECT_TRUE(a->isPart01);
    TapOn(a);
    EXPECT_TRUE(a->IsOpened());
    EXPECT_TRUE(inner->IsSubscribed());
    EXPECT_EQ(b.group->currListIndex, 1);

    TapOn(inner);  // repaired: A is to be put back
    EXPECT_TRUE(inner->IsFinish());
    EXPECT_TRUE(a->isPart02);
    EXPECT_TRUE(a->IsSubscribed());
    // B has left the list; what remains is the way back, which holds just A.
    EXPECT_EQ(Steps(b.group), (std::vector<std::vector<int>>{{1}}));

    TapOn(a);
    EXPECT_FALSE(a->IsFinish()) << "the screws close after the part";
    EXPECT_FALSE(a->IsSubscribed());
    EXPECT_TRUE(s1->isPart02 && s1->IsSubscribed());
    TapOn(s1);
    EXPECT_TRUE(s2->IsSubscribed());
    EXPECT_FALSE(b.group->isSuccess);
    TapOn(s2);
    EXPECT_TRUE(a->IsFinish());
    EXPECT_TRUE(b.group->isSuccess);
    EXPECT_TRUE(b.group->currStepList.empty());
    // An item still subscribed here would go on reacting to taps after the repair.
    for (const game::ItemBase* item : {static_cast<game::ItemBase*>(a), static_cast<game::ItemBase*>(inner),
                                       static_cast<game::ItemBase*>(s1), static_cast<game::ItemBase*>(s2)})
        EXPECT_EQ(game::CommondCenter::SubscriptionCount(item), 0) << item->Name();
}

// A part whose GroupPos was left alone takes the root's position during Init, so the root has to
// be moved before that call. B's pose is set by hand and stays.
TEST_F(TwoLevelTest, GroupPoseSentinelTakesTheAppliancePoseAtSetUp) {
    b.root->transform()->SetPosition({0.5f, -0.25f, 0});
    inner->GroupPos = Vec3(1, 2, 3);
    b.group->Init();
    EXPECT_EQ(a->GroupPos, Vec3(0.5f, -0.25f, 0));
    EXPECT_NEAR(glm::length(a->GroupEul), 0.0f, 1e-4f);
    EXPECT_EQ(inner->GroupPos, Vec3(1, 2, 3)) << "an authored pose is kept";
}

TEST_F(TwoLevelTest, PoseMovesRunOnceThenTheStartTakesEffect) {
    a->cameraPos = Vec3(0, 0, -12);
    a->GroupPos = Vec3(0, 1, 0);
    b.group->Init();
    b.group->OnStart();
    EXPECT_TRUE(a->isChangeCameraTrans);
    EXPECT_TRUE(a->isChangeGroupTrans);
    EXPECT_FALSE(s1->IsSubscribed()) << "nothing starts before the camera arrives";
    // Checks in mid-move, so that an item which starts listening too early is caught.
    StepFrames(30);
    EXPECT_FALSE(s1->IsSubscribed());
    ASSERT_TRUE(WaitSubscribed(s1));
    EXPECT_TRUE(bench->mainCamera->IsAt(a->cameraPos, a->cameraEul));
    EXPECT_NEAR(glm::length(b.root->transform()->Position() - Vec3(0, 1, 0)), 0.0f, 1e-3f);
}

TEST_F(TwoLevelTest, ClosingMoveSubscribesOnceEvenWhenAnglesReadBackDifferently) {
    // -30 is read back from the rotation as 330: the closing start must not wait forever.
    a->onCloseCameraEul = Vec3(0, 0, -30);
    a->onCloseCameraPos = Vec3(0, 0, -11);
    b.group->Init();
    b.group->OnStart();
    // These taps need no wait, because the opening poses are already met. The camera move begins
    // when B is repaired and A has to close.
    TapOn(s1);
    TapOn(s2);
    TapOn(a);
    TapOn(inner);
    EXPECT_TRUE(a->isPart02);
    EXPECT_FALSE(a->isStartSuccess);
    ASSERT_TRUE(RunUntil([&] { return a->isStartSuccess; }, 240));
    EXPECT_NEAR(bench->cameraObject->transform()->EulerAngles().z, 330.0f, 0.1f);
    EXPECT_EQ(game::CommondCenter::SubscriptionCount(a), 1);
    TapOn(a);
    // One tap took A out and one put it back. A second subscription would have counted the closing
    // tap twice and given 3.
    EXPECT_EQ(a->tapCount, 2) << "one tap counts once";
    EXPECT_EQ(game::CommondCenter::SubscriptionCount(a), 0);
}

// Init alone subscribes nothing: until OnStart is called, taps on A and S1 have no effect and
// OnPointDown has no listener.
TEST_F(TwoLevelTest, NoTouchReachesTheBenchWhileNothingListens) {
    b.group->Init();
    for (auto* item : {static_cast<engine::Component*>(a), static_cast<engine::Component*>(s1)}) TapOn(item);
    EXPECT_FALSE(s1->IsOpened());
    EXPECT_EQ(a->tapCount + s1->tapCount, 0);
    EXPECT_EQ(engine::EventCenter::ListenerCount(game::ConstantVar::Messenger::OnPointDown), 0);
}

TEST_F(TwoLevelTest, ATouchThatAnInterfaceElementTookNeverReachesTheItems) {
    b.group->Init();
    b.group->OnStart();
    // Consumes the event before the bench's receiver acts on it. Once the handler is removed the
    // same tap works, which shows that consumption was what held it back.
    int id = GetInput().AddHandler([](engine::InputEvent& e) { e.consumed = true; }, 10);
    TapOn(s1);
    EXPECT_FALSE(s1->IsOpened());
    EXPECT_FALSE(bench->receiver->isPointDown);
    GetInput().RemoveHandler(id);
    TapOn(s1);
    EXPECT_TRUE(s1->IsOpened());
}

TEST_F(TwoLevelTest, DestroyedApplianceLeavesNothingBehind) {
    a->cameraPos = Vec3(0, 0, -12);
    a->GroupPos = Vec3(0, 1, 0);
    b.group->Init();
    b.group->OnStart();  // camera and appliance moves under way, with a callback into A
    StepFrames(10);
    GetWorld().Destroy(b.root);
    StepFrames(1);
    EXPECT_EQ(engine::EventCenter::ListenerCount(game::ConstantVar::Messenger::OnUpdate), 0);
    // Capturing starts after the destruction, so it counts errors from the rest of the camera move
    // alone. That move still reaches its target although the part that asked for it is gone.
    engine::LogCapture log;
    StepFrames(120);  // the camera arrives; nothing may call into the destroyed part
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_TRUE(bench->mainCamera->IsAt(Vec3(0, 0, -12), Vec3(0)));
}

// Two broken parts in one stage under the same parent.
TEST_F(AssemblyTest, TwoBrokenPartsOfOneStageStartTogetherAndCountOnce) {
    ApplianceBuilder b(GetWorld(), "Appliance");
    TapPart* a = b.AddPart("A", 1, PartType::Part02, {0, 0, -1}, {4, 4, 0.2f});
    TapPart* c1 = b.AddPart("C1", 2, PartType::Part06, {-1, 0, 1}, {1, 1, 1}, true);
    TapPart* c2 = b.AddPart("C2", 3, PartType::Part07, {1, 0, 1}, {1, 1, 1}, true);
    // Node 1 has two children, so nodes 2 and 3 share one step and both parts listen at once.
    b.Tree({{0, 1}, {1, 2}, {2, 0}, {3, 0}});
    SetStages({{PartType::Part06, PartType::Part07}});
    b.group->Init();
    EXPECT_EQ(b.group->currStepList, (std::vector<std::vector<int>>{{1}, {2, 3}}));
    b.group->OnStart();
    TapOn(a);
    EXPECT_TRUE(c1->IsSubscribed() && c2->IsSubscribed());
    TapOn(c2);
    // currProgress counts finished stages, not parts: still 0 after C2, then 1 after C1. A is
    // asked to go back at that point and not before.
    EXPECT_EQ(game::LevelController::State().currProgress, 0) << "the stage waits for its second part";
    EXPECT_FALSE(a->isPart02);
    TapOn(c1);
    EXPECT_EQ(game::LevelController::State().currProgress, 1);
    EXPECT_TRUE(a->isPart02);
}

// Stage 1 under A -> B; stage 2 is A itself. Putting A back after stage 1
// must not count stage 2: A has not been repaired yet.
TEST_F(AssemblyTest, APartOnlyPutBackDoesNotCountItsStage) {
    ApplianceBuilder b(GetWorld(), "Appliance");
    TapPart* a = b.AddPart("A", 1, PartType::Part02, {0, 0, -1}, {4, 4, 0.2f});
    TapScrew* s = b.AddScrew("A", "S", {1.5f, 1.5f, -1.3f});
    TapPart* inner = b.AddPart("B", 2, PartType::Part05, {0, 0, 1}, {1, 1, 1}, true);
    b.Tree({{0, 1}, {1, 1}, {2, 0}});
    // A is a cover in stage 1 and the broken part in stage 2, so putting it back counts in the
    // second case but not in the first.
    SetStages({{PartType::Part05}, {PartType::Part02}});
    b.group->Init();
    b.group->OnStart();
    TapOn(s);
    TapOn(a);
    TapOn(inner);
    EXPECT_EQ(game::LevelController::State().currProgress, 1);
    TapOn(a);
    TapOn(s);
    EXPECT_EQ(game::LevelController::State().currProgress, 1) << "A was only put back";
    EXPECT_FALSE(b.group->isSuccess);
    // Stage 2 begins again from A: its screw comes out again first.
    EXPECT_EQ(b.group->currStepList, (std::vector<std::vector<int>>{{1}}));
    EXPECT_TRUE(s->IsSubscribed());
    EXPECT_FALSE(s->IsOpened());
    TapOn(s);
    // With this set, the next tap repairs A. The stage still waits for the screw, so progress goes
    // from 1 to 2 on the screw's tap.
    a->repairInPlace = true;
    TapOn(a);
    EXPECT_EQ(game::LevelController::State().currProgress, 1) << "its screw goes back in first";
    TapOn(s);
    EXPECT_EQ(game::LevelController::State().currProgress, 2);
    EXPECT_TRUE(b.group->isSuccess);
}

// Broken nodes that the model does not hold, and broken trees, are reported with their place.
TEST_F(AssemblyTest, AuthoringFaultsAreReportedAndTolerated) {
    // Each row pairs faulty data with part of the warning it must give. The index in a message is
    // the position in the tree list: in {0, 1}, {1, 3} the entry at index 1 claims three children,
    // but none follow.
    struct Case {
        std::vector<game::PartNodeKey> tree;
        std::vector<PartType> stage;
        const char* message;
    };
    const Case cases[] = {
        {{{0, 1}, {1, 1}, {7, 0}}, {PartType::Part02}, "have not partNode : 7"},
        {{{0, 1}, {1, 3}}, {PartType::Part02}, "partNodeStringDicArr[1]: childCount 3 runs past the end"},
        {{{0, -2}}, {PartType::Part02}, "partNodeStringDicArr[0]: childCount -2 is negative"},
        {{}, {PartType::Part02}, "partNodeStringDicArr is empty"},
        {{{0, 1}, {1, 0}}, {PartType::Part09}, "the broken part Part09 has no node"},
    };
    for (const Case& c : cases) {
        ApplianceBuilder b(GetWorld(), "Broken");
        b.AddPart("A", 1, PartType::Part02, {0, 0, -1}, {4, 4, 0.2f});
        b.Tree(c.tree);
        SetStages({c.stage});
        // Has to exist before Init, which logs the warning. A new one in each round keeps out
        // messages from the rounds before.
        engine::LogCapture log;
        b.group->Init();
        EXPECT_TRUE(log.Contains(c.message, engine::LogLevel::Warning)) << c.message;
        b.group->OnStart();  // never a crash
        GetWorld().Destroy(b.root);
        StepFrames(1);
    }
}
