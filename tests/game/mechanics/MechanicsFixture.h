/*
 * Builds a small appliance in a test world and turns finger gestures into queued pointer events
 * followed by stepped frames. A derived test first registers its parts with AddPart, then calls
 * Begin, which hands the tree and the stages over and starts the group. After that it plays
 * gestures with Hold, MoveTo and Release, aiming them with ScreenOf. The group's part list is
 * shared state: AddPart appends to it and AddFastener searches it.
 */
#pragma once
// One appliance on the test bench with a tool controller of code-made tools:
// the camera looks along +z at the origin from (0, 0, -10) on a 720 x 1280 screen.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/base/CommondCenter.h"
#include "game/appliance/Group.h"
#include "game/data/DataManager.h"
#include "game/progress/LevelController.h"
#include "game/tools/ToolController.h"
#include "tests/fixtures/appliance/TapKinds.h"
#include "tests/fixtures/appliance/Workbench.h"
#include "tests/game/tools/ToolFixture.h"
#include "tests/support/PlayTest.h"

namespace rbtest {

class MechanicsFixture : public PlayTest {
protected:
    // The bench is created before the tools and the appliance, and the body is registered as node
    // 0 before a derived constructor can add its own parts.
    MechanicsFixture() {
        game::ResourcesTool::SetModelLoader([this](std::string_view path) { return MakeToolModel(GetWorld(), path); });
        bench.emplace(GetWorld());
        engine::GameObject* tcObject = GetWorld().CreateObject("ToolController");
        // The controller's object stays inactive until redMaterial is set, so whatever runs on
        // activation already finds the material.
        tcObject->SetActive(false);
        tools = tcObject->AddComponent<game::ToolController>();
        tools->redMaterial = std::make_shared<engine::Material>("Standard");
        tcObject->SetActive(true);
        root = GetWorld().CreateObject("Appliance");
        group = root->AddComponent<game::Group>();
        // The body: the tree's root, never taken off.
        AddPart<TapPart>("Body", 0, game::PartType::None, {0, 0, 0});
    }
    // Destroys the bench before the PlayTest base is torn down.
    ~MechanicsFixture() override { bench.reset(); }

    // `nodeId` is the key by which the tree given to Begin refers to this part; nothing here
    // checks for duplicates. `pos` is local to the appliance root, so a test that moves the root
    // moves the part with it.
    template <class T>
    T* AddPart(const std::string& name, int nodeId, game::PartType type, engine::Vec3 pos) {
        engine::GameObject* go = GetWorld().CreateObject(name, root->transform());
        go->transform()->SetLocalPosition(pos);
        T* part = go->AddComponent<T>();
        part->partType = type;
        part->mGroup = group;
        part->cameraPos = part->onCloseCameraPos = engine::Vec3(0, 0, -10);
        game::PartNodeDic pair;
        pair.key = nodeId;
        pair.value.mPart = part;
        group->partNodeDicArr.push_back(pair);
        return part;
    }
    // The part must already have been added with AddPart. Otherwise the fastener is created in the
    // scene but ends up in no part's onOffList. `pos` is relative to the appliance root, not to
    // the part.
    template <class T>
    T* AddFastener(game::Part* part, const std::string& name, engine::Vec3 pos) {
        engine::GameObject* go = GetWorld().CreateObject(name, root->transform());
        go->transform()->SetLocalPosition(pos);
        T* f = go->AddComponent<T>();
        for (auto& pair : group->partNodeDicArr)
            if (pair.value.mPart.Get() == part) pair.value.onOffList.emplace_back(f);
        return f;
    }
    // The level progression's stages, as a level part row would set them.
    static void Stages(std::vector<std::vector<game::PartType>> stages) {
        // The flat list has to be filled before SetStages, because `stages` is moved from there.
        // Stages {A}, {B, C} give A, B, C.
        std::vector<game::PartType> all;
        for (auto& s : stages) all.insert(all.end(), s.begin(), s.end());
        SetStages(std::move(stages));
        game::LevelController::State().allBrokenPartList = all;
    }
    // Call once the parts are registered: the tree and the stages are in place before Init, and
    // OnStart comes last.
    void Begin(std::vector<game::PartNodeKey> tree, std::vector<std::vector<game::PartType>> stages) {
        group->partNodeStringDicArr = std::move(tree);
        Stages(std::move(stages));
        group->Init();
        group->OnStart();
    }

    // Finger down, held for `frames` frames without moving.
    void Hold(engine::Vec2 at, int frames) {
        GetInput().QueuePointerDown(at);
        StepFrames(1);
        for (int i = 0; i < frames; ++i) {
            GetInput().QueuePointerMove(at);
            StepFrames(1);
        }
    }
    void Release(engine::Vec2 at) {
        GetInput().QueuePointerUp(at);
        StepFrames(1);
    }
    // Sends moves without a press, so Hold comes first. The start point itself is not queued: 0 to
    // 80 pixels in 5 frames gives 16, 32, 48, 64, 80. With zero frames nothing is sent.
    void MoveTo(engine::Vec2 from, engine::Vec2 to, int frames) {
        for (int i = 1; i <= frames; ++i) {
            GetInput().QueuePointerMove(from + (to - from) * (static_cast<float>(i) / frames));
            StepFrames(1);
        }
    }
    // Projects through the camera as it stands at the time of the call and drops the depth.
    engine::Vec2 ScreenOf(const engine::Vec3& world) const {
        engine::Vec3 p = bench->camera->WorldToScreenPoint(world);
        return {p.x, p.y};
    }

    std::optional<Workbench> bench;
    game::ToolController* tools = nullptr;
    engine::GameObject* root = nullptr;
    game::Group* group = nullptr;
};

}  // namespace rbtest
