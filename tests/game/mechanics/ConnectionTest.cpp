/*
 * Checks a wire puzzle: plugs are dealt onto sockets, one socket more than there are wires, and
 * dragged until wire i sits in socket i. The first test calls Shuffle alone; the others build
 * three wires and run the whole part through its group. realPosIndex[i] holds the socket of wire
 * i, and a drag either changes that entry or leaves it and sends the plug back. Stages and the
 * level part have to be set before the group is initialised, because the deal depends on them.
 */
#include "game/mechanics/Connection.h"

#include <algorithm>
#include <set>

#include "tests/game/mechanics/MechanicsFixture.h"

using namespace rbtest;
using engine::Vec2;
using engine::Vec3;
using game::Connection;
using game::PartType;

namespace {

TEST(ConnectionShuffle, NeverSolvedAlwaysAValidDealAndTheGuidedDealIsFixed) {
    // A fixed seed makes the 1200 random deals the same on each run.
    engine::RandomGenerator random(7);
    for (int n = 1; n <= 4; ++n) {
        for (int round = 0; round < 300; ++round) {
            std::vector<int> deal = Connection::Shuffle(n, false, random);
            ASSERT_EQ(deal.size(), static_cast<size_t>(n));
            // Equal sizes mean that no two wires share a socket.
            std::set<int> sockets(deal.begin(), deal.end());
            EXPECT_EQ(sockets.size(), deal.size());
            EXPECT_GE(*sockets.begin(), 0);
            // n itself is allowed: n wires have sockets 0 to n, and the last one is the spare.
            EXPECT_LE(*sockets.rbegin(), n);
            bool solved = true;
            for (int i = 0; i < n; ++i) solved = solved && deal[i] == i;
            EXPECT_FALSE(solved) << n;
        }
    }
    // One wire has sockets 0 and 1, and 0 would be solved, which leaves {1} as the sole deal.
    EXPECT_EQ(Connection::Shuffle(1, false, random), (std::vector<int>{1}));
    // Wire 1 waits in spare socket 3 and socket 1 is free, so a single move solves it.
    EXPECT_EQ(Connection::Shuffle(3, true, random), (std::vector<int>{0, 3, 2}));
    // With too few wires for the guided deal the random one is used.
    EXPECT_EQ(Connection::Shuffle(1, true, random), (std::vector<int>{1}));
}

class ConnectionTest : public MechanicsFixture {
protected:
    ConnectionTest() {
        wires = AddPart<Connection>("Wires", 1, PartType::Part06, {0, 0, 0});
        engine::Transform* self = wires->transform();
        for (int i = 0; i < 3; ++i) {
            auto* plug = GetWorld().CreateObject("Plug" + std::to_string(i), self);
            plug->transform()->SetLocalPosition(Vec3(-0.6f + 0.4f * i, 0.5f, 0));
            auto* col = plug->AddComponent<engine::BoxCollider>();
            col->size = Vec3(0.15f);
            auto* body = GetWorld().CreateObject("Wire" + std::to_string(i), self);
            body->transform()->SetLocalPosition(Vec3(-0.6f + 0.4f * i, 0.45f, 0));
            auto* end = GetWorld().CreateObject("End" + std::to_string(i), self);
            end->transform()->SetLocalPosition(Vec3(-0.6f + 0.4f * i, -0.8f, 0.3f));
            wires->lineHeadArr.emplace_back(plug);
            wires->lineHeadCollider.emplace_back(col);
            wires->lineArr.emplace_back(body);
            wires->lineEndArr.emplace_back(end);
        }
        // Carries on the row of plugs at x = -0.6, -0.2 and 0.2, so neighbouring sockets are 0.4
        // apart.
        wires->emptyPos = Vec3(0.6f, 0.5f, 0);
        wires->planeAxis = Connection::Dir::z;
        wires->lockDir = Connection::Dir::y;
        wires->minDirValue = -5;
        // Matches the wire bodies above, modelled 0.05 below their plugs.
        wires->lineTailOffset = Vec3(0, -0.05f, 0);
        // Much less than half the 0.4 spacing, so a plug dropped midway between two sockets
        // belongs to neither.
        wires->pointRange = 0.08f;
    }
    // Does not choose what is broken: the test must have called Stages already.
    void Start() {
        group->partNodeStringDicArr = {{0, 1}, {1, 0}};
        group->Init();
        group->OnStart();
        ASSERT_TRUE(RunUntil([&] { return wires->isStartSuccess; }, 60));
    }
    Vec3 Socket(int s) const { return wires->targetHeadPosArr[static_cast<size_t>(s)]; }
    Vec3 Plug(int i) const { return wires->lineHeadArr[static_cast<size_t>(i)]->transform()->Position(); }
    // Starts from where the plug is now. A plug that may not be moved gets the same gesture and
    // simply stays, so callers check the result themselves.
    void DragPlug(int i, Vec3 to) {
        const Vec2 from = ScreenOf(Plug(i));
        Hold(from, 0);
        MoveTo(from, ScreenOf(to), 8);
        Release(ScreenOf(to));
    }
    Connection* wires = nullptr;
};

TEST_F(ConnectionTest, GuidedWireSetIsSolvedByOneMoveAndFinishesOnce) {
    Stages({{PartType::Part06}});
    // Level 1's second level part guides the wire set.
    game::LevelController::State().currLevelPart = 1;
    // Opened before Start so that the final count covers the whole run.
    engine::LogCapture log;
    Start();
    ASSERT_TRUE(wires->isGuide);
    EXPECT_EQ(wires->realPosIndex, (std::vector<int>{0, 3, 2}));
    EXPECT_LT(glm::length(Plug(1) - Socket(3)), 1e-4f);

    // A wire already home cannot be picked up.
    DragPlug(0, Socket(1));
    EXPECT_LT(glm::length(Plug(0) - Socket(0)), 1e-4f);
    // Dropped on a taken socket, or away from every socket: back where it came from.
    DragPlug(1, Socket(2));
    EXPECT_EQ(wires->realPosIndex[1], 3);
    // The midpoint is 0.2 from either socket, well outside the range of 0.08.
    DragPlug(1, (Socket(1) + Socket(2)) * 0.5f);
    EXPECT_EQ(wires->realPosIndex[1], 3);
    EXPECT_LT(glm::length(Plug(1) - Socket(3)), 1e-4f);
    EXPECT_FALSE(wires->IsFinish());
    // The wire body follows its plug and stretches to its far end.
    engine::Transform* body = wires->lineArr[1]->transform();
    const float reach = glm::length(wires->lineEndArr[1]->transform()->Position() - body->Position());
    EXPECT_GT(body->LocalScale().z, 1.0f);
    // Wire 1 as modelled reaches 1.25 down and 0.3 in depth, about 1.29. From socket 3 it also
    // spans 0.8 sideways, about 1.51 in all. Dividing by the stretch must give roughly the
    // modelled length again.
    EXPECT_NEAR(reach / body->LocalScale().z, 1.25f + 0.0f, 0.3f);

    DragPlug(1, Socket(1));
    EXPECT_EQ(wires->realPosIndex, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(wires->IsFinish());
    EXPECT_TRUE(group->isSuccess);
    // More touches after the finish change nothing and report nothing.
    DragPlug(1, Socket(3));
    EXPECT_EQ(wires->realPosIndex, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(ConnectionTest, SocketsFollowTheApplianceAndANotBrokenSetStaysAsModelled) {
    Stages({{PartType::Part02}});
    group->partNodeStringDicArr = {{0, 1}, {1, 0}};
    group->Init();
    EXPECT_EQ(wires->realPosIndex, (std::vector<int>{0, 1, 2}));
    EXPECT_LT(glm::length(Plug(2) - Socket(2)), 1e-4f);

    Stages({{PartType::Part06}});  // level part 0 guides another part
    group->Init();
    EXPECT_FALSE(wires->IsSolved());
    // Moved between Init and OnStart, so socket positions remembered in world space from Init
    // would now be wrong.
    root->transform()->SetPosition(Vec3(0.3f, 0.2f, 0));
    group->OnStart();
    ASSERT_TRUE(RunUntil([&] { return wires->isStartSuccess; }, 90));
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(glm::length(Plug(i) - Socket(wires->realPosIndex[static_cast<size_t>(i)])), 1e-4f);
    // The spare socket has no plug to model it, so it is checked against emptyPos carried along by
    // the root.
    EXPECT_LT(glm::length(Socket(3) - root->transform()->TransformPoint(Vec3(0.6f, 0.5f, 0))), 1e-4f);
}

}  // namespace
